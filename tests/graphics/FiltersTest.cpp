#include <gtest/gtest.h>

#include <cmath>

#include "graphics/AreaResize.h"
#include "graphics/Blur.h"
#include "graphics/ColourFilters.h"
#include "graphics/GreyPalette.h"
#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::Get8;
using test::Picture;
using test::Set32;

// Pixels are 0xAARRGGBB; the fourth byte 0x5A must survive every filter.
TEST(ColourFilters, PixelTables) {
    struct Case {
        const char* name;
        uint32_t in;
        uint32_t want;
        bool (*run)(TBitmap&, const TRect&);
    };
    const Case cases[] = {
        {"sepia white", 0x5AFFFFFF, 0x5AFEEFD6,  // red 254, green 239, blue 214 (y = 255)
         [](TBitmap& b, const TRect& r) { return TintMonochrome(b, r, 255, 240, 215, true); }},
        {"grey luma", 0x5AC83264,  // y = (30*200 + 59*50 + 11*100) / 100 = 100; (100*255) >> 8 = 99
         0x5A636363, [](TBitmap& b, const TRect& r) { return TintMonochrome(b, r, 255, 255, 255, false); }},
        {"mixed luma", 0x5AC83264,  // m = 116, y = (30*316 + 59*166 + 11*216) / 200 = 108
         0x5A6B366B, [](TBitmap& b, const TRect& r) { return TintMonochrome(b, r, 255, 128, 255, true); }},
        {"scale mix grey", 0x5AFFFFFF, 0x5AFEFEFE,
         [](TBitmap& b, const TRect& r) { return ScaleColour(b, r, 255, 255, 255, true); }},
        {"scale half", 0x5AC83264, 0x5A641932,
         [](TBitmap& b, const TRect& r) { return ScaleColour(b, r, 128, 128, 128, false); }},
        {"scale by channel", 0x5AC83264, 0x5A000032,  // only blue, by 128: (100 * 128) >> 8
         [](TBitmap& b, const TRect& r) { return ScaleColour(b, r, 0, 0, 128, false); }},
        {"negative", 0x5AC83264, 0x5A37CD9B, [](TBitmap& b, const TRect& r) { return InvertColours(b, r, false); }},
        {"stretched negative", 0x5A80E817,  // 128 -> 127 -> 128, 232 -> 255 -> 0, 23 -> 0 -> 255
         0x5A8000FF, [](TBitmap& b, const TRect& r) { return InvertColours(b, r, true); }},
        {"contrast low", 0x5A181817, 0x5A000000, [](TBitmap& b, const TRect& r) { return StretchContrast(b, r); }},
        {"contrast high", 0x5AE7E880, 0x5AFEFF7F, [](TBitmap& b, const TRect& r) { return StretchContrast(b, r); }},
    };
    for (const Case& c : cases) {
        auto p = Picture(3, 2, 0x01020304);
        Set32(*p, 1, 1, c.in);
        Set32(*p, 2, 1, c.in);
        EXPECT_TRUE(c.run(*p, TRect{1, 1, 2, 2})) << c.name;
        EXPECT_EQ(Get32(*p, 1, 1), c.want) << c.name << std::hex << " got " << Get32(*p, 1, 1);
        EXPECT_EQ(Get32(*p, 2, 1), c.in) << c.name << ": outside the rectangle";
        EXPECT_EQ(Get32(*p, 1, 0), 0x01020304u) << c.name;
    }
}

TEST(ColourFilters, RectanglesAreCutToTheBitmap) {
    auto p = Picture(4, 3, 0x00102030);
    EXPECT_FALSE(InvertColours(*p, TRect{4, 0, 9, 3}, false));
    EXPECT_FALSE(StretchContrast(*p, TRect{0, 3, 4, 3}));
    EXPECT_EQ(Get32(*p, 3, 2), 0x00102030u);
    EXPECT_TRUE(InvertColours(*p, TRect{2, 1, 900, 900}, false));
    EXPECT_EQ(Get32(*p, 3, 2), 0x00EFDFCFu);
    EXPECT_EQ(Get32(*p, 1, 2), 0x00102030u);
    // The filters that take their rectangle as given are cut too.
    EXPECT_TRUE(TintMonochrome(*p, TRect{-5, -5, 100, 100}, 0, 0, 0, false));
    EXPECT_EQ(Get32(*p, 0, 0), 0u);
    EXPECT_TRUE(ScaleColour(*p, TRect{-5, -5, 100, 100}, 0, 0, 0, true));
    auto mask = Picture(4, 3, 0, pf8bit);
    EXPECT_FALSE(TintMonochrome(*mask, TRect{0, 0, 4, 3}, 1, 1, 1, false));
    EXPECT_FALSE(BlurRect(*mask, TRect{0, 0, 4, 3}, 6));
}

TEST(BlurRect, SingleWhitePixelWithTheSmallKernel) {
    auto p = Picture(7, 7, 0x7F000000);
    Set32(*p, 3, 3, 0x7FFFFFFF);
    ASSERT_TRUE(BlurRect(*p, TRect{0, 0, 7, 7}, 6));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            const int d = std::max(std::abs(x - 3), std::abs(y - 3));
            const uint32_t level = d == 0 ? 51 : d == 1 ? 25 : 0;  // (2*255) / 10, 255 / 10
            EXPECT_EQ(Get32(*p, x, y), 0x7F000000u | level * 0x010101u) << x << "," << y;
        }
}

TEST(BlurRect, WhiteRectangleKeepsItsInsideAndDarkensItsBorder) {
    struct Case {
        uint8_t type;
        int reach;  // rows and columns from each edge that darken
    };
    const Case cases[] = {{6, 1}, {7, 3}, {0, 2}, {200, 2}};
    for (const Case& c : cases) {
        auto p = Picture(13, 12, 0x00808080);
        const TRect r{1, 1, 12, 11};
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) Set32(*p, x, y, 0x00FFFFFF);
        ASSERT_TRUE(BlurRect(*p, r, c.type));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 13; ++x) {
                const uint32_t v = Get32(*p, x, y);
                const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                const int edge = std::min({x - r.Left, r.Right - 1 - x, y - r.Top, r.Bottom - 1 - y});
                if (!inside)
                    EXPECT_EQ(v, 0x00808080u) << int(c.type) << " " << x << "," << y;
                else if (edge >= c.reach)
                    EXPECT_EQ(v, 0x00FFFFFFu) << int(c.type) << " " << x << "," << y;
                else
                    EXPECT_LT(v & 0xFF, 255u) << int(c.type) << " " << x << "," << y;
            }
    }
}

TEST(BlurRect, FewRowsCountTheRestAsBlack) {
    // One row, five columns of white over grey rows: the grey below the
    // rectangle is outside it and counts as black.
    auto p = Picture(5, 3, 0x00808080);
    for (int x = 0; x < 5; ++x) Set32(*p, x, 0, 0x00FFFFFF);
    ASSERT_TRUE(BlurRect(*p, TRect{0, 0, 5, 1}, 6));
    EXPECT_EQ(Get32(*p, 2, 0), 0x00666666u);  // (3 + 1) * 255 / 10 = 102
    EXPECT_EQ(Get32(*p, 0, 0), 0x004C4C4Cu);  // (2 + 1) * 255 / 10 = 76
    EXPECT_EQ(Get32(*p, 2, 1), 0x00808080u);
    // A rectangle past the bitmap's bottom and right works on what is there.
    for (uint8_t type : {6, 7, 0}) EXPECT_TRUE(BlurRect(*p, TRect{3, 1, 50, 40}, type));
    EXPECT_TRUE(BlurRect(*p, TRect{9, 9, 20, 20}, 7));
}

TEST(ResizeAreaAverage, QuarterScaleTakesTheMeanOfEachBlock) {
    auto s = Picture(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) Set32(*s, x, y, uint32_t(x * 10 + y) * 0x000101u + uint32_t(y) * 0x10000u);
    auto d = Picture(4, 2, 0x66000000);
    ASSERT_TRUE(ResizeAreaAverage(*s, *d, 0.25, 0.25, -1, -1, -1, -1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const uint32_t v = Get32(*s, 4 * x + i, 4 * y + j);
                    for (int c = 0; c < 3; ++c) sum[c] += int((v >> (8 * c)) & 0xFF);
                }
            const uint32_t want =
                0x66000000u | uint32_t(sum[0] / 16) | uint32_t(sum[1] / 16) << 8 | uint32_t(sum[2] / 16) << 16;
            EXPECT_EQ(Get32(*d, x, y), want) << x << "," << y;
        }
}

TEST(ResizeAreaAverage, CapsAndEdges) {
    // Destination width 2,000 at scale 1 writes only the first 1,024 columns.
    auto s = Picture(2000, 1, 0x00010203);
    auto d = Picture(1100, 1, 0x00FFFFFF);
    ASSERT_TRUE(ResizeAreaAverage(*s, *d, 0, 0, -1, -1, 2000, 1));
    EXPECT_EQ(Get32(*d, 1023, 0), 0x00010203u);
    EXPECT_EQ(Get32(*d, 1024, 0), 0x00FFFFFFu);

    // A given source size past the source bitmap: destination pixels with
    // nothing under them keep what they had (no zero-weight divide).
    auto small = Picture(4, 2, 0x00404040);
    auto out = Picture(4, 1, 0x00FFFFFF);
    ASSERT_TRUE(ResizeAreaAverage(*small, *out, 0.5, 0.5, 8, 2, -1, -1));
    EXPECT_EQ(Get32(*out, 1, 0), 0x00404040u);
    EXPECT_EQ(Get32(*out, 2, 0), 0x00FFFFFFu);

    // Scales that give no reduction are refused and write nothing.
    struct Bad {
        double h, v;
        int32_t sw, sh, dw, dh;
    };
    const Bad bad[] = {
        {0, 0.5, -1, -1, -1, -1}, {0.5, 0.5, -1, -1, 0, -1},        {NAN, 0.5, -1, -1, -1, -1},
        {INFINITY, 1, -1, -1, -1, -1}, {0.5, 0.5, 0, -1, -1, -1}, {0.5, -1, -1, -1, -1, -1},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(ResizeAreaAverage(*small, *out, b.h, b.v, b.sw, b.sh, b.dw, b.dh)) << b.h << " " << b.dw;
        EXPECT_EQ(Get32(*out, 3, 0), 0x00FFFFFFu);
    }
    auto grey = Picture(4, 1, 0, pf8bit);
    EXPECT_FALSE(ResizeAreaAverage(*small, *grey, 1, 1, -1, -1, -1, -1));
}

TEST(MakeGrey8, FormatPaletteAndWidth) {
    struct Case {
        int32_t width;
        bool widen;
        int32_t want;
    };
    const Case cases[] = {{10, true, 16}, {10, false, 10}, {16, true, 16}, {1, true, 8}};
    for (const Case& c : cases) {
        auto b = Picture(c.width, 2, 0x00FFFFFF);
        MakeGrey8(*b, c.widen);
        EXPECT_EQ(b->PixelFormat(), pf8bit);
        EXPECT_EQ(b->Width(), c.want) << c.width << " " << c.widen;
        EXPECT_EQ(b->Height(), 2);
        ASSERT_EQ(b->Palette().size(), 256u);
        EXPECT_EQ(b->Palette()[200], (TPaletteEntry{200, 200, 200, 0}));
        EXPECT_EQ(Get8(*b, 0, 1), 255) << "white converts to the lightest grey";
    }
}

}  // namespace
}  // namespace qen
