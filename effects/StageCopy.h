#pragma once
// Copies between stage surfaces of the same coordinates.
#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// rect of source into the same place of dest: whole rows of bytes when both
// are 32-bit, else through the canvas. Clipped to both.
void CopyStageRect(TBitmap& dest, const TBitmap& source, const TRect& rect);

// The four bands of the stage outside the background's destination, black.
void FillOutside(TBitmap& stage, const TRect& inside);
// source of the background picture into dest of the stage (stretched when
// the sizes differ).
void CopyBackground(TBitmap& stage, TBitmap& back, const TRect& dest, const TRect& source);

}  // namespace qen
