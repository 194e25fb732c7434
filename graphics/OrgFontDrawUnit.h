#pragma once
// The raster routines behind plain text: ink bits of a 1-bit mask painted in
// one colour into a 32-bit view, and whole rows set to one byte value
// (DirectBmpControl::FillRows, declared with the view).
#include "graphics/DirectBmpControl.h"
#include "platform/TColor.h"
#include "platform/TRect.h"

namespace qen {

// Paints every pixel of destRect of dest whose mask bit (0 is ink, 1 the
// background) in maskRect of mask is 0 with colour (0x00BBGGRR), as the bytes
// blue, green, red, 0. The two rectangles line up at their top-left corners,
// moved together where either starts outside its view and cut to both views.
// False when the cut leaves a negative size or the views are not a 32-bit
// destination and a 1-bit mask; a size of 0 paints nothing and gives true.
bool PaintMonoMask(DirectBmpControl& dest, const DirectBmpControl& mask, TColor colour, const TRect& destRect,
                   const TRect& maskRect);

}  // namespace qen
