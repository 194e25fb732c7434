#pragma once
// The 256-level grey form of every 8-bit mask.
#include "platform/TBitmap.h"

namespace qen {

// Makes the bitmap pf8bit (converting its pixels when it had another format)
// with the palette (i, i, i); with widen, a width that is not a multiple of 8
// grows to the next one.
void MakeGrey8(TBitmap& bitmap, bool widen);

}  // namespace qen
