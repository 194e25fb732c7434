#include "effects/StageCopy.h"

#include <algorithm>
#include <cstring>

#include "graphics/KernelClip.h"

namespace qen {

void CopyStageRect(TBitmap& dest, const TBitmap& source, const TRect& rect) {
    TRect r;
    if (!IntersectRects(&r, ClipToBitmap(rect, dest), ClipToBitmap(rect, source))) return;
    if (dest.PixelFormat() != pf32bit || source.PixelFormat() != pf32bit) {
        dest.Canvas()->CopyRect(r, *source.Canvas(), r);
        return;
    }
    const size_t bytes = size_t(r.Width()) * 4;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(dest.ScanLine(y) + size_t(r.Left) * 4, source.ScanLine(y) + size_t(r.Left) * 4, bytes);
}

}  // namespace qen
