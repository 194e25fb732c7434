/*
 * Checks how a double-size 1-bit text mask is blended onto a 32-bit picture, 2 by 2 mask
 * sub-pixels to one output pixel. TextMask gives an all-background mask and Ink clears single bits
 * in it. The first two tests call BlendAntiJagMask with KernelForm set both ways and compare with
 * fixed pixels. The last runs the plain and MMX kernels on equal copies and needs identical bytes,
 * so a change to rounding or clipping in one must be matched in the other.
 */
#include "graphics/AntiJagBlend.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::KernelForm;
using test::Picture;

// A double-size text mask, all background (set bits) at first.
std::unique_ptr<TBitmap> TextMask(int32_t width, int32_t height) {
    auto m = std::make_unique<TBitmap>(width, height, pf1bit);
    for (int32_t y = 0; y < height; ++y) std::fill_n(m->ScanLine(y), m->RowBytes(), uint8_t(0xFF));
    return m;
}

// The leftmost pixel is the top bit of its byte: x = 10 clears 0x20 in byte 1. Nothing checks the
// range, so x and y must lie inside the mask.
void Ink(TBitmap& m, int32_t x, int32_t y) { m.ScanLine(y)[x >> 3] &= uint8_t(~(0x80 >> (x & 7))); }

TEST(BlendAntiJagMask, CoverageOfOneCell) {
    struct Case {
        const char* name;
        int ink[4][2];  // up to four ink sub-pixels of cell (0, 0); -1 ends
        uint32_t want;
    };
    // Pixel (blue 100, green 100, red 100, fourth 0x77), colour red 255, green 0, blue 50.
    const Case cases[] = {
        {"all ink is the colour", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0x77FF0032},
        // three background sub-pixels weigh 63: red (100*193 + 255*63) >> 8 = 138,
        // green (100*193) >> 8 = 75, blue (100*193 + 50*63) >> 8 = 87
        {"one ink sub-pixel", {{1, 1}, {-1, 0}}, 0x778A4B57},
        {"two", {{0, 0}, {1, 0}, {-1, 0}}, 0x77B1324B},  // weight 128
        {"none", {{-1, 0}}, 0x77646464},
    };
    for (bool fast : {false, true}) {
        KernelForm form(fast);
        for (const Case& c : cases) {
            auto p = Picture(4, 1, 0x77646464);
            auto m = TextMask(8, 2);
            for (const auto& at : c.ink) {
                if (at[0] < 0) break;
                Ink(*m, at[0], at[1]);
            }
            ASSERT_TRUE(BlendAntiJagMask(*p, TRect{0, 0, 4, 1}, *m, TRect{0, 0, 8, 2}, RGB(255, 0, 50)));
            EXPECT_EQ(Get32(*p, 0, 0), c.want) << c.name << " fast " << fast << std::hex << " " << Get32(*p, 0, 0);
            // The next cell holds no ink, so its pixel must come through unchanged.
            EXPECT_EQ(Get32(*p, 1, 0), 0x77646464u) << c.name;
        }
    }
}

TEST(BlendAntiJagMask, OddStartPaintsExactlyTheClippedRectangle) {
    // The mask rectangle starts at output column 1 (mask column 2), inside a
    // mask byte; all of it is ink. Destination columns 3 to 9 are painted.
    for (bool fast : {false, true}) {
        KernelForm form(fast);
        auto p = Picture(12, 2, 0);
        auto m = TextMask(32, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 32; ++x) Ink(*m, x, y);
        // With full ink the background weighs nothing and the exact colour lands. The mask
        // rectangle offers 14 output columns, but the destination has room for 7.
        ASSERT_TRUE(BlendAntiJagMask(*p, TRect{3, 1, 10, 2}, *m, TRect{2, 2, 30, 4}, RGB(9, 8, 7)));
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(Get32(*p, x, 0), 0u) << fast << " " << x;
            EXPECT_EQ(Get32(*p, x, 1), x >= 3 && x < 10 ? 0x00090807u : 0u) << fast << " " << x;
        }
        // Rectangles that do not meet, or wrong formats: false.
        EXPECT_FALSE(BlendAntiJagMask(*p, TRect{3, 1, 2, 2}, *m, TRect{2, 2, 30, 4}, 0));
        EXPECT_FALSE(BlendAntiJagMask(*p, TRect{0, 0, 4, 1}, *p, TRect{0, 0, 8, 2}, 0));
    }
}

TEST(BlendAntiJagMask, FastFormEqualsPlainOnRandomMasks) {
    std::mt19937 random(41);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 200; ++trial) {
        // Widths are odd, 1 to 41, so a kernel that steps by pairs also meets a leftover pixel.
        auto p = Picture(2 * between(0, 20) + 1, 2 * between(0, 6) + 1);
        test::FillRandom(*p, random);
        auto m = TextMask(between(1, 90), between(1, 16));
        // Every third trial is noise; the others have at most one ink bit per byte, such as 0xFF ^
        // (1 << 3) = 0xF7. Shifts of 8 and 9 fall outside the byte and leave it all background.
        for (int32_t y = 0; y < m->Height(); ++y)
            for (size_t i = 0; i < m->RowBytes(); ++i)
                m->ScanLine(y)[i] = trial % 3 == 0 ? uint8_t(between(0, 255)) : uint8_t(0xFF ^ (1 << between(0, 9)));
        // Right and bottom may come out below left and top, so empty and inverted rectangles are
        // tried too.
        const TRect rect{between(-5, p->Width()), between(-3, p->Height()), between(-2, p->Width() + 5),
                         between(-2, p->Height() + 3)};
        // In output pixels: a mask of up to 90 columns covers 45, so these bounds can run past it.
        const TRect half{between(-5, 45), between(-3, 8), between(-2, 50), between(-2, 9)};
        const TColor colour = std::uniform_int_distribution<uint32_t>(0, 0xFFFFFF)(random);
        CoverageTable weights = CoverageWeights;
        if (trial % 5 == 0) weights[size_t(between(0, 15))] = between(-50, 400);  // held to 0..256
        auto plain = test::Copy(*p), fast = test::Copy(*p);
        DirectBmpControl plainView, fastView, maskView;
        // Views over some rows only, as the callers build them.
        const int32_t first = between(-1, p->Height()), last = between(first, p->Height());
        ASSERT_TRUE(plainView.Attach(*plain, first, last));
        ASSERT_TRUE(fastView.Attach(*fast, first, last));
        ASSERT_TRUE(maskView.Attach(*m, between(-1, 3), between(0, m->Height())));
        const bool a = BlendAntiJagMaskPlain(plainView, rect, maskView, half, colour, weights);
        const bool b = BlendAntiJagMaskMmx(fastView, rect, maskView, half, colour, weights);
        EXPECT_EQ(a, b) << trial;
        // A stray write by one kernel alone shows up here as well, not just a wrong blend.
        ASSERT_EQ(test::Bytes(*plain), test::Bytes(*fast)) << "trial " << trial;
    }
}

}  // namespace
}  // namespace qen
