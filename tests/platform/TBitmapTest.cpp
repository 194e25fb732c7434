/*
 * Checks a bitmap with a canvas: its row storage, resizing, palettes and format conversion, and
 * the canvas operations that fill, copy and set pixels. The canvas brush ties these together,
 * since it colours new pixels as well as filled rectangles. Many tests therefore blacken a bitmap
 * first, to tell written pixels from untouched ones. Results are read from the raw rows through
 * ScanLine, so the stored bits are compared and not only the colours they stand for.
 */
#include "platform/TBitmap.h"

#include "platform/PixelCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace qen {
namespace {

// Copies the four bytes out, since a row is a byte pointer that should not be read through a
// uint32_t pointer. On a little-endian machine blue is the lowest byte of the value.
uint32_t Pixel32(const TBitmap& b, int x, int y) {
    uint32_t v;
    std::memcpy(&v, b.ScanLine(y) + 4 * x, 4);
    return v;
}

void SetPixel32(TBitmap& b, int x, int y, uint32_t v) { std::memcpy(b.ScanLine(y) + 4 * x, &v, 4); }

// Bitmaps start white, so tests that look for changed pixels need a black ground. The brush is put
// back because later fills and resizes take their colour from it.
void FillBlack(TBitmap& b) {
    const TBrush saved = b.Canvas()->Brush;
    b.Canvas()->Brush.Color = clBlack;
    b.Canvas()->FillRect(Rect(0, 0, b.Width(), b.Height()));
    b.Canvas()->Brush = saved;
}

TEST(TBitmap, NewPixelsTakeTheBrushColour) {
    TBitmap b(2, 1, pf32bit);
    EXPECT_EQ(Pixel32(b, 1, 0), 0x00FFFFFFu);  // the brush starts white
    TBitmap m(3, 1, pf1bit);
    // The leftmost pixel is the highest bit, so three pixels occupy the mask 0xE0. The padding
    // bits are left out of the check.
    EXPECT_EQ(m.ScanLine(0)[0] & 0xE0, 0xE0);
}

TEST(TBitmap, RowsArePaddedToFourBytes) {
    struct Case {
        TPixelFormat format;
        int width;
        size_t rowBytes;
    };
    // The bits of a row are rounded up to whole bytes and then to a multiple of four. 33 one-bit
    // pixels need 5 bytes and take 8, and 33 pixels of 24 bits need 99 and take 100. Width 0 has
    // rows of no bytes while the height stays 2.
    const Case cases[] = {
        {pf1bit, 33, 8},  {pf1bit, 32, 4},   {pf4bit, 9, 8},    {pf8bit, 33, 36},
        {pf15bit, 3, 8},  {pf16bit, 2, 4},   {pf24bit, 33, 100}, {pf32bit, 5, 20},
        {pf8bit, 0, 0},
    };
    for (const Case& c : cases) {
        TBitmap b(c.width, 2, c.format);
        EXPECT_EQ(b.RowBytes(), c.rowBytes) << "format " << int(c.format) << " width " << c.width;
        EXPECT_EQ(b.Width(), c.width);
        EXPECT_EQ(b.Height(), 2);
        EXPECT_EQ(b.PixelFormat(), c.format);
    }
}

TEST(TBitmap, ScanLineCountsFromTheTopAndRefusesOtherRows) {
    TBitmap b(3, 4, pf8bit);
    // Rows lie in memory from the top down, so a row's address grows with its number.
    EXPECT_EQ(b.ScanLine(1), b.ScanLine(0) + b.RowBytes());
    EXPECT_EQ(b.ScanLine(3), b.ScanLine(0) + 3 * b.RowBytes());
    EXPECT_THROW(b.ScanLine(4), EInvalidGraphicOperation);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
}

TEST(TBitmap, RefusesSizesBeyondTheLimitAndCountsNegativeSizesAsZero) {
    TBitmap b;
    EXPECT_TRUE(b.Empty());
    EXPECT_THROW(b.SetSize(65535, 65535), EInvalidGraphicOperation);
    b.SetSize(-5, 7);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Empty());
}

TEST(TBitmap, ResizeKeepsTheTopLeftAndFillsNewPixelsWithTheBrush) {
    TBitmap b(2, 2, pf32bit);
    // The old pixels are made black so that they differ from the brush colour given to the new
    // ones.
    FillBlack(b);
    SetPixel32(b, 0, 0, 0x11223344);
    SetPixel32(b, 1, 1, 0x55667788);
    b.Canvas()->Brush.Color = RGB(1, 2, 3);
    b.SetSize(3, 3);
    EXPECT_EQ(Pixel32(b, 0, 0), 0x11223344u);
    EXPECT_EQ(Pixel32(b, 1, 1), 0x55667788u);
    EXPECT_EQ(Pixel32(b, 2, 0), 0x00010203u);  // blue 3, green 2, red 1, fourth byte 0
    EXPECT_EQ(Pixel32(b, 0, 2), 0x00010203u);
    b.SetSize(1, 1);
    EXPECT_EQ(Pixel32(b, 0, 0), 0x11223344u);

    TBitmap m(13, 1, pf1bit);
    // Both bytes are cleared, including the three padding bits that become pixels 13 to 15. The
    // 0x07 below can then only come from the brush.
    m.ScanLine(0)[0] = 0x00;
    m.ScanLine(0)[1] = 0x00;
    m.SetWidth(16);  // brush white: the three new pixels become 1
    EXPECT_EQ(m.ScanLine(0)[0], 0x00);
    EXPECT_EQ(m.ScanLine(0)[1], 0x07);
}

TEST(TBitmap, ResizeToAndFromNoWidthKeepsTheHeight) {
    // Found by the splash and script fuzz targets: a logo mask and a display
    // area of width 0 with rows, which has no row storage to copy into.
    TBitmap b(4, 3, pf8bit);
    b.SetSize(0, 3);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 3);
    b.Canvas()->Brush.Color = clWhite;
    // There are no old columns to keep, so every pixel of the widened rows comes from the white
    // brush, the last row included.
    b.SetSize(2, 3);
    EXPECT_EQ(b.ScanLine(2)[1], 255) << "new pixels take the brush";
}

TEST(TBitmap, DefaultPalettes) {
    TBitmap mono(1, 1, pf1bit);
    ASSERT_EQ(mono.Palette().size(), 2u);
    EXPECT_EQ(mono.Palette()[0], (TPaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(mono.Palette()[1], (TPaletteEntry{255, 255, 255, 0}));
    TBitmap grey(1, 1, pf8bit);
    ASSERT_EQ(grey.Palette().size(), 256u);
    // The default 8-bit palette is a grey ramp in which entry n has the value n in all three
    // colours.
    EXPECT_EQ(grey.Palette()[77], (TPaletteEntry{77, 77, 77, 0}));
    EXPECT_TRUE(TBitmap(1, 1, pf24bit).Palette().empty());
}

// Each rule of the conversions, through a format change of a one-pixel picture.
TEST(TBitmap, FormatChangeConvertsEachPixel) {
    struct Case {
        const char* what;
        TPixelFormat from;
        uint32_t raw;  // stored value in the source format
        TPixelFormat to;
        uint32_t want;  // stored value in the new format
    };
    // Only exact white becomes 1 in a one-bit bitmap, and the fourth byte is ignored. Five bits
    // widen by repeating their top bits: 16 is 10000 and becomes 10000100, or 0x84, and 30 becomes
    // 0xF7. Grey is the rounded mean of the colours: 10, 20 and 30 give 20. Four-bit greys are
    // multiplied by 17, so 5 becomes 85.
    const Case cases[] = {
        {"exact white -> 1", pf32bit, 0x00FFFFFF, pf1bit, 1},
        {"white with alpha -> 1", pf32bit, 0x7FFFFFFF, pf1bit, 1},
        {"near white -> 0", pf32bit, 0x00FFFFFE, pf1bit, 0},
        {"grey -> 0", pf24bit, 0x808080, pf1bit, 0},
        {"16-bit white widens to exact white", pf16bit, 0xFFFF, pf1bit, 1},
        {"15-bit white widens to exact white", pf15bit, 0x7FFF, pf1bit, 1},
        {"grey mean rounds down at 1/3", pf32bit, 0x00000001, pf8bit, 0},
        {"grey mean rounds up at 2/3", pf32bit, 0x00000101, pf8bit, 1},
        {"grey of a colour", pf24bit, 0x0A141E, pf8bit, 20},
        {"24 -> 32 fourth byte 0", pf24bit, 0x123456, pf32bit, 0x00123456},
        {"32 -> 24 drops the fourth byte", pf32bit, 0xAB123456, pf24bit, 0x123456},
        {"5 bits widen by repeating", pf15bit, (16u << 10) | (1u << 5) | 30u, pf24bit, 0x8408F7},
        {"6 bits widen by repeating", pf16bit, (31u << 11) | (32u << 5) | 0u, pf24bit, 0xFF8200},
        {"24 -> 16 keeps the top bits", pf24bit, 0xFF8207, pf16bit, (31u << 11) | (32u << 5) | 0u},
        {"24 -> 15 keeps the top bits", pf24bit, 0x08FF10, pf15bit, (1u << 10) | (31u << 5) | 2u},
        {"1 -> 8 grey: 0 black", pf1bit, 0, pf8bit, 0},
        {"1 -> 8 grey: 1 white", pf1bit, 1, pf8bit, 255},
        {"8 grey -> 32", pf8bit, 200, pf32bit, 0x00C8C8C8},
        {"4 -> 8", pf4bit, 5, pf8bit, 85},
    };
    for (const Case& c : cases) {
        TBitmap b(1, 1, c.from);
        // The value is stored raw, so no conversion happens before the format change under test.
        WriteRaw(b.ScanLine(0), c.from, 0, c.raw);
        b.SetPixelFormat(c.to);
        EXPECT_EQ(b.PixelFormat(), c.to);
        // The row is fetched again, since the format change gives it a new layout.
        EXPECT_EQ(ReadRaw(b.ScanLine(0), c.to, 0), c.want) << c.what;
    }
}

TEST(TBitmap, EightBitTakesTheNearestEntryOfItsOwnPalette) {
    TBitmap b(3, 1, pf24bit);
    WriteRaw(b.ScanLine(0), pf24bit, 0, 0x0000F0);  // nearly blue
    WriteRaw(b.ScanLine(0), pf24bit, 1, 0xF00000);  // nearly red
    WriteRaw(b.ScanLine(0), pf24bit, 2, 0x404040);  // dark grey: the black entries, the lowest of them
    TBitmap target(3, 1, pf8bit);
    const TPaletteEntry palette[] = {{255, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
    target.SetPalette(palette);
    // Three entries were given and the rest are filled with black, so black first appears at index
    // 3.
    EXPECT_EQ(target.Palette().size(), 256u);
    EXPECT_EQ(target.Palette()[3], TPaletteEntry{});
    target.Canvas()->CopyRect(Rect(0, 0, 3, 1), *b.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(target.ScanLine(0)[0], 1);
    EXPECT_EQ(target.ScanLine(0)[1], 0);
    // 0x40 in each colour is 3 * 64 * 64 = 12288 from black in squared distance and 44673 from
    // pure red. Entries 3 to 255 are all black and tie, and the lowest index is taken.
    EXPECT_EQ(target.ScanLine(0)[2], 3);
}

TEST(TCanvas, FillRectCutsToTheBitmapAndUsesTheBrush) {
    TBitmap b(4, 3, pf32bit);
    FillBlack(b);
    b.Canvas()->Brush.Color = RGB(0x10, 0x20, 0x30);
    // Cut to the 4 by 3 bitmap, this leaves columns 0 and 1 of rows 1 and 2.
    b.Canvas()->FillRect(Rect(-2, 1, 2, 10));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel32(b, x, y), (y >= 1 && x < 2) ? 0x00102030u : 0u) << x << "," << y;
    // With a clear brush FillRect paints nothing, so the black pixel checked below stays.
    b.Canvas()->Brush.Style = bsClear;
    b.Canvas()->FillRect(Rect(0, 0, 4, 3));
    EXPECT_EQ(Pixel32(b, 3, 0), 0u);

    TBitmap mono(10, 1, pf1bit);
    FillBlack(mono);
    // FillBlack put the white brush back, so this sets pixels 2 to 8: the low six bits of the
    // first byte and the top bit of the second.
    mono.Canvas()->FillRect(Rect(2, 0, 9, 1));
    EXPECT_EQ(mono.ScanLine(0)[0], 0x3F);
    EXPECT_EQ(mono.ScanLine(0)[1], 0x80);
}

TEST(TCanvas, CopyRectClipsAgainstBothBitmaps) {
    struct Case {
        TRect dest, source;
        int copied;  // pixels written
    };
    const Case cases[] = {
        {Rect(0, 0, 4, 4), Rect(0, 0, 4, 4), 16},
        {Rect(-1, 0, 3, 4), Rect(0, 0, 4, 4), 12},   // left edge off the destination
        {Rect(0, 0, 4, 4), Rect(-2, -1, 2, 3), 6},   // source starts outside
        {Rect(2, 2, 6, 6), Rect(0, 0, 4, 4), 4},     // ends past the destination
        {Rect(0, 0, 4, 4), Rect(3, 3, 7, 7), 1},     // ends past the source
        {Rect(10, 0, 14, 4), Rect(0, 0, 4, 4), 0},   // wholly outside
        {Rect(0, 0, 4, 4), Rect(-9, 0, -5, 4), 0},
    };
    for (const Case& c : cases) {
        TBitmap src(4, 4, pf32bit), dst(4, 4, pf32bit);
        FillBlack(dst);
        // Every source pixel gets its own value, from 1 to 16 under a top byte of 0xFF. A zero in
        // the destination therefore means untouched, and any other value tells which pixel it came
        // from.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) SetPixel32(src, x, y, 0xFF000000u | uint32_t(y * 4 + x + 1));
        dst.Canvas()->CopyRect(c.dest, *src.Canvas(), c.source);
        int copied = 0;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const uint32_t v = Pixel32(dst, x, y);
                if (v == 0) continue;
                ++copied;
                // Clipping must not shift the picture: source (-2, -1) belongs to destination (0,
                // 0), so source pixel (0, 0) has to land at (2, 1). That leaves 2 columns by 3
                // rows, the 6 pixels of the third case.
                const int sx = x - c.dest.Left + c.source.Left, sy = y - c.dest.Top + c.source.Top;
                EXPECT_EQ(v, 0xFF000000u | uint32_t(sy * 4 + sx + 1)) << "at " << x << "," << y;
            }
        }
        EXPECT_EQ(copied, c.copied) << "dest " << c.dest.Left << "," << c.dest.Top;
    }
}

// A copy inside one bitmap whose source and destination overlap, in every
// direction, matches a copy taken through a separate bitmap.
TEST(TCanvas, CopyInsideOneBitmapIsSafeWhenTheRectanglesOverlap) {
    // The fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (TPixelFormat format : {pf32bit, pf24bit, pf8bit, pf1bit, pf4bit}) {
        for (int dx : {-3, 0, 2}) {
            for (int dy : {-2, 0, 3}) {
                TBitmap b(17, 11, format);
                for (int y = 0; y < 11; ++y)
                    for (size_t i = 0; i < b.RowBytes(); ++i) b.ScanLine(y)[i] = uint8_t(rng());
                TBitmap expected(17, 11, format);
                expected.Assign(b);
                // The reference copy reads from this second bitmap, so its source cannot change
                // while it is being written.
                TBitmap copy(17, 11, format);
                copy.Assign(b);
                const TRect source = Rect(3, 3, 13, 9);
                // The moves cover both directions on each axis and no move at all. With dy = 3 the
                // rectangle ends at row 12 of an 11-row bitmap, so clipping and overlap meet in
                // one copy.
                const TRect dest = Bounds(3 + dx, 3 + dy, 10, 6);
                expected.Canvas()->CopyRect(dest, *copy.Canvas(), source);
                b.Canvas()->CopyRect(dest, *b.Canvas(), source);
                for (int y = 0; y < 11; ++y)
                    for (int x = 0; x < 17; ++x)
                        ASSERT_EQ(ReadRaw(b.ScanLine(y), format, x), ReadRaw(expected.ScanLine(y), format, x))
                            << "format " << int(format) << " move " << dx << "," << dy << " at " << x << "," << y;
            }
        }
    }
}

TEST(TCanvas, CopyBetweenFormatsConvertsAndModesFill) {
    TBitmap colour(3, 1, pf32bit);
    SetPixel32(colour, 0, 0, 0x00FFFFFF);
    SetPixel32(colour, 1, 0, 0x00000000);
    SetPixel32(colour, 2, 0, 0x80FFFFFF);
    TBitmap mono(3, 1, pf1bit);
    mono.Canvas()->CopyRect(Rect(0, 0, 3, 1), *colour.Canvas(), Rect(0, 0, 3, 1));
    // White, black and white give the bits 101 at the top of the byte, or 0xA0. The third pixel
    // counts as white despite its fourth byte of 0x80.
    EXPECT_EQ(mono.ScanLine(0)[0] & 0xE0, 0xA0);

    TBitmap back(3, 1, pf24bit);
    back.Canvas()->CopyRect(Rect(0, 0, 3, 1), *mono.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(ReadRaw(back.ScanLine(0), pf24bit, 0), 0xFFFFFFu & 0xFFFFFF);
    EXPECT_EQ(ReadRaw(back.ScanLine(0), pf24bit, 1), 0u);

    back.Canvas()->CopyMode = cmWhiteness;
    back.Canvas()->CopyRect(Rect(1, 0, 2, 1), *mono.Canvas(), Rect(0, 0, 1, 1));
    EXPECT_EQ(ReadRaw(back.ScanLine(0), pf24bit, 1), 0xFFFFFFu);
    // The first source pixel is white, yet the result is black: these modes fill the destination
    // rectangle and take no colour from the source.
    back.Canvas()->CopyMode = cmBlackness;
    back.Canvas()->CopyRect(Rect(0, 0, 3, 1), *mono.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(ReadRaw(back.ScanLine(0), pf24bit, 0), 0u);
    EXPECT_EQ(back.Canvas()->Brush.Color, clWhite);  // the brush is left as it was
}

TEST(TCanvas, HalfSizeCopyLetsBlackWin) {
    TBitmap mask(4, 2, pf1bit);
    mask.ScanLine(0)[0] = 0xB0;  // row 0: 1 0 1 1
    mask.ScanLine(1)[0] = 0xF0;  // row 1: 1 1 1 1
    TBitmap half(2, 1, pf24bit);
    // Each destination pixel stands for a block of 2 by 2 source pixels and is white only if all
    // four are. The left block holds 1 0 over 1 1, so its single 0 turns the pixel black.
    half.Canvas()->CopyRect(Rect(0, 0, 2, 1), *mask.Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(ReadRaw(half.ScanLine(0), pf24bit, 0), 0u);         // one black sub-pixel
    EXPECT_EQ(ReadRaw(half.ScanLine(0), pf24bit, 1), 0xFFFFFFu);  // all white

    TBitmap twice(4, 2, pf24bit);
    twice.Canvas()->CopyRect(Rect(0, 0, 4, 2), *half.Canvas(), Rect(0, 0, 2, 1));
    // Enlarging repeats pixels: columns 0 and 1 come from the black one, columns 2 and 3 from the
    // white one, in both rows.
    EXPECT_EQ(ReadRaw(twice.ScanLine(1), pf24bit, 1), 0u);
    EXPECT_EQ(ReadRaw(twice.ScanLine(1), pf24bit, 2), 0xFFFFFFu);
}

TEST(TCanvas, PixelsReadAndWriteColourValues) {
    TBitmap b(2, 1, pf32bit);
    b.Canvas()->SetPixel(1, 0, RGB(1, 2, 3));
    EXPECT_EQ(Pixel32(b, 1, 0), 0x00010203u);
    EXPECT_EQ(b.Canvas()->Pixel(1, 0), RGB(1, 2, 3));
    // Column 2 is just past the width of 2. Reading there gives a value with all bits set and does
    // not throw.
    EXPECT_EQ(b.Canvas()->Pixel(2, 0), ~TColor(0));
    b.Canvas()->SetPixel(-1, 0, clWhite);  // ignored
}

TEST(FillRaw, OneBitRowsMatchPixelByPixelWrites) {
    // Every start and length over three bytes, both values, on a random row:
    // the bits outside the span keep their values.
    std::mt19937 random(7);
    for (uint32_t value : {0u, 1u})
        for (int32_t x0 = 0; x0 < 24; ++x0)
            for (int32_t n = 0; x0 + n <= 24; ++n) {
                // Both rows start from the same random bytes. The fast fill is compared with
                // single-pixel writes over all three bytes, so a bit changed outside the span
                // shows up too. A length of 0 must change nothing, and a span such as 5+6 covers
                // bits 5 to 10 and crosses a byte edge.
                uint8_t fast[3], slow[3];
                for (uint8_t& b : fast) b = uint8_t(random());
                std::memcpy(slow, fast, 3);
                FillRaw(fast, pf1bit, x0, n, value);
                for (int32_t x = x0; x < x0 + n; ++x) WriteRaw(slow, pf1bit, x, value);
                ASSERT_EQ(std::memcmp(fast, slow, 3), 0) << x0 << "+" << n << " value " << value;
            }
}

}  // namespace
}  // namespace qen
