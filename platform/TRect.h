#pragma once
// Points and rectangles as the engine passes them around: right and bottom are
// exclusive, so a rectangle made from a position and a size is
// (x, y, x + width, y + height).
#include <cstdint>

namespace qen {

struct TPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return TRect{left, top, right, bottom};
}

inline TRect Bounds(int32_t x, int32_t y, int32_t width, int32_t height) {
    return TRect{x, y, x + width, y + height};
}

}  // namespace qen
