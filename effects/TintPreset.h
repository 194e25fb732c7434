#pragma once
// A colour filter: a negative or a contrast stretch first, then the colours
// greyed and scaled, or scaled only. Factors are out of 256.
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

struct TintPreset {
    bool grey = true;
    bool variant = false;  // the other formula of the grey or the scale
    bool negative = false;
    bool contrast = false;
    uint8_t red = 255, green = 255, blue = 255;
};

// 1 sepia, 2 a warm scale, any other number plain grey.
TintPreset GetTintPreset(int number);
// The filter applied to rect of a 32-bit picture, in place.
void ApplyTint(TBitmap& bitmap, const TRect& rect, const TintPreset& preset);

}  // namespace qen
