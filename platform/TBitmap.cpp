/*
 * Owns the pixel storage of a bitmap and keeps size, format, row length and palette in step.
 * Reallocate works out the row length, enforces the size limit and hands back zeroed pixels;
 * SetSize then restores the old content and paints the rest, while SetPixelFormat converts into a
 * temporary bitmap and takes over its storage. The canvas refers back to its bitmap and supplies
 * the brush colour for new pixels. Assign leaves the canvas alone, so brush, font and pen are not
 * copied.
 */
#include "platform/TBitmap.h"

#include "platform/PixelCodec.h"

#include <algorithm>
#include <cstring>

namespace qen {
namespace {

// Bitmaps larger than this are refused: no picture of the engine comes near
// it, and a corrupt size must not take the machine's memory.
constexpr size_t kMaxPixelBytes = size_t(512) << 20;

std::vector<TPaletteEntry> DefaultPalette(TPixelFormat format) {
    switch (format) {
    case pf1bit: return {TPaletteEntry{0, 0, 0, 0}, TPaletteEntry{255, 255, 255, 0}};
    case pf4bit: {
        std::vector<TPaletteEntry> p(16);
        // Sixteen even greys: 17 * 15 = 255, so the last entry is full white.
        for (int i = 0; i < 16; ++i) p[i] = TPaletteEntry{uint8_t(17 * i), uint8_t(17 * i), uint8_t(17 * i), 0};
        return p;
    }
    case pf8bit: return GreyPalette256();
    default: return {};
    }
}

}  // namespace

int BitsPerPixel(TPixelFormat format) {
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    }
    return 0;
}

size_t RowBytesFor(TPixelFormat format, int32_t width) {
    // A 1-bit row of 33 pixels needs 5 bytes and is padded to 8; a 24-bit row of 5 pixels needs 15
    // and is padded to 16. Widening to size_t before multiplying keeps wide rows from overflowing
    // an int.
    const size_t bytes = (size_t(std::max(width, 0)) * BitsPerPixel(format) + 7) / 8;
    return (bytes + 3) & ~size_t(3);
}

int PaletteSizeFor(TPixelFormat format) {
    const int bits = BitsPerPixel(format);
    return bits <= 8 ? 1 << bits : 0;
}

std::vector<TPaletteEntry> GreyPalette256() {
    std::vector<TPaletteEntry> p(256);
    for (int i = 0; i < 256; ++i) p[i] = TPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    return p;
}

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)) {}

TBitmap::TBitmap(int32_t width, int32_t height, TPixelFormat format) : TBitmap() {
    format_ = format;
    // Format and palette must be in place before SetSize, which encodes the brush colour for this
    // bitmap.
    palette_ = DefaultPalette(format);
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

uint8_t* TBitmap::ScanLine(int32_t y) {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels_.data() + size_t(y) * rowBytes_;
}

const uint8_t* TBitmap::ScanLine(int32_t y) const {
    if (y < 0 || y >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
    return pixels_.data() + size_t(y) * rowBytes_;
}

void TBitmap::Reallocate(int32_t width, int32_t height, TPixelFormat format) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const size_t rowBytes = RowBytesFor(format, width);
    // Dividing the limit avoids a product that could overflow, and height 0 is tested first
    // because it would be the divisor. At 32 bits and 16384 pixels wide a row is 65536 bytes, so
    // up to 8192 rows pass.
    if (height != 0 && rowBytes > kMaxPixelBytes / size_t(height))
        throw EInvalidGraphicOperation("Bitmap too large");
    width_ = width;
    height_ = height;
    format_ = format;
    rowBytes_ = rowBytes;
    pixels_.assign(rowBytes * size_t(height), 0);
}

void TBitmap::SetSize(int32_t width, int32_t height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // The old pixels are moved aside because Reallocate overwrites pixels_ with zeros; the old row
    // length is kept too, since rows may now be spaced differently.
    std::vector<uint8_t> old = std::move(pixels_);
    const int32_t oldWidth = width_, oldHeight = height_;
    const size_t oldRowBytes = rowBytes_;
    Reallocate(width, height, format_);

    const uint32_t brush = PixelEncoder(*this).Encode(BgraFromColour(canvas_->Brush.Color));
    const int32_t keptWidth = std::min(width, oldWidth);
    const int32_t keptHeight = std::min(height, oldHeight);
    // Counted in bits because a kept row may end inside a byte. Ten kept 1-bit pixels copy 2
    // bytes, bringing along 6 unwanted bits; when the row grows, the fill starting at pixel 10
    // paints over them.
    const size_t keptBits = size_t(keptWidth) * BitsPerPixel(format_);
    for (int32_t y = 0; y < height_; ++y) {
        uint8_t* row = ScanLine(y);
        if (y < keptHeight) {
            // A width of 0 on either side has no rows to copy (nor any row storage).
            if (keptBits > 0) std::memcpy(row, old.data() + size_t(y) * oldRowBytes, (keptBits + 7) / 8);
            FillRaw(row, format_, keptWidth, width_ - keptWidth, brush);
        } else {
            FillRaw(row, format_, 0, width_, brush);
        }
    }
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == format_) return;
    TBitmap converted(0, 0, format);
    // Reallocate is used instead of SetSize because the loop below writes each pixel, so a brush
    // fill would be wasted. The constructor has already given the temporary its default palette.
    converted.Reallocate(width_, height_, format);
    // The decoder reads this bitmap while the rows are converted, so the members are replaced only
    // after the loop.
    PixelDecoder decoder(*this);
    PixelEncoder encoder(converted);
    std::vector<uint32_t> row(static_cast<size_t>(width_));
    for (int32_t y = 0; y < height_; ++y) {
        decoder.DecodeRow(y, 0, width_, row.data());
        encoder.EncodeRow(y, 0, width_, row.data());
    }
    format_ = format;
    rowBytes_ = converted.rowBytes_;
    pixels_ = std::move(converted.pixels_);
    palette_ = std::move(converted.palette_);
}

void TBitmap::SetPalette(std::span<const TPaletteEntry> entries) {
    const size_t size = size_t(PaletteSizeFor(format_));
    // The palette keeps the length its format calls for: surplus entries are ignored, and above 8
    // bits the size is 0, so it stays empty.
    palette_.assign(size, TPaletteEntry{});
    std::copy_n(entries.begin(), std::min(size, entries.size()), palette_.begin());
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this) return;
    width_ = other.width_;
    height_ = other.height_;
    format_ = other.format_;
    rowBytes_ = other.rowBytes_;
    pixels_ = other.pixels_;
    palette_ = other.palette_;
}

}  // namespace qen
