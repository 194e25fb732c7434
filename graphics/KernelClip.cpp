/*
 * Rectangle arithmetic that decides which pixels an operation may touch; no pixel is read here.
 */
#include "graphics/KernelClip.h"

#include <algorithm>
#include <limits>

#include "platform/TBitmap.h"

namespace qen {

namespace {

// Saturates instead of wrapping, so an extreme difference keeps the sign that Negative() and
// Empty() test.
int32_t Narrow(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

KernelArea AreaOf(const TRect& rect, const TBitmap& bitmap) {
    return KernelArea{rect, bitmap.Width(), bitmap.Height()};
}

KernelSpan ClipAligned(std::initializer_list<KernelArea> areas) {
    int64_t x0 = 0, y0 = 0;
    for (const KernelArea& a : areas) {
        // Starting from 0, a positive Left never pulls the start below the rectangle's own corner.
        x0 = std::max<int64_t>(x0, -int64_t(a.rect.Left));
        y0 = std::max<int64_t>(y0, -int64_t(a.rect.Top));
    }
    int64_t right = std::numeric_limits<int64_t>::max(), bottom = right;
    for (const KernelArea& a : areas) {
        // Operation coordinates at which this picture's rectangle, or its bitmap, ends.
        right = std::min({right, int64_t(a.rect.Right) - a.rect.Left, int64_t(a.width) - a.rect.Left});
        bottom = std::min({bottom, int64_t(a.rect.Bottom) - a.rect.Top, int64_t(a.height) - a.rect.Top});
    }
    // For Left -3, Right 7 and a bitmap 5 wide, x0 is 3 and right is min(10, 8) = 8, giving width
    // 5: bitmap columns 0 to 4.
    return KernelSpan{Narrow(x0), Narrow(y0), Narrow(right - x0), Narrow(bottom - y0)};
}

bool IntersectRects(TRect* out, const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    const bool overlap = r.Left < r.Right && r.Top < r.Bottom;
    // The overlap is already held in r, so out may point at a or b.
    if (out) *out = overlap ? r : TRect{};
    return overlap;
}

// A rectangle wholly outside comes back inverted, not zeroed: 12 to 20 on width 10 gives 12 to 10.
TRect ClipToBitmap(const TRect& rect, const TBitmap& bitmap) {
    return TRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, bitmap.Width()),
                 std::min(rect.Bottom, bitmap.Height())};
}

}  // namespace qen
