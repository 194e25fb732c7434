#include "graphics/BlendKernels.h"

#include <gtest/gtest.h>

#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::Get8;
using test::KernelForm;
using test::Mask;
using test::Picture;
using test::Set32;
using test::Set8;

const bool kForms[] = {false, true};

TEST(CrossFade, WeightsPerChannel) {
    struct Case {
        uint32_t weights;
        uint32_t want;  // destination pixel; its fourth byte 0x55 is kept
    };
    // A = (blue 200, green 100, red 50), B = (10, 20, 30).
    const Case cases[] = {
        {0x00000000, 0x551E140A},  // all B
        {0x00FFFFFF, 0x553264C8},  // all A
        // red w(0x40) = 64: (50*64 + 30*192) >> 8 = 35; green w(0) = 0: 20;
        // blue w(0x80) = 129: (200*129 + 10*127) >> 8 = 105.
        {0x00800040, 0x55231469},
    };
    for (bool fast : kForms) {
        KernelForm form(fast);
        for (const Case& c : cases) {
            auto d = Picture(3, 2, 0x55000000), a = Picture(3, 2, 0x073264C8), b = Picture(3, 2, 0x091E140A);
            const TRect r{0, 0, 3, 2};
            ASSERT_TRUE(CrossFadeRgb(*d, r, *a, r, *b, r, c.weights));
            EXPECT_EQ(Get32(*d, 2, 1), c.want) << "fast " << fast << " weights " << std::hex << c.weights;
        }
    }
}

TEST(CrossFade, RgbaMixesTheFourthByte) {
    for (bool fast : kForms) {
        KernelForm form(fast);
        auto d = Picture(5, 1, 0x55000000), a = Picture(5, 1, 0xC8000000), b = Picture(5, 1, 0x0A000000);
        const TRect r{0, 0, 5, 1};
        ASSERT_TRUE(CrossFadeRgba(*d, r, *a, r, *b, r, 0x80000000));
        EXPECT_EQ(Get32(*d, 4, 0), 0x69000000u) << fast;  // (200*129 + 10*127) >> 8 = 105
        ASSERT_TRUE(CrossFadeRgba(*d, r, *a, r, *b, r, 0x00FFFFFF));
        EXPECT_EQ(Get32(*d, 0, 0), 0x0A000000u) << fast;
    }
}

TEST(CrossFade, RefusesPicturesThatAreNot32Bit) {
    for (bool fast : kForms) {
        KernelForm form(fast);
        auto d = Picture(4, 4, 0x11223344), a = Picture(4, 4, 0xFFFFFFFF);
        auto b = std::make_unique<TBitmap>(4, 4, pf24bit);
        const TRect r{0, 0, 4, 4};
        EXPECT_FALSE(CrossFadeRgb(*d, r, *a, r, *b, r, 0xFFFFFF));
        EXPECT_FALSE(CrossFadeRgba(*d, r, *b, r, *a, r, 0xFFFFFF));
        EXPECT_EQ(Get32(*d, 1, 1), 0x11223344u);
    }
}

TEST(CrossFade, RectanglesStayAlignedAndInsideTheirBitmaps) {
    for (bool fast : kForms) {
        KernelForm form(fast);
        auto d = Picture(8, 1, 0x01010101), a = Picture(4, 1), b = Picture(8, 1);
        for (int x = 0; x < 4; ++x) Set32(*a, x, 0, 0x100 * uint32_t(x + 1));
        // A's left overhang of 1 shifts all three: destination 1 takes A 0.
        ASSERT_TRUE(CrossFadeRgb(*d, TRect{0, 0, 8, 1}, *a, TRect{-1, 0, 20, 1}, *b, TRect{0, 0, 8, 1}, 0xFFFFFF));
        EXPECT_EQ(Get32(*d, 0, 0), 0x01010101u) << fast;
        // A's rectangle reaches past its bitmap: the operation stops at A's
        // last column (destination 4), however far the rectangles go.
        for (int x = 1; x <= 4; ++x) EXPECT_EQ(Get32(*d, x, 0), 0x01000000u + 0x100 * uint32_t(x)) << fast << x;
        for (int x = 5; x < 8; ++x) EXPECT_EQ(Get32(*d, x, 0), 0x01010101u) << fast << x;
        // A rectangle below the bitmap draws nothing.
        EXPECT_TRUE(CrossFadeRgb(*d, TRect{0, 5, 8, 9}, *a, TRect{0, 0, 4, 1}, *b, TRect{0, 0, 8, 1}, 0));
        EXPECT_EQ(Get32(*d, 1, 0), 0x01000100u);
    }
}

TEST(BlendThroughMask, MaskBytes) {
    struct Case {
        uint8_t mask;
        uint32_t want;
    };
    // Source (blue 200, green 100, red 0), destination (10, 10, 10), fourth 0x77 kept.
    const Case cases[] = {
        {0, 0x770A0A0A},
        {255, 0x770064C8},
        {128, 0x77043769},  // w = 129: blue 105, green (100*129 + 10*127) >> 8 = 55, red (10*127) >> 8 = 4
        {1, 0x77090A0A},    // blue (200 + 10*255) >> 8 = 10, green (100 + 2550) >> 8 = 10, red 9
    };
    for (bool fast : kForms) {
        KernelForm form(fast);
        for (const Case& c : cases) {
            auto d = Picture(5, 1, 0x770A0A0A), s = Picture(5, 1, 0x000064C8);
            auto m = Mask(5, 1, c.mask);
            const TRect r{0, 0, 5, 1};
            ASSERT_TRUE(BlendThroughMask(*d, r, *s, r, *m, r));
            EXPECT_EQ(Get32(*d, 4, 0), c.want) << "fast " << fast << " mask " << int(c.mask);
            EXPECT_EQ(Get32(*d, 0, 0), c.want);
        }
    }
}

TEST(BlendThroughMask, ClippingAndFormats) {
    for (bool fast : kForms) {
        KernelForm form(fast);
        auto d = Picture(6, 3, 0), s = Picture(6, 3, 0x00FFFFFF);
        auto m = Mask(6, 3, 255);
        // Rectangles that do not meet: false, nothing drawn.
        EXPECT_FALSE(BlendThroughMask(*d, TRect{0, 0, 6, 3}, *s, TRect{4, 0, 2, 3}, *m, TRect{0, 0, 6, 3}));
        // Wrong formats: false.
        EXPECT_FALSE(BlendThroughMask(*d, TRect{0, 0, 6, 3}, *m, TRect{0, 0, 6, 3}, *m, TRect{0, 0, 6, 3}));
        EXPECT_FALSE(BlendThroughMask(*d, TRect{0, 0, 6, 3}, *s, TRect{0, 0, 6, 3}, *s, TRect{0, 0, 6, 3}));
        EXPECT_EQ(Get32(*d, 3, 1), 0u);
        // The mask's top overhang of 2 moves every rectangle down: only
        // destination row 2 is drawn, from columns 1 on (the source's left).
        ASSERT_TRUE(BlendThroughMask(*d, TRect{0, 0, 6, 3}, *s, TRect{-1, 0, 5, 3}, *m, TRect{0, -2, 6, 9}));
        EXPECT_EQ(Get32(*d, 1, 1), 0u);
        EXPECT_EQ(Get32(*d, 0, 2), 0u);
        EXPECT_EQ(Get32(*d, 1, 2), 0x00FFFFFFu);
        EXPECT_EQ(Get32(*d, 5, 2), 0x00FFFFFFu);
    }
}

TEST(BlendBySourceAlpha, FourthByteIsTheWeight) {
    struct Case {
        uint32_t source;
        uint32_t want;
    };
    const Case cases[] = {
        {0x00C86432, 0x330A0A0A},
        {0xFFC86432, 0x33C86432},
        {0x80C86432, 0x3369371E},  // w = 129: red 105, green 55, blue (50*129 + 10*127) >> 8 = 30
    };
    for (bool fast : kForms) {
        KernelForm form(fast);
        for (const Case& c : cases) {
            auto d = Picture(7, 2, 0x330A0A0A), s = Picture(7, 2, c.source);
            const TRect r{0, 0, 7, 2};
            ASSERT_TRUE(BlendBySourceAlpha(*d, r, *s, r));
            EXPECT_EQ(Get32(*d, 6, 1), c.want) << "fast " << fast << std::hex << " source " << c.source;
        }
        auto m = Mask(7, 2);
        EXPECT_FALSE(BlendBySourceAlpha(*m, TRect{0, 0, 7, 2}, *m, TRect{0, 0, 7, 2}));
    }
}

TEST(FillRectAlpha, OpacityAndFormats) {
    for (bool fast : kForms) {
        KernelForm form(fast);
        auto p = Picture(6, 2, 0x44000064);  // blue 100, fourth 0x44
        FillRectAlpha(*p, TRect{0, 0, 6, 2}, 0xFF0000, 0);
        EXPECT_EQ(Get32(*p, 0, 0), 0x44000064u);
        // Opacity 64 toward blue 255: blue (100*192 + 255*64) >> 8 = 138;
        // the rectangle is cut to the bitmap.
        FillRectAlpha(*p, TRect{-3, 1, 60, 9}, 0xFF0000, 64);
        EXPECT_EQ(Get32(*p, 0, 0), 0x44000064u) << fast;
        EXPECT_EQ(Get32(*p, 5, 1), 0x4400008Au) << fast;
        FillRectAlpha(*p, TRect{1, 0, 3, 1}, RGB(1, 2, 3), 255);
        EXPECT_EQ(Get32(*p, 1, 0) & 0xFFFFFF, 0x010203u) << fast;
        EXPECT_EQ(Get32(*p, 3, 0), 0x44000064u) << fast;

        // 8-bit masks move toward opaque by the raw opacity; the colour is not used.
        auto m = Mask(3, 1);
        Set8(*m, 1, 0, 255);
        Set8(*m, 2, 0, 100);
        FillRectAlpha(*m, TRect{0, 0, 3, 1}, 0, 64);
        EXPECT_EQ(Get8(*m, 0, 0), 64) << fast;
        EXPECT_EQ(Get8(*m, 1, 0), 255) << fast;
        EXPECT_EQ(Get8(*m, 2, 0), 139) << fast;  // (100*192 + 64*256) >> 8
        FillRectAlpha(*m, TRect{0, 0, 3, 1}, 0, 255);
        EXPECT_EQ(Get8(*m, 0, 0), 255) << fast;
    }
}

TEST(MergeMask8, EachFormItsOwnFormula) {
    struct Case {
        uint8_t source, destination, plain, fast;
    };
    const Case cases[] = {
        {0, 200, 200, 200},  // source 0 keeps the destination in both forms
        {0, 1, 1, 1},
        {255, 0, 255, 254},
        {255, 255, 255, 255},
        {128, 100, 114, 114},  // (128*129 + 100*127) >> 8; (128*128 + 100*128) >> 8
        {64, 255, 207, 207},   // (64*64 + 255*192) >> 8 in both
        {200, 10, 159, 158},
    };
    for (const Case& c : cases) {
        for (bool fast : kForms) {
            KernelForm form(fast);
            // 19 wide so the fast form's wide step and its byte-wise tail both see the case.
            auto d = Mask(19, 1, c.destination), s = Mask(19, 1, c.source);
            ASSERT_TRUE(MergeMask8(*d, TRect{0, 0, 19, 1}, *s, TRect{0, 0, 19, 1}));
            const uint8_t want = fast ? c.fast : c.plain;
            EXPECT_EQ(Get8(*d, 0, 0), want) << "fast " << fast << " s " << int(c.source) << " d " << int(c.destination);
            EXPECT_EQ(Get8(*d, 18, 0), want) << "fast " << fast << " s " << int(c.source);
        }
    }
    auto p = Picture(2, 2);
    EXPECT_FALSE(MergeMask8(*p, TRect{0, 0, 2, 2}, *p, TRect{0, 0, 2, 2}));
}

TEST(MaskAndAlpha, CopiesBothWays) {
    auto p = Picture(4, 2, 0x00123456);
    auto m = Mask(3, 3);
    for (int x = 0; x < 3; ++x) Set8(*m, x, 1, uint8_t(10 + x));
    // Mask rows 1.. go onto picture rows 0..; the picture's fourth byte only.
    ASSERT_TRUE(CopyMaskToAlpha(*p, TRect{1, 0, 4, 2}, *m, TRect{0, 1, 3, 3}));
    EXPECT_EQ(Get32(*p, 0, 0), 0x00123456u);
    EXPECT_EQ(Get32(*p, 1, 0), 0x0A123456u);
    EXPECT_EQ(Get32(*p, 3, 0), 0x0C123456u);
    auto back = Mask(4, 1, 99);
    ASSERT_TRUE(CopyAlphaToMask(*p, TRect{0, 0, 4, 1}, *back, TRect{0, 0, 4, 1}));
    EXPECT_EQ(Get8(*back, 0, 0), 0);
    EXPECT_EQ(Get8(*back, 2, 0), 11);
    EXPECT_FALSE(CopyMaskToAlpha(*m, TRect{0, 0, 3, 3}, *m, TRect{0, 0, 3, 3}));
    EXPECT_FALSE(CopyAlphaToMask(*p, TRect{0, 0, 4, 2}, *p, TRect{0, 0, 4, 2}));
}

}  // namespace
}  // namespace qen
