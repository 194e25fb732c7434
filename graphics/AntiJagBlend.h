#pragma once
// The anti-jagged text blend: a text mask drawn at twice the size (1-bit, set
// bits background) is blended down onto a 32-bit picture in a colour, each
// output pixel weighted by how many of its 2x2 mask pixels are ink.
#include <array>
#include <cstdint>

#include "graphics/DirectBmpControl.h"
#include "platform/TBitmap.h"
#include "platform/TColor.h"
#include "platform/TRect.h"

namespace qen {

using CoverageTable = std::array<int32_t, 16>;

// Blends rectangle mask of the double-size mask (in mask pixels) onto rect of
// the picture in the colour, through views over the rows involved; the fast
// form when MmxAvailable is set. False when clipping leaves a negative width
// or height, or the formats are not 32-bit and 1-bit.
bool BlendAntiJagMask(TBitmap& picture, const TRect& rect, TBitmap& mask, const TRect& maskRect, TColor colour);

// The two forms, on views. half is the mask rectangle in output pixels (half
// the mask's coordinates). Output pixel (X, Y) of half covers bits 2X and
// 2X + 1 of mask rows 2Y and 2Y + 1; with c = weights[upper bits * 4 + lower
// bits] (a cell of four background bits leaves the pixel), each colour byte
// becomes (pixel * (256 - c) + colour channel * c) >> 8. Weights are held to
// 0..256. Rectangles are clipped to both views; both forms give the same
// bytes, the fourth byte left as it was.
bool BlendAntiJagMaskPlain(DirectBmpControl& destination, const TRect& rect, const DirectBmpControl& mask,
                           const TRect& half, TColor colour, const CoverageTable& weights);
bool BlendAntiJagMaskMmx(DirectBmpControl& destination, const TRect& rect, const DirectBmpControl& mask,
                         const TRect& half, TColor colour, const CoverageTable& weights);

}  // namespace qen
