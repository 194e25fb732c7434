#pragma once
// Clipping shared by the pixel kernels. Rectangles of one call are aligned at
// their top-left corners: pixel (x, y) of the operation is pixel
// (Left + x, Top + y) of every picture taking part.
#include <cstdint>
#include <initializer_list>

#include "platform/TRect.h"

namespace qen {

class TBitmap;

// One picture of a call: its rectangle and the size of the pixels behind it.
struct KernelArea {
    const TRect& rect;
    int32_t width;
    int32_t height;
};

KernelArea AreaOf(const TRect& rect, const TBitmap& bitmap);

// The operation runs x from x0 to x0 + width - 1 and y alike. x0 is the
// largest left overhang (so no picture is read left of its first column) and
// the width stops at the nearest right edge of any rectangle or bitmap. A
// negative width or height means the rectangles do not meet at all.
struct KernelSpan {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Negative() const { return width < 0 || height < 0; }
    bool Empty() const { return width <= 0 || height <= 0; }
};

KernelSpan ClipAligned(std::initializer_list<KernelArea> areas);

// True when a and b overlap (signed, right and bottom exclusive); out, when
// given, gets the overlap or (0, 0, 0, 0).
bool IntersectRects(TRect* out, const TRect& a, const TRect& b);

// A single rectangle cut to a bitmap: columns max(Left, 0) to min(Right, width).
TRect ClipToBitmap(const TRect& rect, const TBitmap& bitmap);

}  // namespace qen
