/*
 * Attaches a view to a bitmap's rows and runs clipped copies, blends, fills and alpha fades on
 * them, together with the plain row loops behind those operations. Attach fills the row table,
 * then SetFormat derives the pixel layout and SetupPalette the grey palette and padded row length;
 * the operations read that state, so attaching comes first. An operation on two views passes
 * ClipPair, which reduces both rectangles to one region that both can reach, and then works row by
 * row. Where a row loop has two forms, DirectMmxAvailable selects one; the plain form also
 * finishes the pixels left over by the fast one.
 */
#include "graphics/DirectBmpControl.h"

#include "graphics/DirectBmpRows.h"
#include "graphics/KernelClip.h"

#include <algorithm>
#include <cstring>

namespace qen {

// Set during static initialisation. Another unit's initialiser that runs earlier sees false and
// gets the plain loops, which give the same bytes.
bool DirectMmxAvailable = HasMmx();

namespace {

// The pixels two rectangles of two views have in common once both are cut to
// what the views can reach: the destination and source corners and the size.
struct PairRegion {
    // Once ClipPair has returned true, w and h are at least 1 and the region lies in both views,
    // so the row loops test no bounds.
    int32_t dx, dy, sx, sy, w, h;
};

// One axis of the pair clipping: the length is the smaller of the two; a start
// before its view's first pixel moves both starts on by the overhang (the
// source first, then the destination); then the length is cut to end inside
// the source, then inside the destination. 64-bit so that no rectangle from a
// caller can overflow.
bool ClipAxis(int64_t destStart, int64_t destLength, int64_t destLow, int64_t destHigh, int64_t sourceStart,
              int64_t sourceLength, int64_t sourceLow, int64_t sourceHigh, int32_t& outDest, int32_t& outSource,
              int32_t& outLength) {
    // Example: destination start -3, source start 5, both lengths 10, destination view 0 to 100,
    // source view 0 to 12. The overhang of 3 gives destination 0, source 8 and length 7; the
    // source's end then cuts the length to 12 - 8 = 4.
    int64_t length = std::min(destLength, sourceLength);
    if (sourceStart < sourceLow) {
        const int64_t shift = sourceLow - sourceStart;
        length -= shift, destStart += shift, sourceStart = sourceLow;
    }
    // The source moves on by the same shift, so pixels stay paired. It may now start past its own
    // end; the length then falls below 1 and the pair is rejected.
    if (destStart < destLow) {
        const int64_t shift = destLow - destStart;
        length -= shift, sourceStart += shift, destStart = destLow;
    }
    length = std::min(length, sourceHigh - sourceStart);
    length = std::min(length, destHigh - destStart);
    if (length < 1) return false;
    outDest = int32_t(destStart), outSource = int32_t(sourceStart), outLength = int32_t(length);
    return true;
}

// On false, r may be filled for the horizontal axis only, so callers return without reading it.
bool ClipPair(const DirectBmpControl& dest, const TRect& d, const DirectBmpControl& source, const TRect& s,
              PairRegion& r) {
    const TRect& dv = dest.Reachable();
    const TRect& sv = source.Reachable();
    return ClipAxis(d.Left, int64_t(d.Right) - d.Left, dv.Left, dv.Right, s.Left, int64_t(s.Right) - s.Left,
                    sv.Left, sv.Right, r.dx, r.sx, r.w) &&
           ClipAxis(d.Top, int64_t(d.Bottom) - d.Top, dv.Top, dv.Bottom, s.Top, int64_t(s.Bottom) - s.Top,
                    sv.Top, sv.Bottom, r.dy, r.sy, r.h);
}

// A rectangle cut to what one view can reach; false when nothing is left.
bool ClipToView(const DirectBmpControl& view, const TRect& rect, TRect& out) {
    return IntersectRects(&out, rect, view.Reachable());
}


// memcpy, because a pixel address need not be aligned for a 32-bit store.
void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// The weight runs from 0, which returns d, to 256, which returns s exactly. With s = 200, d = 100
// and weight 64: (12800 + 19200) >> 8 = 125.
uint32_t Mix(uint32_t s, uint32_t d, uint32_t weight) { return (s * weight + d * (256 - weight)) >> 8; }

// Bytes of the same depth, row by row. Within one bitmap the rows run upwards
// when they move down, so that no row is overwritten before it is read.
void CopySameDepth(const DirectBmpControl& dest, const DirectBmpControl& source, const PairRegion& r,
                   bool sameBitmap) {
    const size_t bytes = dest.BytesPerPixel();
    // Moving down one row from the top, row 1 would be overwritten before it is read as the source
    // of row 2. Overlap inside a single row is left to memmove.
    const bool upward = sameBitmap && r.dy > r.sy;
    for (int32_t i = 0; i < r.h; ++i) {
        const int32_t j = upward ? r.h - 1 - i : i;
        std::memmove(dest.Row(r.dy + j) + r.dx * bytes, source.Row(r.sy + j) + r.sx * bytes, r.w * bytes);
    }
}

}  // namespace

DirectBmpControl::DirectBmpControl() = default;

// Only the table's address is kept, so the caller's table must outlive the use of the view.
DirectBmpControl::DirectBmpControl(std::span<uint8_t*> rows)
    : ownsRowTable_(false), capacity_(int32_t(std::min<size_t>(rows.size(), INT32_MAX))), rows_(rows.data()) {}

bool DirectBmpControl::Attach(TBitmap& bitmap, int32_t first, int32_t last) {
    bitmap_ = &bitmap;
    const int32_t height = bitmap.Height();
    if (ownsRowTable_) {
        // Rows outside first to last stay null here, so an operation has to clip to reachable_
        // before it calls Row.
        ownedRows_.assign(size_t(height), nullptr);
        rows_ = ownedRows_.data();
        capacity_ = height;
    } else if (capacity_ < height) {
        return false;
    }
    first = std::max(first, 0);
    last = std::min(last, height - 1);
    for (int32_t y = first; y <= last; ++y) rows_[y] = bitmap.ScanLine(y);
    if (!SetFormat(bitmap.Width(), height, bitmap.PixelFormat(), height, rows_)) return false;
    // Must follow SetFormat, which resets reachable_ to the whole bitmap. The max turns an
    // inverted range into an empty one: first 5 and last 2 give top 5 and bottom 5.
    reachable_ = Rect(0, first, width_, std::max(first, last + 1));
    SetupPalette();
    return true;
}

// Called on its own, this makes every row of the bounds reachable, so the table passed in must
// then be filled for the full height.
bool DirectBmpControl::SetFormat(int32_t width, int32_t height, TPixelFormat format, int32_t capacity,
                                 uint8_t** rows) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    bounds_ = Rect(0, 0, width_, height_);
    reachable_ = bounds_;
    rows_ = rows;
    capacity_ = capacity;
    paletteSize_ = 0;
    struct Shape {
        uint8_t bits;
        uint32_t mask;
        uint8_t formatClass, bytes, perByte;
    };
    // Stays all zero for a format the switch does not list; the depth is then 0 and the result
    // false.
    Shape shape{};
    switch (format) {
    case pf1bit: shape = {1, 1, 3, 1, 8}; break;
    case pf4bit: shape = {4, 15, 1, 1, 2}; break;
    case pf8bit: shape = {8, 255, 0, 1, 1}; break;
    // 15 and 16 bits share a pixel size but not a depth number, so CopyFrom treats them as
    // different formats and converts neither into the other.
    case pf15bit: shape = {15, 0x7FFF, 2, 2, 1}; break;
    case pf16bit: shape = {16, 0xFFFF, 2, 2, 1}; break;
    case pf24bit: shape = {24, 0xFFFFFF, 3, 3, 1}; break;
    case pf32bit: shape = {32, 0xFFFFFFFF, 4, 4, 1}; break;
    }
    bitsPerPixel_ = shape.bits;
    pixelMask_ = shape.mask;
    formatClass_ = shape.formatClass;
    bytesPerPixel_ = shape.bytes;
    pixelsPerByte_ = shape.perByte;
    return bitsPerPixel_ != 0;
}

// Relies on the depth and width from SetFormat. The palette is a fixed grey ramp; the bitmap's own
// colours are not consulted.
void DirectBmpControl::SetupPalette() {
    palette_.fill(0);
    if (bitsPerPixel_ <= 8 && bitsPerPixel_ != 0) {
        paletteSize_ = 1 << bitsPerPixel_;
        for (int i = 0; i < paletteSize_; ++i) {
            uint32_t grey = 0;
            // Four-bit greys lie 16 apart, so entry 8 is 128, but entry 15 is raised from 240 to
            // 255 to end the ramp in white.
            if (bitsPerPixel_ == 1) grey = i ? 255 : 0;
            else if (bitsPerPixel_ == 4) grey = i == 15 ? 255 : uint32_t(16 * i);
            else grey = uint32_t(i);
            palette_[size_t(i)] = grey * 0x010101u;
        }
    }
    // Depths from 15 bits up count whole bytes per pixel: ten 15-bit pixels take 20 bytes, where
    // rounding up their 150 bits would give 19.
    const uint64_t bytes = bitsPerPixel_ >= 15 ? uint64_t(width_) * bytesPerPixel_
                                               : (uint64_t(width_) * bitsPerPixel_ + 7) / 8;
    // The 64-bit sum keeps a mask of all ones from wrapping the divisor to 0.
    const uint64_t align = uint64_t(uint32_t(rowAlignmentMask_)) + 1;
    // Five 24-bit pixels are 15 bytes, which mask 3 rounds up to 16.
    rowLength_ = uint32_t((bytes + align - 1) / align * align);
}

void DirectBmpControl::CopyFrom(const TRect& destRect, const DirectBmpControl& source, const TRect& sourceRect) {
    PairRegion r;
    if (!ClipPair(*this, destRect, source, sourceRect, r)) return;
    const int db = bitsPerPixel_, sb = source.bitsPerPixel_;
    if (db == sb) {
        // Equal depths below 8 bits copy nothing, as their pixels need not start on a byte. 8-bit
        // pixels move as raw indices. The null test keeps two views without a bitmap from counting
        // as the same one.
        if (db >= 8) CopySameDepth(*this, source, r, bitmap_ != nullptr && bitmap_ == source.bitmap_);
        return;
    }
    enum { k8To24, k32To24, k8To32, k24To32, k32To8 } kind;
    if (db == 24 && sb == 8) kind = k8To24;
    else if (db == 24 && sb == 32) kind = k32To24;
    else if (db == 32 && sb == 8) kind = k8To32;
    else if (db == 32 && sb == 24) kind = k24To32;
    else if (db == 8 && sb == 32) kind = k32To8;
    else return;  // a pair the view does not convert
    const bool fast = DirectMmxAvailable;
    for (int32_t i = 0; i < r.h; ++i) {
        uint8_t* d = Row(r.dy + i) + size_t(r.dx) * bytesPerPixel_;
        const uint8_t* s = source.Row(r.sy + i) + size_t(r.sx) * source.bytesPerPixel_;
        switch (kind) {
        case k8To24:
            for (int32_t x = 0; x < r.w; ++x) {
                const uint32_t p = source.palette_[s[x]];
                d[3 * x] = uint8_t(p), d[3 * x + 1] = uint8_t(p >> 8), d[3 * x + 2] = uint8_t(p >> 16);
            }
            break;
        case k32To24: fast ? CopyRow32To24Sse2(d, s, r.w) : CopyRow32To24(d, s, r.w); break;
        case k8To32:
            // Palette entries have 0 in the fourth byte; 255 makes the copied pixel opaque.
            for (int32_t x = 0; x < r.w; ++x) Store32(d + 4 * x, source.palette_[s[x]] | 0xFF000000u);
            break;
        case k24To32: fast ? CopyRow24To32Sse2(d, s, r.w) : CopyRow24To32(d, s, r.w); break;
        case k32To8: fast ? CopyRow32To8Sse2(d, s, r.w) : CopyRow32To8(d, s, r.w); break;
        }
    }
}

// The order of the tests matters to the result: a weight of 0 or an empty region returns true even
// for formats that would otherwise return false.
bool DirectBmpControl::BlendConstant(const TRect& destRect, const DirectBmpControl& source,
                                     const TRect& sourceRect, uint8_t alpha) {
    const uint32_t a = DirectWeightTable[alpha].lane[0];
    if (a == 0) return true;
    PairRegion r;
    if (!ClipPair(*this, destRect, source, sourceRect, r)) return true;
    if (bitsPerPixel_ != 24 && bitsPerPixel_ != 32) return false;
    const int sb = source.bitsPerPixel_;
    if (sb != 8 && sb != 24 && sb != 32) return false;
    const size_t dStep = bytesPerPixel_, sStep = source.bytesPerPixel_;
    if (dStep == 4 && sb == 32) {
        for (int32_t i = 0; i < r.h; ++i) {
            uint8_t* d = Row(r.dy + i) + r.dx * dStep;
            const uint8_t* s = source.Row(r.sy + i) + r.sx * sStep;
            if (DirectMmxAvailable)
                BlendConstantRow32Sse2(d, s, r.w, a);
            else
                BlendConstantRow32(d, s, r.w, a);
        }
        return true;
    }
    for (int32_t i = 0; i < r.h; ++i) {
        uint8_t* d = Row(r.dy + i) + r.dx * dStep;
        const uint8_t* s = source.Row(r.sy + i) + r.sx * sStep;
        for (int32_t x = 0; x < r.w; ++x, d += dStep, s += sStep) {
            // Expanding the index to its palette colour lets one channel loop serve all three
            // source depths.
            uint8_t paletteBytes[4];
            const uint8_t* sp = s;
            if (sb == 8) {
                Store32(paletteBytes, source.palette_[*s]);
                sp = paletteBytes;
            }
            for (int c = 0; c < 3; ++c) d[c] = uint8_t(Mix(sp[c], d[c], a));
            if (dStep == 4) d[3] = 255;
        }
    }
    return true;
}

void DirectBmpControl::BlendAlpha(const TRect& destRect, const DirectBmpControl& source, uint8_t globalAlpha,
                                  bool invert, const TRect& sourceRect) {
    // Tested before the global alpha, so a source of another depth is handed to CopyFrom even when
    // the global alpha is 0.
    if (source.bitsPerPixel_ != 32) {
        CopyFrom(destRect, source, sourceRect);
        return;
    }
    if (globalAlpha == 0) return;
    PairRegion r;
    if (!ClipPair(*this, destRect, source, sourceRect, r)) return;
    // The 24-bit rows receive no global alpha: here any value except 0 leaves each pixel its own
    // weight.
    if (bitsPerPixel_ == 24) {
        for (int32_t i = 0; i < r.h; ++i) {
            uint8_t* d = Row(r.dy + i) + size_t(r.dx) * 3;
            const uint8_t* s = source.Row(r.sy + i) + size_t(r.sx) * 4;
            if (DirectMmxAvailable)
                BlendAlphaRow24Sse2(d, s, r.w, invert);
            else
                BlendAlphaRow24(d, s, r.w, invert);
        }
        return;
    }
    if (bitsPerPixel_ != 32) return;
    for (int32_t i = 0; i < r.h; ++i) {
        uint8_t* d = Row(r.dy + i) + size_t(r.dx) * 4;
        const uint8_t* s = source.Row(r.sy + i) + size_t(r.sx) * 4;
        if (DirectMmxAvailable)
            BlendAlphaRow32Sse2(d, s, r.w, invert, globalAlpha);
        else
            BlendAlphaRow32(d, s, r.w, invert, globalAlpha);
    }
}

void BlendAlphaRow32(uint8_t* d, const uint8_t* s, int32_t n, bool invert, uint8_t globalAlpha) {
    const auto& t = invert ? DirectInverseWeightTable : DirectWeightTable;
    const uint32_t g = DirectWeightTable[globalAlpha].lane[0];
    for (int32_t x = 0; x < n; ++x, d += 4, s += 4) {
        uint32_t c = t[s[3]].lane[0];
        // Weights 129 and 64 multiply to 8256 and give 32; weights 10 and 20 give 200, and the
        // pixel is skipped with its fourth byte unchanged.
        if (globalAlpha != 255) {
            // The product of two weights out of 256; below 256 it is left out.
            c *= g;
            if (c <= 255) continue;
            c >>= 8;
        } else if (c == 0) {
            continue;
        }
        for (int k = 0; k < 3; ++k) d[k] = uint8_t(Mix(s[k], d[k], c));
        d[3] = 255;
    }
}

// A weight of 0 would keep the colours yet still set the fourth byte to 255; BlendConstant returns
// before that can happen.
void BlendConstantRow32(uint8_t* d, const uint8_t* s, int32_t n, uint32_t c) {
    for (int32_t x = 0; x < n; ++x, d += 4, s += 4) {
        for (int k = 0; k < 3; ++k) d[k] = uint8_t(Mix(s[k], d[k], c));
        d[3] = 255;
    }
}

// A fourth byte copied here would spill past the end of the row at the last pixel.
void CopyRow32To24(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t x = 0; x < n; ++x) std::memcpy(d + 3 * x, s + 4 * x, 3);
}

void CopyRow24To32(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t x = 0; x < n; ++x) std::memcpy(d + 4 * x, s + 3 * x, 3);  // the fourth byte stays
}

void CopyRow32To8(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t x = 0; x < n; ++x) d[x] = s[4 * x + 3];
}

void BlendAlphaRow24(uint8_t* dest, const uint8_t* source, int32_t n, bool invert) {
    const auto& t = invert ? DirectInverseWeightTable : DirectWeightTable;
    for (int32_t x = 0; x < n; ++x, dest += 3, source += 4) {
        const uint32_t c = t[source[3]].lane[0];
        // Mixing with 0 would leave the same three bytes, which is why the fast form can do
        // without this test.
        if (c == 0) continue;
        for (int k = 0; k < 3; ++k) dest[k] = uint8_t(Mix(source[k], dest[k], c));
    }
}

bool DirectBmpControl::FillRect(const TRect& rect, uint32_t value) {
    if (bitsPerPixel_ != 24 && bitsPerPixel_ != 32) return false;
    TRect r;
    if (!ClipToView(*this, rect, r)) return true;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* d = Row(y);
        for (int32_t x = r.Left; x < r.Right; ++x) {
            // A 32-bit view stores all four bytes of value. A 24-bit view drops the highest:
            // 0xFF8040 is written as 0x40, 0x80, 0xFF.
            if (bitsPerPixel_ == 32)
                Store32(d + 4 * size_t(x), value);
            else
                d[3 * x] = uint8_t(value), d[3 * x + 1] = uint8_t(value >> 8), d[3 * x + 2] = uint8_t(value >> 16);
        }
    }
    return true;
}

bool DirectBmpControl::FadeAlpha(const TRect& rect, uint8_t value) {
    if (bitsPerPixel_ != 8 && bitsPerPixel_ != 32) return false;
    TRect r;
    if (!ClipToView(*this, rect, r)) return true;
    // Built per call: the fade's target changes from call to call.
    std::array<uint8_t, 256> fade;
    // Each entry mixes value with x by x's own weight. Towards 0, x = 128 has weight 129 and
    // becomes (128 * 129) >> 8 = 64; x = 255 has weight 256 and stays.
    for (uint32_t x = 0; x < 256; ++x) {
        const uint32_t w = DirectWeightTable[x].lane[0];
        fade[x] = uint8_t((value * (256 - w) + x * w) >> 8);
    }
    // Step 4 with offset 3 reaches the alpha byte of a 32-bit pixel, step 1 with offset 0 the
    // whole 8-bit pixel.
    const size_t step = bytesPerPixel_, offset = step - 1;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = Row(y) + size_t(r.Left) * step + offset;
        for (int32_t x = r.Left; x < r.Right; ++x, p += step) *p = fade[*p];
    }
    return true;
}

}  // namespace qen
