#pragma once
// The drawing surface of a bitmap: solid fills, rectangle copies between
// bitmaps of any formats, and single pixels.
#include "platform/FontRenderer.h"
#include "platform/TColor.h"
#include "platform/TFont.h"
#include "platform/TRect.h"

#include <string_view>

namespace qen {

class TBitmap;

enum TBrushStyle : uint8_t { bsSolid, bsClear };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// What CopyRect writes: the source, or black or white over the destination.
enum TCopyMode : uint8_t { cmSrcCopy, cmBlackness, cmWhiteness };

// Text flag: TextOut first fills the text's cell rectangle with the brush.
inline constexpr int ETO_OPAQUE = 2;

class TCanvas {
public:
    explicit TCanvas(TBitmap& owner) : owner_(owner) {}

    TBrush Brush;
    TCopyMode CopyMode = cmSrcCopy;
    TPoint PenPos;
    TFont Font;
    int TextFlags = 0;

    TBitmap& Bitmap() { return owner_; }
    const TBitmap& Bitmap() const { return owner_; }

    void MoveTo(int32_t x, int32_t y) { PenPos = TPoint{x, y}; }

    // Fills the rectangle, cut to the bitmap, with the brush colour; a clear
    // brush paints nothing.
    void FillRect(const TRect& rect);

    // Copies sourceRect of source into dest of this canvas in the copy mode,
    // converting between pixel formats. Equal sizes copy pixel for pixel;
    // other sizes scale, a destination pixel taking the AND of the source
    // pixels it covers when shrinking (so black wins over white). Only pixels
    // inside both bitmaps are written. Source and destination may be the same
    // bitmap and overlap.
    void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

    // The whole of picture at (x, y).
    void Draw(int32_t x, int32_t y, const TBitmap& picture);

    // Shift-JIS text with the cell's top-left at (x, y), in the font's colour
    // (see FontRenderer.h); the pen ends at the text's right edge.
    void TextOut(int32_t x, int32_t y, std::string_view text);
    TTextSize TextExtent(std::string_view text) const { return qen::TextExtent(Font, text); }
    int32_t TextWidth(std::string_view text) const { return TextExtent(text).cx; }
    int32_t TextHeight(std::string_view text) const { return TextExtent(text).cy; }

    // One pixel as a colour value; outside the bitmap reads -1 and writes
    // nothing.
    TColor Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, TColor colour);

private:
    TBitmap& owner_;
};

}  // namespace qen
