#pragma once
// One set of a layer wave's parameters, in tenths of pixels and radians.
#include <array>
#include <cstdint>

namespace qen {

struct LayerWave {
    bool defined = false;  // set by a set command; only a start set's is tested
    uint16_t phase = 0;    // p1 = p2, 0 to 1000
    // a1, a2, f1, f2, a3, a4, f3, f4: amplitudes -400 to 400, frequencies
    // -200 to 200.
    std::array<int16_t, 8> values{};
};

// Sets 0 to 2 start the background, overlay 1 and overlay 2; 3 to 5 end them.
inline constexpr size_t kLayerWaveSets = 6;

}  // namespace qen
