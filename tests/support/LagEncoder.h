#pragma once
// Writer of ".lag" pictures for fixtures, tests and the picture tool: the
// header, an optional "vi" record and palette, rows packed by running sum,
// small-number packing and LZSS, and the row stream cut into stored or
// deflated blocks, scrambled with a picture key when one is given.
#include "graphics/GraphUncompressUnit.h"
#include "platform/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qen {

// A picture to encode. pixels holds height rows of LagPixelRowBytes(depth,
// width) bytes each, in the bitmap's scanline layout without padding: 1/4/8
// bits packed from the high bits, 16-bit little-endian words, 24-bit blue,
// green, red. mask is width × height opacities or empty; palette is 768 bytes
// (red, green, blue for 256 entries) or empty.
struct LagImage {
    int depth = 24;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> mask;
    std::vector<uint8_t> palette;
};

size_t LagPixelRowBytes(int depth, int32_t width);

// How rows are packed (the row head's flag bits in brackets).
enum class LagRows {
    Raw,              // [0]
    RunningSum,       // [1] differences
    Packed,           // [2] the values as small numbers
    SumPacked,        // [3] differences as small numbers
    Lzss,             // [4]
    SumLzss,          // [5]
    SumPackedLzss,    // [7]
    Best,             // the shortest of the above, row by row
};
// A row that a mode would make longer than the decoder's row buffer is stored raw.

enum class LagBlocks { Deflated, Stored, Mixed /* even blocks deflated, odd ones stored */ };

struct LagOptions {
    LagBlocks blocks = LagBlocks::Deflated;
    LagRows rows = LagRows::Best;
    std::string key;            // non-empty: scramble the blocks (first 16 bytes count)
    bool writeDataSize = true;  // else the header's data size is 0
    uint16_t version = 0x110;
    bool viRecord = false;
    uint8_t segments = 0;
    int32_t viX = 0;
    int32_t viY = 0;
    bool ownStrip = false;
    int zlibLevel = 6;
};

// Everything but the blocks, for tests that build rows by hand.
struct LagLayout {
    LadgHeader header;
    std::vector<uint8_t> extension;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> stream;  // the rows, concatenated
};

LagLayout LayOutLag(const LagImage& image, const LagOptions& options);
// Cuts the stream into blocks and writes the whole file; fills the header's
// data size, last block number and size and extension size.
std::vector<uint8_t> AssembleLag(LagLayout layout, const LagOptions& options);
std::vector<uint8_t> EncodeLag(const LagImage& image, const LagOptions& options = {});

// One row: its 3-byte length, flag byte and bytes.
void AppendLagRow(std::vector<uint8_t>& stream, uint8_t flags, std::span<const uint8_t> bytes);
// Small-number packing of the values (each read as a signed byte).
std::vector<uint8_t> PackSmallNumbers(std::span<const uint8_t> values);
// The row bytes a picture's header carries: the padded scanline, or more when
// the rows with their mask plane need bigger buffers.
uint16_t LagRowBytes(int depth, int32_t width, bool mask);

// A picture from a bitmap: 24- and 32-bit (and 15-bit) become 24-bit, 16-bit
// stays 5-6-5, palette formats keep their depth and palette. The mask, when
// given, gives the opacities: a 1-bit mask's 0 bits are opaque (the engine's
// convention for 1-bit masks), other formats give their grey level.
LagImage LagImageFromBitmap(const TBitmap& picture, const TBitmap* mask);

}  // namespace qen
