/*
 * Encodes pictures into the LAG format for tests. LagImageFromBitmap makes a LagImage, LayOutLag
 * turns it into a header, extension, palette and one stream of encoded rows, and AssembleLag cuts
 * that stream into blocks, scrambles them and completes the header. EncodeLag runs the last two in
 * one go; a caller that uses them separately can alter the layout in between. Both must get the
 * same options, since one sets the scrambled flag and the other scrambles, each by looking at the
 * key.
 */
#include "tests/support/LagEncoder.h"

#include "data/Endian.h"
#include "platform/PixelCodec.h"
#include "tests/support/LzssEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace qen {
namespace {

// Deep colour counts only real pixels, while palette rows count the padded row: an 8-bit row 5
// pixels wide without a mask has 8 values.
size_t ColourValueCount(int depth, int32_t width, uint16_t rowBytes) {
    switch (depth) {
    case 16: return size_t(2) * width;
    case 24: return size_t(3) * width;
    default: return rowBytes;
    }
}

// The decoded row: colour planes, then the mask plane.
std::vector<uint8_t> RowValues(const LagImage& image, uint16_t rowBytes, int32_t y) {
    const size_t w = size_t(image.width);
    const size_t pixelBytes = LagPixelRowBytes(image.depth, image.width);
    const uint8_t* px = image.pixels.data() + size_t(y) * pixelBytes;
    // Zero-filled because a palette row copies only its real bytes below; the padding up to
    // rowBytes must still be there, as the mask values follow it.
    std::vector<uint8_t> v(ColourValueCount(image.depth, image.width, rowBytes), 0);
    switch (image.depth) {
    case 16:
        for (size_t j = 0; j < w; ++j) {
            v[j] = px[2 * j + 1];      // high bytes first
            v[w + j] = px[2 * j];      // then the low bytes
        }
        break;
    case 24:
        for (size_t j = 0; j < w; ++j) {
            v[j] = px[3 * j + 2];          // red
            v[w + j] = px[3 * j + 1];      // green
            v[2 * w + j] = px[3 * j];      // blue
        }
        break;
    default: std::memcpy(v.data(), px, pixelBytes); break;
    }
    if (!image.mask.empty()) {
        const uint8_t* m = image.mask.data() + size_t(y) * w;
        v.insert(v.end(), m, m + w);
    }
    return v;
}

// Each value minus the one before, modulo 256, so a running sum restores the row: 10, 12, 9
// becomes 10, 2, 253. The differences run on across the borders between the planes and into the
// mask.
std::vector<uint8_t> Differences(const std::vector<uint8_t>& v) {
    std::vector<uint8_t> d(v.size());
    for (size_t i = 0; i < v.size(); ++i) d[i] = uint8_t(v[i] - (i ? v[i - 1] : 0));
    if (!v.empty()) d[0] = v[0];
    return d;
}

// The flags name the steps the decoder has to undo; 0 means the bytes are the row values
// themselves.
struct EncodedRow {
    uint8_t flags;
    std::vector<uint8_t> bytes;
};

// The steps apply in a fixed order: differences first, then packing, then LZSS. Packing gains from
// small differences, and LZSS has to be last because it works on the finished bytes. Best gives a
// raw row here; ChooseRow deals with that mode itself.
EncodedRow EncodeRow(const std::vector<uint8_t>& values, LagRows mode) {
    switch (mode) {
    case LagRows::Raw: return {0, values};
    case LagRows::RunningSum: return {kLadgRowRunningSum, Differences(values)};
    case LagRows::Packed: return {kLadgRowPacked, PackSmallNumbers(values)};
    case LagRows::SumPacked: return {kLadgRowPacked | kLadgRowRunningSum, PackSmallNumbers(Differences(values))};
    case LagRows::Lzss: return {kLadgRowLzss, LzssCompress(values)};
    case LagRows::SumLzss: return {kLadgRowLzss | kLadgRowRunningSum, LzssCompress(Differences(values))};
    case LagRows::SumPackedLzss:
        return {kLadgRowLzss | kLadgRowPacked | kLadgRowRunningSum,
                LzssCompress(PackSmallNumbers(Differences(values)))};
    case LagRows::Best: break;
    }
    return {0, values};
}

EncodedRow ChooseRow(const std::vector<uint8_t>& values, LagRows mode, size_t bufferSize) {
    if (mode != LagRows::Best) {
        // A row that the mode would make longer than the decoder's buffer is
        // stored as it is.
        EncodedRow row = EncodeRow(values, mode);
        return row.bytes.size() <= bufferSize ? row : EncodedRow{0, values};
    }
    const std::vector<uint8_t> diff = Differences(values);
    const std::vector<uint8_t> packed = PackSmallNumbers(diff);
    std::vector<EncodedRow> candidates;
    candidates.push_back({0, values});
    candidates.push_back({kLadgRowPacked | kLadgRowRunningSum, packed});
    candidates.push_back({kLadgRowLzss | kLadgRowRunningSum, LzssCompress(diff)});
    // LZSS unpacks to the packed form, so that form has to fit the buffer even when its compressed
    // bytes would.
    if (packed.size() <= bufferSize)
        candidates.push_back({kLadgRowLzss | kLadgRowPacked | kLadgRowRunningSum, LzssCompress(packed)});
    size_t best = 0;
    // Every candidate's stored bytes, and what LZSS unpacks to, must fit the
    // decoder's row buffer (the raw values always do).
    for (size_t i = 1; i < candidates.size(); ++i) {
        if (candidates[i].bytes.size() > bufferSize) continue;
        // On equal sizes the earlier candidate stays, so a raw row is kept unless something is
        // really shorter.
        if (candidates[i].bytes.size() < candidates[best].bytes.size()) best = i;
    }
    return candidates[best];
}

// The class is the narrowest signed width that holds the value: 2, 4, 6 or 8 bits. 0xFE is -2 and
// falls in class 0, while 0x20 is 32, just past the 6-bit range, and falls in class 3.
int ClassOf(uint8_t value) {
    const int v = int8_t(value);
    if (v >= -2 && v <= 1) return 0;
    if (v >= -8 && v <= 7) return 1;
    if (v >= -32 && v <= 31) return 2;
    return 3;
}

// The key must not be empty, or the modulo divides by zero; AssembleLag checks that. The XOR
// pattern depends only on position, key and block number, so a second pass restores the bytes.
// With a 7-byte key, block 9 starts at key byte 2, and its byte 5 uses key byte 0.
void ScrambleBlock(std::vector<uint8_t>& bytes, const std::string& key, uint32_t blockNumber) {
    const size_t m = std::min(key.size(), kLadgKeyLength);
    size_t p = blockNumber % m;
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] ^= uint8_t((i + p) & 0xFF) ^ uint8_t(key[p]);
        p = (p + 1) % m;
    }
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> data, int level) {
    // compressBound gives room for the worst case; compress2 then overwrites length with the size
    // really used, to which the buffer is cut.
    uLongf length = compressBound(uLong(data.size()));
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, data.data(), uLong(data.size()), level) != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(length);
    return out;
}

uint8_t GreyOf(uint32_t bgra) {
    const unsigned r = (bgra >> 16) & 0xFF, g = (bgra >> 8) & 0xFF, b = bgra & 0xFF;
    // Adding 1 before dividing rounds to the nearest value: a sum of 5 gives 2, a sum of 4 gives
    // 1, and white gives 766 / 3 = 255.
    return uint8_t((r + g + b + 1) / 3);
}

}  // namespace

// Whole bytes without padding: 10 pixels at 1 bit take (10 + 7) / 8 = 2 bytes.
size_t LagPixelRowBytes(int depth, int32_t width) { return (size_t(width) * size_t(depth) + 7) / 8; }

uint16_t LagRowBytes(int depth, int32_t width, bool mask) {
    // Rows are padded to a multiple of 4: 5 pixels at 24 bits are 15 bytes and become 16.
    const size_t scan = (LagPixelRowBytes(depth, width) + 3) & ~size_t(3);
    size_t rowBytes = scan;
    // A row of a palette picture holds row-bytes colour bytes and the width's
    // mask bytes in buffers of twice the row bytes.
    if (depth <= 8 && mask) rowBytes = std::max(scan, (size_t(width) + 3) & ~size_t(3));
    // The header field has 16 bits. At 24 bits 21844 pixels still fit with 65532 bytes, while
    // 21845 would round up to 65536.
    if (rowBytes > 0xFFFF) throw std::runtime_error("picture too wide for the format");
    return uint16_t(rowBytes);
}

// The length takes three bytes, high byte first, because an encoded row may fill a buffer of twice
// rowBytes, up to 131070, which 16 bits cannot hold. Rows follow each other without alignment.
void AppendLagRow(std::vector<uint8_t>& stream, uint8_t flags, std::span<const uint8_t> bytes) {
    const size_t n = bytes.size();
    stream.push_back(uint8_t(n >> 16));
    stream.push_back(uint8_t(n >> 8));
    stream.push_back(uint8_t(n));
    stream.push_back(flags);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
}

// Writes runs of up to 64 values, each behind a control byte with the class in the top two bits
// and the count less one in the low six. The values 1, 0, -1 are class 0 and give 0x02 and 0x4C,
// that is 01 00 11 and two padding bits. Empty input gives empty output.
std::vector<uint8_t> PackSmallNumbers(std::span<const uint8_t> values) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < values.size()) {
        const int cls = ClassOf(values[i]);
        // Values of a smaller class join the run, since they fit its width too, but a larger one
        // ends it. A run of plain bytes takes only class 3, so that small values after it can
        // still be packed.
        size_t j = i + 1;
        while (j < values.size() && j - i < 64 && (cls == 3 ? ClassOf(values[j]) == 3 : ClassOf(values[j]) <= cls)) ++j;
        const size_t n = j - i;
        out.push_back(uint8_t((cls << 6) | (n - 1)));
        switch (cls) {
        case 0:
            for (size_t k = 0; k < n; k += 4) {
                uint8_t byte = 0;
                for (size_t q = 0; q < 4 && k + q < n; ++q) byte |= uint8_t((values[i + k + q] & 3) << (6 - 2 * q));
                out.push_back(byte);
            }
            break;
        // Two values a byte, first one in the high half: 5 and -3 give control byte 0x41 and then
        // 0x5D.
        case 1:
            for (size_t k = 0; k < n; k += 2) {
                uint8_t byte = uint8_t((values[i + k] & 15) << 4);
                if (k + 1 < n) byte |= values[i + k + 1] & 15;
                out.push_back(byte);
            }
            break;
        // Four values fill three bytes. Only the low "have" bits of the accumulator are still
        // waiting; bits already written are cut off by the cast to a byte.
        case 2: {
            uint32_t bits = 0;
            int have = 0;
            for (size_t k = 0; k < n; ++k) {
                bits = (bits << 6) | (values[i + k] & 63);
                have += 6;
                while (have >= 8) {
                    out.push_back(uint8_t(bits >> (have - 8)));
                    have -= 8;
                }
            }
            // The leftover bits move to the top of a last byte: a single 20 has 6 bits and is
            // stored as 20 << 2 = 0x50.
            if (have) out.push_back(uint8_t(bits << (8 - have)));
            break;
        }
        default: out.insert(out.end(), values.begin() + i, values.begin() + j); break;
        }
        i = j;
    }
    return out;
}

// Fills in the header except for the block, extension and data sizes, which AssembleLag sets once
// it knows them.
LagLayout LayOutLag(const LagImage& image, const LagOptions& options) {
    // Checked first, because RowValues reads the rows by offset and would run past a shorter
    // vector.
    if (image.pixels.size() != LagPixelRowBytes(image.depth, image.width) * size_t(image.height))
        throw std::runtime_error("pixels do not match the picture's size");
    if (!image.mask.empty() && image.mask.size() != size_t(image.width) * size_t(image.height))
        throw std::runtime_error("mask does not match the picture's size");
    LagLayout layout;
    LadgHeader& h = layout.header;
    h.version = options.version;
    h.width = uint16_t(image.width);
    h.height = uint16_t(image.height);
    h.rowBytes = LagRowBytes(image.depth, image.width, !image.mask.empty());
    h.format = uint8_t(image.depth | (image.mask.empty() ? 0 : kLadgMaskFlag) |
                       (image.palette.empty() ? 0 : kLadgPaletteFlag));
    h.flags = uint8_t((options.key.empty() ? 0 : kLadgScrambledFlag) | (options.viRecord ? kLadgViFlag : 0));
    h.strip = options.ownStrip ? 1 : 0;
    if (options.viRecord) {
        // Bytes not set below stay zero, among them byte 3 between the segment count and the two
        // big-endian positions.
        layout.extension.assign(kLadgViRecordSize, 0);
        layout.extension[0] = 'v';
        layout.extension[1] = 'i';
        layout.extension[2] = options.segments;
        WriteBE32(layout.extension.data() + 4, uint32_t(options.viX));
        WriteBE32(layout.extension.data() + 8, uint32_t(options.viY));
    }
    layout.palette = image.palette;
    // The decoder's row buffer. It holds the raw values too: a masked 1-bit row 100 pixels wide
    // has rowBytes 100, and its 100 colour and 100 mask bytes fill the 200 exactly.
    const size_t bufferSize = size_t(2) * h.rowBytes;
    for (int32_t y = 0; y < image.height; ++y) {
        const EncodedRow row = ChooseRow(RowValues(image, h.rowBytes, y), options.rows, bufferSize);
        AppendLagRow(layout.stream, row.flags, row.bytes);
    }
    return layout;
}

// Takes the layout by value because it completes the header on its own copy.
std::vector<uint8_t> AssembleLag(LagLayout layout, const LagOptions& options) {
    std::vector<uint8_t> blocks;
    const std::vector<uint8_t>& s = layout.stream;
    // Rounds up, so one byte over a full block makes a second block. An empty stream still gets
    // one block, so the header always has a last block to describe.
    const size_t count = std::max<size_t>(1, (s.size() + kLadgBlockSize - 1) / kLadgBlockSize);
    for (size_t b = 0; b < count; ++b) {
        const size_t from = b * kLadgBlockSize;
        const size_t length = std::min(kLadgBlockSize, s.size() - std::min(from, s.size()));
        const std::span<const uint8_t> unpacked(s.data() + from, length);
        // Mixed deflates blocks 0, 2, 4 and so on and stores the odd ones, so one picture
        // exercises both paths.
        const bool deflate =
            options.blocks == LagBlocks::Deflated || (options.blocks == LagBlocks::Mixed && b % 2 == 0);
        std::vector<uint8_t> stored = deflate ? Deflate(unpacked, options.zlibLevel)
                                              : std::vector<uint8_t>(unpacked.begin(), unpacked.end());
        // Scrambling comes after deflating, so the decoder has to unscramble before it inflates.
        // It does not change the size, and the length word in front stays plain.
        if (!options.key.empty()) ScrambleBlock(stored, options.key, uint32_t(b));
        uint8_t word[4];
        // Counts the bytes as stored, after deflating, with the flag bit telling whether to
        // inflate them.
        WriteBE32(word, uint32_t(stored.size()) | (deflate ? kLadgDeflatedBit : 0));
        blocks.insert(blocks.end(), word, word + 4);
        blocks.insert(blocks.end(), stored.begin(), stored.end());
        if (b + 1 == count) {
            // An index, not a count: three blocks give 2. The size beside it is the unpacked
            // length, unlike the one in the block's own length word.
            layout.header.lastBlock = uint16_t(b);
            layout.header.lastBlockSize = uint32_t(length);
        }
    }
    layout.header.extensionSize = uint32_t(layout.extension.size());
    // The total includes the header itself; the options can ask for 0 in its place.
    const size_t total = kLadgHeaderSize + layout.extension.size() + layout.palette.size() + blocks.size();
    layout.header.dataSize = options.writeDataSize ? uint32_t(total) : 0;

    std::vector<uint8_t> out(kLadgHeaderSize);
    WriteLadgHeader(layout.header, std::span<uint8_t, kLadgHeaderSize>(out.data(), kLadgHeaderSize));
    out.insert(out.end(), layout.extension.begin(), layout.extension.end());
    out.insert(out.end(), layout.palette.begin(), layout.palette.end());
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

std::vector<uint8_t> EncodeLag(const LagImage& image, const LagOptions& options) {
    return AssembleLag(LayOutLag(image, options), options);
}

// Palette and 16-bit pictures keep their depth; other formats, 32-bit among them, become 24-bit.
// The mask is optional and may be larger than the picture, in which case its right and bottom
// excess is ignored.
LagImage LagImageFromBitmap(const TBitmap& picture, const TBitmap* mask) {
    LagImage image;
    image.width = picture.Width();
    image.height = picture.Height();
    const TPixelFormat format = picture.PixelFormat();
    switch (format) {
    case pf1bit: image.depth = 1; break;
    case pf4bit: image.depth = 4; break;
    case pf8bit: image.depth = 8; break;
    case pf16bit: image.depth = 16; break;
    default: image.depth = 24; break;
    }
    const size_t rowBytes = LagPixelRowBytes(image.depth, image.width);
    image.pixels.resize(rowBytes * size_t(image.height));
    if (image.depth == 24) {
        // The decoder gives one 32-bit value a pixel with blue lowest, so the bytes go out as
        // blue, green, red, the order RowValues reads.
        PixelDecoder decoder(picture);
        std::vector<uint32_t> row(size_t(image.width));
        for (int32_t y = 0; y < image.height; ++y) {
            decoder.DecodeRow(y, 0, image.width, row.data());
            uint8_t* out = image.pixels.data() + size_t(y) * rowBytes;
            for (int32_t x = 0; x < image.width; ++x) {
                out[3 * x] = uint8_t(row[x]);
                out[3 * x + 1] = uint8_t(row[x] >> 8);
                out[3 * x + 2] = uint8_t(row[x] >> 16);
            }
        }
    } else {
        // Copied raw line by line, leaving out the scan line's padding.
        for (int32_t y = 0; y < image.height; ++y)
            std::memcpy(image.pixels.data() + size_t(y) * rowBytes, picture.ScanLine(y), rowBytes);
    }
    if (image.depth <= 8) {
        // The palette always has its full size; entries the bitmap lacks stay black.
        image.palette.assign(kLadgPaletteSize, 0);
        const auto entries = picture.Palette();
        for (size_t i = 0; i < entries.size() && i < 256; ++i) {
            image.palette[3 * i] = entries[i].peRed;
            image.palette[3 * i + 1] = entries[i].peGreen;
            image.palette[3 * i + 2] = entries[i].peBlue;
        }
    }
    if (mask) {
        if (mask->Width() < image.width || mask->Height() < image.height)
            throw std::runtime_error("the mask is smaller than the picture");
        image.mask.resize(size_t(image.width) * size_t(image.height));
        PixelDecoder decoder(*mask);
        std::vector<uint32_t> row(size_t(image.width));
        for (int32_t y = 0; y < image.height; ++y) {
            uint8_t* out = image.mask.data() + size_t(y) * size_t(image.width);
            // Read from the raw bits, bypassing the mask's palette: a set bit becomes 0 and a
            // clear one 255. Masks of other formats go through GreyOf.
            if (mask->PixelFormat() == pf1bit) {
                for (int32_t x = 0; x < image.width; ++x)
                    out[x] = ReadRaw(mask->ScanLine(y), pf1bit, x) ? 0 : 255;
                continue;
            }
            decoder.DecodeRow(y, 0, image.width, row.data());
            for (int32_t x = 0; x < image.width; ++x) out[x] = GreyOf(row[x]);
        }
    }
    return image;
}

}  // namespace qen
