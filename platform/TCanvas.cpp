/*
 * Carries out fills, copies and single-pixel access on the owner bitmap. CopyRect chooses the
 * route: a plain fill for the black and white modes, CopyScaled when the sizes differ, and
 * otherwise ClipEqualSizes followed by a raw copy if both bitmaps code pixels alike or a
 * converting copy if not. Coordinates are cut to the bitmaps before rows are touched, because the
 * raw row helpers get no bitmap size to check against. Draw goes through CopyRect, so CopyMode
 * applies to it as well.
 */
#include "platform/TCanvas.h"

#include "platform/PixelCodec.h"
#include "platform/TBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qen {
namespace {

// Palette indices can be copied as they are only if both palettes agree entry for entry; above 8
// bits the format alone settles it.
bool SamePixelCoding(const TBitmap& a, const TBitmap& b) {
    if (a.PixelFormat() != b.PixelFormat()) return false;
    if (BitsPerPixel(a.PixelFormat()) > 8) return true;
    return std::equal(a.Palette().begin(), a.Palette().end(), b.Palette().begin(), b.Palette().end());
}

// A copy of equal sizes, already cut so that both rectangles lie inside
// their bitmaps.
struct CopyRegion {
    int32_t dx, dy, sx, sy, w, h;
};

// Takes the size from dest alone, so the caller must have checked that source is equally large.
// Both corners move by the same shift, which keeps each destination pixel paired with its source
// pixel. With dest.Left -3, source.Left 2 and width 10, the shift is 3, giving dx 0, sx 5 and w 7;
// a source bitmap 10 wide then cuts w to 5.
bool ClipEqualSizes(const TBitmap& dst, const TBitmap& src, const TRect& dest, const TRect& source,
                    CopyRegion& out) {
    int32_t dx = dest.Left, dy = dest.Top, sx = source.Left, sy = source.Top;
    int32_t w = dest.Width(), h = dest.Height();
    const int32_t shiftX = std::max({0, -dx, -sx});
    const int32_t shiftY = std::max({0, -dy, -sy});
    dx += shiftX, sx += shiftX, w -= shiftX;
    dy += shiftY, sy += shiftY, h -= shiftY;
    w = std::min({w, dst.Width() - dx, src.Width() - sx});
    h = std::min({h, dst.Height() - dy, src.Height() - sy});
    if (w <= 0 || h <= 0) return false;
    out = CopyRegion{dx, dy, sx, sy, w, h};
    return true;
}

// Rows of one bitmap moved within it or to another of the same coding.
void CopyRawRows(TBitmap& dst, const TBitmap& src, const CopyRegion& r) {
    const TPixelFormat format = dst.PixelFormat();
    const int bits = BitsPerPixel(format);
    // Rows run bottom-up when they move down inside one bitmap, so that no
    // source row is overwritten before it is read.
    const bool upward = &dst == &src && r.dy > r.sy;
    std::vector<uint32_t> line(size_t(r.w));
    for (int32_t i = 0; i < r.h; ++i) {
        const int32_t j = upward ? r.h - 1 - i : i;
        const uint8_t* s = src.ScanLine(r.sy + j);
        uint8_t* d = dst.ScanLine(r.dy + j);
        if (bits >= 8) {
            const size_t bytes = size_t(bits / 8);
            // memmove, because source and destination may overlap within one row when both are the
            // same bitmap.
            std::memmove(d + size_t(r.dx) * bytes, s + size_t(r.sx) * bytes, size_t(r.w) * bytes);
        } else {
            // Pixels under 8 bits may start in the middle of a byte, so they are moved one by one.
            // The whole row is read into line first, so an overlapping copy within the row does
            // not read pixels it has already written.
            for (int32_t x = 0; x < r.w; ++x) line[x] = ReadRaw(s, format, r.sx + x);
            for (int32_t x = 0; x < r.w; ++x) WriteRaw(d, format, r.dx + x, line[x]);
        }
    }
}

void CopyConvertedRows(TBitmap& dst, const TBitmap& src, const CopyRegion& r) {
    PixelDecoder decoder(src);
    PixelEncoder encoder(dst);
    std::vector<uint32_t> pixels(size_t(r.w) * size_t(r.h));
    // Everything is read before anything is written: the two may be one bitmap.
    for (int32_t i = 0; i < r.h; ++i) decoder.DecodeRow(r.sy + i, r.sx, r.w, pixels.data() + size_t(i) * r.w);
    for (int32_t i = 0; i < r.h; ++i) encoder.EncodeRow(r.dy + i, r.dx, r.w, pixels.data() + size_t(i) * r.w);
}

// The span of source pixels [first, last) that destination pixel i of n
// covers in a source of m pixels starting at origin; at least one pixel.
void SourceSpan(int32_t i, int32_t n, int32_t m, int32_t origin, int32_t& first, int32_t& last) {
    // Shrinking 10 pixels to 4 gives the spans 0-2, 2-5, 5-7 and 7-10, with no gap or overlap.
    // Growing 2 to 4 gives some empty spans, which the last line widens to one pixel, so the
    // sources used are 0, 0, 1, 1. The 64-bit product keeps large sizes from overflowing.
    first = origin + int32_t(int64_t(i) * m / n);
    last = origin + int32_t(int64_t(i + 1) * m / n);
    if (last <= first) last = first + 1;
}

void CopyScaled(TBitmap& dst, const TBitmap& src, const TRect& dest, const TRect& source) {
    const int32_t dw = dest.Width(), dh = dest.Height(), sw = source.Width(), sh = source.Height();
    // The source rectangle cut to the source bitmap, decoded once.
    const int32_t cl = std::max(source.Left, 0), ct = std::max(source.Top, 0);
    const int32_t cr = std::min(source.Right, src.Width()), cb = std::min(source.Bottom, src.Height());
    if (cr <= cl || cb <= ct) return;
    const int32_t cw = cr - cl;
    // Holds just the cut rectangle, so later lookups subtract ct and cl. Decoding it all before
    // the first write also lets source and destination be the same bitmap.
    std::vector<uint32_t> pixels(size_t(cw) * size_t(cb - ct));
    PixelDecoder decoder(src);
    for (int32_t y = ct; y < cb; ++y) decoder.DecodeRow(y, cl, cw, pixels.data() + size_t(y - ct) * cw);

    PixelEncoder encoder(dst);
    // The cut limits which pixels are visited, while the spans below are still measured from the
    // uncut dest and source; a picture partly off the edge therefore keeps its scale and position.
    const int32_t x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right, dst.Width());
    const int32_t y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom, dst.Height());
    for (int32_t y = y0; y < y1; ++y) {
        int32_t syFirst, syLast;
        SourceSpan(y - dest.Top, dh, sh, source.Top, syFirst, syLast);
        syFirst = std::max(syFirst, ct), syLast = std::min(syLast, cb);
        // A destination row that maps wholly outside the source bitmap keeps its old pixels; the
        // same goes for columns below.
        if (syLast <= syFirst) continue;
        uint8_t* row = dst.ScanLine(y);
        for (int32_t x = x0; x < x1; ++x) {
            int32_t sxFirst, sxLast;
            SourceSpan(x - dest.Left, dw, sw, source.Left, sxFirst, sxLast);
            sxFirst = std::max(sxFirst, cl), sxLast = std::min(sxLast, cr);
            if (sxLast <= sxFirst) continue;
            // All ones leave the first AND unchanged, so a span of one pixel comes through as it
            // is. The AND works on each channel's bits: white with black gives black, but so does
            // pure red with pure green.
            uint32_t v = ~uint32_t(0);
            for (int32_t sy = syFirst; sy < syLast; ++sy)
                for (int32_t sx = sxFirst; sx < sxLast; ++sx) v &= pixels[size_t(sy - ct) * cw + (sx - cl)];
            WriteRaw(row, dst.PixelFormat(), x, encoder.Encode(v));
        }
    }
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
    if (Brush.Style == bsClear) return;
    TBitmap& b = owner_;
    const int32_t x0 = std::max(rect.Left, 0), x1 = std::min(rect.Right, b.Width());
    const int32_t y0 = std::max(rect.Top, 0), y1 = std::min(rect.Bottom, b.Height());
    if (x1 <= x0 || y1 <= y0) return;
    // Encoded once for the whole fill, after the checks that may leave nothing to paint.
    const uint32_t value = PixelEncoder(b).Encode(BgraFromColour(Brush.Color));
    for (int32_t y = y0; y < y1; ++y) FillRaw(b.ScanLine(y), b.PixelFormat(), x0, x1 - x0, value);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    TBitmap& dst = owner_;
    const TBitmap& src = source.Bitmap();
    if (dest.IsEmpty()) return;
    if (CopyMode != cmSrcCopy) {
        // FillRect paints with Brush, so the brush is swapped for the fill and then put back. The
        // temporary one is solid, so a clear brush does not stop these modes. This comes before
        // the sourceRect test because the source plays no part here.
        const TBrush saved = Brush;
        Brush = TBrush{CopyMode == cmWhiteness ? clWhite : clBlack, bsSolid};
        FillRect(dest);
        Brush = saved;
        return;
    }
    if (sourceRect.IsEmpty()) return;
    if (dest.Width() != sourceRect.Width() || dest.Height() != sourceRect.Height()) {
        CopyScaled(dst, src, dest, sourceRect);
        return;
    }
    CopyRegion region;
    if (!ClipEqualSizes(dst, src, dest, sourceRect, region)) return;
    // The raw route keeps stored values exactly, without a trip through colours.
    if (SamePixelCoding(dst, src))
        CopyRawRows(dst, src, region);
    else
        CopyConvertedRows(dst, src, region);
}

void TCanvas::Draw(int32_t x, int32_t y, const TBitmap& picture) {
    CopyRect(Bounds(x, y, picture.Width(), picture.Height()), *picture.Canvas(),
             Rect(0, 0, picture.Width(), picture.Height()));
}

TColor TCanvas::Pixel(int32_t x, int32_t y) const {
    const TBitmap& b = owner_;
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return ~TColor(0);
    uint32_t v = 0;
    // Reading a row of one pixel through the decoder spares this method any handling of palettes
    // or packed formats.
    PixelDecoder(b).DecodeRow(y, x, 1, &v);
    return ColourFromBgra(v);
}

void TCanvas::SetPixel(int32_t x, int32_t y, TColor colour) {
    TBitmap& b = owner_;
    if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return;
    const uint32_t v = BgraFromColour(colour);
    // Formats with a palette or 15 or 16 bits cannot hold each possible colour, so Pixel may read
    // back a different value from the one set here.
    PixelEncoder(b).EncodeRow(y, x, 1, &v);
}

}  // namespace qen
