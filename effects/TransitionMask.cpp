// The masks of the masked transitions: the OpeGraph picture centred on the
// display, or the overlays' merged masks.
#include <algorithm>
#include <cstring>

#include "effects/StageEffects.h"
#include "graphics/DirectBmpControl.h"
#include "graphics/StageSurfaces.h"

namespace qen {

// The picture must be 8-bit because its bytes are copied straight into the mask, one byte for a
// pixel. The pointer is tested before anything is read through it.
bool StageEffects::OpeGraphSet() {
    return OpeGraphPending() && stage_.OpeGraphBitmap && !stage_.OpeGraphBitmap->Empty() &&
           stage_.OpeGraphBitmap->PixelFormat() == pf8bit;
}

// Needs WorkMask and OpeGraphBitmap to exist; BuildTransitionMask tests both before the call.
void StageEffects::FillOpeGraphMask(const TRect& screen) {
    TBitmap& mask = *stage_.WorkMask;
    const TBitmap& picture = *stage_.OpeGraphBitmap;
    // Cut to the mask as well as the display. The left < right test in the loop keeps a negative
    // width from turning into a huge size_t.
    const int32_t left = std::max(screen.Left, 0), right = std::min(screen.Right, mask.Width());
    for (int32_t y = std::max(screen.Top, 0); y < std::min(screen.Bottom, mask.Height()) && left < right; ++y)
        std::memset(mask.ScanLine(y) + left, 0, size_t(right - left));
    const int32_t x = screen.Left + (screen.Width() - picture.Width()) / 2;
    const int32_t y = screen.Top + (screen.Height() - picture.Height()) / 2;
    DirectBmpControl to, from;
    if (to.Attach(mask, 0, mask.Height() - 1) &&
        from.Attach(const_cast<TBitmap&>(picture), 0, picture.Height() - 1)) {
        // Only the display area takes the picture; the rest of the mask is
        // not part of this transition.
        TRect dest = Bounds(x, y, picture.Width(), picture.Height());
        TRect source = Rect(0, 0, picture.Width(), picture.Height());
        // A picture larger than the display loses its edges evenly: 800 wide on a display from 0
        // to 640 starts at -80, so 80 columns are cut from destination and source alike, and the
        // right edge is trimmed from 720 to 640.
        const int32_t cutLeft = std::max(screen.Left - dest.Left, 0), cutTop = std::max(screen.Top - dest.Top, 0);
        dest.Left += cutLeft, source.Left += cutLeft, dest.Top += cutTop, source.Top += cutTop;
        dest.Right = std::min(dest.Right, screen.Right), dest.Bottom = std::min(dest.Bottom, screen.Bottom);
        if (!dest.IsEmpty()) to.CopyFrom(dest, from, source);
    }
}

// Merged overlay masks are used when overlayOnly is set and either overlaysFirst is set or no
// usable picture waits. Otherwise the picture is used if there is one. False means WorkMask was
// not filled and the transition runs unmasked.
bool StageEffects::BuildTransitionMask(const TRect& screen, bool overlayOnly, bool overlaysFirst) {
    if (!stage_.WorkMask) return false;
    const bool opeGraph = OpeGraphSet();
    if (overlayOnly && (overlaysFirst || !opeGraph)) {
        stage_.MergeOverlayMasks(*stage_.WorkMask);
        return true;
    }
    if (!opeGraph) return false;
    FillOpeGraphMask(screen);
    return true;
}

}  // namespace qen
