#pragma once
// The morph engine. CMorpherCalc holds control pairs and maps any point of
// one picture to the matching point of the other by an affine map over the
// nearest control points; CMorpher lays a mesh over the picture and keeps,
// for each mesh point, its regular place and its mapped place; CDrawMorph
// owns one morpher per direction, draws a picture warped through a mesh as
// textured quadrilaterals and mixes the two warps by a fixed curve.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

class DirectBmpControl;

inline constexpr int32_t kMorphPairs = 64;
// Grids are cut to this many cells a side: beyond it a mesh costs far more
// than it shows (and a grid of 0 would divide by zero).
inline constexpr int32_t kMaxMorphGrid = 256;
// Morph positions run from 0 (the old picture) to this (the new one).
inline constexpr int32_t kMorphEnd = 256;

// The old picture's weight (0 to 255) at each morph position below the end.
const std::array<uint8_t, 256>& MorphCurve();

class CMorpherCalc {
public:
    int32_t columns = 0, rows = 0, width = 0, height = 0;
    int32_t cellWidth = 0, cellHeight = 0, radius = 0;
    int32_t pairCount = 0;
    std::array<int32_t, kMorphPairs> sourceX{}, sourceY{}, targetX{}, targetY{};
    bool limit = false;
    bool attenuate = false;

    // A pair mapping (sx, sy) to (tx, ty); false when the table is full.
    bool AddPair(int32_t sx, int32_t sy, int32_t tx, int32_t ty);
    void ClearPairs();
    TPoint MapPoint(int32_t x, int32_t y) const;
};

class CMorpher {
public:
    CMorpher() = default;
    ~CMorpher() { FreeMesh(); }

    // A new zeroed mesh for a picture of width x height in columns x rows
    // cells (each cut to 1 .. kMaxMorphGrid); the cell diagonal, which
    // becomes the mapping radius.
    int32_t Setup(int32_t width, int32_t height, int32_t columns, int32_t rows);
    void GetGrid(int32_t& columns, int32_t& rows, int32_t& width, int32_t& height) const;
    void FreeMesh();
    void ClearPairs() { calc_.ClearPairs(); }
    // The pair maps (tx, ty) to (sx, sy).
    bool AddPair(int32_t sx, int32_t sy, int32_t tx, int32_t ty) { return calc_.AddPair(tx, ty, sx, sy); }
    // The pair maps (sx, sy) to (tx, ty).
    bool AddPairReversed(int32_t sx, int32_t sy, int32_t tx, int32_t ty) { return calc_.AddPair(sx, sy, tx, ty); }
    void SetRadius(int32_t radius) { calc_.radius = radius; }
    int32_t Radius() const { return calc_.radius; }
    // Fills the mesh: each point's regular place and where it maps to.
    void BuildMesh(bool stagger, bool limit, bool attenuate);

    int32_t PointCount() const { return pointCount_; }
    // Points per mesh row: columns + 1, or columns + 2 staggered.
    int32_t PointsPerRow() const { return pointsPerRow_; }
    const std::vector<TPoint>& Mapped() const { return mapped_; }
    const std::vector<TPoint>& Regular() const { return regular_; }

private:
    int32_t columns_ = 0, rows_ = 0, pointCount_ = 0, pointsPerRow_ = 0;
    std::vector<TPoint> mapped_, regular_;
    int32_t width_ = 0, height_ = 0;
    CMorpherCalc calc_;
};

// The background of the masked form: the pictures are drawn over it by
// their alpha bytes.
struct MorphBackground {
    TBitmap* picture = nullptr;
    TRect dest, source;
};

class CDrawMorph {
public:
    // Morpher A maps new-picture places to old-picture places, B the reverse.
    CMorpher morpherA, morpherB;
    bool stagger = false;

    // Both meshes for a picture of width x height; an unset clip rectangle
    // becomes the whole picture.
    void Setup(int32_t width, int32_t height, int32_t columns, int32_t rows);
    void SetClip(const TRect& clip) { clip_ = clip, clipSet_ = true; }
    const TRect& Clip() const { return clip_; }
    // A feature at (x1, y1) in the old picture and (x2, y2) in the new one.
    void AddPair(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // radius 0 keeps each mesh's cell diagonal.
    void Build(bool limit, bool attenuate, int32_t radius);

    // source through the mesh into destination, t from 0 (every mesh point
    // shows its mapped place) to 256 (the picture unchanged).
    void DrawWarped(DirectBmpControl& destination, const DirectBmpControl& source, const CMorpher& morpher,
                    int32_t t) const;
    // One frame at morph position p into stage, the old warp made in scratch.
    void DrawFrame(TBitmap& stage, const TBitmap& oldPicture, const TBitmap& newPicture, TBitmap& scratch,
                   int32_t p) const;
    // The masked form: the background, then both warps over it by their
    // alpha bytes.
    void DrawFrameOverBackground(TBitmap& stage, const TBitmap& oldPicture, const TBitmap& newPicture,
                                 TBitmap& scratch, int32_t p, const MorphBackground& background) const;

private:
    TRect clip_{};
    bool clipSet_ = false;
    const std::array<uint8_t, 256>& curve_ = MorphCurve();
};

}  // namespace qen
