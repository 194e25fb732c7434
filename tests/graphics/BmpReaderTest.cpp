/*
 * Checks ReadBmp and ReadBmpFile against BMP files built by the tests. MakePattern fills a bitmap,
 * WriteBmp turns it into file bytes in the wanted layout, and ExpectSame compares what the reader
 * returns with the bitmap it started from. Run-length data, unusual bit masks and damaged headers
 * are made by patching or cutting the written bytes before they are read. Those tests spell out
 * the expected pixels, or expect a refusal with a message.
 */
#include "graphics/BmpReader.h"

#include "data/Endian.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qen {
namespace {

// A bitmap whose every byte differs from its neighbours, with a palette that
// is not the default.
std::unique_ptr<TBitmap> MakePattern(TPixelFormat format, int32_t width, int32_t height) {
    auto owned = std::make_unique<TBitmap>(width, height, format);
    TBitmap& b = *owned;
    // Bytes of a row that hold pixels, rounded up, without the padding: 13 pixels of 4 bits are 52
    // bits, so 7 bytes. The last of these is half used, and the mask further down is then 0xFF <<
    // 4, which keeps its one pixel.
    const size_t used = (size_t(width) * BitsPerPixel(format) + 7) / 8;
    // Values step by 13 along a row and by 7 from row to row, modulo 256, so shifted columns or
    // rows in flipped order show up in the comparison.
    for (int32_t y = 0; y < height; ++y)
        for (size_t i = 0; i < used; ++i) b.ScanLine(y)[i] = uint8_t(i * 13 + y * 7 + 1);
    // Clear the bits past the last pixel, which a file's padding does not keep.
    if (BitsPerPixel(format) < 8 && width * BitsPerPixel(format) % 8)
        for (int32_t y = 0; y < height; ++y)
            b.ScanLine(y)[used - 1] &= uint8_t(0xFF << (8 - width * BitsPerPixel(format) % 8));
    if (PaletteSizeFor(format)) {
        std::vector<TPaletteEntry> p(size_t(PaletteSizeFor(format)));
        // The products wrap at 256: entry 100 is {44, 155, 244, 0}. The fourth byte stays 0
        // because the tests compare whole entries.
        for (size_t i = 0; i < p.size(); ++i) p[i] = TPaletteEntry{uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 5), 0};
        b.SetPalette(p);
    }
    return owned;
}

// The ASSERT macros need a void function and leave only this one, so a caller goes on after a
// mismatch found here. Palettes are not compared; a test that cares about them does so itself.
void ExpectSame(const TBitmap& want, const TBitmap& got, const std::string& label) {
    ASSERT_EQ(got.PixelFormat(), want.PixelFormat()) << label;
    ASSERT_EQ(got.Width(), want.Width()) << label;
    ASSERT_EQ(got.Height(), want.Height()) << label;
    // Only bytes with pixels are compared, since the contents of the row padding are not part of
    // the picture.
    const size_t used = (size_t(want.Width()) * BitsPerPixel(want.PixelFormat()) + 7) / 8;
    for (int32_t y = 0; y < want.Height(); ++y)
        ASSERT_EQ(0, std::memcmp(want.ScanLine(y), got.ScanLine(y), used)) << label << " row " << y;
}

TEST(BmpReader, RoundTripsEveryDepthAndLayout) {
    // The options are, in order, the header size in bytes, whether rows are stored top-down,
    // whether bit fields are used, and the number of palette colours to write, where 0 leaves the
    // palette at its normal size.
    struct Case { TPixelFormat format; BmpWriteOptions options; const char* name; };
    const Case cases[] = {
        {pf1bit, {}, "1-bit"},
        {pf1bit, {12, false, false, 0}, "1-bit core"},
        {pf4bit, {}, "4-bit"},
        {pf4bit, {40, true, false, 0}, "4-bit top-down"},
        {pf8bit, {}, "8-bit"},
        {pf8bit, {12, false, false, 0}, "8-bit core"},
        {pf8bit, {124, true, false, 0}, "8-bit v5 top-down"},
        {pf15bit, {}, "16-bit 5-5-5"},
        {pf15bit, {40, false, true, 0}, "16-bit 5-5-5 bit fields"},
        {pf16bit, {}, "16-bit 5-6-5"},
        {pf16bit, {108, true, true, 0}, "16-bit 5-6-5 v4 top-down"},
        {pf24bit, {}, "24-bit"},
        {pf24bit, {12, false, false, 0}, "24-bit core"},
        {pf24bit, {56, true, false, 0}, "24-bit v3 top-down"},
        {pf32bit, {}, "32-bit"},
        {pf32bit, {52, false, true, 0}, "32-bit bit fields in the header"},
    };
    for (const Case& c : cases) {
        // Rows are padded to 4 bytes. Width 13 leaves a part-filled byte at 1 and 4 bits and needs
        // padding at 8 and 24 bits (13 and 39 bytes), while 32 pixels fill whole groups of 4 bytes
        // at every depth.
        for (int32_t width : {1, 13, 32}) {
            const std::unique_ptr<TBitmap> wantOwned = MakePattern(c.format, width, 5);
            const TBitmap& want = *wantOwned;
            const std::vector<uint8_t> file = WriteBmp(want, c.options);
            // Starts with another size than any case and an 8-bit format, so the reader has to
            // replace both.
            TBitmap got(3, 3, pf8bit);
            std::string error;
            const std::string label = std::string(c.name) + " width " + std::to_string(width);
            ASSERT_TRUE(ReadBmp(file, got, &error)) << label << ": " << error;
            ExpectSame(want, got, label);
            for (size_t i = 0; i < want.Palette().size(); ++i)
                ASSERT_EQ(got.Palette()[i], want.Palette()[i]) << label << " entry " << i;
        }
    }
}

TEST(BmpReader, ShortPalettesLeaveTheRestBlack) {
    const std::unique_ptr<TBitmap> wantOwned = MakePattern(pf8bit, 4, 2);
            const TBitmap& want = *wantOwned;
    // Only 20 of the 256 colours go into the file. Pixels may still name later entries: the first
    // row holds 1, 14, 27 and 40, and ExpectSame wants all four unchanged.
    const std::vector<uint8_t> file = WriteBmp(want, {40, false, false, 20});
    TBitmap got;
    ASSERT_TRUE(ReadBmp(file, got));
    EXPECT_EQ(got.Palette()[19], want.Palette()[19]);
    // The pattern's own entry 20 is {60, 235, 100, 0}, so black here can't have come from the
    // source palette.
    EXPECT_EQ(got.Palette()[20], (TPaletteEntry{0, 0, 0, 0}));
    ExpectSame(want, got, "short palette");
}

TEST(BmpReader, OtherBitFieldLayoutsBecome32Bit) {
    // 32-bit 10-10-10 and 16-bit 4-4-4-4 with alpha, one pixel each.
    TBitmap wide(1, 1, pf32bit);
    // A 56-byte header after the 14-byte file header ends at byte 70, so the red, green, blue and
    // alpha masks lie inside it at 54, 58, 62 and 66.
    std::vector<uint8_t> file = WriteBmp(wide, {56, false, true, 0});
    WriteLE32(&file[54], 0x3FF00000);
    WriteLE32(&file[58], 0x000FFC00);
    WriteLE32(&file[62], 0x000003FF);
    WriteLE32(&file[66], 0);
    // The pixel's place is read from the file itself, as it depends on the header size. The 10-bit
    // values must scale to 8 bits: 1023 gives 255, 512 gives 128 and 1 gives 0.
    WriteLE32(&file[ReadLE32(&file[kBmpOffBitsAt])], (0x3FFu << 20) | (0x200u << 10) | 0x001u);
    TBitmap got;
    std::string error;
    ASSERT_TRUE(ReadBmp(file, got, &error)) << error;
    ASSERT_EQ(got.PixelFormat(), pf32bit);
    EXPECT_EQ(got.ScanLine(0)[2], 255);  // red
    EXPECT_EQ(got.ScanLine(0)[1], 128);  // green
    EXPECT_EQ(got.ScanLine(0)[0], 0);    // blue

    TBitmap small(1, 1, pf15bit);
    file = WriteBmp(small, {56, false, true, 0});
    WriteLE32(&file[54], 0x0F00);
    WriteLE32(&file[58], 0x00F0);
    WriteLE32(&file[62], 0x000F);
    WriteLE32(&file[66], 0xF000);
    // Alpha 8, red F, green 3 and blue A. Four bits widen by repeating the digit, so 3 becomes
    // 0x33; a plain shift would give 0x30 and full red would miss 255.
    WriteLE16(&file[ReadLE32(&file[kBmpOffBitsAt])], 0x8F3A);
    ASSERT_TRUE(ReadBmp(file, got, &error)) << error;
    ASSERT_EQ(got.PixelFormat(), pf32bit);
    EXPECT_EQ(got.ScanLine(0)[2], 0xFF);  // red 0xF
    EXPECT_EQ(got.ScanLine(0)[1], 0x33);  // green 0x3
    EXPECT_EQ(got.ScanLine(0)[0], 0xAA);  // blue 0xA
    EXPECT_EQ(got.ScanLine(0)[3], 0x88);  // alpha 0x8
}

// A 4 x 2 palette bitmap file with the given run-length pixel data.
std::vector<uint8_t> RunLengthFile(TPixelFormat format, std::vector<uint8_t> data) {
    // Takes valid headers from WriteBmp, drops the plain pixels behind them and appends the given
    // bytes unchecked, so broken data can be passed too. Compression 1 is run-length for 8 bits, 2
    // for 4 bits.
    std::vector<uint8_t> file = WriteBmp(TBitmap(4, 2, format));
    file.resize(ReadLE32(&file[kBmpOffBitsAt]));
    WriteLE32(&file[kBmpCompressionAt], format == pf8bit ? 1 : 2);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST(BmpReader, UnpacksRunLengthPictures) {
    TBitmap got;
    std::string error;
    // Bottom row: a run of three 5s and one 7; top row: three indices as they
    // are (padded), then the end of the bitmap.
    ASSERT_TRUE(ReadBmp(RunLengthFile(pf8bit, {3, 5, 1, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}), got, &error)) << error;
    ASSERT_EQ(got.PixelFormat(), pf8bit);
    EXPECT_EQ(std::vector<uint8_t>(got.ScanLine(1), got.ScanLine(1) + 4), (std::vector<uint8_t>{5, 5, 5, 7}));
    // The file starts with the bottom row, so its second row lands in ScanLine(0). The fourth
    // pixel is not covered by any run and reads as 0.
    EXPECT_EQ(std::vector<uint8_t>(got.ScanLine(0), got.ScanLine(0) + 4), (std::vector<uint8_t>{1, 2, 3, 0}));

    // 4-bit: a run of nine alternating 1s and 2s cut at the width, the end of
    // the line, a move of one pixel right, three nibbles as they are.
    ASSERT_TRUE(ReadBmp(RunLengthFile(pf4bit, {9, 0x12, 0, 0, 0, 2, 1, 0, 0, 3, 0x34, 0x50, 0, 1}), got, &error))
        << error;
    ASSERT_EQ(got.PixelFormat(), pf4bit);
    // Nine pixels were asked for in a row of four: 1, 2, 1, 2 are kept and the other five must not
    // spill into the next row.
    EXPECT_EQ(got.ScanLine(1)[0], 0x12);
    EXPECT_EQ(got.ScanLine(1)[1], 0x12);
    // The move skips column 0, which stays 0, so 3, 4 and 5 fill columns 1 to 3. The low half of
    // 0x50 is filler.
    EXPECT_EQ(got.ScanLine(0)[0], 0x03);
    EXPECT_EQ(got.ScanLine(0)[1], 0x45);

    // Moves far past the picture end it.
    EXPECT_TRUE(ReadBmp(RunLengthFile(pf8bit, {0, 2, 255, 255, 200, 1}), got, &error)) << error;
}

TEST(BmpReader, CorruptFilesFailCleanly) {
    const std::vector<uint8_t> good8 = WriteBmp(*MakePattern(pf8bit, 10, 4));
    const std::vector<uint8_t> good24 = WriteBmp(*MakePattern(pf24bit, 10, 4));
    const std::vector<uint8_t> good32 = WriteBmp(*MakePattern(pf32bit, 3, 2), {40, false, true, 0});
    const std::vector<uint8_t> core = WriteBmp(*MakePattern(pf8bit, 10, 4), {12, false, false, 0});
    // These helpers take the bytes by value and return the changed copy, so the good files stay
    // intact for the next case.
    auto le16 = [](std::vector<uint8_t> b, size_t at, uint16_t v) { WriteLE16(&b[at], v); return b; };
    auto le32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) { WriteLE32(&b[at], v); return b; };
    auto cut = [](std::vector<uint8_t> b, size_t size) { b.resize(size); return b; };

    struct Case { const char* name; std::vector<uint8_t> bytes; };
    // Each entry breaks one thing in a file that is otherwise readable. Writing 0x4142 in
    // little-endian order gives "BA", so the second letter must be checked as well. Cutting at 54
    // + 100 leaves 25 of 256 palette entries. One more pixel of width takes a 24-bit row from 32
    // to 36 bytes, which the data can't supply.
    const Case cases[] = {
        {"empty", {}},
        {"no BM", le16(good8, 0, 0x4142)},
        {"unknown header size", le32(good8, kBmpHeaderSizeAt, 41)},
        {"header cut short", cut(good8, 40)},
        {"core header cut short", cut(core, 20)},
        {"two planes", le16(good8, kBmpPlanesAt, 2)},
        {"depth 7", le16(good8, kBmpBitsAt, 7)},
        {"16-bit in a core header", le16(core, 24, 16)},
        {"run-length 8 on a 24-bit picture", le32(good24, kBmpCompressionAt, 1)},
        {"run-length 4 on an 8-bit picture", le32(good8, kBmpCompressionAt, 2)},
        {"run-length top-down", le32(RunLengthFile(pf8bit, {0, 1}), kBmpHeightAt, uint32_t(-2))},
        {"run-length without its end mark", RunLengthFile(pf8bit, {3, 5, 0, 0, 2, 6})},
        {"run-length absolute run cut short", RunLengthFile(pf8bit, {0, 4, 1, 2})},
        {"unknown compression", le32(good8, kBmpCompressionAt, 4)},
        {"bit fields on 24-bit", le32(good24, kBmpCompressionAt, 3)},
        {"overlapping bit fields", le32(good32, 58, 0x00FFFF00)},
        {"gapped bit field", le32(good32, 54, 0x00F0F000)},
        {"empty bit field", le32(good32, 62, 0)},
        {"bit fields cut short", cut(good32, 60)},
        {"width 0", le32(good8, kBmpWidthAt, 0)},
        {"negative width", le32(good8, kBmpWidthAt, uint32_t(-10))},
        {"height 0", le32(good8, kBmpHeightAt, 0)},
        {"height of the most negative number", le32(good8, kBmpHeightAt, 0x80000000u)},
        {"width above the cap", le32(good8, kBmpWidthAt, 9000)},
        {"area above the cap", le32(le32(good8, kBmpWidthAt, 8192), kBmpHeightAt, 8192)},
        {"palette larger than the depth", le32(good8, kBmpColoursUsedAt, 257)},
        {"palette cut short", cut(good8, 54 + 100)},
        {"pixels past the file", le32(good8, kBmpOffBitsAt, uint32_t(good8.size() + 1))},
        {"pixels inside the headers", le32(good8, kBmpOffBitsAt, 60)},
        {"pixel data one byte short", cut(good8, good8.size() - 1)},
        {"more rows than the data", le32(good24, kBmpHeightAt, 5)},
        {"a wider picture than the data", le32(good24, kBmpWidthAt, 11)},
    };
    for (const Case& c : cases) {
        TBitmap got;
        // A fresh string for each case, so a message left by an earlier one can't satisfy the
        // check below.
        std::string error;
        EXPECT_FALSE(ReadBmp(c.bytes, got, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(BmpReader, ReadsFilesAtAnOffsetAndNamesThemInErrors) {
    const std::unique_ptr<TBitmap> wantOwned = MakePattern(pf24bit, 7, 3);
            const TBitmap& want = *wantOwned;
    const std::vector<uint8_t> file = WriteBmp(want);
    test::TempFolder folder;
    // With four bytes in front, the pixel offset stored in the header is right only when counted
    // from the start of the bitmap, not of the file.
    folder.WriteFile("bg01.bmp", "junk" + std::string(file.begin(), file.end()));
    TBitmap got;
    std::string error;
    ASSERT_TRUE(ReadBmpFile(folder / "bg01.bmp", 4, got, &error)) << error;
    ExpectSame(want, got, "at offset 4");
    // At offset 0 the data starts with "junk" instead of the BM mark.
    EXPECT_FALSE(ReadBmpFile(folder / "bg01.bmp", 0, got, &error));
    EXPECT_NE(error.find("bg01.bmp"), std::string::npos) << error;
    EXPECT_FALSE(ReadBmpFile(folder / "bg01.bmp", 1 << 20, got, &error));
    EXPECT_FALSE(ReadBmpFile(folder / "absent.bmp", 0, got, &error));
    // The earlier failures named bg01.bmp, so this name must come from the last call.
    EXPECT_NE(error.find("absent.bmp"), std::string::npos) << error;
}

}  // namespace
}  // namespace qen
