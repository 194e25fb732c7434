// The mosaic kernel and the mosaic transitions.
#include <gtest/gtest.h>

#include "effects/MosaicTransition.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

TEST(MosaicBlocks, MeansOfFullAndCutBlocks) {
    TBitmap src(5, 3, pf32bit), dst(5, 3, pf32bit);
    test::FillCoded(src, 0x40);  // blue = x, green = y
    ASSERT_TRUE(MosaicBlocks(dst, Rect(0, 0, 5, 3), 2, Rect(0, 0, 5, 3), src));
    struct Case {
        int32_t x, y;
        uint32_t want;
    };
    const Case cases[] = {
        {0, 0, 0x40 << 16 | 0 << 8 | 0},  // x 0..1, y 0..1: means 0 (0.5 truncated)
        {3, 1, 0x40 << 16 | 0 << 8 | 2},  // x 2..3: 2 (2.5 truncated)
        {4, 0, 0x40 << 16 | 0 << 8 | 4},  // the cut column x 4
        {2, 2, 0x40 << 16 | 2 << 8 | 2},  // the cut row y 2
        {4, 2, 0x40 << 16 | 2 << 8 | 4},  // the cut corner, one pixel
    };
    for (const Case& c : cases) EXPECT_EQ(test::Pixel(dst, c.x, c.y), c.want) << c.x << "," << c.y;
    uint32_t raw;
    std::memcpy(&raw, dst.ScanLine(0), 4);
    EXPECT_EQ(raw >> 24, 0u);  // alpha cleared
}

TEST(MosaicBlocks, ZeroBlockAndOutsideRectanglesChangeNothingOutside) {
    TBitmap src(8, 8, pf32bit), dst(8, 8, pf32bit);
    test::FillCoded(src, 0x40);
    test::FillCoded(dst, 0x10);
    EXPECT_TRUE(MosaicBlocks(dst, Rect(0, 0, 8, 8), 0, Rect(0, 0, 8, 8), src));
    EXPECT_EQ(test::Pixel(dst, 3, 3), test::Coded(3, 3, 0x10));
    // Rectangles reaching past both bitmaps are cut to them; the columns
    // and rows skipped for the negative origin are skipped in both.
    EXPECT_TRUE(MosaicBlocks(dst, Rect(-2, -2, 100, 100), 64, Rect(0, 0, 300, 300), src));
    EXPECT_EQ(test::Pixel(dst, 0, 0), 0x40u << 16 | 4u << 8 | 4u);  // the mean of source 2..7
    EXPECT_EQ(test::Pixel(dst, 5, 5), 0x40u << 16 | 4u << 8 | 4u);
    EXPECT_EQ(test::Pixel(dst, 6, 6), test::Coded(6, 6, 0x10));
}

class MosaicRig : public test::EffectsRig {
protected:
    TransitionCall Call(uint32_t type, int steps) {
        TransitionCall call;
        call.transitionClass = kBlendClass;
        call.type = type;
        call.screen = Screen();
        call.timing = {steps, 10};
        test::FillCoded(*stage.OldStage, kOldTag);
        test::FillCoded(*stage.NewStage, kNewTag);
        effects.shown.clear();
        return call;
    }
};

TEST_F(MosaicRig, FramesOfEachModeAndStepCount) {
    struct Case {
        uint32_t type;
        int steps;
        size_t frames;
    };
    // Sizes: 12 steps six, 8 steps four, 4 steps two. Out and in: both
    // lists, a hold, the clean picture; in: the list and the clean picture;
    // out: the list, a hold and the cut.
    const Case cases[] = {{5, 12, 14}, {5, 8, 10}, {5, 4, 6}, {7, 12, 7}, {9, 12, 8}, {9, 2, 4}, {10, 16, 8}};
    for (const Case& c : cases) {
        TransitionCall call = Call(c.type, c.steps);
        ASSERT_TRUE(effects.MosaicTransition(call));
        EXPECT_EQ(effects.shown.size(), c.frames) << c.type << " " << c.steps;
        EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag)) << c.type;
    }
}

TEST_F(MosaicRig, OutModeHoldsTheCoarsestPictureEightFrameTimes) {
    TransitionCall call = Call(9, 12);
    effects.MosaicTransition(call);
    ASSERT_EQ(effects.shown.size(), 8u);
    EXPECT_EQ(effects.shown[6].deadline - effects.shown[5].deadline, 80u);
    EXPECT_EQ(effects.shown[6].checksum, effects.shown[5].checksum);
    EXPECT_NE(effects.shown[0].checksum, CodedChecksum(kOldTag));
}

TEST_F(MosaicRig, ClickSkipShowsTheNewPicture) {
    TransitionCall call = Call(5, 12);
    effects.skipAtFrame = 1;
    effects.MosaicTransition(call);
    ASSERT_EQ(effects.shown.size(), 3u);
    EXPECT_EQ(effects.shown[2].checksum, CodedChecksum(kNewTag));
}

TEST_F(MosaicRig, OpeGraphPictureMasksTheFramesOfTheOtherTypes) {
    // The OpeGraph picture covers columns 4 to 11: only there do the frames
    // change; the overlay-only type keeps to the overlays' masks (none here)
    // even with an OpeGraph picture loaded.
    struct Case {
        uint32_t type;
        uint32_t inside;  // what (6, 5) shows in the first frame
    };
    const Case cases[] = {{5, test::Coded(6, 4, kOldTag)}, {6, test::Coded(6, 5, kOldTag)}};
    for (const Case& c : cases) {
        TransitionCall call = Call(c.type, 12);
        test::FillCoded(*stage.BaseStage, kOldTag);
        LoadOpeGraph(8, 12);
        const auto& seen = WatchPixels({6, 5}, {1, 5});  // (inside, outside)
        ASSERT_TRUE(effects.MosaicTransition(call));
        effects.onFrame = nullptr;
        ASSERT_EQ(seen.size(), 14u);
        EXPECT_EQ(seen[0].first, c.inside) << c.type;  // blocks of 2 inside
        for (size_t k = 0; k + 1 < seen.size(); ++k)
            EXPECT_EQ(seen[k].second, test::Coded(1, 5, kOldTag)) << c.type << " frame " << k;
        EXPECT_EQ(seen.back().second, test::Coded(1, 5, kNewTag)) << c.type;
    }
}

}  // namespace
}  // namespace qen
