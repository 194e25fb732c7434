#pragma once
// A font as the engine describes one: a Shift-JIS face name, a height in
// pixels (negative: the character height without internal leading; positive:
// the whole cell; 0: a default), styles and a colour. The point size is the
// height at 96 pixels per inch.
#include "platform/TColor.h"

#include <cstdint>
#include <string>

namespace qen {

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

inline constexpr uint8_t DEFAULT_CHARSET = 1;
inline constexpr uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr int32_t kScreenPixelsPerInch = 96;

// a × b / c rounded half away from zero, as the engine's size conversions round.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    const int64_t p = int64_t(a) * b;
    const int64_t half = (c < 0 ? -c : c) / 2;
    const int64_t q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    return int32_t(q);
}

struct TFont {
    std::string Name;  // Shift-JIS; empty: the default Japanese gothic face
    int32_t Height = -11;
    TFontStyles Style = 0;
    TColor Color = clBlack;
    uint8_t Charset = DEFAULT_CHARSET;

    int32_t Size() const { return -MulDiv(Height, 72, kScreenPixelsPerInch); }
    void SetSize(int32_t points) { Height = -MulDiv(points, kScreenPixelsPerInch, 72); }
    friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace qen
