#pragma once
// A clip region as a 1-bit mask over its bounding box: rectangles, ellipses
// inscribed in a box, and polygons filled with the nonzero winding rule.
// A pixel belongs to a shape when its centre lies inside it.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/TRect.h"

namespace qen {

class ShapeRegion {
public:
    ShapeRegion() = default;
    static ShapeRegion FromRect(const TRect& box);
    static ShapeRegion FromEllipse(const TRect& box);
    static ShapeRegion FromPolygon(std::span<const TPoint> points);

    // The smallest rectangle holding every pixel of the region.
    const TRect& Bounds() const { return bounds_; }
    bool IsEmpty() const { return bounds_.IsEmpty(); }
    bool Contains(int32_t x, int32_t y) const;

    // Calls run(y, left, right) for each horizontal run of the region's
    // pixels inside clip (right exclusive), row by row.
    template <class Run>
    void ForEachRun(const TRect& clip, Run&& run) const {
        const int32_t top = bounds_.Top > clip.Top ? bounds_.Top : clip.Top;
        const int32_t bottom = bounds_.Bottom < clip.Bottom ? bounds_.Bottom : clip.Bottom;
        const int32_t left = bounds_.Left > clip.Left ? bounds_.Left : clip.Left;
        const int32_t right = bounds_.Right < clip.Right ? bounds_.Right : clip.Right;
        for (int32_t y = top; y < bottom; ++y) {
            int32_t x = left;
            while (x < right) {
                while (x < right && !Bit(x, y)) ++x;
                const int32_t start = x;
                while (x < right && Bit(x, y)) ++x;
                if (x > start) run(y, start, x);
            }
        }
    }

private:
    void Allocate(const TRect& bounds);
    void SetRun(int32_t y, int32_t left, int32_t right);
    bool Bit(int32_t x, int32_t y) const {
        const size_t dx = size_t(x - mask_.Left), dy = size_t(y - mask_.Top);
        return (bits_[dy * stride_ + dx / 8] >> (7 - dx % 8)) & 1;
    }

    TRect mask_;    // the area the bits cover
    TRect bounds_;  // the pixels set, within mask_
    size_t stride_ = 0;
    std::vector<uint8_t> bits_;
};

}  // namespace qen
