// The change mask: one bit per screen pixel, set where the old and the new
// stage agree, so that a wipe or slide in the changed-pixels mode moves only
// what changed.
#include <algorithm>
#include <cstring>

#include "effects/StageEffects.h"
#include "graphics/StageSurfaces.h"

namespace qen {

bool StageEffects::BuildChangeMask(const TRect& screen) {
    TBitmap* mask = stage_.WipeMask.get();
    const TBitmap& a = *stage_.NewStage;
    const TBitmap& b = *stage_.OldStage;
    // A screen larger than the mask (or the stages) cannot be marked; the
    // transition then copies its frames whole.
    if (!mask || mask->PixelFormat() != pf1bit || a.PixelFormat() != pf32bit || b.PixelFormat() != pf32bit)
        return false;
    const int32_t w = screen.Width(), h = screen.Height();
    if (screen.Left != 0 || screen.Top != 0 || w > mask->Width() || h > mask->Height() || w > a.Width() ||
        h > a.Height() || w > b.Width() || h > b.Height())
        return false;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* pa = a.ScanLine(y);
        const uint8_t* pb = b.ScanLine(y);
        uint8_t* row = mask->ScanLine(y);
        for (int32_t x0 = 0; x0 < w; x0 += 8) {
            const int32_t n = std::min<int32_t>(8, w - x0);
            uint8_t bits = 0;
            for (int32_t i = 0; i < n; ++i)
                if (std::memcmp(pa + 4 * (x0 + i), pb + 4 * (x0 + i), 4) == 0) bits |= uint8_t(0x80 >> i);
            // A last, partial byte keeps its other bits.
            const uint8_t keep = uint8_t(0xFF >> n);
            row[x0 / 8] = uint8_t((row[x0 / 8] & keep) | bits);
        }
    }
    return true;
}

}  // namespace qen
