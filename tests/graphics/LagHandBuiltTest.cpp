// ".lag" pictures built byte by byte by hand, without
// the fixture encoder, so that the decoder and the encoder cannot share a
// misreading of the layout. Every helper here writes the bytes in the plainest
// way; the expected pixels come from the values put in, not from a decode.
#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "graphics/GraphUncompressUnit.h"
#include "tests/support/LzssEncoder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

// `width` bytes of `value`, most significant first.
void PutBE(Bytes& b, size_t at, uint32_t value, int width) {
    for (int k = 0; k < width; ++k) b[at + k] = uint8_t(value >> (8 * (width - 1 - k)));
}

void Append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

struct Head {
    uint16_t version = 1;
    uint16_t width = 0, height = 0, rowBytes = 0;
    uint8_t byte10 = 0, byte11 = 0;
    uint32_t dataSize = 0, lastBlockSize = 0;
    uint16_t lastBlock = 0;
    uint8_t byte26 = 0;
    uint32_t extensionSize = 0;
};

Bytes HeaderBytes(const Head& h) {
    Bytes b(32, 0);
    PutBE(b, 0, h.version, 2);
    b[2] = 'L';
    b[3] = 'A';
    PutBE(b, 4, h.width, 2);
    PutBE(b, 6, h.height, 2);
    PutBE(b, 8, h.rowBytes, 2);
    b[10] = h.byte10;
    b[11] = h.byte11;
    b[12] = 0xEE;  // bytes nobody reads
    b[15] = 0xEE;
    PutBE(b, 16, h.dataSize, 4);
    PutBE(b, 20, h.lastBlockSize, 4);
    PutBE(b, 24, h.lastBlock, 2);
    b[26] = h.byte26;
    b[27] = 0xEE;
    PutBE(b, 28, h.extensionSize, 4);
    return b;
}

// A row: 3-byte big-endian length, the flag byte, the bytes.
Bytes Row(uint8_t flags, const Bytes& body) {
    Bytes r(4);
    PutBE(r, 0, uint32_t(body.size()), 3);
    r[3] = flags;
    Append(r, body);
    return r;
}

// Inverse of the running sum: each byte minus the one before it.
Bytes Differences(const Bytes& v) {
    Bytes d(v.size());
    for (size_t i = 0; i < v.size(); ++i) d[i] = uint8_t(v[i] - (i ? v[i - 1] : 0));
    return d;
}

// Small-number packing: greedy runs of the narrowest width that holds the
// first value, each value's low bits written most significant bit first.
Bytes Pack(const Bytes& values) {
    auto kindOf = [](uint8_t v) {
        const int s = int8_t(v);
        return s >= -2 && s <= 1 ? 0 : s >= -8 && s <= 7 ? 1 : s >= -32 && s <= 31 ? 2 : 3;
    };
    const int bitsOf[] = {2, 4, 6, 8};
    Bytes out;
    for (size_t i = 0; i < values.size();) {
        const int kind = kindOf(values[i]);
        size_t n = 1;
        while (i + n < values.size() && n < 64 && kindOf(values[i + n]) <= kind) ++n;
        out.push_back(uint8_t(kind << 6 | (n - 1)));
        uint32_t acc = 0;
        int held = 0;
        for (size_t k = 0; k < n; ++k) {
            const int bits = bitsOf[kind];
            acc = (acc << bits) | (values[i + k] & ((1u << bits) - 1));
            held += bits;
            while (held >= 8) {
                out.push_back(uint8_t(acc >> (held - 8)));
                held -= 8;
            }
        }
        if (held) out.push_back(uint8_t(acc << (8 - held)));
        i += n;
    }
    return out;
}

// LZSS made of literals only: a 0xFF flag byte before every eight bytes.
Bytes LiteralLzss(const Bytes& data) {
    Bytes out;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i % 8 == 0) out.push_back(0xFF);
        out.push_back(data[i]);
    }
    return out;
}

// The row body for `flags` (bit 2 LZSS, bit 1 packed, bit 0 running sum),
// packed in the reverse of the order the reader undoes them.
Bytes PackRow(uint8_t flags, const Bytes& values, bool realLzss = false) {
    Bytes b = values;
    if (flags & 1) b = Differences(b);
    if (flags & 2) b = Pack(b);
    if (flags & 4) b = realLzss ? LzssCompress(b) : LiteralLzss(b);
    return b;
}

// The block scrambling written out plainly: position p starts at the block number
// mod the key length; byte i ^= ((i + p) mod 256) ^ key[p].
void Scramble(Bytes& bytes, const std::string& key, uint32_t blockNumber) {
    size_t p = blockNumber % key.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] ^= uint8_t((i + p) % 256) ^ uint8_t(key[p]);
        p = p + 1 == key.size() ? 0 : p + 1;
    }
}

Bytes Deflate(const Bytes& data) {
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

struct BlockPlan {
    bool deflate = true;
    std::string key;  // scrambles when not empty
};

// Cuts the row stream into blocks of 65,536 bytes (the last one shorter),
// stores or deflates them, scrambles, and fills the header's last-block fields.
Bytes Blocks(const Bytes& stream, Head& h, const BlockPlan& plan) {
    Bytes out;
    uint32_t number = 0;
    for (size_t at = 0; at < stream.size(); at += 65536, ++number) {
        const Bytes plain(stream.begin() + at, stream.begin() + std::min(stream.size(), at + 65536));
        Bytes stored = plan.deflate ? Deflate(plain) : plain;
        if (!plan.key.empty()) Scramble(stored, plan.key, number);
        Bytes word(4);
        PutBE(word, 0, uint32_t(stored.size()) | (plan.deflate ? 0x80000000u : 0), 4);
        Append(out, word);
        Append(out, stored);
        h.lastBlock = uint16_t(number);
        h.lastBlockSize = uint32_t(plain.size());
    }
    if (!plan.key.empty()) h.byte11 |= 1;
    return out;
}

// Header + extension + palette + blocks, with the data size filled in.
Bytes Picture(Head h, const Bytes& stream, const BlockPlan& plan, const Bytes& extension = {},
              const Bytes& palette = {}) {
    const Bytes blocks = Blocks(stream, h, plan);
    h.extensionSize = uint32_t(extension.size());
    h.dataSize = uint32_t(32 + extension.size() + palette.size() + blocks.size());
    Bytes file = HeaderBytes(h);
    Append(file, extension);
    Append(file, palette);
    Append(file, blocks);
    return file;
}

uint8_t Value(uint32_t seed, size_t i) { return uint8_t((seed * 2654435761u + i * 40503u) >> 13); }

// A 24-bit picture of small width: per row red, green, blue and mask values,
// each row with another packing.
struct Planes {
    size_t width, height;
    std::vector<Bytes> red, green, blue, mask;
    Planes(size_t w, size_t h) : width(w), height(h), red(h), green(h), blue(h), mask(h) {
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                // Smooth colours (small differences) with a few jumps.
                red[y].push_back(uint8_t(40 + 3 * x + 7 * y + (x % 5 == 4 ? 90 : 0)));
                green[y].push_back(uint8_t(200 - x + y));
                blue[y].push_back(Value(uint32_t(y), x));
                mask[y].push_back(x % 3 == 0 ? 255 : x % 3 == 1 ? 0 : uint8_t(17 * x + y));
            }
    }
    Bytes RowValues(size_t y, bool withMask) const {
        Bytes v = red[y];
        Append(v, green[y]);
        Append(v, blue[y]);
        if (withMask) Append(v, mask[y]);
        return v;
    }
};

void ExpectPlanes(const Planes& p, const TBitmap& image, const TBitmap* mask, bool to32, bool withMask) {
    const size_t step = to32 ? 4 : 3;
    for (size_t y = 0; y < p.height; ++y)
        for (size_t x = 0; x < p.width; ++x) {
            const uint8_t* px = image.ScanLine(int32_t(y)) + step * x;
            ASSERT_EQ(px[0], p.blue[y][x]) << "row " << y << " x " << x;
            ASSERT_EQ(px[1], p.green[y][x]) << "row " << y << " x " << x;
            ASSERT_EQ(px[2], p.red[y][x]) << "row " << y << " x " << x;
            if (to32) {
                ASSERT_EQ(px[3], 0) << "row " << y << " x " << x;
            }
            if (mask) {
                ASSERT_EQ(mask->ScanLine(int32_t(y))[x], withMask ? p.mask[y][x] : 255) << "mask " << y;
            }
        }
}

TEST(LagHandBuilt, TwentyFourBitRowsInEveryPackingWithAndWithoutMask) {
    for (const bool withMask : {false, true})
        for (const bool to32 : {true, false})
            for (const bool deflate : {true, false}) {
                SCOPED_TRACE(std::string(withMask ? "mask " : "no mask ") + (to32 ? "32 " : "24 ") +
                             (deflate ? "deflated" : "stored"));
                // Width 37: the fast paths of 16 values and a tail.
                const Planes p(37, 16);
                Head h;
                h.width = uint16_t(p.width);
                h.height = uint16_t(p.height);
                h.rowBytes = uint16_t(3 * p.width);
                h.byte10 = uint8_t(24 | (withMask ? 0x20 : 0));
                Bytes stream;
                for (size_t y = 0; y < p.height; ++y) {
                    const uint8_t flags = uint8_t(y % 8);
                    Append(stream, Row(flags, PackRow(flags, p.RowValues(y, withMask), y >= 8)));
                }
                const Bytes file = Picture(h, stream, {deflate, ""});
                TLADGDecode decoder;
                TBitmap image, mask;
                ASSERT_TRUE(decoder.DecodeBytes(file, to32, "", image, &mask)) << decoder.LastError();
                EXPECT_EQ(image.PixelFormat(), to32 ? pf32bit : pf24bit);
                EXPECT_EQ(mask.PixelFormat(), pf8bit);
                EXPECT_EQ(decoder.Info().width, int32_t(p.width));
                EXPECT_EQ(decoder.Info().height, int32_t(p.height));
                EXPECT_EQ(decoder.Info().depth, 24);
                EXPECT_EQ(decoder.Info().maskDecoded, withMask);
                EXPECT_TRUE(decoder.Info().dataSizeKnown);
                EXPECT_EQ(decoder.Info().endOffset, file.size());
                ExpectPlanes(p, image, &mask, to32, withMask);

                // Without a mask bitmap the mask plane is still part of each
                // row: its values count for the packed runs and the running sum.
                TBitmap alone;
                ASSERT_TRUE(decoder.DecodeBytes(file, to32, "", alone, nullptr)) << decoder.LastError();
                EXPECT_FALSE(decoder.Info().maskDecoded);
                ExpectPlanes(p, alone, nullptr, to32, withMask);
            }
}

// Rows long enough for three blocks: block 0 and 1 of exactly 65,536 bytes,
// the last one sized by the header; rows straddle the block ends; the key is
// longer than the sixteen bytes that count.
TEST(LagHandBuilt, ScrambledBlocksFollowTheKeyPositionOfTheirNumber) {
    const std::string key20 = "Kx9#mQ2vLp7&Zr4tWy8!";
    const std::string key16 = key20.substr(0, 16);
    for (const bool deflate : {true, false}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        const Planes p(331, 260);
        Head h;
        h.version = 0x110;
        h.width = uint16_t(p.width);
        h.height = uint16_t(p.height);
        h.rowBytes = uint16_t(3 * p.width);
        h.byte10 = 24;
        Bytes stream;
        for (size_t y = 0; y < p.height; ++y) {
            const uint8_t flags = uint8_t(y % 8);
            Append(stream, Row(flags, PackRow(flags, p.RowValues(y, false), true)));
        }
        ASSERT_GT(stream.size(), 2u * 65536);
        const Bytes file = Picture(h, stream, {deflate, key16});
        ASSERT_EQ(file[11] & 1, 1);

        TLADGDecode decoder;
        TBitmap image, mask;
        ASSERT_TRUE(decoder.DecodeBytes(file, true, key20, image, &mask)) << decoder.LastError();
        ExpectPlanes(p, image, &mask, true, false);
        ASSERT_TRUE(decoder.DecodeBytes(file, false, key16, image, &mask)) << decoder.LastError();
        ExpectPlanes(p, image, &mask, false, false);
        // No key at all fails.
        EXPECT_FALSE(decoder.DecodeBytes(file, true, "", image, &mask));
    }
}

// How a row's length meets its value count (8-bit, 4 values): the running
// sum only applies to a row no longer than its values, packed numbers stop at
// the value count, and a short row leaves zeros.
TEST(LagHandBuilt, RowLengthAgainstTheValueCount) {
    struct Case {
        const char* label;
        uint8_t flags;
        Bytes body;
        bool ok;
        Bytes want;
    };
    const Case cases[] = {
        {"summed", 1, {1, 1, 1, 1}, true, {1, 2, 3, 4}},
        {"longer than the values: not summed", 1, {1, 1, 1, 1, 1, 1}, true, {1, 1, 1, 1}},
        {"short and summed", 1, {5, 1, 1}, true, {5, 6, 7, 0}},
        {"packed stops at the value count", 2, {0xC3, 1, 2, 3, 4, 0xC0, 9}, true, {1, 2, 3, 4}},
        {"packed input ends early", 3, {0x01, 0b01010000}, true, {1, 2, 0, 0}},
        {"packed run past the value count", 2, {0xC4, 1, 2, 3, 4, 5}, false, {}},
        {"op byte last", 2, {0xC1, 1, 2, 0x00}, false, {}},
        {"LZSS then packed then summed", 7, {0xFF, 0x03, 0b01010101}, true, {1, 2, 3, 4}},
        {"longer than twice the row bytes", 0, Bytes(9, 1), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Head h;
        h.width = 4;
        h.height = 1;
        h.rowBytes = 4;
        h.byte10 = 8;
        const Bytes file = Picture(h, Row(c.flags, c.body), {false, ""});
        TLADGDecode decoder;
        TBitmap image(4, 1, pf8bit);
        std::memset(image.ScanLine(0), 0xAA, 4);
        ASSERT_EQ(decoder.DecodeBytes(file, true, "", image, nullptr), c.ok) << decoder.LastError();
        if (c.ok) {
            EXPECT_EQ(Bytes(image.ScanLine(0), image.ScanLine(0) + 4), c.want);
        }
    }
}

// The key as "Config.bin" stores it (XORed with the constant, ended by a
// stored 0) opens the scrambled picture.
TEST(LagHandBuilt, PictureKeyFromTheConfigurationBlock) {
    const FormatSettings settings;
    const std::string key = "pk7Q";
    std::array<uint8_t, kConfigBlockSize> stored{};
    std::memcpy(stored.data(), "CsyS", 4);
    for (size_t i = 0; i < key.size(); ++i) stored[512 + i] = uint8_t(key[i]) ^ settings.pictureKeyConstant[i];
    stored[512 + key.size()] = 0;
    stored[512 + key.size() + 1] = 0x55;  // after the end: not part of the key
    ConfigBlock config;
    ASSERT_TRUE(LoadConfigBlock(stored, settings, config));
    ASSERT_EQ(config.pictureKey, key);

    const Planes p(5, 3);
    Head h;
    h.width = 5;
    h.height = 3;
    h.rowBytes = 15;
    h.byte10 = 24 | 0x20;
    Bytes stream;
    for (size_t y = 0; y < 3; ++y) Append(stream, Row(1, PackRow(1, p.RowValues(y, true))));
    const Bytes file = Picture(h, stream, {true, key});
    TLADGDecode decoder;
    TBitmap image, mask;
    ASSERT_TRUE(decoder.DecodeBytes(file, true, LadgKey(config.pictureKey), image, &mask)) << decoder.LastError();
    ExpectPlanes(p, image, &mask, true, true);
}

// Depth 16: the high bytes of the row, then the low bytes; the scanline holds
// each pixel low byte first.
TEST(LagHandBuilt, SixteenBitPlanesAreHighThenLow) {
    const size_t w = 7;
    Head h;
    h.width = w;
    h.height = 2;
    h.rowBytes = uint16_t(2 * w);
    h.byte10 = 0x40 | 16;  // bit 6 and the high bits of bytes 11 and 26 are not read
    h.byte11 = 0xFC;
    h.byte26 = 0xFE;
    std::vector<std::vector<uint16_t>> pixels(2);
    Bytes stream;
    for (size_t y = 0; y < 2; ++y) {
        Bytes values(2 * w);
        for (size_t x = 0; x < w; ++x) {
            const uint16_t px = uint16_t(0x1234 * (x + 1) + 0x0F0F * y);
            pixels[y].push_back(px);
            values[x] = uint8_t(px >> 8);
            values[w + x] = uint8_t(px);
        }
        const uint8_t flags = y ? 7 : 0;
        Append(stream, Row(flags, PackRow(flags, values)));
    }
    const Bytes file = Picture(h, stream, {false, ""});
    TLADGDecode decoder;
    TBitmap image, mask;
    ASSERT_TRUE(decoder.DecodeBytes(file, true, "", image, &mask)) << decoder.LastError();
    EXPECT_EQ(image.PixelFormat(), pf16bit);
    EXPECT_EQ(decoder.Info().flags, 0);
    EXPECT_EQ(decoder.Info().paletteFlag, 0);
    for (size_t y = 0; y < 2; ++y)
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* at = image.ScanLine(int32_t(y)) + 2 * x;
            EXPECT_EQ(at[0] | at[1] << 8, pixels[y][x]) << "row " << y << " x " << x;
            EXPECT_EQ(mask.ScanLine(int32_t(y))[x], 255);
        }
}

// Depths 1, 4 and 8: each row is the scanline's colour bytes, row bytes of them.
TEST(LagHandBuilt, PaletteDepthRowsAreTheScanlineBytes) {
    struct Case { int depth; uint16_t width, rowBytes; };
    const Case cases[] = {{1, 13, 2}, {1, 13, 4}, {4, 9, 5}, {8, 6, 6}, {8, 6, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("depth " + std::to_string(c.depth) + " row bytes " + std::to_string(c.rowBytes));
        Head h;
        h.width = c.width;
        h.height = 3;
        h.rowBytes = c.rowBytes;
        h.byte10 = uint8_t(c.depth);
        std::vector<Bytes> rows;
        Bytes stream;
        for (size_t y = 0; y < 3; ++y) {
            Bytes v(c.rowBytes);
            for (size_t i = 0; i < v.size(); ++i) v[i] = Value(uint32_t(y + 7 * c.depth), i);
            rows.push_back(v);
            const uint8_t flags = uint8_t(y == 0 ? 0 : y == 1 ? 3 : 5);
            Append(stream, Row(flags, PackRow(flags, v)));
        }
        const Bytes file = Picture(h, stream, {true, ""});
        TLADGDecode decoder;
        TBitmap image;
        ASSERT_TRUE(decoder.DecodeBytes(file, true, "", image, nullptr)) << decoder.LastError();
        EXPECT_EQ(decoder.Info().depth, c.depth);
        const size_t copied = std::min<size_t>(c.rowBytes, image.RowBytes());
        for (size_t y = 0; y < 3; ++y)
            EXPECT_EQ(0, std::memcmp(image.ScanLine(int32_t(y)), rows[y].data(), copied)) << "row " << y;
    }
}

// An 8-bit palette picture that is its own strip: the "vi" record, then the
// 768 palette bytes, then the blocks.
TEST(LagHandBuilt, PalettePictureWithViRecord) {
    Head h;
    h.width = 4;
    h.height = 2;
    h.rowBytes = 4;
    h.byte10 = 0x80 | 8;
    h.byte11 = 0x02;
    h.byte26 = 0x01;
    Bytes vi(16, 0xCC);
    vi[0] = 'v';
    vi[1] = 'i';
    vi[2] = 5;
    PutBE(vi, 4, 0x00000140, 4);
    PutBE(vi, 8, 0xFFFFFFF0u, 4);  // -16
    Bytes palette(768);
    for (size_t i = 0; i < 768; ++i) palette[i] = uint8_t(i * 5 + i / 3);
    const Bytes rows[] = {{0, 1, 254, 255}, {9, 9, 9, 200}};
    Bytes stream;
    Append(stream, Row(2, PackRow(2, rows[0])));
    Append(stream, Row(5, PackRow(5, rows[1])));
    const Bytes file = Picture(h, stream, {true, ""}, vi, palette);

    TLADGDecode decoder;
    TBitmap image, mask;
    ASSERT_TRUE(decoder.DecodeBytes(file, true, "", image, &mask)) << decoder.LastError();
    const LadgInfo& info = decoder.Info();
    EXPECT_EQ(info.paletteFlag, 256);
    EXPECT_EQ(info.depth, 8);
    EXPECT_EQ(info.flags, 3);  // "vi" record and own strip
    EXPECT_EQ(info.vi.magic[0], 'v');
    EXPECT_EQ(info.vi.magic[1], 'i');
    EXPECT_EQ(info.vi.segments, 5);
    EXPECT_EQ(info.vi.x, 320);
    EXPECT_EQ(info.vi.y, -16);
    EXPECT_EQ(info.endOffset, file.size());
    for (size_t y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(image.ScanLine(int32_t(y)), rows[y].data(), 4));
    const auto entries = image.Palette();
    ASSERT_EQ(entries.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(entries[i].peRed, palette[3 * i]) << i;
        ASSERT_EQ(entries[i].peGreen, palette[3 * i + 1]) << i;
        ASSERT_EQ(entries[i].peBlue, palette[3 * i + 2]) << i;
    }

    // A "vi" flag over a record without its magic fails.
    Bytes broken = file;
    broken[32] = 'V';
    EXPECT_FALSE(decoder.DecodeBytes(broken, true, "", image, &mask));
}

// A picture inside a larger file: without a data size it runs to the size the
// caller gives, and ends where its last block ended.
TEST(LagHandBuilt, PictureAtAnOffsetOfAFile) {
    const Planes p(6, 4);
    Head h;
    h.width = 6;
    h.height = 4;
    h.rowBytes = 18;
    h.byte10 = 24 | 0x20;
    h.byte11 = 0x02;
    Bytes vi(16, 0);
    vi[0] = 'v';
    vi[1] = 'i';
    Bytes stream;
    for (size_t y = 0; y < 4; ++y) Append(stream, Row(3, PackRow(3, p.RowValues(y, true))));
    Bytes picture = Picture(h, stream, {true, ""}, vi);
    PutBE(picture, 16, 0, 4);  // data size not given
    const std::string prefix = "entries";
    std::string file = prefix + std::string(picture.begin(), picture.end()) + "not a block";
    test::TempFolder folder;
    folder.WriteFile("data.bin", file);

    TLADGDecode decoder;
    TBitmap image, mask;
    ASSERT_TRUE(decoder.Decode(folder / "data.bin", prefix.size(), picture.size(), true, "", image, &mask))
        << decoder.LastError();
    EXPECT_FALSE(decoder.Info().dataSizeKnown);
    EXPECT_EQ(decoder.Info().endOffset, prefix.size() + picture.size());
    EXPECT_EQ(decoder.Info().flags, 1);
    ExpectPlanes(p, image, &mask, true, true);
    EXPECT_TRUE(decoder.HasViRecord(folder / "data.bin", prefix.size()));
    EXPECT_FALSE(decoder.HasViRecord(folder / "data.bin", 0));
    EXPECT_FALSE(decoder.HasViRecord(folder / "missing.lag", 0));
}

// Packed runs of 1, 3, 4 and 5 values in each width, written out bit by bit
// here; the data bytes per run are 1,1,1,2 / 1,2,2,3 / 1,3,3,4.
TEST(LagHandBuilt, PackedRunsByHand) {
    struct Case {
        const char* label;
        Bytes body;
        Bytes values;
    };
    const Case cases[] = {
        {"2-bit",
         {0x00, 0b11000000,                  // 1: -1
          0x02, 0b01101100,                  // 3: 1 -2 -1
          0x03, 0b00011011,                  // 4: 0 1 -2 -1
          0x04, 0b10010011, 0b01000000},     // 5: -2 1 0 -1 1
         {0xFF, 0x01, 0xFE, 0xFF, 0x00, 0x01, 0xFE, 0xFF, 0xFE, 0x01, 0x00, 0xFF, 0x01}},
        {"4-bit",
         {0x40, 0x80,                         // 1: -8
          0x42, 0x7F, 0x30,                   // 3: 7 -1 3
          0x43, 0x12, 0xEF,                   // 4: 1 2 -2 -1
          0x44, 0x08, 0x9A, 0x50},            // 5: 0 -8 -7 -6 5
         {0xF8, 0x07, 0xFF, 0x03, 0x01, 0x02, 0xFE, 0xFF, 0x00, 0xF8, 0xF9, 0xFA, 0x05}},
        {"6-bit",
         // 1: -32 = 100000
         // 3: 31 -1 5 = 011111 111111 000101
         // 4: 1 -2 16 -16 = 000001 111110 010000 110000
         // 5: -32 31 0 -1 7 = 100000 011111 000000 111111 000111
         {0x80, 0b10000000,
          0x82, 0b01111111, 0b11110001, 0b01000000,
          0x83, 0b00000111, 0b11100100, 0b00110000,
          0x84, 0b10000001, 0b11110000, 0b00111111, 0b00011100},
         {0xE0, 0x1F, 0xFF, 0x05, 0x01, 0xFE, 0x10, 0xF0, 0xE0, 0x1F, 0x00, 0xFF, 0x07}},
        {"bytes and widths mixed",
         {0xC2, 0xAA, 0xBB, 0xCC, 0x01, 0b01110000, 0x81, 0b11111000, 0b00010000, 0x41, 0x7F, 0xC3, 1, 2, 3, 4},
         {0xAA, 0xBB, 0xCC, 0x01, 0xFF, 0xFE, 0x01, 0x07, 0xFF, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(c.values.size(), 13u);
        // Unpacked alone: 13 values, exactly.
        Bytes out(64);
        EXPECT_EQ(UnpackRowDeltas(c.body.data(), c.body.size(), out.data(), 13), 13u);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 13), c.values);
        // And as the row of an 8-bit picture.
        Head h;
        h.width = 13;
        h.height = 1;
        h.rowBytes = 13;
        h.byte10 = 8;
        const Bytes file = Picture(h, Row(2, c.body), {false, ""});
        TLADGDecode decoder;
        TBitmap image;
        ASSERT_TRUE(decoder.DecodeBytes(file, true, "", image, nullptr)) << decoder.LastError();
        EXPECT_EQ(Bytes(image.ScanLine(0), image.ScanLine(0) + 13), c.values);
    }
}

// The header fields that bound the blocks: the last block unpacks to the
// header's size, at most; a stored block longer than a block is refused.
TEST(LagHandBuilt, LastBlockSizeAndStoredLimit) {
    const Planes p(10, 2);
    Head h;
    h.width = 10;
    h.height = 2;
    h.rowBytes = 30;
    h.byte10 = 24;
    Bytes stream;
    for (size_t y = 0; y < 2; ++y) Append(stream, Row(0, p.RowValues(y, false)));
    Bytes file = Picture(h, stream, {true, ""});
    TLADGDecode decoder;
    TBitmap image;
    ASSERT_TRUE(decoder.DecodeBytes(file, true, "", image, nullptr)) << decoder.LastError();
    ASSERT_EQ(file[20] << 24 | file[21] << 16 | file[22] << 8 | file[23], int(stream.size()));
    PutBE(file, 20, uint32_t(stream.size() - 1), 4);  // one byte less than the block inflates to
    EXPECT_FALSE(decoder.DecodeBytes(file, true, "", image, nullptr));

    // A stored block of 65,537 bytes: beyond what a stored block may hold.
    Head big = h;
    Bytes blockFile = HeaderBytes(big);
    Bytes word(4);
    PutBE(word, 0, 65537, 4);
    Append(blockFile, word);
    Bytes payload(65537, 0);
    std::memcpy(payload.data(), stream.data(), stream.size());
    Append(blockFile, payload);
    EXPECT_FALSE(decoder.DecodeBytes(blockFile, true, "", image, nullptr));
    PutBE(word, 0, 65536, 4);
    blockFile.resize(32);
    Append(blockFile, word);
    payload.resize(65536);
    Append(blockFile, payload);
    EXPECT_TRUE(decoder.DecodeBytes(blockFile, true, "", image, nullptr)) << decoder.LastError();
}

// A row longer than 65,535 bytes uses the top byte of its 3-byte length;
// the scanline takes its width's worth of the row bytes.
TEST(LagHandBuilt, RowLengthsUseAllThreeBytes) {
    Head h;
    h.width = 8;
    h.height = 2;
    h.rowBytes = 40000;
    h.byte10 = 8;
    Bytes stream;
    Bytes values[2] = {Bytes(70000), Bytes(40000)};
    for (size_t y = 0; y < 2; ++y) {
        for (size_t i = 0; i < values[y].size(); ++i) values[y][i] = Value(uint32_t(y + 3), i);
        Append(stream, Row(y ? 1 : 0, y ? Differences(values[y]) : values[y]));
    }
    ASSERT_EQ(stream[0], 0x01);  // 70,000 = 0x011170
    const Bytes file = Picture(h, stream, {true, "key"});
    TLADGDecode decoder;
    TBitmap image;
    ASSERT_TRUE(decoder.DecodeBytes(file, true, "key", image, nullptr)) << decoder.LastError();
    for (size_t y = 0; y < 2; ++y)
        EXPECT_EQ(Bytes(image.ScanLine(int32_t(y)), image.ScanLine(int32_t(y)) + 8),
                  Bytes(values[y].begin(), values[y].begin() + 8));
}

TEST(LagHandBuilt, VersionsAndMagic) {
    struct Case { uint16_t version; bool magic; bool ok; };
    const Case cases[] = {{0, true, false}, {1, true, true}, {0x110, true, true}, {0x111, true, false},
                          {0xFFFF, true, false}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Head h;
        h.version = c.version;
        h.width = 2;
        h.height = 1;
        h.rowBytes = 2;
        h.byte10 = 8;
        Bytes file = Picture(h, Row(0, {7, 9}), {false, ""});
        if (!c.magic) file[3] = 'a';
        TLADGDecode decoder;
        TBitmap image;
        EXPECT_EQ(decoder.DecodeBytes(file, true, "", image, nullptr), c.ok) << decoder.LastError();
        if (c.ok) {
            EXPECT_EQ(image.ScanLine(0)[1], 9);
        }
    }
}

}  // namespace
}  // namespace qen
