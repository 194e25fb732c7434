/*
 * Lays a bitmap out as a complete BMP file in memory. All sizes and offsets are worked out first,
 * then one zeroed buffer is allocated and the headers, masks, palette and rows are written into
 * their places. Fields that are not written therefore stay zero.
 */
#include "tests/support/BmpWriter.h"

#include "data/Endian.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace qen {

std::vector<uint8_t> WriteBmp(const TBitmap& bitmap, const BmpWriteOptions& options) {
    const TPixelFormat format = bitmap.PixelFormat();
    const int bits = BitsPerPixel(format);
    const bool core = options.headerSize == 12;
    if (core && bits != 1 && bits != 4 && bits != 8 && bits != 24)
        throw std::runtime_error("the core header has no such depth");
    const bool bitfields = !core && (options.bitfields || format == pf16bit) && (bits == 16 || bits == 32);
    // Only depths up to 8 bits have a palette. With 16 colours and a 40-byte header the pixels
    // start at 14 + 40 + 16 * 4 = 118; with the core header's 3-byte entries, at 14 + 12 + 16 * 3
    // = 74.
    const uint32_t paletteCount = bits <= 8 ? (options.colours ? options.colours : uint32_t(PaletteSizeFor(format))) : 0;
    const size_t entrySize = core ? 3 : 4;
    const size_t masksAfter = bitfields && options.headerSize == 40 ? 12 : 0;
    const size_t pixelsAt = 14 + options.headerSize + masksAfter + paletteCount * entrySize;
    // BMP rows are padded to four bytes; RowBytes serves as both file stride and copy length, so
    // it has to include that padding.
    const size_t stride = bitmap.RowBytes();
    const size_t rows = size_t(bitmap.Height());
    std::vector<uint8_t> out(pixelsAt + stride * rows, 0);
    uint8_t* p = out.data();

    p[0] = 'B';
    p[1] = 'M';
    WriteLE32(p + 2, uint32_t(out.size()));
    WriteLE32(p + kBmpOffBitsAt, uint32_t(pixelsAt));
    WriteLE32(p + kBmpHeaderSizeAt, options.headerSize);
    if (core) {
        WriteLE16(p + 18, uint16_t(bitmap.Width()));
        WriteLE16(p + 20, uint16_t(bitmap.Height()));
        WriteLE16(p + 22, 1);
        WriteLE16(p + 24, uint16_t(bits));
    } else {
        WriteLE32(p + kBmpWidthAt, uint32_t(bitmap.Width()));
        // A negative height marks top-down rows.
        WriteLE32(p + kBmpHeightAt, uint32_t(options.topDown ? -bitmap.Height() : bitmap.Height()));
        WriteLE16(p + kBmpPlanesAt, 1);
        WriteLE16(p + kBmpBitsAt, uint16_t(bits));
        WriteLE32(p + kBmpCompressionAt, bitfields ? 3 : 0);
        WriteLE32(p + 34, uint32_t(stride * rows));
        WriteLE32(p + kBmpColoursUsedAt, options.colours);
        uint32_t masks[4] = {0, 0, 0, 0};
        if (format == pf16bit) masks[0] = 0xF800, masks[1] = 0x7E0, masks[2] = 0x1F;
        else if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x3E0, masks[2] = 0x1F;
        else masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        if (bitfields) {
            uint8_t* at = p + 54;  // right after a 40-byte header, or inside a larger one
            for (int i = 0; i < 3; ++i) WriteLE32(at + 4 * i, masks[i]);
        }
    }
    const auto palette = bitmap.Palette();
    for (uint32_t i = 0; i < paletteCount; ++i) {
        uint8_t* e = p + 14 + options.headerSize + masksAfter + i * entrySize;
        // Entries past the bitmap's own palette are filled with a default one, so the table keeps
        // its announced length.
        const TPaletteEntry c = i < palette.size() ? palette[i] : TPaletteEntry{};
        e[0] = c.peBlue;
        e[1] = c.peGreen;
        e[2] = c.peRed;
    }
    for (size_t r = 0; r < rows; ++r) {
        // Bottom-up files begin with the last line: of 4 rows, the first one written is y = 3.
        const int32_t y = int32_t(options.topDown ? r : rows - 1 - r);
        std::memcpy(p + pixelsAt + r * stride, bitmap.ScanLine(y), stride);
    }
    return out;
}

}  // namespace qen
