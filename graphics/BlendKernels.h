#pragma once
// Blend and cross-fade kernels: the per-pixel mixes of pictures, masks and
// colours. Each kernel with a fast form tests MmxAvailable on every call and
// hands the whole call to it; both forms give the same bytes, except
// MergeMask8, whose fast form has a formula of its own.
//
// Pictures are pf32bit (bytes blue, green, red, fourth byte), masks pf8bit.
// Rectangles of one call are aligned at their top-left corners and clipped
// together against each other and against every bitmap. The mixing kernels
// leave the destination's fourth byte as it was, in both forms. A weight byte
// a acts as w(a): a below 128, a + 1 from 128; mixes are
// (x * w + y * (256 - w)) >> 8.
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "platform/TRect.h"

namespace qen {

// destination = (A * w + B * (256 - w)) >> 8 per colour byte; weights is
// 0x00BBGGRR, one weight byte per channel (red from the low byte). False,
// drawing nothing, unless all three are 32-bit.
bool CrossFadeRgb(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                  const TBitmap& b, const TRect& bRect, uint32_t weights);
bool CrossFadeRgbMmx(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                     const TBitmap& b, const TRect& bRect, uint32_t weights);

// As CrossFadeRgb with weights 0xAABBGGRR: the fourth byte mixes with w(AA).
bool CrossFadeRgba(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                   const TBitmap& b, const TRect& bRect, uint32_t weights);
bool CrossFadeRgbaMmx(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                      const TBitmap& b, const TRect& bRect, uint32_t weights);

// destination = (source * w(mask) + destination * (256 - w(mask))) >> 8.
// False when the rectangles do not meet or a format is wrong.
bool BlendThroughMask(TBitmap& destination, const TRect& destinationRect, const TBitmap& source,
                      const TRect& sourceRect, const TBitmap& mask, const TRect& maskRect);
bool BlendThroughMaskMmx(TBitmap& destination, const TRect& destinationRect, const TBitmap& source,
                         const TRect& sourceRect, const TBitmap& mask, const TRect& maskRect);

// As BlendThroughMask with the source pixel's own fourth byte as the weight.
bool BlendBySourceAlpha(TBitmap& destination, const TRect& destinationRect, const TBitmap& source,
                        const TRect& sourceRect);
bool BlendBySourceAlphaMmx(TBitmap& destination, const TRect& destinationRect, const TBitmap& source,
                           const TRect& sourceRect);

// Fills the rectangle with colour (0x00BBGGRR) at an opacity: 0 draws nothing,
// 255 paints solid through the canvas (any format but 8-bit); otherwise a
// 32-bit pixel mixes toward the colour by w(opacity) and an 8-bit mask byte p
// becomes (p * (256 - a) + a * 256) >> 8 with the raw opacity a.
void FillRectAlpha(TBitmap& bitmap, const TRect& rect, TColor colour, uint8_t opacity);
// 32-bit bitmaps only; other formats are left alone.
void FillRectAlphaMmx(TBitmap& bitmap, const TRect& rect, TColor colour, uint8_t opacity);

// Merges a source mask into a destination mask. Plain: d = (s * w(s) +
// d * (256 - w(s))) >> 8. Fast: d = (s * s + d * (256 - s)) >> 8 (a source 255
// over 0 gives 254). A source byte 0 keeps the destination in both.
bool MergeMask8(TBitmap& destination, const TRect& destinationRect, const TBitmap& source, const TRect& sourceRect);
bool MergeMask8Mmx(TBitmap& destination, const TRect& destinationRect, const TBitmap& source,
                   const TRect& sourceRect);

// The picture's fourth byte := the mask byte.
bool CopyMaskToAlpha(TBitmap& picture, const TRect& pictureRect, const TBitmap& mask, const TRect& maskRect);
// The mask byte := the picture's fourth byte.
bool CopyAlphaToMask(const TBitmap& picture, const TRect& pictureRect, TBitmap& mask, const TRect& maskRect);

}  // namespace qen
