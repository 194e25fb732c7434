#pragma once
// Pieces of pictures moved along one axis of the screen, shared by the wipes
// and slides.
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

// Lines first to last (exclusive) of an axis across the screen: rows when
// horizontal is false, else columns.
inline TRect AxisRect(bool horizontal, int32_t first, int32_t last, const TRect& screen) {
    return horizontal ? Rect(first, 0, last, screen.Height()) : Rect(0, first, screen.Width(), last);
}

// sourceRect of source into destRect of dest: a plain copy when the sizes
// agree, else scaled (nearest pixel). Empty rectangles draw nothing; both
// are cut to their bitmaps first, so nothing is read or written outside.
void CopyPart(TBitmap& dest, const TRect& destRect, const TBitmap& source, const TRect& sourceRect);

inline int32_t CeilDiv(int32_t a, int32_t b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace qen
