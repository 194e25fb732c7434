/*
 * Builds clip regions one pixel row at a time. Each factory finds the shape's box, has Allocate
 * size a zeroed mask for it, works out where the shape covers each row and passes those runs to
 * SetRun. SetRun is the one place that sets bits, and it widens bounds_ as it goes, so bounds_
 * stays the tight box of the set pixels while mask_ is the area with storage. Bit has no range
 * check of its own, so readers must first keep within bounds_, as Contains does.
 */
#include "platform/ShapeRegion.h"

#include <algorithm>
#include <cmath>

namespace qen {

namespace {

// Regions larger than this on a side are cut to it: no stage comes near, and
// the mask stays small whatever a shape's box says.
constexpr int32_t kMaxSide = 8192;

// Puts swapped edges in order, so Left 10 and Right 4 become 4 to 10. The size cut moves Right and
// Bottom and keeps the top-left corner; at 8192 a side the mask takes at most 1024 bytes times
// 8192 rows, 8 MiB.
TRect Normalised(const TRect& r) {
    TRect n{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
    n.Right = std::min(n.Right, n.Left + kMaxSide);
    n.Bottom = std::min(n.Bottom, n.Top + kMaxSide);
    return n;
}

}  // namespace

void ShapeRegion::Allocate(const TRect& area) {
    mask_ = area.IsEmpty() ? TRect{} : area;
    bounds_ = TRect{};
    // Rows are rounded up to whole bytes: a width of 10 gives (10 + 7) / 8 = 2.
    stride_ = (size_t(mask_.Width()) + 7) / 8;
    bits_.assign(stride_ * size_t(mask_.Height()), 0);
}

// Right is exclusive. Runs are cut to mask_ and empty ones dropped, so callers may pass runs that
// stick out or have no width.
void ShapeRegion::SetRun(int32_t y, int32_t left, int32_t right) {
    left = std::max(left, mask_.Left);
    right = std::min(right, mask_.Right);
    if (y < mask_.Top || y >= mask_.Bottom || left >= right) return;
    // The first run replaces the empty box; merging with its edges would stretch bounds_ to a
    // place where no pixel is set.
    if (bounds_.IsEmpty()) {
        bounds_ = TRect{left, y, right, y + 1};
    } else {
        bounds_.Left = std::min(bounds_.Left, left);
        bounds_.Right = std::max(bounds_.Right, right);
        bounds_.Top = std::min(bounds_.Top, y);
        bounds_.Bottom = std::max(bounds_.Bottom, y + 1);
    }
    uint8_t* row = bits_.data() + size_t(y - mask_.Top) * stride_;
    for (int32_t x = left; x < right; ++x) {
        const size_t dx = size_t(x - mask_.Left);
        // The leftmost pixel is the top bit, matching the shift in Bit: dx 10 is byte 1, mask 0x80
        // >> 2 = 0x20.
        row[dx / 8] |= uint8_t(0x80 >> (dx % 8));
    }
}

bool ShapeRegion::Contains(int32_t x, int32_t y) const {
    if (x < bounds_.Left || x >= bounds_.Right || y < bounds_.Top || y >= bounds_.Bottom) return false;
    return Bit(x, y);
}

ShapeRegion ShapeRegion::FromRect(const TRect& box) {
    ShapeRegion r;
    r.Allocate(Normalised(box));
    for (int32_t y = r.mask_.Top; y < r.mask_.Bottom; ++y) r.SetRun(y, r.mask_.Left, r.mask_.Right);
    return r;
}

ShapeRegion ShapeRegion::FromEllipse(const TRect& box) {
    ShapeRegion r;
    const TRect b = Normalised(box);
    r.Allocate(b);
    if (b.IsEmpty()) return r;
    const double cx = (double(b.Left) + b.Right) / 2, cy = (double(b.Top) + b.Bottom) / 2;
    const double a = double(b.Width()) / 2, h = double(b.Height()) / 2;
    for (int32_t y = b.Top; y < b.Bottom; ++y) {
        // Worked for a 4 by 4 box at the origin: cx and a are 2, row 0 has dy = -0.75 and half
        // about 1.32, so left = ceil(0.18) = 1 and right = floor(2.82) + 1 = 3, which sets pixels
        // 1 and 2. Row 1 sets all four.
        const double dy = (y + 0.5 - cy) / h;
        const double q = 1 - dy * dy;
        if (q < 0) continue;
        const double half = a * std::sqrt(q);
        // Pixel centres within [cx - half, cx + half].
        const int32_t left = int32_t(std::ceil(cx - half - 0.5));
        const int32_t right = int32_t(std::floor(cx + half - 0.5)) + 1;
        r.SetRun(y, left, right);
    }
    return r;
}

ShapeRegion ShapeRegion::FromPolygon(std::span<const TPoint> points) {
    ShapeRegion r;
    // Fewer than three points enclose no area, so the region stays empty.
    if (points.size() < 3) return r;
    TRect b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const TPoint& p : points) {
        b.Left = std::min(b.Left, p.x);
        b.Top = std::min(b.Top, p.y);
        b.Right = std::max(b.Right, p.x);
        b.Bottom = std::max(b.Bottom, p.y);
    }
    r.Allocate(Normalised(b));
    if (r.mask_.IsEmpty()) return r;
    struct Crossing {
        double x;
        int winding;
    };
    std::vector<Crossing> crossings;
    crossings.reserve(points.size());
    for (int32_t y = r.mask_.Top; y < r.mask_.Bottom; ++y) {
        // Vertices have whole coordinates and rows are sampled at half ones, so a scan line never
        // passes exactly through a vertex.
        const double sy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const TPoint& p = points[i];
            const TPoint& q = points[(i + 1) % points.size()];
            // A level edge cannot cross a scan line, and it would make the division below one by
            // zero.
            if (p.y == q.y) continue;
            const bool down = q.y > p.y;
            const double y0 = down ? p.y : q.y, y1 = down ? q.y : p.y;
            if (sy < y0 || sy >= y1) continue;
            // An edge from (0, 0) to (4, 8) meets sy = 2.5 at x = 2.5 * 4 / 8 = 1.25.
            const double x = p.x + (sy - p.y) * double(q.x - p.x) / double(q.y - p.y);
            crossings.push_back({x, down ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& c) { return a.x < c.x; });
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            // The sum holds for the stretch up to the next crossing. Two nested loops in the same
            // direction give 1, 2, 1 and fill throughout; in opposite directions they give 1, 0, 1
            // and leave a hole.
            winding += crossings[i].winding;
            if (winding == 0) continue;
            // Both ends round the same way, so neighbouring runs share no pixel: crossings at 1.25
            // and 3.5 give left 1 and right 3, and pixel 3, centred on 3.5, goes to a run starting
            // there.
            const int32_t left = int32_t(std::ceil(crossings[i].x - 0.5));
            const int32_t right = int32_t(std::ceil(crossings[i + 1].x - 0.5));
            r.SetRun(y, left, right);
        }
    }
    return r;
}

}  // namespace qen
