// Drawing a morph frame: each picture warped through its mesh, the two warps
// mixed by the curve.
#include <algorithm>
#include <cstring>

#include "effects/Morpher.h"
#include "effects/StageCopy.h"
#include "graphics/DirectBmpControl.h"

namespace qen {

namespace {

// Attach takes a non-const bitmap, hence the cast; the old and new pictures must therefore be used
// only as sources.
bool AttachWhole(DirectBmpControl& view, const TBitmap& bitmap) {
    return view.Attach(const_cast<TBitmap&>(bitmap), 0, bitmap.Height() - 1);
}

// rect of a 32-bit bitmap (cut to it) to 0.
void ClearRect(TBitmap& bitmap, const TRect& rect) {
    const int32_t left = std::max(rect.Left, 0), right = std::min(rect.Right, bitmap.Width());
    const int32_t top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, bitmap.Height());
    // A negative width would become a huge size_t in the memset.
    if (left >= right) return;
    for (int32_t y = top; y < bottom; ++y) std::memset(bitmap.ScanLine(y) + size_t(left) * 4, 0, size_t(right - left) * 4);
}

// Weighted mean that moves from mapped to regular as t grows. With weights 192 and 64, positions
// 100 and 200 give 32000 >> 8 = 125. The products are 64-bit so that large coordinates cannot
// overflow.
int32_t Between(int32_t mapped, int32_t regular, int32_t t) {
    return int32_t((int64_t(kMorphEnd - t) * mapped + int64_t(t) * regular) >> 8);
}

}  // namespace

void CDrawMorph::Setup(int32_t width, int32_t height, int32_t columns, int32_t rows) {
    morpherA.Setup(width, height, columns, rows);
    morpherB.Setup(width, height, columns, rows);
    if (!clipSet_) SetClip(Rect(0, 0, width, height));
}

// Each pair goes to both morphers, with its ends swapped for morpherB, because A warps the old
// picture and B the new one.
void CDrawMorph::AddPair(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    morpherA.AddPair(x1, y1, x2, y2);
    morpherB.AddPairReversed(x1, y1, x2, y2);
}

void CDrawMorph::Build(bool limit, bool attenuate, int32_t radius) {
    if (radius != 0) {
        morpherA.SetRadius(radius);
        morpherB.SetRadius(radius);
    }
    morpherA.BuildMesh(stagger, limit, attenuate);
    morpherB.BuildMesh(stagger, limit, attenuate);
}

// The cells drawn on the destination are the fixed regular grid; only the points read from the
// source move. As t nears kMorphEnd those points close in on the regular grid and the distortion
// fades.
void CDrawMorph::DrawWarped(DirectBmpControl& destination, const DirectBmpControl& source, const CMorpher& morpher,
                            int32_t t) const {
    const int32_t s = morpher.PointsPerRow();
    if (morpher.PointCount() == 0 || s < 2) return;
    // R rows of cells, C cells a row (C + 1 staggered); the mesh holds
    // (C + 2)(R + 1) points, enough for either.
    const int32_t cellsPerRow = s - 1;
    const std::vector<TPoint>& mapped = morpher.Mapped();
    const std::vector<TPoint>& regular = morpher.Regular();
    int32_t columns = 0, rows = 0, w = 0, h = 0;
    morpher.GetGrid(columns, rows, w, h);
    for (int32_t row = 0; row < rows; ++row)
        for (int32_t column = 0; column < cellsPerRow; ++column) {
            const int32_t n = row * s + column;
            // The cell's corners as indexes into both point lists: with s = 5, row 1 and column 2
            // give 7, 8, 12 and 13.
            const int32_t at[4] = {n, n + 1, n + s, n + s + 1};
            std::array<TPoint, 4> corners, texture;
            for (int k = 0; k < 4; ++k) {
                const TPoint& m = mapped[size_t(at[k])];
                const TPoint& r = regular[size_t(at[k])];
                corners[k] = r;
                texture[k] = TPoint{Between(m.x, r.x, t), Between(m.y, r.y, t)};
            }
            destination.DrawTexturedQuad(source, texture, true, &clip_, corners);
        }
}

void CDrawMorph::DrawFrame(TBitmap& stage, const TBitmap& oldPicture, const TBitmap& newPicture, TBitmap& scratch,
                           int32_t p) const {
    DirectBmpControl to, from;
    if (!AttachWhole(to, stage)) return;
    // At either end the picture is copied unwarped, which also keeps such p away from the curve
    // lookup below.
    if (p <= 0 || p >= kMorphEnd) {
        if (AttachWhole(from, p <= 0 ? oldPicture : newPicture)) to.CopyFrom(clip_, from, clip_);
        return;
    }
    DirectBmpControl work, newView;
    if (!AttachWhole(work, scratch) || !AttachWhole(from, oldPicture) || !AttachWhole(newView, newPicture)) return;
    // The t values run in opposite directions: as p grows, the old picture is distorted more and
    // the new one less. The old warp goes to the scratch and the new one straight to the stage, so
    // these must be different bitmaps.
    DrawWarped(work, from, morpherA, kMorphEnd - p);
    DrawWarped(to, newView, morpherB, p);
    // Only the clip rectangle is drawn, so only it is mixed.
    to.BlendConstant(clip_, work, clip_, curve_[size_t(p)]);
}

void CDrawMorph::DrawFrameOverBackground(TBitmap& stage, const TBitmap& oldPicture, const TBitmap& newPicture,
                                         TBitmap& scratch, int32_t p, const MorphBackground& background) const {
    // Without a background picture the stage keeps what it holds, and the morph is blended over
    // that.
    if (background.picture) {
        if (background.dest != background.source) FillOutside(stage, background.dest);
        CopyBackground(stage, *background.picture, background.dest, background.source);
    }
    DirectBmpControl to, from;
    if (!AttachWhole(to, stage)) return;
    if (p <= 0 || p >= kMorphEnd) {
        if (AttachWhole(from, p <= 0 ? oldPicture : newPicture)) to.BlendAlpha(clip_, from, 255, false, clip_);
        return;
    }
    DirectBmpControl work;
    if (!AttachWhole(work, scratch)) return;
    const uint8_t oldWeight = curve_[size_t(p)];
    // The scratch is cleared before each warp, so that what the mesh leaves
    // uncovered adds nothing.
    ClearRect(scratch, clip_);
    // The old warp must be blended before the scratch is cleared and used again for the new one. A
    // picture that cannot be attached is left out, and the other is still drawn.
    if (AttachWhole(from, oldPicture)) {
        DrawWarped(work, from, morpherA, kMorphEnd - p);
        to.BlendAlpha(clip_, work, oldWeight, false, clip_);
    }
    ClearRect(scratch, clip_);
    DirectBmpControl newView;
    if (AttachWhole(newView, newPicture)) {
        DrawWarped(work, newView, morpherB, p);
        // The two weights add up to 255: an old weight of 200 leaves 55 for the new picture.
        to.BlendAlpha(clip_, work, uint8_t(255 - oldWeight), false, clip_);
    }
}

}  // namespace qen
