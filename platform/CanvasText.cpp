/*
 * Draws text over an optional opaque fill, which must come first, then moves the pen past the
 * text's width.
 */
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

namespace qen {

void TCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
    const TTextSize extent = TextExtent(text);
    if ((TextFlags & ETO_OPAQUE) && Brush.Style == bsSolid) FillRect(Bounds(x, y, extent.cx, extent.cy));
    DrawTextInk(Bitmap(), Font, x, y, text);
    MoveTo(x + extent.cx, y);
}

}  // namespace qen
