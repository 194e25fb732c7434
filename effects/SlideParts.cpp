#include "effects/SlideParts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/KernelClip.h"

namespace qen {

namespace {

// Source pixels [first, last) under destination pixel i of n from m pixels
// at origin (at least one), as the canvas's scaled copy takes them.
void SourceSpan(int32_t i, int32_t n, int32_t m, int32_t origin, int32_t& first, int32_t& last) {
    first = origin + int32_t(int64_t(i) * m / n);
    last = std::max(origin + int32_t(int64_t(i + 1) * m / n), first + 1);
}

// The canvas's scaled copy between 32-bit pictures (each destination pixel
// the AND of the source pixels it covers), on whole pixels, with the
// column spans worked out once.
void CopyScaled32(TBitmap& dest, const TRect& d, const TBitmap& source, const TRect& s) {
    const int32_t dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
    const int32_t x0 = std::max(d.Left, 0), x1 = std::min(d.Right, dest.Width());
    const int32_t y0 = std::max(d.Top, 0), y1 = std::min(d.Bottom, dest.Height());
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<int32_t> columns(size_t(x1 - x0) * 2);
    for (int32_t x = x0; x < x1; ++x)
        SourceSpan(x - d.Left, dw, sw, s.Left, columns[2 * size_t(x - x0)], columns[2 * size_t(x - x0) + 1]);
    for (int32_t y = y0; y < y1; ++y) {
        int32_t first, last;
        SourceSpan(y - d.Top, dh, sh, s.Top, first, last);
        uint8_t* out = dest.ScanLine(y);
        for (int32_t x = x0; x < x1; ++x) {
            const int32_t c0 = columns[2 * size_t(x - x0)], c1 = columns[2 * size_t(x - x0) + 1];
            uint32_t v = ~uint32_t(0);
            for (int32_t sy = first; sy < last; ++sy) {
                const uint8_t* in = source.ScanLine(sy);
                for (int32_t sx = c0; sx < c1; ++sx) {
                    uint32_t p;
                    std::memcpy(&p, in + 4 * size_t(sx), 4);
                    v &= p;
                }
            }
            std::memcpy(out + 4 * size_t(x), &v, 4);
        }
    }
}

}  // namespace

void CopyPart(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& sourceRect) {
    if (destRect.IsEmpty() || sourceRect.IsEmpty()) return;
    const bool sameSize = destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height();
    const bool both32 = dest.PixelFormat() == pf32bit && source.PixelFormat() == pf32bit;
    if (!sameSize) {
        if (ClipToBitmap(sourceRect, source) != sourceRect) return;  // a scaled part must lie inside its picture
        if (both32) CopyScaled32(dest, destRect, source, sourceRect);
        else dest.Canvas()->CopyRect(destRect, *source.Canvas(), sourceRect);
        return;
    }
    if (!both32) {
        dest.Canvas()->CopyRect(destRect, *source.Canvas(), sourceRect);
        return;
    }
    // Equal sizes: the overlap of both rectangles with their bitmaps.
    const int32_t dx = sourceRect.Left - destRect.Left, dy = sourceRect.Top - destRect.Top;
    TRect d = ClipToBitmap(destRect, dest);
    const TRect s = ClipToBitmap(sourceRect, source);
    if (!IntersectRects(&d, d, Rect(s.Left - dx, s.Top - dy, s.Right - dx, s.Bottom - dy))) return;
    const size_t bytes = size_t(d.Width()) * 4;
    for (int32_t y = d.Top; y < d.Bottom; ++y)
        std::memcpy(dest.ScanLine(y) + size_t(d.Left) * 4, source.ScanLine(y + dy) + size_t(d.Left + dx) * 4, bytes);
}

}  // namespace qen
