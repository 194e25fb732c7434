#include "effects/SlideParts.h"

#include <cstring>

#include "graphics/KernelClip.h"

namespace qen {

void CopyPart(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& sourceRect) {
    if (destRect.IsEmpty() || sourceRect.IsEmpty()) return;
    const bool sameSize = destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height();
    if (!sameSize || dest.PixelFormat() != pf32bit || source.PixelFormat() != pf32bit) {
        const TRect s = ClipToBitmap(sourceRect, source);
        if (s != sourceRect) return;  // a scaled part must lie inside its picture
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
