/*
 * Moves pixels between bitmaps by direct row or bitmap access where format or size permits and
 * through the canvas otherwise; the functions are independent, keep no state and return no result.
 */
#include "effects/StageCopy.h"

#include <algorithm>
#include <cstring>

#include "graphics/DirectBmpControl.h"
#include "graphics/KernelClip.h"
#include "graphics/StageSurfaces.h"

namespace qen {

void CopyStageRect(TBitmap& dest, const TBitmap& source, const TRect& rect) {
    TRect r;
    // The same coordinates index both bitmaps, so the rows read and written below must exist in
    // each; with no overlap dest stays untouched.
    if (!IntersectRects(&r, ClipToBitmap(rect, dest), ClipToBitmap(rect, source))) return;
    if (dest.PixelFormat() != pf32bit || source.PixelFormat() != pf32bit) {
        dest.Canvas()->CopyRect(r, *source.Canvas(), r);
        return;
    }
    // Four bytes per pixel: Left 10 and Right 110 copy 400 bytes from byte 40 of each row.
    const size_t bytes = size_t(r.Width()) * 4;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(dest.ScanLine(y) + size_t(r.Left) * 4, source.ScanLine(y) + size_t(r.Left) * 4, bytes);
}

// The four bands of the stage outside the background's destination.
void FillOutside(TBitmap& stage, const TRect& inside) {
    const int32_t w = stage.Width(), h = stage.Height();
    // Top and bottom bands span the full width, so the side bands need only the rows of inside.
    FillBlack(stage, Rect(0, 0, w, inside.Top));
    FillBlack(stage, Rect(0, inside.Top, inside.Left, inside.Bottom));
    FillBlack(stage, Rect(inside.Right, inside.Top, w, inside.Bottom));
    FillBlack(stage, Rect(0, inside.Bottom, w, h));
}

// The background picture to its place: copied, or stretched when the
// rectangles differ in size.
void CopyBackground(TBitmap& stage, TBitmap& back, const TRect& dest, const TRect& source) {
    if (dest.Width() != source.Width() || dest.Height() != source.Height()) {
        stage.Canvas()->CopyRect(dest, *back.Canvas(), source);  // stretched
        return;
    }
    DirectBmpControl to, from;
    // If either bitmap cannot be attached, nothing is copied and the caller is not told.
    if (to.Attach(stage, 0, stage.Height() - 1) && from.Attach(back, 0, back.Height() - 1))
        to.CopyFrom(dest, from, source);
}

}  // namespace qen
