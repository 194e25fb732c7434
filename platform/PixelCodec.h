#pragma once
// The one place where pixels change format. Every conversion of the bitmap
// layer (format changes, copies between formats, fills) goes through a
// decoder into packed 0xAARRGGBB values (the bytes blue, green, red, fourth
// byte of a 32-bit pixel) and an encoder out of them. The rules:
// - palette formats decode through their palette, fourth byte 0;
// - 15- and 16-bit channels widen to 8 bits by repeating their top bits, so
//   that full intensity stays full (31 -> 255, 63 -> 255);
// - 24-bit decodes with fourth byte 0, so 24 -> 32 leaves the fourth byte 0;
// - into 1-bit only exact white becomes 1, every other colour 0;
// - into 4- and 8-bit the nearest palette entry (squared distance, the lower
//   index on a tie); for the grey ramp that is the rounded mean of the channels;
// - into 15/16-bit the top bits of each channel; into 24-bit the fourth byte
//   is dropped; into 32-bit all four bytes are written.
#include "platform/TBitmap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qen {

inline constexpr uint8_t Expand5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
inline constexpr uint8_t Expand6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }

// Packed 0xAARRGGBB from a colour value 0x00BBGGRR (fourth byte 0).
inline constexpr uint32_t BgraFromColour(TColor c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline constexpr TColor ColourFromBgra(uint32_t p) {
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

// The stored value of pixel x of a row of the format (an index for palette
// formats), and its inverse; the caller keeps x inside the row.
uint32_t ReadRaw(const uint8_t* row, TPixelFormat format, int32_t x);
void WriteRaw(uint8_t* row, TPixelFormat format, int32_t x, uint32_t value);
// Stores one value into pixels x0 .. x0 + n - 1 of a row.
void FillRaw(uint8_t* row, TPixelFormat format, int32_t x0, int32_t n, uint32_t value);

class PixelDecoder {
public:
    explicit PixelDecoder(const TBitmap& bitmap);
    // Pixels x0 .. x0 + n - 1 of row y into out; the caller keeps them inside.
    void DecodeRow(int32_t y, int32_t x0, int32_t n, uint32_t* out) const;

private:
    const TBitmap& bitmap_;
    std::array<uint32_t, 256> palette_{};
};

class PixelEncoder {
public:
    explicit PixelEncoder(TBitmap& bitmap);
    void EncodeRow(int32_t y, int32_t x0, int32_t n, const uint32_t* in);
    // The raw value one pixel of this format stores for the colour.
    uint32_t Encode(uint32_t bgra);

private:
    uint32_t NearestIndex(uint32_t bgra);

    TBitmap& bitmap_;
    std::vector<TPaletteEntry> palette_;
    bool greyRamp_ = false;
    // Direct-mapped memo of nearest-entry searches for other palettes.
    std::vector<uint64_t> memo_;
};

}  // namespace qen
