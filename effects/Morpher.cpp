// The morph's point mapping and its mesh.
#include <algorithm>
#include <cmath>

#include "effects/Morpher.h"

namespace qen {

namespace {

constexpr int kCandidates = 5;

std::array<uint8_t, 256> BuildCurve() {
    std::array<uint8_t, 256> c{};
    // The old picture holds a while, falls slowly, then fast, and rests at
    // the middle; the second half mirrors the first.
    for (int i = 0; i < 128; ++i) {
        if (i < 32) c[i] = 255;
        else if (i < 80) c[i] = uint8_t(286 - i);
        else if (i < 119) c[i] = uint8_t(365 - 2 * i);
        else c[i] = 128;
    }
    for (int i = 128; i < 256; ++i) c[i] = uint8_t(255 - c[255 - i]);
    return c;
}

struct Candidate {
    int64_t distance;
    int index;
};

}  // namespace

const std::array<uint8_t, 256>& MorphCurve() {
    static const std::array<uint8_t, 256> curve = BuildCurve();
    return curve;
}

bool CMorpherCalc::AddPair(int32_t sx, int32_t sy, int32_t tx, int32_t ty) {
    if (pairCount >= kMorphPairs) return false;
    sourceX[pairCount] = sx, sourceY[pairCount] = sy;
    targetX[pairCount] = tx, targetY[pairCount] = ty;
    ++pairCount;
    return true;
}

void CMorpherCalc::ClearPairs() {
    pairCount = 0;
    sourceX.fill(0), sourceY.fill(0), targetX.fill(0), targetY.fill(0);
}

TPoint CMorpherCalc::MapPoint(int32_t x, int32_t y) const {
    const int64_t r2 = int64_t(radius) * radius;
    // The five nearest source points, nearest first; a later pair at an
    // equal distance goes behind the earlier one.
    std::array<Candidate, kCandidates> kept{};
    int found = 0;
    for (int i = 0; i < pairCount; ++i) {
        const int64_t dx = int64_t(sourceX[i]) - x, dy = int64_t(sourceY[i]) - y;
        const int64_t d = dx * dx + dy * dy;
        if (limit && d > 2 * r2) continue;
        if (found == kCandidates && d >= kept[kCandidates - 1].distance) continue;
        int at = std::min(found, kCandidates - 1);
        while (at > 0 && kept[at - 1].distance > d) {
            kept[at] = kept[at - 1];
            --at;
        }
        kept[at] = {d, i};
        found = std::min(found + 1, kCandidates);
    }
    const TPoint unmoved{x, y};
    if (found < 3 || (limit && kept[0].distance > r2)) return unmoved;

    const int p0 = kept[0].index, p1 = kept[1].index;
    int64_t g = int64_t(sourceX[p1]) - sourceX[p0], f = int64_t(sourceY[p1]) - sourceY[p0];
    int p2 = -1;
    int64_t e = 0, d = 0, c = 0;
    // The first third candidate that makes a triangle with the nearest two.
    for (int k = 2; k < found && c == 0; ++k) {
        p2 = kept[k].index;
        e = int64_t(sourceX[p2]) - sourceX[p0], d = int64_t(sourceY[p2]) - sourceY[p0];
        c = g * d - e * f;
    }
    if (c == 0) return unmoved;

    const double q0x = targetX[p0], q0y = targetY[p0];
    double q1x = targetX[p1], q1y = targetY[p1], q2x = targetX[p2], q2y = targetY[p2];
    if (attenuate) {
        // A long edge pulls its far end in to the radius (the cross product
        // stays the triangle's own).
        auto shorten = [&](int64_t& ex, int64_t& ey, double& qx, double& qy) {
            const int64_t l2 = ex * ex + ey * ey;
            if (l2 <= r2) return;
            const double s = double(r2) / double(l2);
            qx = std::trunc(q0x + (qx - q0x) * s), qy = std::trunc(q0y + (qy - q0y) * s);
            ex = int64_t(double(ex) * s), ey = int64_t(double(ey) * s);
        };
        shorten(g, f, q1x, q1y);
        shorten(e, d, q2x, q2y);
    }
    const double a = double(int64_t(x) - sourceX[p0]), b = double(int64_t(y) - sourceY[p0]);
    const double u = (double(d) * a - double(e) * b) / double(c);
    const double v = (double(g) * b - double(f) * a) / double(c);
    const double mx = q0x + u * (q1x - q0x) + v * (q2x - q0x);
    const double my = q0y + u * (q1y - q0y) + v * (q2y - q0y);
    // Far outside the picture a mapped place is of no use; keep it in range.
    auto toInt = [](double value) { return int32_t(std::clamp(std::trunc(value), -1e9, 1e9)); };
    return TPoint{toInt(mx), toInt(my)};
}

int32_t CMorpher::Setup(int32_t width, int32_t height, int32_t columns, int32_t rows) {
    FreeMesh();
    columns_ = std::clamp(columns, 1, kMaxMorphGrid);
    rows_ = std::clamp(rows, 1, kMaxMorphGrid);
    width_ = std::max(width, 0), height_ = std::max(height, 0);
    pointCount_ = (columns_ + 2) * (rows_ + 1);
    mapped_.assign(size_t(pointCount_), TPoint{});
    regular_.assign(size_t(pointCount_), TPoint{});
    calc_.columns = columns_, calc_.rows = rows_, calc_.width = width_, calc_.height = height_;
    calc_.cellWidth = width_ / columns_, calc_.cellHeight = height_ / rows_;
    const double cw = calc_.cellWidth, ch = calc_.cellHeight;
    calc_.radius = int32_t(std::sqrt(cw * cw + ch * ch));
    return calc_.radius;
}

void CMorpher::GetGrid(int32_t& columns, int32_t& rows, int32_t& width, int32_t& height) const {
    columns = columns_, rows = rows_, width = width_, height = height_;
}

void CMorpher::FreeMesh() {
    mapped_.clear(), regular_.clear();
    mapped_.shrink_to_fit(), regular_.shrink_to_fit();
    pointCount_ = 0, pointsPerRow_ = 0;
}

void CMorpher::BuildMesh(bool stagger, bool limit, bool attenuate) {
    calc_.limit = limit, calc_.attenuate = attenuate;
    if (pointCount_ == 0) return;
    const int32_t c = columns_, r = rows_;
    const int32_t right = std::max(width_ - 1, 0), bottom = std::max(height_ - 1, 0);
    pointsPerRow_ = stagger ? c + 2 : c + 1;
    size_t n = 0;
    auto put = [&](int32_t x, int32_t y) {
        regular_[n] = TPoint{x, y};
        mapped_[n] = calc_.MapPoint(x, y);
        ++n;
    };
    for (int32_t j = 0; j <= r; ++j) {
        const int32_t y = int32_t(int64_t(bottom) * j / r);
        if (!stagger) {
            for (int32_t i = 0; i <= c; ++i) put(int32_t(int64_t(right) * i / c), y);
            continue;
        }
        // The inner points of each row shift left by a third or two thirds
        // of a cell, alternating from row to row.
        const double cw = double(right / c);
        put(0, y);
        for (int32_t k = 1; k <= c; ++k) {
            const int m = (j + k) % 2 == 1 ? 2 : 1;
            put(int32_t(k * cw - (cw / 3) * m), y);
        }
        put(right, y);
    }
}

}  // namespace qen
