// DirectBmpControl::DrawTexturedQuad: a convex quadrilateral scanned row by
// row between a left and a right edge, with the texture coordinates carried
// along both edges and stepped across each row, all in fixed point.
#include "graphics/DirectBmpControl.h"

#include <algorithm>
#include <cstring>

namespace qen {
namespace {

constexpr int kFraction = 20;  // fraction bits of the fixed-point positions

// The corners form the ring 0, 1, 3, 2, as the cells of a grid.
constexpr int kNeighbours[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};

bool AreNeighbours(int a, int b) { return kNeighbours[a][0] == b || kNeighbours[a][1] == b; }

// One edge of the quadrilateral from corner `from` to corner `to`: the
// position and texture coordinates where it stands and their steps per row.
struct QuadEdge {
    int from = 0, to = 0;
    int64_t x = 0, u = 0, v = 0;
    int64_t dx = 0, du = 0, dv = 0;

    void Start(int fromCorner, int toCorner, const std::array<TPoint, 4>& corners,
               const std::array<TPoint, 4>& texture) {
        from = fromCorner, to = toCorner;
        const TPoint& a = corners[from];
        const TPoint& b = corners[to];
        x = int64_t(a.x) * (int64_t(1) << kFraction);
        u = int64_t(texture[from].x) * (int64_t(1) << kFraction);
        v = int64_t(texture[from].y) * (int64_t(1) << kFraction);
        const int64_t height = int64_t(b.y) - a.y;
        // An edge of no rows is never stepped; it only marks a corner.
        if (height <= 0) {
            dx = du = dv = 0;
            return;
        }
        dx = (int64_t(b.x) - a.x) * (int64_t(1) << kFraction) / height;
        du = (int64_t(texture[to].x) - texture[from].x) * (int64_t(1) << kFraction) / height;
        dv = (int64_t(texture[to].y) - texture[from].y) * (int64_t(1) << kFraction) / height;
    }

    // On from the corner it reached to the ring's next corner.
    void Continue(const std::array<TPoint, 4>& corners, const std::array<TPoint, 4>& texture) {
        const int next = kNeighbours[to][0] == from ? kNeighbours[to][1] : kNeighbours[to][0];
        Start(to, next, corners, texture);
    }

    void Step() { x += dx, u += du, v += dv; }
    // k steps at once; within one edge k never passes its height, so the
    // positions stay between the edge's ends.
    void Skip(int64_t k) { x += dx * k, u += du * k, v += dv * k; }
};

}  // namespace

bool CompareQuadCorners(const QuadCorner& a, const QuadCorner& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
}

int DirectBmpControl::DrawTexturedQuad(const DirectBmpControl& source, const std::array<TPoint, 4>& texture,
                                       bool exactEnd, const TRect* clip, const std::array<TPoint, 4>& corners) {
    if (bitsPerPixel_ != 32 || source.bitsPerPixel_ != 32) return 0;
    // A caller's clip rectangle is cut to the view, so that no row or column
    // outside it is written.
    const TRect& view = Reachable();
    const TRect wanted = clip ? *clip : bounds_;
    const TRect c = Rect(std::max(wanted.Left, view.Left), std::max(wanted.Top, view.Top),
                         std::min(wanted.Right, view.Right), std::min(wanted.Bottom, view.Bottom));
    if (c.IsEmpty()) return 0;

    std::array<QuadCorner, 4> sorted;
    for (int i = 0; i < 4; ++i) sorted[i] = QuadCorner{i, corners[i].x, corners[i].y};
    std::stable_sort(sorted.begin(), sorted.end(), CompareQuadCorners);
    const int top = sorted[0].index;
    if (!AreNeighbours(top, sorted[1].index)) return 0;

    // The edge to whichever neighbour turns left of the other is the left one.
    const int e = kNeighbours[top][0], f = kNeighbours[top][1];
    const TPoint& t = corners[top];
    // 128-bit: the products of two 33-bit differences.
    const __int128 cross = __int128(int64_t(corners[f].x) - t.x) * (int64_t(corners[e].y) - t.y) -
                           __int128(int64_t(corners[f].y) - t.y) * (int64_t(corners[e].x) - t.x);
    QuadEdge left, right;
    left.Start(top, cross < 0 ? f : e, corners, texture);
    right.Start(top, cross < 0 ? e : f, corners, texture);

    const TRect& sv = source.Reachable();
    int64_t rowDu = 0, rowDv = 0;  // kept from row to row
    for (int band = 0; band < 3; ++band) {
        if (band > 0) {
            const int reached = sorted[band].index;
            if (left.to == reached)
                left.Continue(corners, texture);
            else if (right.to == reached)
                right.Continue(corners, texture);
        }
        // Rows above the clip only advance the edges, below it nothing is left.
        const int64_t bandEnd = sorted[band + 1].y;
        int64_t y = sorted[band].y;
        const int64_t skipped = std::clamp<int64_t>(c.Top - y, 0, std::max<int64_t>(bandEnd - y, 0));
        left.Skip(skipped);
        right.Skip(skipped);
        y += skipped;
        for (; y < bandEnd; ++y) {
            if (y >= c.Bottom) return 0;
            left.Step();
            right.Step();
            const int64_t x0 = left.x >> kFraction, x1 = right.x >> kFraction;
            const int64_t n = x1 - x0;
            // A row of no pixels draws nothing (and must not divide by zero).
            if (n <= 0) continue;
            const int64_t divisor = exactEnd ? n : n - 1;
            if (divisor > 0) {
                rowDu = (right.u - left.u) / divisor;
                rowDv = (right.v - left.v) / divisor;
            }
            const int64_t start = std::max<int64_t>(x0, c.Left);
            const int64_t end = std::min<int64_t>(x1, c.Right);
            int64_t u = left.u + (start - x0) * rowDu;
            int64_t v = left.v + (start - x0) * rowDv;
            uint8_t* d = Row(int32_t(y));
            for (int64_t x = start; x < end; ++x, u += rowDu, v += rowDv) {
                const int64_t tu = u >> kFraction, tv = v >> kFraction;
                if (tu < sv.Left || tu >= sv.Right || tv < sv.Top || tv >= sv.Bottom) continue;
                std::memcpy(d + 4 * x, source.Row(int32_t(tv)) + 4 * tu, 4);
            }
        }
    }
    return 0;
}

}  // namespace qen
