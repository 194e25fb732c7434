#pragma once
// Area-average reduction of a 32-bit picture into the top-left corner of
// another (the save thumbnails). Only blue, green and red are written.
#include <cstdint>

#include "platform/TBitmap.h"

namespace qen {

// A source width or height of -1 means the source bitmap's own; a destination
// width of -1 becomes (int)(source width * horizontal scale), any other
// replaces the scale by destination width / source width (heights alike).
// The destination is capped at 1,024 x 1,024 and at its bitmap. False, writing
// nothing, for pictures that are not pf32bit and for sizes or scales that give
// no sensible reduction (zero, negative or not finite).
bool ResizeAreaAverage(const TBitmap& source, TBitmap& destination, double horizontalScale, double verticalScale,
                       int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                       int32_t destinationHeight);

}  // namespace qen
