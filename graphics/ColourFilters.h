#pragma once
// Colour filters applied in place to a rectangle of a 32-bit picture: the
// monochrome tint, the colour scale, the negative and the contrast stretch.
// They change only the blue, green and red bytes, work on the part of the
// rectangle inside the bitmap, and return false for a picture that is not
// pf32bit. Factors are out of 256.
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// Grey level y = (30 R + 59 G + 11 B) / 100, or with mix the mean of that
// luma and the plain average; then each channel = (y * its factor) >> 8.
bool TintMonochrome(TBitmap& bitmap, const TRect& rect, uint8_t red, uint8_t green, uint8_t blue, bool mix);

// Each channel c = (c * factor) >> 8; with mix ((c + mean) * factor) >> 9,
// which halves the saturation first.
bool ScaleColour(TBitmap& bitmap, const TRect& rect, uint8_t red, uint8_t green, uint8_t blue, bool mix);

// The negative, optionally after the contrast stretch. False, changing
// nothing, when the rectangle cut to the bitmap is empty.
bool InvertColours(TBitmap& bitmap, const TRect& rect, bool stretch);

// Each channel through the contrast table: 0 below 24, 255 above 231, else
// ((i - 24) * 315) >> 8. False when the cut rectangle is empty.
bool StretchContrast(TBitmap& bitmap, const TRect& rect);

}  // namespace qen
