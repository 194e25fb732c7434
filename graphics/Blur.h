#pragma once
// Blur of a rectangle of a 32-bit picture, in place. Pixels outside the
// rectangle count as black, so the blur darkens the rectangle's edges; only
// blue, green and red change. Kernel by type: 6 a 3x3 (centre 2, the others 1,
// sum / 10), 7 a 7x7 (centre 4, the rest of the 5x5 square 2, the outer ring
// 1, sum / 76), any other a 5x5 (centre 2, the others 1, sum / 26). Works on
// the part of the rectangle inside the bitmap; false for a picture that is
// not pf32bit.
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

bool BlurRect(TBitmap& bitmap, const TRect& rect, uint8_t type);

}  // namespace qen
