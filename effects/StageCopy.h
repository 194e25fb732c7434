#pragma once
// Copies between stage surfaces of the same coordinates.
#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// rect of source into the same place of dest: whole rows of bytes when both
// are 32-bit, else through the canvas. Clipped to both.
void CopyStageRect(TBitmap& dest, const TBitmap& source, const TRect& rect);

}  // namespace qen
