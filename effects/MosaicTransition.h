#pragma once
// The mosaic kernel: square blocks of pixels replaced by their mean colour.
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// The blocks of sourceRect of source, laid from the area's top-left corner,
// into destRect of dest. The area is the overlap of the two rectangles'
// sizes, cut to both bitmaps; edge blocks take the mean of what remains of
// them. Alpha bytes become 0. A block size of 0 changes nothing. Both 32-bit.
bool MosaicBlocks(TBitmap& dest, const TRect& destRect, int block, const TRect& sourceRect, const TBitmap& source);

}  // namespace qen
