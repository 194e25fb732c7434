#include "graphics/PatternFade.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::KernelForm;
using test::Picture;
using test::Set32;

constexpr uint32_t kA = 0x11C86432;  // blue 50, green 100, red 200
constexpr uint32_t kB = 0x220A141E;  // blue 30, green 20, red 10
constexpr uint32_t kOld = 0x33000000;

TEST(PatternBlend, CellBytesWeighTheTwoPictures) {
    struct Case {
        uint8_t cell;
        uint32_t want;
    };
    const Case cases[] = {
        {0, 0x330A141E},
        {255, 0x33C86432},
        {128, 0x33693C28},  // w = 129: red (200*129 + 10*127) >> 8 = 105, green 60, blue 40
    };
    for (const Case& c : cases) {
        auto d = Picture(4, 4, kOld), a = Picture(4, 4, kA), b = Picture(4, 4, kB);
        const std::vector<uint8_t> cells(4, c.cell);
        const TRect r{0, 0, 4, 4};
        ASSERT_TRUE(PatternBlend(*d, r, *a, r, *b, r, cells, 2));
        EXPECT_EQ(Get32(*d, 3, 3), c.want) << int(c.cell);
    }
}

TEST(PatternBlend, CellsAreAnchoredAtPictureA) {
    // A starts at the odd column 1 and row 1: its first column uses cell 0
    // alone, then columns 2 and 3 share cell 1; row 1 is in cell row 0 and
    // row 2 in cell row 1.
    auto d = Picture(3, 2, kOld), a = Picture(4, 3, kA), b = Picture(3, 2, kB);
    const std::vector<uint8_t> cells = {255, 0, 0, 255};  // stride 2
    ASSERT_TRUE(PatternBlend(*d, TRect{0, 0, 3, 2}, *a, TRect{1, 1, 4, 3}, *b, TRect{0, 0, 3, 2}, cells, 2));
    const uint32_t want[2][3] = {{0x33C86432, 0x330A141E, 0x330A141E}, {0x330A141E, 0x33C86432, 0x33C86432}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Get32(*d, x, y), want[y][x]) << x << "," << y;
}

TEST(PatternBlend, PixelsWhoseCellIsOutsideThePatternAreNotDrawn) {
    // The file claims a stride of 100 but the frame holds 3 bytes: only the
    // cells that exist are read.
    auto d = Picture(6, 6, kOld), a = Picture(6, 6, kA), b = Picture(6, 6, kB);
    const std::vector<uint8_t> cells = {255, 255, 255};
    const TRect r{0, 0, 6, 6};
    ASSERT_TRUE(PatternBlend(*d, r, *a, r, *b, r, cells, 100));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Get32(*d, x, y), y < 2 ? 0x33C86432u : kOld) << x << "," << y;
    // A negative stride reaches before the frame: those rows are not drawn either.
    auto e = Picture(6, 6, kOld);
    ASSERT_TRUE(PatternBlend(*e, r, *a, r, *b, r, cells, -1));
    EXPECT_EQ(Get32(*e, 0, 0), 0x33C86432u);
    EXPECT_EQ(Get32(*e, 0, 2), kOld);
    auto grey = Picture(6, 6, 0, pf8bit);
    EXPECT_FALSE(PatternBlend(*grey, r, *a, r, *b, r, cells, 3));
}

TEST(PatternBlendCycleTint, RowColoursAndSkip) {
    // Black A tints to the row's cycle colour itself; phase 127 takes entry
    // 127 (blue 64, green 16, red 255) on the first row and entry 0 (207,
    // 16, 255) on the second.
    auto d = Picture(2, 2, kOld), a = Picture(2, 2, 0), b = Picture(2, 2, kB);
    Set32(*b, 1, 1, 0);  // equal to A there
    const std::vector<uint8_t> cells = {255};
    const TRect r{0, 0, 2, 2};
    ASSERT_TRUE(PatternBlendCycleTint(*d, r, *a, r, *b, r, cells, 1, 127, true));
    EXPECT_EQ(Get32(*d, 0, 0), 0x33FF1040u);
    EXPECT_EQ(Get32(*d, 0, 1), 0x33FF10CFu);
    EXPECT_EQ(Get32(*d, 1, 1), kOld);  // skipped: A equals B in all four bytes
    ASSERT_TRUE(PatternBlendCycleTint(*d, r, *a, r, *b, r, cells, 1, 127, false));
    EXPECT_EQ(Get32(*d, 1, 1), 0x33FF10CFu);
}

TEST(CycleTint, WeightMixesTheTintWithA) {
    struct Case {
        uint8_t weight;
        uint32_t want;
    };
    // A grey 100; phase 1 on row 0 is entry 1 (blue 64, green 64, red 255):
    // blue and green tint to 64 + 100 - 25 = 139, red to 255.
    const Case cases[] = {
        {0, 0x33646464},
        {255, 0x33FF8B8B},
        {128, 0x33B27777},  // w = 129: red (255*129 + 100*127) >> 8 = 178, others (139*129 + 100*127) >> 8 = 119
    };
    for (const Case& c : cases) {
        auto d = Picture(3, 1, kOld), a = Picture(3, 1, 0x00646464), b = Picture(3, 1, kB);
        const TRect r{0, 0, 3, 1};
        ASSERT_TRUE(CycleTint(*d, r, *a, r, *b, r, c.weight, 1, false));
        EXPECT_EQ(Get32(*d, 2, 0), c.want) << int(c.weight);
    }
}

TEST(TiledPatternBlend, RepeatsFromTheOperationsCorner) {
    // A 32 x 32 tile with one full-weight byte at its corner over a 100 x 40
    // operation: A shows at columns 0, 32, 64, 96 of rows 0 and 32.
    std::vector<uint8_t> tile(32 * 32, 0);
    tile[0] = 255;
    for (bool fast : {false, true}) {
        KernelForm form(fast);
        auto d = Picture(100, 40, kOld), a = Picture(100, 40, kA), b = Picture(100, 40, kB);
        const TRect r{0, 0, 100, 40};
        ASSERT_TRUE(TiledPatternBlend(*d, r, *a, r, *b, r, tile, 32, 32));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool fromA = x % 32 == 0 && y % 32 == 0;
                ASSERT_EQ(Get32(*d, x, y), fromA ? 0x33C86432u : 0x330A141Eu) << fast << " " << x << "," << y;
            }
        // A pattern that cannot hold its stated rows is refused.
        EXPECT_FALSE(TiledPatternBlend(*d, r, *a, r, *b, r, tile, 33, 32));
        EXPECT_FALSE(TiledPatternBlend(*d, r, *a, r, *b, r, tile, 0, 32));
    }
}

TEST(SelectByPattern, WholePixelsAndAnyWidth) {
    // Three bytes per row: 24 pixels wide, not a power of two; the columns
    // repeat every 24 pixels and rows every 2.
    std::vector<uint8_t> selector(2 * 24, 0);
    selector[0] = 4;
    selector[24 + 5] = 4;
    auto d = Picture(60, 3, kOld), a = Picture(60, 3, kA), b = Picture(60, 3, kB);
    const TRect r{0, 0, 60, 3};
    ASSERT_TRUE(SelectByPattern(*d, r, *a, r, *b, r, selector, 2, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool fromA = (y % 2 == 0 && x % 24 == 0) || (y % 2 == 1 && x % 24 == 5);
            ASSERT_EQ(Get32(*d, x, y), fromA ? kA : kB) << x << "," << y;  // the fourth byte too
        }
    EXPECT_FALSE(SelectByPattern(*d, r, *a, r, *b, r, selector, 3, 3));
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// The cell kernels against their formulas pixel by pixel, on random pictures
// with rectangles inside the bitmaps at odd and even positions.
uint8_t Mix(int x, int y, int w) { return uint8_t((x * w + y * (256 - w)) >> 8); }
int Weight(uint8_t a) { return a + (a >> 7); }
uint8_t Tinted(int c, int g) { return uint8_t(std::min(255, g + c - ((c * g) >> 8))); }

TEST(PatternKernels, RandomPicturesFollowTheFormulas) {
    std::mt19937 random(11);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 60; ++trial) {
        const int32_t w = between(1, 23), h = between(1, 9);
        auto a = Picture(w + 3, h + 3), b = Picture(w + 2, h + 2), d = Picture(w + 1, h + 1);
        for (TBitmap* p : {a.get(), b.get(), d.get()}) test::FillRandom(*p, random);
        const TRect ar = Bounds(between(0, 3), between(0, 3), w, h), br = Bounds(between(0, 2), between(0, 2), w, h),
                    dr = Bounds(between(0, 1), between(0, 1), w, h);
        // Some pixels equal in A and B, for the skip flag.
        for (int i = 0; i < 6; ++i) {
            const int32_t x = between(0, w - 1), y = between(0, h - 1);
            Set32(*b, br.Left + x, br.Top + y, Get32(*a, ar.Left + x, ar.Top + y));
        }
        const int32_t stride = (ar.Right + 1) / 2;
        std::vector<uint8_t> cells(size_t(stride) * size_t((ar.Bottom + 1) / 2));
        for (uint8_t& c : cells) c = uint8_t(between(0, 255));
        const int32_t phase = between(-300, 300);
        const uint8_t level = uint8_t(between(0, 255));
        const bool skip = trial % 2 == 1;
        for (int kernel = 0; kernel < 3; ++kernel) {
            auto out = test::Copy(*d);
            if (kernel == 0) PatternBlend(*out, dr, *a, ar, *b, br, cells, stride);
            if (kernel == 1) PatternBlendCycleTint(*out, dr, *a, ar, *b, br, cells, stride, phase, skip);
            if (kernel == 2) CycleTint(*out, dr, *a, ar, *b, br, level, phase, skip);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    const int32_t ax = ar.Left + x, ay = ar.Top + y;
                    const uint32_t pa = Get32(*a, ax, ay), pb = Get32(*b, br.Left + x, br.Top + y);
                    const uint32_t old = Get32(*d, dr.Left + x, dr.Top + y);
                    uint32_t want = old & 0xFF000000;
                    const auto& g = ColourCycleTable[size_t((uint32_t(phase) + uint32_t(y)) & 127)];
                    const int cw = Weight(cells[size_t((ay >> 1) * stride + (ax >> 1))]);
                    for (int c = 0; c < 3; ++c) {
                        const int va = (pa >> (8 * c)) & 0xFF, vb = (pb >> (8 * c)) & 0xFF;
                        const uint8_t v = kernel == 0   ? Mix(va, vb, cw)
                                          : kernel == 1 ? Mix(Tinted(va, g[size_t(c)]), vb, cw)
                                                        : Mix(Tinted(va, g[size_t(c)]), va, Weight(level));
                        want |= uint32_t(v) << (8 * c);
                    }
                    if (kernel > 0 && skip && pa == pb) want = old;
                    ASSERT_EQ(Get32(*out, dr.Left + x, dr.Top + y), want)
                        << "trial " << trial << " kernel " << kernel << " at " << x << "," << y;
                }
        }
    }
}

}  // namespace
}  // namespace qen
