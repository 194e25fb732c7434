#pragma once
// Device-independent bitmaps in the pixel formats the engine uses.
//
// Rows are stored top-down and padded to 4 bytes; ScanLine(y) is row y from
// the top. Formats of 8 bits or fewer carry a palette; 32-bit pixels are the
// bytes blue, green, red, fourth byte; 24-bit pixels blue, green, red; 15- and
// 16-bit pixels little-endian words (5-5-5 and 5-6-5, blue in the low bits);
// 1- and 4-bit rows hold their leftmost pixel in the most significant bits.
#include "platform/TCanvas.h"
#include "platform/TColor.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace qen {

enum TPixelFormat : uint8_t { pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

int BitsPerPixel(TPixelFormat format);
// Padded bytes of one row: width × bits rounded up to whole bytes, then to 4.
size_t RowBytesFor(TPixelFormat format, int32_t width);
// Entries a palette of this format holds: 2, 16 or 256; 0 above 8 bits.
int PaletteSizeFor(TPixelFormat format);

struct TPaletteEntry {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// 256 entries (i, i, i): the palette of every 8-bit mask.
std::vector<TPaletteEntry> GreyPalette256();

// A row index or size the bitmap cannot serve.
class EInvalidGraphicOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBitmap {
public:
    // An empty 32-bit bitmap.
    TBitmap();
    // Pixels start in the canvas brush colour, white.
    TBitmap(int32_t width, int32_t height, TPixelFormat format);
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    TPixelFormat PixelFormat() const { return format_; }
    size_t RowBytes() const { return rowBytes_; }

    // A new size keeps the top-left content; new pixels get the canvas brush
    // colour. Negative sizes count as 0. A size whose pixels would not fit in
    // the engine's limit throws EInvalidGraphicOperation.
    void SetWidth(int32_t width) { SetSize(width, height_); }
    void SetHeight(int32_t height) { SetSize(width_, height); }
    void SetSize(int32_t width, int32_t height);

    // Converts every pixel to the new format (see PixelCodec.h for the rules)
    // and gives palette formats their default palette.
    void SetPixelFormat(TPixelFormat format);

    // Row y from the top; throws EInvalidGraphicOperation outside 0..Height-1.
    uint8_t* ScanLine(int32_t y);
    const uint8_t* ScanLine(int32_t y) const;

    // Palette formats only; a shorter list leaves the other entries black.
    // Indices keep their values: the pixels are not remapped.
    std::span<const TPaletteEntry> Palette() const { return palette_; }
    void SetPalette(std::span<const TPaletteEntry> entries);

    TCanvas* Canvas() { return canvas_.get(); }
    const TCanvas* Canvas() const { return canvas_.get(); }

    // Releasing a device handle has no meaning here; kept so callers read as
    // they should.
    void Dormant() {}

    // Becomes a copy of other: size, format, palette and pixels.
    void Assign(const TBitmap& other);

private:
    void Reallocate(int32_t width, int32_t height, TPixelFormat format);

    int32_t width_ = 0;
    int32_t height_ = 0;
    TPixelFormat format_ = pf32bit;
    size_t rowBytes_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<TPaletteEntry> palette_;
    std::unique_ptr<TCanvas> canvas_;
};

}  // namespace qen
