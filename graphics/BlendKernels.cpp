/*
 * Blends, fills and copies rectangles between 32-bit pictures and 8-bit masks. The operations on
 * two or three bitmaps check the pixel formats, reduce the rectangles to one shared KernelSpan,
 * then go down its rows. The blends pass each row to a plain or a fast row function, chosen by
 * MmxAvailable, while the two alpha copies move their bytes here. Fills have one rectangle,
 * clipped to the bitmap, and report no result.
 */
#include "graphics/BlendKernels.h"

#include <algorithm>

#include "graphics/BlendRows.h"
#include "graphics/BlendTables.h"
#include "graphics/KernelClip.h"

namespace qen {

namespace {

bool Is32(const TBitmap& b) { return b.PixelFormat() == pf32bit; }
bool Is8(const TBitmap& b) { return b.PixelFormat() == pf8bit; }

// Pixel (x, y) of the operation in a picture with `bytes` bytes per pixel.
uint8_t* At(TBitmap& b, const TRect& r, const KernelSpan& s, int32_t y, int bytes) {
    // The span must already be clipped: its x0 and y0 are offsets added to each picture's own
    // rectangle, so the same pixel of the operation is found in all of them. A rectangle with Left
    // -3 and a span with x0 3 start at column 0; with Left 10, x0 2 and 4 bytes per pixel the row
    // starts 48 bytes in. A negative sum would turn into a huge offset in the cast to size_t.
    return b.ScanLine(r.Top + s.y0 + y) + size_t(bytes) * size_t(r.Left + s.x0);
}
const uint8_t* At(const TBitmap& b, const TRect& r, const KernelSpan& s, int32_t y, int bytes) {
    return b.ScanLine(r.Top + s.y0 + y) + size_t(bytes) * size_t(r.Left + s.x0);
}

// The lowest byte of weights goes to the third entry and bits 16 to 23 to the first, so the three
// colour weights are swapped end to end; the top byte stays fourth. 0x40FF0080 gives MapWeight of
// 255, 0, 128 and 64, in that order.
ChannelWeights CrossFadeWeights(uint32_t weights) {
    return ChannelWeights{{uint16_t(MapWeight(uint8_t(weights >> 16))), uint16_t(MapWeight(uint8_t(weights >> 8))),
                           uint16_t(MapWeight(uint8_t(weights))), uint16_t(MapWeight(uint8_t(weights >> 24)))}};
}

using CrossFadeRow = void (*)(uint8_t*, const uint8_t*, const uint8_t*, int, const ChannelWeights&, bool);

bool RunCrossFade(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
                  uint32_t weights, bool mixFourth, CrossFadeRow row) {
    // The formats come first because the pixel sizes given to At below rely on them.
    if (!Is32(d) || !Is32(a) || !Is32(b)) return false;
    const KernelSpan s = ClipAligned({AreaOf(dr, d), AreaOf(ar, a), AreaOf(br, b)});
    // An empty span counts as success here, whereas the other span operations return false for a
    // negative one.
    if (s.Empty()) return true;
    const ChannelWeights w = CrossFadeWeights(weights);
    for (int32_t y = 0; y < s.height; ++y)
        row(At(d, dr, s, y, 4), At(a, ar, s, y, 4), At(b, br, s, y, 4), s.width, w, mixFourth);
    return true;
}

using MaskRow = void (*)(uint8_t*, const uint8_t*, const uint8_t*, int);

bool RunMaskBlend(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr, const TBitmap& m,
                  const TRect& mr, MaskRow row) {
    if (!Is32(d) || !Is32(src) || !Is8(m)) return false;
    const KernelSpan s = ClipAligned({AreaOf(mr, m), AreaOf(sr, src), AreaOf(dr, d)});
    if (s.Negative()) return false;
    // When the width is not above 0 the loop ends before any row address is formed, and the call
    // still returns true.
    for (int32_t y = 0; y < s.height && s.width > 0; ++y)
        row(At(d, dr, s, y, 4), At(src, sr, s, y, 4), At(m, mr, s, y, 1), s.width);
    return true;
}

using SourceAlphaRow = void (*)(uint8_t*, const uint8_t*, int);

bool RunSourceAlpha(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr, SourceAlphaRow row) {
    if (!Is32(d) || !Is32(src)) return false;
    const KernelSpan s = ClipAligned({AreaOf(sr, src), AreaOf(dr, d)});
    if (s.Negative()) return false;
    for (int32_t y = 0; y < s.height && s.width > 0; ++y) row(At(d, dr, s, y, 4), At(src, sr, s, y, 4), s.width);
    return true;
}

using FillRow = void (*)(uint8_t*, int, uint32_t, int);

// Does not check the format itself: rows are addressed at 4 bytes per pixel, so callers must test
// for pf32bit first, as both do.
void RunFill32(TBitmap& bitmap, const TRect& rect, TColor colour, uint8_t opacity, FillRow row) {
    const TRect r = ClipToBitmap(rect, bitmap);
    for (int32_t y = r.Top; y < r.Bottom && r.Left < r.Right; ++y)
        row(bitmap.ScanLine(y) + 4 * size_t(r.Left), r.Right - r.Left, colour, MapWeight(opacity));
}

using MergeRow = void (*)(uint8_t*, const uint8_t*, int);

bool RunMerge(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr, MergeRow row) {
    if (!Is8(d) || !Is8(src)) return false;
    const KernelSpan s = ClipAligned({AreaOf(sr, src), AreaOf(dr, d)});
    if (s.Negative()) return false;
    for (int32_t y = 0; y < s.height && s.width > 0; ++y) row(At(d, dr, s, y, 1), At(src, sr, s, y, 1), s.width);
    return true;
}

}  // namespace

bool CrossFadeRgb(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
                  uint32_t weights) {
    // The flag is tested only in this form. Calling the Mmx form directly runs the fast row
    // whatever the flag says.
    if (MmxAvailable) return CrossFadeRgbMmx(d, dr, a, ar, b, br, weights);
    return RunCrossFade(d, dr, a, ar, b, br, weights, false, CrossFadeRowPlain);
}

bool CrossFadeRgbMmx(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                     const TRect& br, uint32_t weights) {
    return RunCrossFade(d, dr, a, ar, b, br, weights, false, CrossFadeRowFast);
}

bool CrossFadeRgba(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                   const TRect& br, uint32_t weights) {
    if (MmxAvailable) return CrossFadeRgbaMmx(d, dr, a, ar, b, br, weights);
    // Differs from CrossFadeRgb only in passing true for mixFourth.
    return RunCrossFade(d, dr, a, ar, b, br, weights, true, CrossFadeRowPlain);
}

bool CrossFadeRgbaMmx(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                      const TRect& br, uint32_t weights) {
    return RunCrossFade(d, dr, a, ar, b, br, weights, true, CrossFadeRowFast);
}

bool BlendThroughMask(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr, const TBitmap& m,
                      const TRect& mr) {
    if (MmxAvailable) return BlendThroughMaskMmx(d, dr, src, sr, m, mr);
    return RunMaskBlend(d, dr, src, sr, m, mr, MaskBlendRowPlain);
}

bool BlendThroughMaskMmx(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr, const TBitmap& m,
                         const TRect& mr) {
    return RunMaskBlend(d, dr, src, sr, m, mr, MaskBlendRowFast);
}

bool BlendBySourceAlpha(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr) {
    if (MmxAvailable) return BlendBySourceAlphaMmx(d, dr, src, sr);
    return RunSourceAlpha(d, dr, src, sr, SourceAlphaRowPlain);
}

bool BlendBySourceAlphaMmx(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr) {
    return RunSourceAlpha(d, dr, src, sr, SourceAlphaRowFast);
}

void FillRectAlpha(TBitmap& bitmap, const TRect& rect, TColor colour, uint8_t opacity) {
    if (opacity == 0) return;
    // Full opacity needs no blending, so the canvas fills the rectangle, in formats other than
    // 32-bit too. An 8-bit mask goes on to the loop at the end, which also gives 255 for opacity
    // 255: even from 0, (0 * 1 + 255 * 256) >> 8 is 255.
    if (opacity == 255 && !Is8(bitmap)) {
        TBrush& brush = bitmap.Canvas()->Brush;
        // brush refers to the canvas's own brush, so without this copy later drawing on the canvas
        // would go on with the fill colour.
        const TBrush saved = brush;
        brush = TBrush{colour, bsSolid};
        bitmap.Canvas()->FillRect(rect);
        brush = saved;
        return;
    }
    // Masks are kept out of this branch because the fast form does nothing for a bitmap that is
    // not 32-bit.
    if (!Is8(bitmap) && MmxAvailable) return FillRectAlphaMmx(bitmap, rect, colour, opacity);
    if (Is32(bitmap)) return RunFill32(bitmap, rect, colour, opacity, FillAlphaRowPlain);
    // A partly opaque fill leaves formats other than 32-bit and 8-bit unchanged.
    if (!Is8(bitmap)) return;
    // A mask moves toward opaque by a/256 with the raw opacity: 0 becomes a, 255 stays.
    const TRect r = ClipToBitmap(rect, bitmap);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = bitmap.ScanLine(y);
        // The colour plays no part for a mask. With opacity 128, a value of 100 becomes (100 * 128
        // + 128 * 256) >> 8 = 178.
        for (int32_t x = r.Left; x < r.Right; ++x) p[x] = uint8_t((p[x] * (256 - opacity) + opacity * 256) >> 8);
    }
}

void FillRectAlphaMmx(TBitmap& bitmap, const TRect& rect, TColor colour, uint8_t opacity) {
    if (Is32(bitmap)) RunFill32(bitmap, rect, colour, opacity, FillAlphaRowFast);
}

bool MergeMask8(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr) {
    if (MmxAvailable) return MergeMask8Mmx(d, dr, src, sr);
    return RunMerge(d, dr, src, sr, MergeMaskRowPlain);
}

// Both bitmaps must be 8-bit, and their rows are addressed at one byte per pixel.
bool MergeMask8Mmx(TBitmap& d, const TRect& dr, const TBitmap& src, const TRect& sr) {
    return RunMerge(d, dr, src, sr, MergeMaskRowFast);
}

bool CopyMaskToAlpha(TBitmap& picture, const TRect& pr, const TBitmap& mask, const TRect& mr) {
    if (!Is32(picture) || !Is8(mask)) return false;
    const KernelSpan s = ClipAligned({AreaOf(pr, picture), AreaOf(mr, mask)});
    if (s.Negative()) return false;
    for (int32_t y = 0; y < s.height && s.width > 0; ++y) {
        uint8_t* p = At(picture, pr, s, y, 4);
        const uint8_t* m = At(mask, mr, s, y, 1);
        // Only the fourth byte of each pixel is replaced, not blended; the colour bytes stay as
        // they were.
        for (int32_t x = 0; x < s.width; ++x) p[4 * x + 3] = m[x];
    }
    return true;
}

bool CopyAlphaToMask(const TBitmap& picture, const TRect& pr, TBitmap& mask, const TRect& mr) {
    if (!Is32(picture) || !Is8(mask)) return false;
    const KernelSpan s = ClipAligned({AreaOf(pr, picture), AreaOf(mr, mask)});
    if (s.Negative()) return false;
    for (int32_t y = 0; y < s.height && s.width > 0; ++y) {
        const uint8_t* p = At(picture, pr, s, y, 4);
        uint8_t* m = At(mask, mr, s, y, 1);
        // The reverse of CopyMaskToAlpha: mask values inside the span are overwritten, and those
        // outside it are kept.
        for (int32_t x = 0; x < s.width; ++x) m[x] = p[4 * x + 3];
    }
    return true;
}

}  // namespace qen
