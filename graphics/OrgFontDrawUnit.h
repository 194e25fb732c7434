#pragma once
// Text through masks. A line is rendered black on white into a 1-bit scratch
// mask (the main window's TextMask) and that mask is painted in the text
// colour into the target: pixel for pixel, or, anti-jagged, rendered at twice
// the size and blended down through 2x2 coverage. Also the raster routines
// behind it (ink bits of a 1-bit mask painted into a 32-bit view; whole rows
// set to one byte value, DirectBmpControl::FillRows, declared with the view)
// and the small 1-bit bitmap utilities of the window frames.
//
// The scratch mask's top-left corner always stands for the top-left corner
// of the clip rectangle of the line being drawn. The main window's methods of
// the same names pass its TextMask.
#include <cstdint>
#include <string_view>

#include "graphics/DirectBmpControl.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "platform/TFont.h"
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

// The scratch mask's font becomes a copy of font in black, and its text flags
// the opaque background alone. The double form doubles the point size, for
// anti-jagged lines.
void SetTextFont(TBitmap& textMask, const TFont& font);
void SetTextFontDouble(TBitmap& textMask, const TFont& font);

// Draws one line of Shift-JIS text with its cell's top-left at (x, y) of
// bitmap, limited to clip, in the colour of bitmap's canvas font. A 32-bit
// bitmap gets the ink painted in that colour; any other gets the black on
// white mask copied as it is. An empty text draws nothing and leaves the
// scratch mask alone.
void DrawTextMasked(TBitmap& textMask, TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y,
                    std::string_view text);
// The same rendered at twice the size (font set by SetTextFontDouble) and
// blended down by coverage; a bitmap that is not 32-bit gets the mask
// shrunk to half size, black on white.
void DrawTextAntiJag(TBitmap& textMask, TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y,
                     std::string_view text);

// Paints the ink of maskRect of a 1-bit mask in colour into destRect of a
// 32-bit bitmap through PaintMonoMask, over views of the rows involved.
bool DrawMonoMask(TBitmap& bitmap, TBitmap& mask, const TRect& destRect, const TRect& maskRect, TColor colour);

// Makes the bitmap 1-bit; with widen, a width that is not a multiple of 8
// grows to the next one, the new columns white (background).
void MakeMono1(TBitmap& bitmap, bool widen);

// Cuts picture (and mask, when it is not empty) to rect, the width rounded
// up to a multiple of 8: the added picture columns black, the added mask
// columns background. False for an empty picture or when a bitmap of that
// size cannot be made; the two are left as they were then.
bool CropPictureAndMask(TBitmap& picture, TBitmap& mask, const TRect& rect);

// True when some row of rect of the mask picture (white is background, any
// other colour opaque) has a whole byte of opaque pixels, or opaque pixels
// over all of a short last byte.
bool MaskCoversRect(const TBitmap& mask, const TRect& rect);
// The row test of MaskCoversRect over a 1-bit row of width pixels.
bool MaskRowHasOpaqueByte(const uint8_t* row, int32_t width);

}  // namespace qen
