/*
 * Checks the picture decoder by encoding synthetic pictures, decoding the bytes and comparing
 * pixels, mask and palette with what went in. MakeImage supplies repeatable pictures, the fixture
 * encoder turns them into a file, DecodeBytes or Decode reads it back, and ExpectPicture compares.
 * Where a test needs rows the encoder would not choose, it lays the picture out first, replaces
 * the row stream and assembles afterwards, so that the blocks are cut from the new rows. Other
 * tests call the row unpacker, the running sum and the block scrambling directly. Tests with many
 * cases share one decoder between them, so state left by one picture can show in the next.
 */
#include "graphics/GraphUncompressUnit.h"

#include "data/Endian.h"
#include "tests/support/LagEncoder.h"
#include "tests/support/LzssEncoder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qen {
namespace {

// A picture with smooth areas and noise, so that rows use every packing width.
LagImage MakeImage(int depth, int32_t width, int32_t height, bool mask, uint32_t seed = 1) {
    LagImage image;
    image.depth = depth;
    image.width = width;
    image.height = height;
    const size_t rowBytes = LagPixelRowBytes(depth, width);
    image.pixels.resize(rowBytes * size_t(height));
    uint32_t s = seed;
    // A linear congruential generator, wrapping modulo 2^32. The byte comes from bits 16 to 23
    // because the low bits of such a generator repeat after short periods. The same seed gives the
    // same picture, so a failing case can be repeated.
    auto next = [&s] { s = s * 1103515245u + 12345u; return uint8_t(s >> 16); };
    for (int32_t y = 0; y < height; ++y)
        for (size_t i = 0; i < rowBytes; ++i) {
            const uint8_t smooth = uint8_t(i * 3 + y * 5);
            // Two smooth neighbours differ by 3 plus or minus 3, so by 0 to 6, which fits a signed
            // four-bit number. The noise byte on each seventh position, shifted by one per row,
            // breaks these runs and needs wider ones.
            image.pixels[size_t(y) * rowBytes + i] = (i + y) % 7 == 0 ? next() : uint8_t(smooth + (next() & 3));
        }
    if (mask) {
        image.mask.resize(size_t(width) * size_t(height));
        // Every fifth value is noise, the others are 255 or 0: index 1 gives 255, index 3 gives 0,
        // index 5 is noise.
        for (size_t i = 0; i < image.mask.size(); ++i) image.mask[i] = i % 5 == 0 ? next() : uint8_t(i % 3 ? 255 : 0);
    }
    // Depths 1 and 4 carry the full-size palette too, not one cut to their 2 or 16 colours.
    if (depth <= 8) {
        image.palette.resize(kLadgPaletteSize);
        for (size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = uint8_t(i * 7 + 1);
    }
    return image;
}

// Compares the decoded bitmaps with what was encoded.
void ExpectPicture(const LagImage& want, const TBitmap& image, const TBitmap& mask, bool to32,
                   const std::string& label) {
    // A failed ASSERT in this helper returns from the helper alone and the calling test goes on,
    // so the label is what ties a message to its case.
    SCOPED_TRACE(label);
    const size_t rowBytes = LagPixelRowBytes(want.depth, want.width);
    for (int32_t y = 0; y < want.height; ++y) {
        const uint8_t* px = want.pixels.data() + size_t(y) * rowBytes;
        const uint8_t* scan = image.ScanLine(y);
        // Widened pixels have to be compared one by one, as the source has three bytes a pixel and
        // the scanline four. Pixel 2 has its colours in source bytes 6 to 8 and scanline bytes 8
        // to 10, and scanline byte 11 must be 0.
        if (want.depth == 24 && to32) {
            for (int32_t x = 0; x < want.width; ++x) {
                ASSERT_EQ(0, std::memcmp(scan + 4 * x, px + 3 * x, 3)) << "row " << y << " x " << x;
                ASSERT_EQ(scan[4 * x + 3], 0) << "row " << y << " x " << x;
            }
        } else {
            // Stops at the picture's own row bytes, so a bitmap wider than the picture passes as
            // well.
            ASSERT_EQ(0, std::memcmp(scan, px, rowBytes)) << "row " << y;
        }
        for (int32_t x = 0; x < want.width; ++x) {
            // A picture without a mask plane must come out fully opaque, so the mask bitmap is
            // expected to be filled with 255 and not left alone.
            const uint8_t m = want.mask.empty() ? 255 : want.mask[size_t(y) * want.width + x];
            ASSERT_EQ(mask.ScanLine(y)[x], m) << "mask row " << y << " x " << x;
        }
    }
    if (want.depth <= 8) {
        const auto palette = image.Palette();
        // The file's palette runs red, green, blue: entry 2 has its red in byte 6 and its blue in
        // byte 8. The loop follows the bitmap's entry count and the index into want.palette is
        // unchecked, so a low-depth picture passed here must keep its full palette.
        for (size_t i = 0; i < palette.size(); ++i) {
            ASSERT_EQ(palette[i].peRed, want.palette[3 * i]) << "entry " << i;
            ASSERT_EQ(palette[i].peBlue, want.palette[3 * i + 2]) << "entry " << i;
        }
    }
}

// The to32 request matters for depth 24 alone; the lower depths keep their own format whatever the
// caller asks for.
TPixelFormat FormatOf(int depth, bool to32) {
    switch (depth) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    default: return to32 ? pf32bit : pf24bit;
    }
}

TEST(LadgDecode, RoundTripsEveryDepthMaskAndRowPacking) {
    // The order and number of modes decide the pairings below. With eight modes, index % 2 and
    // index % 4 fall on the same modes in each round: SumPacked and Best are the ones decoded to
    // 24 bits, and both have a key. The block kind goes in threes and so moves on against the
    // modes. Adding or removing a mode shifts all of this.
    const LagRows modes[] = {LagRows::Raw,  LagRows::RunningSum, LagRows::Packed,        LagRows::SumPacked,
                             LagRows::Lzss, LagRows::SumLzss,    LagRows::SumPackedLzss, LagRows::Best};
    const LagBlocks blocks[] = {LagBlocks::Deflated, LagBlocks::Stored, LagBlocks::Mixed};
    TLADGDecode decoder;
    int index = 0;
    for (int depth : {1, 4, 8, 16, 24})
        for (bool withMask : {false, true})
            for (LagRows mode : modes) {
                LagOptions options;
                options.rows = mode;
                options.blocks = blocks[index % 3];
                options.key = index % 2 ? "PictureKey" : "";
                const bool to32 = index % 4 != 3;
                // Raised after the choices and before the seed and the label: "case 1" was chosen
                // with index 0, and its picture has seed 1.
                ++index;
                const LagImage want = MakeImage(depth, 37, 9, withMask, uint32_t(index));
                const std::vector<uint8_t> file = EncodeLag(want, options);
                // The bitmaps are new for each case while the decoder is kept, so the format and
                // size checked below come from this decode.
                TBitmap image, mask;
                const std::string label = "depth " + std::to_string(depth) + " mask " + std::to_string(withMask) +
                                          " mode " + std::to_string(int(mode)) + " case " + std::to_string(index);
                ASSERT_TRUE(decoder.DecodeBytes(file, to32, options.key, image, &mask)) << label << decoder.LastError();
                EXPECT_EQ(image.PixelFormat(), FormatOf(depth, to32)) << label;
                EXPECT_EQ(mask.PixelFormat(), pf8bit) << label;
                const LadgInfo& info = decoder.Info();
                EXPECT_EQ(info.width, 37);
                EXPECT_EQ(info.height, 9);
                EXPECT_EQ(info.depth, depth);
                EXPECT_EQ(info.maskDecoded, withMask);
                EXPECT_EQ(info.paletteFlag, depth <= 8 ? 256 : 0);
                // No bytes follow the last block here, so the position where the decoder stopped
                // must be the end of the file.
                EXPECT_EQ(info.endOffset, file.size());
                ExpectPicture(want, image, mask, to32, label);
            }
}

// 32-bit rows undo the running sum while interleaving the planes, sixteen
// pixels at a time; 24-bit rows take the plain path. Both give the same
// colours and masks for every width, packing, and for rows whose running sum
// is not applied (longer than the values) or that come out short.
TEST(LadgDecode, ThirtyTwoBitRowsMatchTwentyFourBitRows) {
    std::vector<std::vector<uint8_t>> files;
    // The widths sit around the sixteen-pixel step: below it, on it, one above, three whole steps
    // (48), five steps with a tail of 15 (95) and twelve with a tail of 8 (200).
    for (int32_t width : {1, 15, 16, 17, 48, 95, 200})
        for (bool withMask : {false, true})
            for (LagRows mode : {LagRows::Raw, LagRows::RunningSum, LagRows::SumPacked, LagRows::SumPackedLzss,
                                 LagRows::Best}) {
                LagOptions options;
                options.rows = mode;
                files.push_back(EncodeLag(MakeImage(24, width, 4, withMask, uint32_t(width)), options));
            }
    for (bool withMask : {false, true}) {
        LagOptions options;
        options.rows = LagRows::Raw;
        LagLayout layout = LayOutLag(MakeImage(24, 37, 3, withMask, 5), options);
        // Three planes of 37 make 111 values, or 148 with the mask. The longer row then has 131 or
        // 168 bytes. The shorter has 88 or 125, which ends 14 values into the last plane, be it
        // the third colour or the mask.
        const size_t values = 3 * 37 + (withMask ? 37 : 0);
        std::vector<uint8_t> longer(values + 20), shorter(values - 23);
        for (size_t i = 0; i < longer.size(); ++i) longer[i] = uint8_t(i * 13 + 7);
        for (size_t i = 0; i < shorter.size(); ++i) shorter[i] = uint8_t(i * 5 + 1);
        // The layout keeps its header for three rows, so exactly three replacements have to
        // follow: one too long once its LZSS is undone, one short, and one short after unpacking.
        layout.stream.clear();
        AppendLagRow(layout.stream, kLadgRowLzss | kLadgRowRunningSum, LzssCompress(longer));
        AppendLagRow(layout.stream, kLadgRowRunningSum, shorter);
        AppendLagRow(layout.stream, kLadgRowPacked | kLadgRowRunningSum, PackSmallNumbers(shorter));
        files.push_back(AssembleLag(layout, options));
    }
    TLADGDecode decoder;
    for (size_t f = 0; f < files.size(); ++f) {
        TBitmap wide, wideMask, narrow, narrowMask;
        // The edited rows have no source picture to compare with, so the two decodes of the same
        // bytes are held against each other.
        ASSERT_TRUE(decoder.DecodeBytes(files[f], true, "", wide, &wideMask)) << decoder.LastError();
        ASSERT_TRUE(decoder.DecodeBytes(files[f], false, "", narrow, &narrowMask)) << decoder.LastError();
        const LadgInfo& info = decoder.Info();
        for (int32_t y = 0; y < info.height; ++y)
            for (int32_t x = 0; x < info.width; ++x) {
                const uint8_t* w = wide.ScanLine(y) + 4 * x;
                const uint8_t* n = narrow.ScanLine(y) + 3 * x;
                // The inner parentheses are needed: the preprocessor would otherwise take the
                // commas between the braces as separators of macro arguments.
                ASSERT_EQ(std::vector<uint8_t>(w, w + 4), (std::vector<uint8_t>{n[0], n[1], n[2], 0}))
                    << "file " << f << " row " << y << " x " << x;
                ASSERT_EQ(wideMask.ScanLine(y)[x], narrowMask.ScanLine(y)[x]) << "file " << f << " row " << y << " x " << x;
            }
    }
}

TEST(LadgDecode, RowsStraddleBlocksOfEveryKind) {
    // 200 x 120 raw 24-bit rows with mask: about 96 KB of row stream, two blocks.
    const LagImage want = MakeImage(24, 200, 120, true, 7);
    TLADGDecode decoder;
    for (LagBlocks blocks : {LagBlocks::Deflated, LagBlocks::Stored, LagBlocks::Mixed}) {
        LagOptions options;
        options.rows = LagRows::Raw;
        options.blocks = blocks;
        // Longer than the sixteen characters that LadgKey keeps, so encoder and decoder must cut
        // the key in the same way.
        options.key = "a key of twenty bytes";
        const std::vector<uint8_t> file = EncodeLag(want, options);
        // The field holds the number of the last block, counted from 0. A row has 800 values and 4
        // bytes of length and flags, so 120 rows make 96,480 bytes: one block of 65,536 and one of
        // 30,944. Row 81 starts at 65,124 and crosses the border.
        EXPECT_EQ(ReadBE16(file.data() + 24), 1) << "two blocks";
        TBitmap image, mask;
        ASSERT_TRUE(decoder.DecodeBytes(file, true, options.key, image, &mask)) << decoder.LastError();
        ExpectPicture(want, image, mask, true, "blocks " + std::to_string(int(blocks)));
    }
}

TEST(LadgDecode, LaterBlocksFailWhenTheRowsReachThem) {
    // 200 x 200 raw rows with mask: three deflated blocks. A later block's
    // fault is reported when the rows need it, with the position where the
    // stream stopped; a broken block the rows never need is no fault.
    const LagImage want = MakeImage(24, 200, 200, true, 3);
    LagOptions options;
    options.rows = LagRows::Raw;
    options.blocks = LagBlocks::Deflated;
    std::vector<uint8_t> good = EncodeLag(want, options);
    // A data size of 0 means not given. The cases below add or cut bytes, and with the old size
    // left in place the header would contradict them before the blocks are reached.
    WriteBE32(good.data() + 16, 0);  // the picture ends with the bytes
    std::vector<size_t> starts;
    // Walks from block word to block word: the top bit marks a deflated block, the rest is its
    // stored length, and the next word follows those bytes. The walk may start right after the
    // header because this picture has neither extension nor palette.
    for (size_t at = kLadgHeaderSize; at < good.size(); at += 4 + (ReadBE32(&good[at]) & ~kLadgDeflatedBit))
        starts.push_back(at);
    ASSERT_EQ(starts.size(), 3u);
    auto stored = [&](size_t block) { return ReadBE32(&good[starts[block]]) & ~kLadgDeflatedBit; };

    // An empty error means that the decode must succeed; end is the position expected in endOffset
    // either way.
    struct Case { const char* name; std::vector<uint8_t> bytes; std::string error; uint64_t end; };
    std::vector<Case> cases;
    {
        std::vector<uint8_t> f = good;
        // The word announces a deflated block of 0x7FFFFFFF bytes, which would be refused if it
        // were read. The 200 rows are complete after the third block, so the decoder must stop
        // before it.
        f.insert(f.end(), {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3});
        cases.push_back({"a broken block after the rows", f, "", good.size()});
    }
    {
        std::vector<uint8_t> f = good;
        // Spoils data six bytes behind the block's word and leaves the word whole. The block's
        // extent is therefore still known, and the expected position is its end, where the third
        // block starts.
        std::fill_n(f.begin() + long(starts[1] + 10), 8, 0xFF);
        cases.push_back({"second block corrupt", f, "(memory): a block does not inflate", starts[2]});
    }
    {
        // Keeps the word and half of the bytes it announces. The block cannot be taken, so the
        // position stays at its start.
        std::vector<uint8_t> f(good.begin(), good.begin() + long(starts[2] + 4 + stored(2) / 2));
        cases.push_back({"cut inside the last block", f, "(memory): a block runs past the end of the picture",
                         starts[2]});
    }
    {
        std::vector<uint8_t> f = good;
        // So large a length also runs past the end of the bytes. The message expected is the one
        // about the limit, so the decoder has to test the limit before it tests the space left.
        WriteBE32(&f[starts[2]], uint32_t(kLadgMaxDeflatedBlock + 1) | kLadgDeflatedBit);
        cases.push_back({"last block above the limit", f, "(memory): a block is longer than the format allows",
                         starts[2]});
    }
    {
        // Two blocks give 131,072 bytes of stream. Row 163 starts at 131,052, so its length, flags
        // and first 16 values are there and the rest is missing.
        std::vector<uint8_t> f(good.begin(), good.begin() + long(starts[2]));
        cases.push_back({"last block missing", f, "(memory): the picture data ended inside a row", starts[2]});
    }
    TLADGDecode decoder;
    for (const Case& c : cases) {
        TBitmap image, mask;
        EXPECT_EQ(decoder.DecodeBytes(c.bytes, true, "", image, &mask), c.error.empty()) << c.name;
        EXPECT_EQ(decoder.LastError(), c.error) << c.name;
        EXPECT_EQ(decoder.Info().endOffset, c.end) << c.name;
        if (c.error.empty()) ExpectPicture(want, image, mask, true, c.name);
    }
}

TEST(LadgDecode, BitmapsAreOnlyEnlargedAndMasksNeverStale) {
    TLADGDecode decoder;
    // Larger than the pictures decoded below and already in the formats asked for, so the sizes
    // must stay at 100 by 50 with the picture in the top left corner.
    TBitmap image(100, 50, pf32bit), mask(100, 50, pf8bit);
    const LagImage masked = MakeImage(24, 20, 10, true);
    ASSERT_TRUE(decoder.DecodeBytes(EncodeLag(masked), true, "", image, &mask));
    EXPECT_EQ(image.Width(), 100);
    EXPECT_EQ(image.Height(), 50);
    EXPECT_EQ(mask.Width(), 100);

    // A picture without a mask plane, and a palette picture with one, both
    // decoded into the mask the masked picture left behind.
    const LagImage plain = MakeImage(24, 20, 10, false, 3);
    ASSERT_TRUE(decoder.DecodeBytes(EncodeLag(plain), true, "", image, &mask));
    // maskDecoded tells whether the file supplied a mask, not whether the mask bitmap was written:
    // it is false here although the bitmap must be filled with 255.
    EXPECT_FALSE(decoder.Info().maskDecoded);
    ExpectPicture(plain, image, mask, true, "no mask plane");

    // The image bitmap is still 32-bit from the decodes before, so this picture also needs its
    // format changed to 8 bits.
    const LagImage palette = MakeImage(8, 20, 10, true, 4);
    ASSERT_TRUE(decoder.DecodeBytes(EncodeLag(palette), true, "", image, &mask));
    EXPECT_TRUE(decoder.Info().maskDecoded);
    ExpectPicture(palette, image, mask, true, "8-bit mask plane");
}

TEST(LadgDecode, PaletteFormatsWithoutPaletteGetTheDefault) {
    LagImage want = MakeImage(8, 16, 4, false);
    // An empty palette makes the encoder leave the palette out, which paletteFlag shows as 0
    // below.
    want.palette.clear();
    TLADGDecode decoder;
    TBitmap image(4, 4, pf8bit);
    // Gives the bitmap a palette that cannot pass for the default: if it were kept, entry 10 would
    // be red and not the grey 10, 10, 10.
    std::vector<TPaletteEntry> red(256, TPaletteEntry{255, 0, 0, 0});
    image.SetPalette(red);
    ASSERT_TRUE(decoder.DecodeBytes(EncodeLag(want), true, "", image, nullptr));
    EXPECT_EQ(decoder.Info().paletteFlag, 0);
    EXPECT_EQ(image.Palette()[10], (TPaletteEntry{10, 10, 10, 0}));
}

TEST(LadgDecode, ViRecordAndStripFlag) {
    LagOptions options;
    options.viRecord = true;
    options.segments = 3;
    // A negative value and one above 65,535 show that the positions are read as signed numbers
    // wider than 16 bits.
    options.viX = -5;
    options.viY = 70000;
    options.ownStrip = true;
    const std::vector<uint8_t> file = EncodeLag(MakeImage(24, 8, 8, false), options);
    test::TempFolder folder;
    folder.WriteFile("strip.lag", std::string(file.begin(), file.end()));
    TLADGDecode decoder;
    TBitmap image;
    ASSERT_TRUE(decoder.Decode(folder / "strip.lag", 0, 0, true, "", image, nullptr)) << decoder.LastError();
    const LadgInfo& info = decoder.Info();
    // Bit 0 stands for the "vi" record and bit 1 for the own strip, so both together give 3.
    EXPECT_EQ(info.flags, 3);
    EXPECT_EQ(info.vi.magic[0], 'v');
    EXPECT_EQ(info.vi.segments, 3);
    EXPECT_EQ(info.vi.x, -5);
    EXPECT_EQ(info.vi.y, 70000);
    EXPECT_TRUE(decoder.HasViRecord(folder / "strip.lag", 0));
    EXPECT_FALSE(decoder.HasViRecord(folder / "missing.lag", 0));
    // Three bytes into the file no header begins, so what is read there must not count as a
    // picture with a record.
    EXPECT_FALSE(decoder.HasViRecord(folder / "strip.lag", 3));
}

TEST(LadgDecode, PicturesInsideALargerFileAreBoundedByTheirEntry) {
    LagOptions unsized;
    // Without a data size in its header the second picture cannot tell where it ends, so the
    // caller has to pass its length to Decode.
    unsized.writeDataSize = false;
    const LagImage first = MakeImage(24, 30, 6, true, 11);
    const LagImage second = MakeImage(16, 12, 5, false, 12);
    const std::vector<uint8_t> a = EncodeLag(first);
    const std::vector<uint8_t> b = EncodeLag(second, unsized);
    std::string file = "prefix";
    file.append(a.begin(), a.end());
    file.append(b.begin(), b.end());
    file += "trailing bytes that are no block";
    test::TempFolder folder;
    folder.WriteFile("pack.bin", file);

    TLADGDecode decoder;
    TBitmap image, mask;
    // The size argument 0 leaves the end to the header's own data size, which the first picture
    // has. The bytes of the second picture right behind it must not be touched.
    ASSERT_TRUE(decoder.Decode(folder / "pack.bin", 6, 0, true, "", image, &mask)) << decoder.LastError();
    EXPECT_TRUE(decoder.Info().dataSizeKnown);
    // endOffset counts from the start of the file, not of the picture, so the prefix of 6 is part
    // of it.
    EXPECT_EQ(decoder.Info().endOffset, 6 + a.size());
    ExpectPicture(first, image, mask, true, "first");

    // Taken as a copy before the next decode, because Info() describes the latest one. It serves
    // as the offset of the second picture, which starts where the first one ended.
    const uint64_t at = decoder.Info().endOffset;
    ASSERT_TRUE(decoder.Decode(folder / "pack.bin", at, b.size(), true, "", image, &mask)) << decoder.LastError();
    EXPECT_FALSE(decoder.Info().dataSizeKnown);
    ExpectPicture(second, image, mask, true, "second");
    // The entry cut one byte short ends inside the last block.
    EXPECT_FALSE(decoder.Decode(folder / "pack.bin", at, b.size() - 1, true, "", image, &mask));
}

TEST(UnpackRowDeltas, RunsTakeTheirDataBytes) {
    struct Case { uint8_t kind; size_t values; size_t dataBytes; };
    const Case cases[] = {
        {0, 1, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 2},
        {1, 1, 1}, {1, 3, 2}, {1, 4, 2}, {1, 5, 3},
        {2, 1, 1}, {2, 3, 3}, {2, 4, 3}, {2, 5, 4},
        {3, 2, 2}, {3, 64, 64},
    };
    for (const Case& c : cases) {
        // The op byte has the kind in its top two bits and the count less one in the other six:
        // kind 2 with 5 values is 0x84. Its values take 2 * (kind + 1) bits each, here 30 bits, so
        // 4 bytes.
        std::vector<uint8_t> in{uint8_t((c.kind << 6) | (c.values - 1))};
        in.insert(in.end(), c.dataBytes, 0x11);
        // Acts as a probe for the run's length: if the run took one byte too many or too few, 0xC0
        // would not be read as the next op and 0x7E would not come out last.
        in.push_back(0xC0);  // one plain byte after the run
        in.push_back(0x7E);
        std::vector<uint8_t> out(c.values + 1);
        EXPECT_EQ(UnpackRowDeltas(in.data(), in.size(), out.data(), out.size()), c.values + 1)
            << "kind " << int(c.kind) << " values " << c.values;
        EXPECT_EQ(out.back(), 0x7E) << "kind " << int(c.kind) << " values " << c.values;
    }
}

TEST(UnpackRowDeltas, SignExtendsAndStops) {
    uint8_t out[8] = {};
    const uint8_t twoBit[] = {0x03, 0xE4};  // -1, -2, 1, 0
    ASSERT_EQ(UnpackRowDeltas(twoBit, 2, out, 8), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0xFF, 0xFE, 0x01, 0x00}));
    const uint8_t fourBit[] = {0x41, 0x8F};  // -8, -1
    ASSERT_EQ(UnpackRowDeltas(fourBit, 2, out, 8), 2u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 2), (std::vector<uint8_t>{0xF8, 0xFF}));
    // The three data bytes are cut every six bits across the byte borders: 011111, 100000, 111111,
    // 000000.
    const uint8_t sixBit[] = {0x83, 0x7E, 0x0F, 0xC0};  // 31, -32, -1, 0
    ASSERT_EQ(UnpackRowDeltas(sixBit, 4, out, 8), 4u);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{31, 0xE0, 0xFF, 0}));

    // An op byte with no data behind it spoils the whole row: the result is 0 although one value
    // had already been unpacked. Input that ends inside a run's data, as in endsInRun below, is no
    // such failure and returns the values read so far.
    const uint8_t lastIsOp[] = {0xC0, 0x05, 0xC0};
    EXPECT_EQ(UnpackRowDeltas(lastIsOp, 3, out, 8), 0u);
    // Five values are announced and four are allowed. The run is refused as a whole and not cut to
    // fit.
    const uint8_t pastCount[] = {0xC4, 1, 2, 3, 4, 5};
    EXPECT_EQ(UnpackRowDeltas(pastCount, 6, out, 4), 0u);
    const uint8_t endsInRun[] = {0xC7, 9, 8, 7};  // eight plain bytes announced, three present
    EXPECT_EQ(UnpackRowDeltas(endsInRun, 4, out, 8), 3u);
    // Once the count is reached the rest of the input is not looked at, so the run that follows
    // does no harm.
    const uint8_t stopsAtCount[] = {0xC1, 1, 2, 0xC0, 3};
    EXPECT_EQ(UnpackRowDeltas(stopsAtCount, 5, out, 2), 2u);
}

// The packed numbers read one value at a time, straight from their layout.
size_t ReferenceUnpack(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t valueCount) {
    size_t at = 0, count = 0;
    while (at < in.size() && count < valueCount) {
        const uint8_t op = in[at++];
        if (at == in.size()) return 0;
        const size_t n = size_t(op & 63) + 1;
        // Compared by subtraction, which cannot wrap since count stays below valueCount inside the
        // loop. The caller's buffer must have room for valueCount values, as writes to it are not
        // checked.
        if (n > valueCount - count) return 0;
        const unsigned bits = 2 * ((op >> 6) + 1);
        const size_t start = at * 8;
        for (size_t k = 0; k < n; ++k) {
            const size_t bit = start + k * bits;
            // A value counts when its last bit is present. With one of three data bytes left, a
            // six-bit run still gives one value, as the second needs bits 6 to 11.
            if ((bit + bits + 7) / 8 > in.size()) return count;  // the input ends inside the run
            unsigned value = 0;
            for (unsigned b = 0; b < bits; ++b) value = (value << 1) | ((in[(bit + b) / 8] >> (7 - (bit + b) % 8)) & 1);
            // Flipping the sign bit and subtracting it extends the sign: two-bit 3 becomes 3 ^ 2 =
            // 1, then 1 - 2 = -1, stored as 0xFF. Full bytes are taken as they are.
            out[count++] = bits == 8 ? uint8_t(value) : uint8_t(int(value ^ (1u << (bits - 1))) - int(1u << (bits - 1)));
        }
        // The next op starts on a whole byte: three six-bit values take 18 bits, so 3 bytes, and
        // the last 6 bits are skipped.
        at = (start + n * bits + 7) / 8;
    }
    return count;
}

// Runs are unpacked whole, in pieces that run past them, away from the ends of
// the input and of the values; near either end value by value. Both agree with
// the layout on streams of every run kind and length, cut anywhere.
TEST(UnpackRowDeltas, AgreesWithTheLayoutAtEveryEnd) {
    uint32_t s = 3;
    auto next = [&s] { s = s * 1103515245u + 12345u; return s >> 8; };
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> in;
        const size_t runs = 1 + next() % 30;
        for (size_t r = 0; r < runs; ++r) {
            const uint8_t op = uint8_t(next());
            in.push_back(op);
            const size_t n = size_t(op & 63) + 1;
            const size_t bytes = (n * 2 * ((op >> 6) + 1) + 7) / 8;
            for (size_t k = 0; k < bytes; ++k) in.push_back(uint8_t(next()));
        }
        // Cuts every third stream at a random place, from nothing left to nothing removed, so that
        // inputs end on op bytes and inside runs.
        if (round % 3 == 0) in.resize(next() % (in.size() + 1));
        // Room for the most a stream can give, 30 runs of 64 values.
        std::vector<uint8_t> all(64 * 30);
        const size_t total = ReferenceUnpack(in, all, all.size());
        // The limits are the exact number of values, one more, plenty more, five fewer, which
        // usually falls inside a run and makes it fail, and a random one.
        for (size_t valueCount : {total, total + 1, total + 40, total > 5 ? total - 5 : 0, size_t(next() % 2000)}) {
            // One byte more than the values allowed, as a guard: pieces written past the end of a
            // run may reach over later values but not over this byte.
            std::vector<uint8_t> want(valueCount + 1, 0xAA), got(valueCount + 1, 0xAA);
            const size_t wantCount = ReferenceUnpack(in, want, valueCount);
            const size_t gotCount = UnpackRowDeltas(in.data(), in.size(), got.data(), valueCount);
            ASSERT_EQ(gotCount, wantCount) << "round " << round << " values " << valueCount;
            // Compares the values reported and no more, since the bytes between them and the guard
            // may have been used while unpacking.
            ASSERT_TRUE(std::equal(got.begin(), got.begin() + long(gotCount), want.begin())) << "round " << round;
            ASSERT_EQ(got[valueCount], 0xAA) << "wrote past the values, round " << round;
        }
    }
}

TEST(RowRunningSum, MatchesTheByteByByteSum) {
    // Lengths on both sides of sixteen, two steps with a tail of one (33), and 0, where data() of
    // the empty vector may be null.
    for (size_t length : {0, 1, 15, 16, 17, 33, 100}) {
        std::vector<uint8_t> bytes(length);
        for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 37 + 11);
        std::vector<uint8_t> want = bytes;
        // The sum wraps at 256: the bytes 11, 48, 85, 122 become 11, 59, 144 and then 266 - 256 =
        // 10.
        for (size_t i = 1; i < length; ++i) want[i] = uint8_t(want[i] + want[i - 1]);
        RowRunningSum(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, want) << "length " << length;
    }
}

TEST(UnscrambleBlock, KeyPositionsFollowTheBlockNumber) {
    const std::string key = "ABCDEFGHIJKLMNOPQRST";  // 20 characters: the first 16 count
    const std::string_view used = LadgKey(key);
    ASSERT_EQ(used, "ABCDEFGHIJKLMNOP");
    // The explicit length of 5 carries the zero byte into the view; the key has to end there,
    // before "cd".
    EXPECT_EQ(LadgKey(std::string_view("ab\0cd", 5)), "ab");

    // A block of zeros turns into the very bytes it is XORed with, so the pattern can be read off
    // directly.
    std::vector<uint8_t> block(20, 0);
    UnscrambleBlock(block.data(), block.size(), used, 0);
    EXPECT_EQ(block[0], uint8_t(0 ^ 'A'));
    EXPECT_EQ(block[15], uint8_t(30 ^ 'P'));
    EXPECT_EQ(block[16], uint8_t(16 ^ 'A'));  // p wrapped to 0 at byte 16: (16 + 0)
    std::vector<uint8_t> b17(4, 0);
    UnscrambleBlock(b17.data(), b17.size(), used, 17);  // starts at key position 1
    EXPECT_EQ(b17[0], uint8_t(1 ^ 'B'));
    EXPECT_EQ(b17[1], uint8_t(3 ^ 'C'));
    // The same block number must be given again, because it sets the key position at which the XOR
    // starts.
    UnscrambleBlock(b17.data(), b17.size(), used, 17);
    EXPECT_EQ(b17, std::vector<uint8_t>(4, 0)) << "its own inverse";
}

// A stored block of exactly these bytes.
void AppendStoredBlock(std::vector<uint8_t>& file, const std::vector<uint8_t>& bytes, uint32_t declared) {
    uint8_t word[4];
    // The declared word is written as given and is not derived from the bytes, so a caller can set
    // the deflated bit on data that is not deflated.
    WriteBE32(word, declared);
    file.insert(file.end(), word, word + 4);
    file.insert(file.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> WithRows(const std::function<void(LagLayout&)>& edit, LagBlocks blocks = LagBlocks::Stored) {
    LagOptions options;
    options.blocks = blocks;
    options.rows = LagRows::Raw;
    LagLayout layout = LayOutLag(MakeImage(24, 40, 3, true), options);
    // The edit comes between layout and assembly, so the blocks are built from the changed stream
    // and the damage sits in the row itself.
    edit(layout);
    return AssembleLag(layout, options);
}

TEST(LadgDecode, CorruptPicturesFailCleanly) {
    const std::vector<uint8_t> good = EncodeLag(MakeImage(24, 40, 10, true));
    const std::vector<uint8_t> stored = [] {
        LagOptions o;
        o.blocks = LagBlocks::Stored;
        return EncodeLag(MakeImage(24, 40, 10, true), o);
    }();
    // Takes the bytes by value, so the good picture stays whole for the other cases. The patch
    // must lie within the vector, as the copy is not bounded.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes.begin() + at);
        return bytes;
    };
    auto be16 = [&](const std::vector<uint8_t>& base, size_t at, uint16_t v) {
        return patched(base, at, {uint8_t(v >> 8), uint8_t(v)});
    };
    auto be32 = [&](const std::vector<uint8_t>& base, size_t at, uint32_t v) {
        return patched(base, at, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    };
    const size_t firstBlock = kLadgHeaderSize;

    struct Case { const char* name; std::vector<uint8_t> bytes; std::string key; };
    // Offsets used by the patches: width 4, height 6, row bytes 8, depth and its flag bits 10,
    // more flags 11, data size 16, last block size 20, extension size 28. In byte 10 the bit 0x20
    // means a mask, so 0x27 is depth 7 with a mask and 0x28 is depth 8 with one.
    std::vector<Case> cases = {
        {"empty", {}, ""},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20), ""},
        {"no LA", patched(good, 2, {'L', 'B'}), ""},
        {"version 0", be16(good, 0, 0), ""},
        {"version 273", be16(good, 0, 273), ""},
        {"depth 7", patched(good, 10, {0x27}), ""},
        {"width 0", be16(good, 4, 0), ""},
        {"height 0", be16(good, 6, 0), ""},
        {"width above the cap", be16(good, 4, 9000), ""},
        {"area above the cap", be16(be16(good, 4, 8192), 6, 8192), ""},
        {"row bytes below the row's values", be16(good, 8, 70), ""},
        {"row bytes below an 8-bit width", be16(patched(good, 10, {0x28}), 8, 10), ""},
        {"vi flag without its extension", patched(good, 11, {0x02}), ""},
        {"extension past the picture", be32(good, 28, 0x7FFFFFF0), ""},
        {"last block larger than a block", be32(good, 20, 65537), ""},
        {"last block inflates past its size", be32(good, 20, 100), ""},
        {"data size smaller than the header", be32(good, 16, 5), ""},
        {"data size cuts the last block", be32(good, 16, uint32_t(good.size() - 1)), ""},
        {"more rows than the stream holds", be16(good, 6, 11), ""},
        {"deflated block corrupt", patched(good, firstBlock + 10, {0xFF, 0xFF, 0xFF, 0xFF}), ""},
        {"scrambled without a key", patched(good, 11, {0x01}), ""},
        {"stored block past the file", be32(stored, firstBlock, 60000), ""},
        {"palette cut short", [&] {
             // 0xB8 is 0x80 for a palette, 0x20 for a mask and 24 for the depth. With 500 bytes
             // left after the header the 768 palette bytes do not fit; the data size is set to 0
             // so that the end of the bytes is the limit that counts.
             std::vector<uint8_t> f = patched(good, 10, {0xB8});
             f.resize(kLadgHeaderSize + 500);
             return be32(f, 16, 0);
         }(), ""},
        {"stored block above 65,536", [] {
             std::vector<uint8_t> f = WithRows([](LagLayout&) {});
             // Keeps a valid header and drops the blocks, so the oversized block put behind it is
             // the first thing read after the header.
             f.resize(kLadgHeaderSize);
             AppendStoredBlock(f, std::vector<uint8_t>(65537, 0), 65537);
             WriteBE32(f.data() + 16, 0);
             return f;
         }(), ""},
        {"deflated block above 65,596", [] {
             std::vector<uint8_t> f = WithRows([](LagLayout&) {});
             f.resize(kLadgHeaderSize);
             AppendStoredBlock(f, std::vector<uint8_t>(65597, 0), 65597 | kLadgDeflatedBit);
             WriteBE32(f.data() + 16, 0);
             return f;
         }(), ""},
        {"row longer than its buffer", WithRows([](LagLayout& l) {
             l.stream.clear();
             // A row may be stored in up to twice the row bytes; this one is a single byte above
             // that.
             AppendLagRow(l.stream, 0, std::vector<uint8_t>(2 * l.header.rowBytes + 1, 1));
         }), ""},
        {"packed row ending on an op byte", WithRows([](LagLayout& l) {
             l.stream.clear();
             AppendLagRow(l.stream, kLadgRowPacked, std::vector<uint8_t>{0xC1, 1, 2, 0xC0});
         }), ""},
        {"packed run past the row's values", WithRows([](LagLayout& l) {
             l.stream.clear();
             std::vector<uint8_t> row;
             // Three runs of 64 plain bytes announce 192 values, while the row has 4 * 40 = 160.
             // Two runs fit with 128 values and the third must be refused.
             for (int i = 0; i < 3; ++i) {
                 row.push_back(0xFF);
                 row.insert(row.end(), 64, 9);
             }
             AppendLagRow(l.stream, kLadgRowPacked, row);
         }), ""},
        {"LZSS row past its buffer", WithRows([](LagLayout& l) {
             l.stream.clear();
             // Equal bytes compress well, so the stored row is short and the overrun appears only
             // while the LZSS data is unpacked.
             std::vector<uint8_t> big(2 * l.header.rowBytes + 50, 3);
             AppendLagRow(l.stream, kLadgRowLzss, LzssCompress(big));
         }), ""},
    };
    TLADGDecode decoder;
    for (const Case& c : cases) {
        TBitmap image, mask;
        EXPECT_FALSE(decoder.DecodeBytes(c.bytes, true, c.key, image, &mask)) << c.name;
        // DecodeBytes has no file name to report, so its messages carry "(memory)" in that place.
        EXPECT_NE(decoder.LastError().find("(memory)"), std::string::npos) << c.name << ": " << decoder.LastError();
    }
    TBitmap image, mask;
    // The decoder that has just failed on each case must still read a good picture, and the
    // success must clear the last message.
    EXPECT_TRUE(decoder.DecodeBytes(good, true, "", image, &mask)) << decoder.LastError();
    EXPECT_TRUE(decoder.LastError().empty());
}

TEST(LadgDecode, RowsWiderThanTheScanlineAreCutToIt) {
    // An 8-bit picture 16 pixels wide whose header claims 40 colour bytes a
    // row: the scanline takes its own 16 bytes, nothing past them.
    LagOptions options;
    options.rows = LagRows::Raw;
    LagLayout layout = LayOutLag(MakeImage(8, 16, 2, false), options);
    // Changed before the assembly so that the header claims 40. The rows written below are 40
    // bytes long as well, so header and stream agree and the width alone is smaller.
    layout.header.rowBytes = 40;
    layout.stream.clear();
    for (uint8_t y = 0; y < 2; ++y) {
        std::vector<uint8_t> row(40);
        for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i + 10 * y);
        AppendLagRow(layout.stream, 0, row);
    }
    TLADGDecode decoder;
    TBitmap image;
    ASSERT_TRUE(decoder.DecodeBytes(AssembleLag(layout, options), true, "", image, nullptr)) << decoder.LastError();
    EXPECT_EQ(image.RowBytes(), 16u);
    // Row 1 holds i + 10, so the last byte that fits, number 15, is 25.
    EXPECT_EQ(image.ScanLine(1)[15], 25);
}

TEST(LadgDecode, FailuresNameThePicture) {
    test::TempFolder folder;
    const std::vector<uint8_t> good = EncodeLag(MakeImage(24, 8, 8, false));
    // Forty bytes leave the 32-byte header whole and 8 bytes after it, so the failure comes from
    // the blocks and not from the header.
    folder.WriteFile("ev01.lag", std::string(good.begin(), good.begin() + 40));
    TLADGDecode decoder;
    TBitmap image;
    EXPECT_FALSE(decoder.Decode(folder / "ev01.lag", 0, 0, true, "", image, nullptr));
    EXPECT_NE(decoder.LastError().find("ev01.lag"), std::string::npos) << decoder.LastError();
    EXPECT_FALSE(decoder.Decode(folder / "absent.lag", 0, 0, true, "", image, nullptr));
    EXPECT_NE(decoder.LastError().find("absent.lag"), std::string::npos) << decoder.LastError();
    // The file has 40 bytes, so offset 41 lies beyond its end and must fail.
    EXPECT_FALSE(decoder.Decode(folder / "ev01.lag", 41, 0, true, "", image, nullptr));
}

}  // namespace
}  // namespace qen
