// The 1-bit bitmap utilities of the window frames: making a bitmap 1-bit,
// cropping a frame picture with its mask, testing a mask for opaque runs.
#include <algorithm>
#include <climits>
#include <exception>

#include "graphics/OrgFontDrawUnit.h"

namespace qen {

void MakeMono1(TBitmap& bitmap, bool widen) {
    const int32_t w0 = bitmap.Width();
    const int32_t target = widen && w0 % 8 != 0 ? (w0 & ~7) + 8 : w0;
    if (bitmap.PixelFormat() != pf1bit) bitmap.SetPixelFormat(pf1bit);
    TCanvas& canvas = *bitmap.Canvas();
    if (target != w0) {
        canvas.Brush = TBrush{clWhite, bsSolid};
        bitmap.SetWidth(target);
        canvas.FillRect(Rect(w0, 0, target, bitmap.Height()));
    }
    canvas.MoveTo(0, 0);
    bitmap.Dormant();
}

bool CropPictureAndMask(TBitmap& picture, TBitmap& mask, const TRect& rect) {
    if (picture.Empty()) return false;
    const int64_t w = std::max<int64_t>(int64_t(rect.Right) - rect.Left, 0);
    const int64_t h = std::max<int64_t>(int64_t(rect.Bottom) - rect.Top, 0);
    const int64_t w8 = (w + 7) / 8 * 8;
    if (w8 > INT32_MAX || h > INT32_MAX) return false;
    const TRect at = Rect(0, 0, int32_t(w), int32_t(h));
    try {
        // Both crops are made before either bitmap changes, so a failure
        // leaves the frame as it was.
        TBitmap croppedPicture(int32_t(w8), int32_t(h), pf32bit);
        croppedPicture.Canvas()->Brush.Color = clBlack;
        croppedPicture.Canvas()->FillRect(Rect(0, 0, int32_t(w8), int32_t(h)));
        croppedPicture.Canvas()->CopyRect(at, *picture.Canvas(), rect);
        TBitmap croppedMask(mask.Empty() ? 0 : int32_t(w8), mask.Empty() ? 0 : int32_t(h), pf1bit);
        if (!mask.Empty()) {
            croppedMask.Canvas()->FillRect(Rect(0, 0, int32_t(w8), int32_t(h)));
            croppedMask.Canvas()->CopyRect(at, *mask.Canvas(), rect);
        }
        picture.Assign(croppedPicture);
        picture.Dormant();
        if (!mask.Empty()) {
            mask.Assign(croppedMask);
            mask.Dormant();
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool MaskCoversRect(const TBitmap& mask, const TRect& rect) {
    const int64_t w = int64_t(rect.Right) - rect.Left, h = int64_t(rect.Bottom) - rect.Top;
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return false;
    try {
        TBitmap mono(int32_t(w), int32_t(h), pf1bit);
        mono.Dormant();
        mono.Canvas()->CopyRect(Rect(0, 0, int32_t(w), int32_t(h)), *mask.Canvas(), rect);
        for (int32_t y = 0; y < mono.Height(); ++y)
            if (MaskRowHasOpaqueByte(mono.ScanLine(y), int32_t(w))) return true;
    } catch (const std::exception&) {
        // A rectangle no bitmap can hold covers nothing.
    }
    return false;
}

bool MaskRowHasOpaqueByte(const uint8_t* row, int32_t width) {
    if (width <= 0) return false;
    const int32_t whole = width / 8;
    for (int32_t i = 0; i < whole; ++i)
        if (row[i] == 0) return true;
    const int rest = width % 8;
    if (rest == 0) return false;
    // The leading rest bits of the next byte: 0x80, 0xC0, ... 0xFE.
    const uint8_t leading = uint8_t(0xFF00u >> rest);
    return (row[whole] & leading) == 0;
}

}  // namespace qen
