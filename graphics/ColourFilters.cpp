#include "graphics/ColourFilters.h"

#include <algorithm>
#include <array>

#include "graphics/KernelClip.h"

namespace qen {

namespace {

// Calls pixel(p) for the blue, green, red bytes of every pixel of r (already
// inside the bitmap).
template <class PixelFn>
void ForEachPixel(TBitmap& bitmap, const TRect& r, PixelFn pixel) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = bitmap.ScanLine(y) + 4 * size_t(r.Left);
        for (int32_t x = r.Left; x < r.Right; ++x, p += 4) pixel(p);
    }
}

using ByteTable = std::array<uint8_t, 256>;

ByteTable ContrastTable() {
    ByteTable t{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i < 24 ? 0 : i > 231 ? 255 : ((i - 24) * 315) >> 8);
    return t;
}

void ApplyTable(TBitmap& bitmap, const TRect& r, const ByteTable& t) {
    ForEachPixel(bitmap, r, [&](uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = t[p[c]];
    });
}

// The cut rectangle of the negative and the contrast stretch; empty when it
// has less than one pixel either way.
bool ShortenedRect(const TBitmap& bitmap, const TRect& rect, TRect& out) {
    out = ClipToBitmap(rect, bitmap);
    return out.Right > out.Left && out.Bottom > out.Top;
}

}  // namespace

bool TintMonochrome(TBitmap& bitmap, const TRect& rect, uint8_t red, uint8_t green, uint8_t blue, bool mix) {
    if (bitmap.PixelFormat() != pf32bit) return false;
    ForEachPixel(bitmap, ClipToBitmap(rect, bitmap), [&](uint8_t* p) {
        const int b = p[0], g = p[1], r = p[2];
        int y;
        if (mix) {
            const int m = (b + g + r) / 3;
            y = (30 * (r + m) + 59 * (g + m) + 11 * (b + m)) / 200;
        } else {
            y = (30 * r + 59 * g + 11 * b) / 100;
        }
        y = std::min(y, 255);
        p[0] = uint8_t((y * blue) >> 8);
        p[1] = uint8_t((y * green) >> 8);
        p[2] = uint8_t((y * red) >> 8);
    });
    return true;
}

bool ScaleColour(TBitmap& bitmap, const TRect& rect, uint8_t red, uint8_t green, uint8_t blue, bool mix) {
    if (bitmap.PixelFormat() != pf32bit) return false;
    const int factor[3] = {blue, green, red};
    ForEachPixel(bitmap, ClipToBitmap(rect, bitmap), [&](uint8_t* p) {
        if (mix) {
            const int m = (p[0] + p[1] + p[2]) / 3;
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(((p[c] + m) * factor[c]) >> 9);
        } else {
            for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * factor[c]) >> 8);
        }
    });
    return true;
}

bool InvertColours(TBitmap& bitmap, const TRect& rect, bool stretch) {
    TRect r;
    if (bitmap.PixelFormat() != pf32bit || !ShortenedRect(bitmap, rect, r)) return false;
    ByteTable t = stretch ? ContrastTable() : ByteTable{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(255 - (stretch ? t[i] : i));
    ApplyTable(bitmap, r, t);
    return true;
}

bool StretchContrast(TBitmap& bitmap, const TRect& rect) {
    TRect r;
    if (bitmap.PixelFormat() != pf32bit || !ShortenedRect(bitmap, rect, r)) return false;
    ApplyTable(bitmap, r, ContrastTable());
    return true;
}

}  // namespace qen
