#pragma once
// The polygons of the shape iris: eight lists of up to 256 points, each a
// fraction of the shape's box in 256ths (x then y).
#include <array>
#include <cstddef>
#include <cstdint>

namespace qen {

inline constexpr size_t kShapeListCount = 8;
inline constexpr size_t kShapeListPoints = 256;

struct ShapePointList {
    uint16_t count = 0;
    std::array<uint8_t, 2 * kShapeListPoints> points{};
};

}  // namespace qen
