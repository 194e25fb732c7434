// The screen update: the timing table, the routing of codes and types, the
// two phases, composition, and the frame contract of the cross-fade.
#include <gtest/gtest.h>

#include "effects/TransitionTiming.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::EffectsRig;
using test::kNewTag;
using test::kOldTag;

TEST(TransitionTimingTest, RowsBySpeed) {
    struct Case {
        int cls;
        uint32_t type;
        int speed;
        TransitionTiming want;
    };
    const Case cases[] = {
        {8, 0, 0, {16, 80}}, {8, 0, 1, {32, 100}}, {8, 0, 4, {8, 50}},   {8, 2, 1, {24, 80}},
        {8, 4, 2, {16, 32}}, {8, 6, 3, {8, 40}},   {8, 9, 4, {12, 30}},  {8, 14, 2, {6, 40}},
        {8, 16, 1, {9, 50}}, {8, 0x7005, 4, {16, 40}}, {8, 0x12, 2, {100, 100}}, {8, 0xFFFF, 0, {32, 80}},
        {16, 0, 4, {8, 5}},  {16, 1, 1, {16, 80}}, {16, 2, 0, {32, 20}}, {16, 3, 4, {12, 12}},
        {16, 4, 1, {1, 30}}, {16, 6, 3, {4, 30}},  {16, 7, 0, {32, 60}}, {16, 0x7001, 4, {32, 20}},
        {24, 3, 3, {40, 60}}, {24, 8, 4, {24, 30}}, {24, 14, 1, {4, 40}}, {24, 15, 3, {32, 80}},
        {32, 5, 2, {32, 160}}, {64, 2, 1, {32, 100}}, {64, 0, 4, {32, 10}}, {40, 0, 3, {32, 80}},
        {8, 0, 7, {32, 80}}, {16, 2, -1, {32, 80}}, {24, 0, 5, {32, 80}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTransitionTiming(c.cls, c.type, c.speed), c.want)
            << "class " << c.cls << " type " << c.type << " speed " << c.speed;
}

TEST_F(EffectsRig, CodesWithoutATransitionShowTheNewStageAtOnce) {
    struct Case {
        uint32_t code, type;
        bool result;
        int paints, frames;
    };
    const Case cases[] = {
        {0, 0, true, 1, 0},    {9, 0, true, 1, 0},  {40, 0, true, 1, 0}, {3, 0, true, 1, 0},
        {4, 0, true, 2, 0},    // the colour picture at once, then the new stage at once
        {2, 0, true, 0, 0},    // compose only: nothing shown
        {24, 16, false, 0, 0}, // no such slide
        {8, 0x7005, true, 0, 1},  // no dissolve table: the new stage at once
        {16, 9, true, 0, 1},
        {8, 0x12, true, 1, 0},  // shapes are not built here: at once
    };
    for (const Case& c : cases) {
        effects.shown.clear();
        test::FillCoded(*stage.BaseStage, kOldTag);
        EXPECT_EQ(effects.UpdateStage(c.code, c.type, 0, 0, 0), c.result) << c.code << " " << c.type;
        int paints = 0;
        for (const auto& f : effects.shown) paints += f.paint;
        EXPECT_EQ(paints, c.paints) << c.code << " " << c.type;
        EXPECT_EQ(int(Frames().size()), c.frames) << c.code << " " << c.type;
        // Whatever happened, the kept stage is the new one.
        EXPECT_EQ(test::Checksum(*stage.BaseStage, Screen()), CodedChecksum(kNewTag)) << c.code;
    }
}

TEST_F(EffectsRig, EffectsOffShowsAtOnceButComposeOnlyStays) {
    script.settings.transitionsOff = 1;
    EXPECT_TRUE(effects.UpdateStage(8, 0, 0, 0, 0));
    ASSERT_EQ(effects.shown.size(), 1u);
    EXPECT_TRUE(effects.shown[0].paint);
    effects.shown.clear();
    EXPECT_TRUE(effects.UpdateStage(2, 0, 0, 0, 0));
    EXPECT_TRUE(effects.shown.empty());
}

TEST_F(EffectsRig, CrossFadeFramesFollowTheTable) {
    struct Case {
        int speed;  // class 8 type 0
        int frames, ms, firstAlpha;
    };
    // 16 steps: 16, 32, ... 240, 255; 24 steps (increment 10): 26 frames.
    const Case cases[] = {{0, 16, 80, 16}, {3, 16, 40, 16}, {4, 8, 50, 32}, {1, 32, 100, 8}};
    for (const Case& c : cases) {
        effects.shown.clear();
        test::FillCoded(*stage.BaseStage, kOldTag);
        const uint32_t start = Clock::Now();
        ASSERT_TRUE(effects.UpdateStage(8, 0, c.speed, 0, 0));
        const auto frames = Frames();
        ASSERT_EQ(int(frames.size()), c.frames) << "speed " << c.speed;
        for (size_t k = 0; k < frames.size(); ++k)
            EXPECT_EQ(frames[k].deadline, start + uint32_t(c.ms) * uint32_t(k + 1)) << k;
        EXPECT_EQ(frames.back().checksum, CodedChecksum(kNewTag));
    }
}

TEST_F(EffectsRig, CrossFadeMixesEachChannelByTheFrameWeight) {
    TransitionCall call;
    call.screen = Screen();
    call.timing = {24, 10};
    test::FillCoded(*stage.OldStage, kOldTag);
    test::FillCoded(*stage.NewStage, kNewTag);
    ASSERT_TRUE(effects.CrossFade(call));
    EXPECT_EQ(Frames().size(), 26u);
    // The final frame is the new picture itself.
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 5, 7), test::Coded(5, 7, kNewTag));
    // Again, with a click at the third frame (alpha 30): the new stage comes
    // at once after it, and that frame holds the exact mix.
    effects.shown.clear();
    effects.skipAtFrame = 2;
    test::FillCoded(*stage.BaseStage, kOldTag);
    ASSERT_TRUE(effects.CrossFade(call));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[3].deadline, 0u);
    EXPECT_EQ(frames[3].checksum, CodedChecksum(kNewTag));
    TBitmap want(16, 12, pf32bit);
    const int w = test::Weight(30);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t n = test::Coded(x, y, kNewTag), o = test::Coded(x, y, kOldTag);
            uint32_t v = 0;
            for (int k = 0; k < 3; ++k)
                v |= uint32_t(test::Mix(uint8_t(n >> (8 * k)), uint8_t(o >> (8 * k)), w)) << (8 * k);
            std::memcpy(want.ScanLine(y) + 4 * x, &v, 4);
        }
    EXPECT_EQ(frames[2].checksum, test::Checksum(want, Screen()));
}

TEST_F(EffectsRig, ASlowMachineDropsFramesInsteadOfStretchingTheFade) {
    effects.extraMsPerFrame = 130;  // every shown frame costs more than its 80 ms
    const uint32_t start = Clock::Now();
    ASSERT_TRUE(effects.UpdateStage(8, 0, 0, 0, 0));
    const auto frames = Frames();
    ASSERT_LT(frames.size(), 16u);
    EXPECT_EQ(frames.back().checksum, CodedChecksum(kNewTag));
    // The fade ends when 16 frames of 80 ms would, but for the cost of the
    // last frame and the one before it.
    EXPECT_LE(frames.back().shownAt - start, 16u * 80u + 2 * 130u);
}

TEST_F(EffectsRig, TwoPhasesFadeThroughTheColour) {
    ASSERT_TRUE(effects.UpdateStage(12, 0, 0, 0xFFFFFF, 0));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 32u);
    TBitmap white(16, 12, pf32bit);
    for (int32_t y = 0; y < 12; ++y) std::memset(white.ScanLine(y), 0xFF, white.RowBytes());
    EXPECT_EQ(frames[15].checksum, test::Checksum(white, Screen()));
    EXPECT_EQ(frames[31].checksum, CodedChecksum(kNewTag));
}

TEST_F(EffectsRig, BackgroundBandsAreBlackOnlyWhenTheBackgroundMoved) {
    test::FillCoded(*stage.NewStage, 0x77);
    stage.BackDestRect = Rect(4, 2, 12, 10);
    stage.BackSourceRect = Rect(0, 0, 8, 8);
    ASSERT_TRUE(effects.UpdateStage(2, 0, 0, 0, 0));
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 0, 0), 0u);
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 13, 11), 0u);
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 4, 2), test::Coded(0, 0, kNewTag));
    // The same rectangles keep what the stage held around them.
    test::FillCoded(*stage.NewStage, 0x77);
    stage.BackDestRect = stage.BackSourceRect = Rect(0, 0, 8, 8);
    ASSERT_TRUE(effects.UpdateStage(2, 0, 0, 0, 0));
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 10, 10), test::Coded(10, 10, 0x77));
}

}  // namespace
}  // namespace qen
