#pragma once
// Hard-edged transparency: a rectangle of a 32-bit picture drawn into a 32-bit
// bitmap through a 1-bit mask, where mask bit 0 draws and 1 leaves the
// destination as it was.
#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// Draws sourceRect of picture with its top-left corner at (x, y) of dest.
// The mask shares the picture's coordinates: the pixel in column c uses bit
// 7 - (c mod 8) of byte c / 8 of its row. Without a mask the rectangle is a
// plain canvas copy. With one, pixels are copied as whole 32-bit values,
// alpha included; the rectangle is cut to the destination, and also to the
// picture and the mask, so that nothing is read outside them. Formats other
// than 32-bit pictures and a 1-bit mask draw nothing. MmxAvailable picks the
// fast form for whole mask bytes; both forms give the same bytes. Always true.
bool MaskedBlit(TBitmap& dest, int32_t x, int32_t y, const TRect& sourceRect, const TBitmap* mask,
                const TBitmap& picture);

}  // namespace qen
