#pragma once
// The control pairs and parameters of the morph transition, which the morph
// command sets and every morph transition reads. Not saved.
#include <array>
#include <cstdint>

#include "effects/Morpher.h"
#include "platform/TRect.h"

namespace qen {

// A feature's place in the old picture and in the new one.
struct MorphPair {
    int16_t oldX = 0, oldY = 0, newX = 0, newY = 0;
};

// Pairs 0 to 3 are the corners of the two morph shapes: their old places are
// shape 0's corners, their new places shape 1's.
struct MorphPointTable {
    int32_t count = 0;
    std::array<MorphPair, kMorphPairs> pairs{};
};

inline constexpr int32_t kMaxMorphRadius = 1000;

struct MorphParams {
    int32_t radius = 0;  // 0: the cell diagonal
    bool stagger = false;
    bool limit = false;
    bool attenuate = false;
};

// The corners of a rectangle in the order a preset (0 to 23) lists them;
// false for any other preset.
bool MorphPresetCorners(int preset, const TRect& box, std::array<TPoint, 4>& corners);

}  // namespace qen
