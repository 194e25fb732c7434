#pragma once
// Text on the platform's fonts, measured and drawn the way the engine's text
// code expects of a Windows-style text layer: a text position is the top of
// the character cell, the baseline lies the font's ascent below it, and
// glyphs are drawn in one colour without smoothing (ink only).
//
// Face names are Shift-JIS. A name that is installed (or was added from a
// file) is used as it is; the usual Japanese face names of games map to the
// installed Japanese gothic and mincho faces (proportional or fixed as the
// name asks); anything else falls back to a Japanese gothic face. Bold and
// italic are synthesised when the face has no such style.
#include "platform/TFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

class TBitmap;

struct TTextMetric {
    int32_t tmHeight = 0;           // the cell: ascent + descent
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmInternalLeading = 0;  // cell height less the character height
    int32_t tmAveCharWidth = 0;     // the advance of "x"
    int32_t tmMaxCharWidth = 0;     // the advance of a full-width character
};

struct TTextSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const TTextSize&, const TTextSize&) = default;
};

// Whether a face of exactly this family name is available (installed or
// added from a file), without any mapping.
bool FontFamilyInstalled(std::string_view sjisName);
// The family the font resolves to, in UTF-8 (for diagnostics and tests).
std::string ResolvedFontFamily(const TFont& font);

// Makes the fonts of a file available to this program only; false when the
// file holds no font. Removing forgets them again.
bool AddPrivateFont(const std::string& path);
bool RemovePrivateFont(const std::string& path);

TTextMetric GetTextMetrics(const TFont& font);
// The advance of each character of the Shift-JIS text (a lead and trail byte
// are one character), and the extent of the whole line: the advances' sum by
// the cell height.
std::vector<int32_t> CharacterWidths(const TFont& font, std::string_view sjis);
TTextSize TextExtent(const TFont& font, std::string_view sjis);

// Draws the text's ink in the font's colour with the cell's top-left at
// (x, y); pixels outside the bitmap are not touched.
void DrawTextInk(TBitmap& bitmap, const TFont& font, int32_t x, int32_t y, std::string_view sjis);

}  // namespace qen
