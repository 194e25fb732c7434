#pragma once
// Pattern fades and pattern selection: one frame of a pattern transition, a
// blend of pictures A and B whose weight varies per pixel by a pattern, or a
// per-pixel choice between them. Pictures are pf32bit; rectangles are aligned
// at their top-left corners and clipped against each other and the bitmaps.
// Patterns come with their size, and a pixel whose pattern byte lies outside
// the pattern is not drawn. The fourth byte of the destination is kept
// (SelectByPattern copies whole pixels). False for a wrong pixel format or a
// pattern that cannot hold its stated rows.
#include <cstdint>
#include <span>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// Cell pattern: one weight byte per 2x2 cell, anchored at A's own
// coordinates: A's pixel (X, Y) takes byte (Y >> 1) * stride + (X >> 1).
// destination = (A * w + B * (256 - w)) >> 8.
bool PatternBlend(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                  const TBitmap& b, const TRect& bRect, std::span<const uint8_t> cells, int32_t stride);

// As PatternBlend with A first tinted toward the colour-cycle colour of the
// row (entry (phase + row) & 127). With skip set, a pixel whose A and B are
// equal in all four bytes is not written.
bool PatternBlendCycleTint(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                           const TBitmap& b, const TRect& bRect, std::span<const uint8_t> cells, int32_t stride,
                           int32_t phase, bool skip);

// The tinted A mixed with A itself at one weight: weight 0 gives A, 255 the
// full tint. B serves only the skip test.
bool CycleTint(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
               const TBitmap& b, const TRect& bRect, uint8_t weight, int32_t phase, bool skip);

// Tiled pattern of rows x width weight bytes repeated from the operation's
// top-left corner: pixel (x, y) takes byte (y % rows) * width + (x % width).
bool TiledPatternBlend(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                       const TBitmap& b, const TRect& bRect, std::span<const uint8_t> pattern, int32_t rows,
                       int32_t width);
bool TiledPatternBlendMmx(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                          const TBitmap& b, const TRect& bRect, std::span<const uint8_t> pattern, int32_t rows,
                          int32_t width);

// Selector pattern of rows x (8 * bytesPerRow) bytes tiled like
// TiledPatternBlend: a non-zero byte (the pattern makers write 4) takes A's
// whole pixel, 0 takes B's.
bool SelectByPattern(TBitmap& destination, const TRect& destinationRect, const TBitmap& a, const TRect& aRect,
                     const TBitmap& b, const TRect& bRect, std::span<const uint8_t> selector, int32_t rows,
                     int32_t bytesPerRow);

}  // namespace qen
