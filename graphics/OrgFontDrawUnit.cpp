#include "graphics/OrgFontDrawUnit.h"

#include <algorithm>
#include <cstring>

namespace qen {
namespace {

// One axis of the mask painter's clipping: a start before its view's first
// pixel moves both starts on by the overhang (the destination first, then the
// mask); the length is the shorter rest of the two rectangles, cut to both
// views. May come out negative.
int64_t ClipAxis(int64_t destStart, int64_t destEnd, int64_t destLow, int64_t destHigh, int64_t maskStart,
                 int64_t maskEnd, int64_t maskLow, int64_t maskHigh, int64_t& d, int64_t& m) {
    d = destStart, m = maskStart;
    if (d < destLow) m += destLow - d, d = destLow;
    if (m < maskLow) d += maskLow - m, m = maskLow;
    int64_t length = std::min(destEnd - d, maskEnd - m);
    length = std::min(length, destHigh - d);
    return std::min(length, maskHigh - m);
}

// One mask row of w pixels from column sx painted into dest from its start.
void PaintRow(uint8_t* dest, const uint8_t* maskRow, int64_t sx, int64_t w, uint32_t pixel) {
    const uint8_t* m = maskRow + sx / 8;
    int offset = int(sx % 8);
    for (int64_t i = 0; i < w; ++m, offset = 0) {
        // The bits before sx and after the end count as background.
        unsigned bits = *m | ((0xFF00u >> offset) & 0xFF);
        const int64_t count = std::min<int64_t>(8 - offset, w - i);
        const int after = int(8 - offset - count);
        bits |= (1u << after) - 1;
        if (bits != 0xFF)
            for (int k = 0; k < count; ++k)
                if ((bits & (0x80u >> (offset + k))) == 0) std::memcpy(dest + 4 * (i + k), &pixel, 4);
        i += count;
    }
}

}  // namespace

bool PaintMonoMask(DirectBmpControl& dest, const DirectBmpControl& mask, TColor colour, const TRect& destRect,
                   const TRect& maskRect) {
    if (dest.BitsPerPixel() != 32 || mask.BitsPerPixel() != 1) return false;
    const TRect& dv = dest.Reachable();
    const TRect& mv = mask.Reachable();
    int64_t dx, sx, dy, sy;
    const int64_t w = ClipAxis(destRect.Left, destRect.Right, dv.Left, dv.Right, maskRect.Left, maskRect.Right,
                               mv.Left, mv.Right, dx, sx);
    const int64_t h = ClipAxis(destRect.Top, destRect.Bottom, dv.Top, dv.Bottom, maskRect.Top, maskRect.Bottom,
                               mv.Top, mv.Bottom, dy, sy);
    if (w < 0 || h < 0) return false;
    const uint32_t pixel = uint32_t(GetBValue(colour)) | uint32_t(GetGValue(colour)) << 8 |
                           uint32_t(GetRValue(colour)) << 16;
    for (int64_t j = 0; j < h; ++j)
        PaintRow(dest.Row(int32_t(dy + j)) + 4 * dx, mask.Row(int32_t(sy + j)), sx, w, pixel);
    return true;
}

void DirectBmpControl::FillRows(DirectBmpControl& view, int32_t first, int32_t last, uint8_t value) {
    first = std::max({first, 0, view.reachable_.Top});
    last = std::min({last, view.height_ - 1, view.reachable_.Bottom - 1});
    // Never past the bitmap's own row, whatever alignment the view was given.
    size_t bytes = view.rowLength_;
    if (view.bitmap_ != nullptr) bytes = std::min(bytes, view.bitmap_->RowBytes());
    for (int32_t y = first; y <= last; ++y) std::memset(view.Row(y), value, bytes);
}

}  // namespace qen
