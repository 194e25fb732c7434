#pragma once
// Layer motion: the background and the two overlays moved across the stage
// over time, one record per layer.
#include <cstdint>

namespace qen {

struct LayerMotion {
    bool active = false;
    int16_t type = 0;        // 0 jump, 1 hold then jump, 2 straight move, other: wait then jump
    uint32_t start = 0;      // ms on the clock
    uint32_t elapsed = 0;    // ms since the start
    uint32_t duration = 0;   // in 100 ms
    bool finishNow = false;  // the next step ends it at its end offset
    int32_t baseX = 0, baseY = 0;
    int32_t dx = 0, dy = 0;
    int32_t endDx = 0, endDy = 0;
    int32_t velocityX = 0, velocityY = 0;  // end offset x 16384 / distance
    uint32_t distance = 0;                 // 1/128 pixel
    int32_t speed = 0;                     // distance units per 10 ms
};

// The layer selector of the layer commands: one layer, all three (8) or both
// overlays (9); bit k set for layer k.
inline unsigned SelectedLayers(int selector) {
    if (selector >= 0 && selector <= 2) return 1u << selector;
    if (selector == 8) return 7;
    if (selector == 9) return 6;
    return 0;
}

}  // namespace qen
