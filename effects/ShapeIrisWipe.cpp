// The shape iris: a rectangle, ellipse, star or script-defined polygon grows
// from the centre of the screen with the new picture inside it, or shrinks
// with the old picture inside it; stars and polygons can turn as they go.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "effects/FramePacer.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/KernelClip.h"
#include "graphics/StageSurfaces.h"
#include "platform/ShapeRegion.h"

namespace qen {

namespace {

// Builds each frame from two pictures: WorkBitmap is filled with the picture around the shape, the
// inner picture is copied over it through a region, and the result goes to BaseStage for
// PresentFrame. The box grows or shrinks by a fixed amount per frame, and the point helpers derive
// the corners afresh from it, so Turn must follow them. The last frame is the new stage alone,
// whichever way the shape moves.
enum class IrisShape { None, Rectangle, Ellipse, Star, Polygon };

struct IrisKind {
    IrisShape shape = IrisShape::None;
    bool screenBox = false;  // the box grows to the screen rather than a square
    // One entry is 6 degrees, so 3 entries a frame make a full turn in 20 frames.
    int turn = 0;            // angle entries per frame
    size_t list = 0;         // the polygon's point list
};

// t: the even type of the pair.
IrisKind DecodeIrisType(uint32_t t) {
    IrisKind k;
    if (t == 18) {
        k.shape = IrisShape::Rectangle;
        k.screenBox = true;
    } else if (t == 20 || t == 22) {
        k.shape = IrisShape::Ellipse;
        k.screenBox = t == 22;
    } else if (t >= 24 && t <= 77) {
        k.shape = t < 30 ? IrisShape::Star : IrisShape::Polygon;
        // Six type numbers share each list and differ in turn: t = 40 gives list 1 and m = 4, so
        // turn is -3. For a star the value has no meaning; list is read for polygons only.
        k.list = (t - 30) / 6;
        const uint32_t m = (t - 24) % 6;
        k.turn = m >= 4 ? -3 : m >= 2 ? 3 : 0;
    }
    return k;
}

// The angle of entry i: ((i + 30) mod 60) x 6 degrees, so entry 0 is upside
// down; the four right angles exact.
void SinCos(int i, double& s, double& c) {
    const int degrees = ((i + 30) % 60) * 6;
    switch (degrees) {
    case 0: s = 0; c = 1; return;
    case 90: s = 1; c = 0; return;
    case 180: s = 0; c = -1; return;
    case 270: s = -1; c = 0; return;
    default: break;
    }
    const double a = degrees * std::numbers::pi / 180;
    s = std::sin(a);
    c = std::cos(a);
}

// Each tip is followed by one that is not its neighbour, so the outline crosses itself into a
// star. A 600 by 600 box at (0, 0) puts the feet at x = 500 and 100 and the arms at y = 200.
void StarPoints(const TRect& b, int32_t cx, std::vector<TPoint>& out) {
    const int32_t sixth = (b.Right - b.Left) / 6;
    const int32_t armY = b.Top + (b.Bottom - b.Top) / 3;
    out = {{cx, b.Top}, {b.Left + sixth * 5, b.Bottom}, {b.Left, armY}, {b.Right, armY}, {b.Left + sixth, b.Bottom}};
}

// With Left 100 and a width of 200, an x byte of 128 gives 100 + (25600 >> 8) = 200. The largest
// byte is 255, so a point stops just short of the right or bottom edge.
void PolygonPoints(const TRect& b, const ShapePointList& list, std::vector<TPoint>& out) {
    out.clear();
    const int64_t w = b.Right - b.Left, h = b.Bottom - b.Top;
    for (size_t i = 0; i < list.count; ++i)
        out.push_back({int32_t(b.Left + ((int64_t(list.points[2 * i]) * w) >> 8)),
                       int32_t(b.Top + ((int64_t(list.points[2 * i + 1]) * h) >> 8))});
}

// Adding ox and oy before the rotation makes the shape circle the screen's centre as it turns
// instead of spinning on the spot. On 800 x 600 they are 100 and 75, so at entry 0, half a turn,
// the box's middle lands at (300, 225).
void Turn(std::vector<TPoint>& points, int entry, int32_t cx, int32_t cy, int32_t ox, int32_t oy) {
    double s, c;
    SinCos(entry % 60, s, c);
    for (TPoint& p : points) {
        const double ex = p.x - cx + ox, ey = p.y - cy + oy;
        p.x = int32_t(cx + ex * c - ey * s);
        p.y = int32_t(cy + ex * s + ey * c);
    }
}

// picture through the region onto dest, inside clip.
void CopyThrough(TBitmap& dest, const TBitmap& picture, const ShapeRegion& region, const TRect& clip) {
    // The row copies check no bounds: clip must lie inside both bitmaps, and both must be 32-bit.
    region.ForEachRun(clip, [&](int32_t y, int32_t left, int32_t right) {
        std::memcpy(dest.ScanLine(y) + size_t(left) * 4, picture.ScanLine(y) + size_t(left) * 4,
                    size_t(right - left) * 4);
    });
}

}  // namespace

bool StageEffects::ShapeIrisWipe(const TransitionCall& call, uint32_t shape, bool shrinking) {
    if (stage_.OldStage->PixelFormat() != pf32bit || stage_.NewStage->PixelFormat() != pf32bit ||
        stage_.WorkBitmap->PixelFormat() != pf32bit)
        return false;
    const TRect& screen = call.screen;
    TBitmap& work = *stage_.WorkBitmap;
    const TBitmap& a = shrinking ? *stage_.OldStage : *stage_.NewStage;  // inside the shape
    const TBitmap& b = shrinking ? *stage_.NewStage : *stage_.OldStage;  // around it
    const IrisKind kind = DecodeIrisType(shape * 2);
    const int32_t w = screen.Width(), h = screen.Height();
    const int32_t cx = w / 2, cy = h / 2;
    int32_t steps = std::max(call.timing.steps, 2);
    // One and a half times the longer side exceeds the diagonal of any screen, so a full-size
    // circle covers the corners: 1200 against 1000 on 800 x 600.
    const int32_t d = std::max(w, h) * 3 / 2;
    const int32_t w0 = kind.screenBox ? w : d, h0 = kind.screenBox ? h : d;
    const int32_t sx = w0 / steps, sy = h0 / steps;
    int32_t growLeft = sx / 2, growTop = sy / 2, growRight = sx - sx / 2, growBottom = sy - sy / 2;
    TRect box;
    if (!shrinking) {
        // The first box takes the remainder of the division, so the box is exactly full size at
        // count 1. With w0 = 800 and 30 steps, sx is 26 and bw 46, and 46 + 29 x 26 = 800.
        const int32_t bw = w0 - sx * (steps - 1), bh = h0 - sy * (steps - 1);
        box = Bounds(cx - bw / 2, cy - bh / 2, bw, bh);
    } else {
        box = kind.screenBox ? Rect(0, 0, w, h) : Bounds(cx - d / 2, cy - d / 2, d, d);
        growLeft = -growLeft, growTop = -growTop, growRight = -growRight, growBottom = -growBottom;
    }
    const ShapePointList* list = kind.shape == IrisShape::Polygon ? &shapeLists_[kind.list] : nullptr;
    // With no points to draw, the loop runs once, for the final frame only.
    if (list && list->count == 0) steps = 0;
    int angle = 0;
    const int32_t ox = cx >> 2, oy = cy >> 2;
    // What the copies may touch: the screen, inside every bitmap.
    TRect clip = ClipToBitmap(ClipToBitmap(ClipToBitmap(screen, work), a), b);
    IntersectRects(&clip, clip, ClipToBitmap(screen, *stage_.BaseStage));

    std::vector<TPoint> points;
    FramePacer pacer;
    try {
        for (int32_t count = steps; count >= 0; --count) {
            const uint32_t deadline = pacer.Next(uint32_t(call.timing.ms));
            const bool last = count == 0;
            // A late frame is not drawn, but the box and angle below still advance, so the motion
            // keeps its pace. The last frame is drawn even when late.
            if (last || !FramePacer::Passed(deadline)) {
                CopyStageRect(work, b, screen);
                ShapeRegion region;
                if (last) {
                    // Growing needs the whole screen here because a is the new stage; when
                    // shrinking, b is, and the empty region leaves it untouched.
                    if (!shrinking) region = ShapeRegion::FromRect(screen);
                } else if (kind.shape == IrisShape::Rectangle) {
                    region = ShapeRegion::FromRect(box);
                } else if (kind.shape == IrisShape::Ellipse) {
                    region = ShapeRegion::FromEllipse(box);
                } else if (kind.shape == IrisShape::Star || kind.shape == IrisShape::Polygon) {
                    if (kind.shape == IrisShape::Star) StarPoints(box, cx, points);
                    else PolygonPoints(box, *list, points);
                    if (kind.turn) Turn(points, angle, cx, cy, ox, oy);
                    region = ShapeRegion::FromPolygon(points);
                }
                CopyThrough(work, a, region, clip);
                CopyStageRect(*stage_.BaseStage, work, screen);
                if (PresentFrame(last, screen, deadline, nullptr)) return ShowNewStage(screen);
            }
            if (kind.turn && !last) {
                angle += kind.turn;
                // Entry 57 is the same angle as -3. Upward turns need no wrap here, since Turn
                // takes the entry mod 60.
                if (angle < 0) angle = 57;
            }
            box.Left -= growLeft;
            box.Top -= growTop;
            box.Right += growRight;
            box.Bottom += growBottom;
        }
    } catch (...) {
        return ShowNewStage(screen);
    }
    return true;
}

}  // namespace qen
