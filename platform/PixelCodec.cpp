/*
 * Converts pixels between a bitmap's stored formats and 32-bit values with blue in the lowest
 * byte. ReadRaw and WriteRaw move one unconverted pixel value; PixelDecoder and PixelEncoder add
 * the colour conversion and work on whole runs of a row. Both take a copy of the palette when
 * constructed, so they must be made anew after the bitmap's palette changes. Nothing here checks
 * coordinates: callers keep x and the run length inside the row.
 */
#include "platform/PixelCodec.h"

#include <cstring>

namespace qen {
namespace {

uint32_t BgraFromEntry(const TPaletteEntry& e) {
    return (uint32_t(e.peRed) << 16) | (uint32_t(e.peGreen) << 8) | e.peBlue;
}

// True only when every index equals its own grey level, which lets NearestIndex compute an index
// instead of searching.
bool IsGreyRamp(const std::vector<TPaletteEntry>& palette) {
    if (palette.size() != 256) return false;
    for (size_t i = 0; i < 256; ++i) {
        const TPaletteEntry& e = palette[i];
        if (e.peRed != i || e.peGreen != i || e.peBlue != i) return false;
    }
    return true;
}

// 2^12 slots, tied to the shift by 20 in NearestIndex that leaves a 12-bit slot number; change
// both together.
constexpr size_t kMemoSize = 4096;

}  // namespace

uint32_t ReadRaw(const uint8_t* row, TPixelFormat format, int32_t x) {
    switch (format) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case pf1bit: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    // Even pixels sit in the high half of the byte, odd ones in the low half.
    case pf4bit: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case pf8bit: return row[x];
    case pf15bit:
    case pf16bit: return uint32_t(row[2 * x]) | (uint32_t(row[2 * x + 1]) << 8);
    case pf24bit: {
        const uint8_t* p = row + 3 * x;
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    }
    case pf32bit: {
        const uint8_t* p = row + 4 * x;
        return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    }
    return 0;
}

// Formats below 8 bits share a byte between pixels, so the neighbours' bits are read and written
// back unchanged.
void WriteRaw(uint8_t* row, TPixelFormat format, int32_t x, uint32_t value) {
    switch (format) {
    case pf1bit: {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = uint8_t(value & 1 ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case pf4bit: {
        uint8_t& byte = row[x >> 1];
        byte = (x & 1) ? uint8_t((byte & 0xF0) | (value & 0xF)) : uint8_t((byte & 0x0F) | ((value & 0xF) << 4));
        break;
    }
    case pf8bit: row[x] = uint8_t(value); break;
    case pf15bit:
    case pf16bit:
        row[2 * x] = uint8_t(value);
        row[2 * x + 1] = uint8_t(value >> 8);
        break;
    case pf24bit:
        row[3 * x] = uint8_t(value);
        row[3 * x + 1] = uint8_t(value >> 8);
        row[3 * x + 2] = uint8_t(value >> 16);
        break;
    case pf32bit: std::memcpy(row + 4 * x, &value, 4); break;
    }
}

void FillRaw(uint8_t* row, TPixelFormat format, int32_t x0, int32_t n, uint32_t value) {
    if (n <= 0) return;
    if (format == pf8bit) {
        std::memset(row + x0, int(value & 0xFF), size_t(n));
        return;
    }
    if (format == pf1bit) {
        // Bit by bit up to a byte boundary, whole bytes, then the rest:
        // clearing text masks row by row is the hot use.
        int32_t x = x0;
        const int32_t end = x0 + n;
        for (; x < end && (x & 7) != 0; ++x) WriteRaw(row, format, x, value);
        const int32_t bytes = (end - x) >> 3;
        // For x0 = 5 and n = 20, pixels 5 to 7 go singly, two whole bytes cover 8 to 23, and pixel
        // 24 is left for the last loop.
        if (bytes > 0) std::memset(row + (x >> 3), value & 1 ? 0xFF : 0x00, size_t(bytes));
        for (x += 8 * bytes; x < end; ++x) WriteRaw(row, format, x, value);
        return;
    }
    for (int32_t x = x0; x < x0 + n; ++x) WriteRaw(row, format, x, value);
}

PixelDecoder::PixelDecoder(const TBitmap& bitmap) : bitmap_(bitmap) {
    const auto entries = bitmap.Palette();
    for (size_t i = 0; i < entries.size() && i < palette_.size(); ++i)
        palette_[i] = BgraFromEntry(entries[i]);
}

void PixelDecoder::DecodeRow(int32_t y, int32_t x0, int32_t n, uint32_t* out) const {
    const uint8_t* row = bitmap_.ScanLine(y);
    const TPixelFormat format = bitmap_.PixelFormat();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t w = ReadRaw(row, format, x0 + i);
        switch (format) {
        case pf1bit:
        case pf4bit:
        case pf8bit: out[i] = palette_[w]; break;
        case pf15bit:
            out[i] = (uint32_t(Expand5((w >> 10) & 31)) << 16) | (uint32_t(Expand5((w >> 5) & 31)) << 8) |
                     Expand5(w & 31);
            break;
        case pf16bit:
            out[i] = (uint32_t(Expand5((w >> 11) & 31)) << 16) | (uint32_t(Expand6((w >> 5) & 63)) << 8) |
                     Expand5(w & 31);
            break;
        case pf24bit:
        // The raw value already has the output's layout; a 32-bit pixel keeps its top byte, a
        // 24-bit one has 0 there.
        case pf32bit: out[i] = w; break;
        }
    }
}

PixelEncoder::PixelEncoder(TBitmap& bitmap)
    : bitmap_(bitmap), palette_(bitmap.Palette().begin(), bitmap.Palette().end()) {
    greyRamp_ = IsGreyRamp(palette_);
}

uint32_t PixelEncoder::NearestIndex(uint32_t bgra) {
    const int b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
    // The nearest grey to (r, g, b) is their mean; a mean never lies halfway.
    if (greyRamp_) return uint32_t((r + g + b + 1) / 3);
    // Allocated at the first search, so grey ramps and direct-colour formats never pay for it. All
    // ones marks an empty slot; a filled one uses only the low 32 bits and can't match it.
    if (memo_.empty()) memo_.assign(kMemoSize, ~uint64_t(0));
    const uint32_t key = bgra & 0xFFFFFF;
    // The 32-bit product wraps and its top 12 bits pick the slot. Colours can share a slot, hence
    // the key stored beside the index; a newcomer overwrites the old entry.
    uint64_t& slot = memo_[(key * 2654435761u) >> 20];
    if (slot != ~uint64_t(0) && (slot >> 8) == key) return uint32_t(slot & 0xFF);
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette_.size(); ++i) {
        const int dr = r - palette_[i].peRed, dg = g - palette_[i].peGreen, db = b - palette_[i].peBlue;
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison gives ties to the lowest index. The largest possible distance, 3 *
        // 255 * 255, is below the starting value, so the first entry always replaces it; an empty
        // palette yields 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    slot = (uint64_t(key) << 8) | uint64_t(best);
    return uint32_t(best);
}

uint32_t PixelEncoder::Encode(uint32_t bgra) {
    const uint32_t b = bgra & 0xFF, g = (bgra >> 8) & 0xFF, r = (bgra >> 16) & 0xFF;
    switch (bitmap_.PixelFormat()) {
    // Only pure white sets the bit; the palette is not consulted and the top byte is ignored.
    case pf1bit: return (bgra & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
    case pf4bit:
    case pf8bit: return NearestIndex(bgra);
    case pf15bit: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    // Low bits are cut off, not rounded: r 255, g 128, b 64 become 31, 32 and 8, packed as 0xFC08.
    case pf16bit: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case pf24bit: return bgra & 0xFFFFFF;
    case pf32bit: return bgra;
    }
    return 0;
}

void PixelEncoder::EncodeRow(int32_t y, int32_t x0, int32_t n, const uint32_t* in) {
    uint8_t* row = bitmap_.ScanLine(y);
    const TPixelFormat format = bitmap_.PixelFormat();
    for (int32_t i = 0; i < n; ++i) WriteRaw(row, format, x0 + i, Encode(in[i]));
}

}  // namespace qen
