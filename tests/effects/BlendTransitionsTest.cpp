// The pattern-driven blends and the dissolves, frame by frame on a small
// stage with coordinate-coded pictures.
#include <gtest/gtest.h>

#include <set>

#include "tests/effects/EffectsRig.h"
#include "tests/support/PatternWriters.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

class BlendRig : public test::EffectsRig {
protected:
    TransitionCall Call(int steps, int ms) {
        TransitionCall call;
        call.transitionClass = kBlendClass;
        call.screen = Screen();
        call.timing = {steps, ms};
        test::FillCoded(*stage.OldStage, kOldTag);
        test::FillCoded(*stage.NewStage, kNewTag);
        test::FillCoded(*stage.BaseStage, kOldTag);
        effects.shown.clear();
        return call;
    }
    // Which picture each pixel of BaseStage shows: 'o', 'n' or '?'.
    std::string Which(int32_t y) {
        std::string s;
        for (int32_t x = 0; x < Screen().Width(); ++x) {
            const uint32_t v = test::Pixel(*stage.BaseStage, x, y);
            s += v == test::Coded(x, y, kOldTag) ? 'o' : v == test::Coded(x, y, kNewTag) ? 'n' : '?';
        }
        return s;
    }
};

TEST_F(BlendRig, ShuffleMovesEveryElement) {
    std::vector<uint16_t> order(300);
    ShuffleIndices(order, effects.random);
    std::set<uint16_t> seen(order.begin(), order.end());
    EXPECT_EQ(seen.size(), 300u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_NE(order[i], i);
}

TEST_F(BlendRig, BlockDissolveFramesAndBlocks) {
    struct Case {
        int32_t width, height;
        int steps, frames;
    };
    // 640 x 480 at speed 0: 300 blocks of 32, four a frame. Steps 4 make
    // blocks of 8; on a 50 x 30 screen the side is 30 / 4 = 7, with thinner
    // blocks at the edges.
    const Case cases[] = {{640, 480, 32, 75}, {64, 48, 4, 12}, {50, 30, 10, 10}};
    for (const Case& c : cases) {
        Resize(c.width, c.height);
        TransitionCall call = Call(c.steps, 10);
        effects.checksums = c.width < 100;  // the large screen counts frames only
        ASSERT_TRUE(effects.RandomBlockDissolve(call));
        EXPECT_EQ(int(Frames().size()), c.frames) << c.width;
        EXPECT_EQ(test::Checksum(*stage.BaseStage, Screen()), CodedChecksum(kNewTag)) << c.width;
    }
    effects.checksums = true;
    Resize(64, 48);
    TransitionCall call = Call(8, 10);
    effects.skipAtFrame = 0;
    ASSERT_TRUE(effects.RandomBlockDissolve(call));
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[1].deadline, 0u);
    EXPECT_EQ(Frames()[1].checksum, CodedChecksum(kNewTag));
}

TEST_F(BlendRig, PatternFadesWithoutAPatternCrossFade) {
    for (uint32_t type : {1u, 2u, 3u}) {
        test::FillCoded(*stage.BaseStage, kOldTag);
        effects.shown.clear();
        ASSERT_TRUE(effects.UpdateStage(8, type, 0, 0, 0));
        EXPECT_EQ(Frames().size(), 16u) << type;
    }
}

// A built-in record in the archive's form (big-endian frame count).
std::vector<uint8_t> PackForm(int n) {
    std::vector<uint8_t> r(BuiltinDissolvePattern(n).begin(), BuiltinDissolvePattern(n).end());
    std::swap(r[78], r[79]);
    return r;
}

TEST_F(BlendRig, DissolvePatternFadeStepsThroughTheFrames) {
    effects.SetDissolvePatterns(DissolvePatternTable::FromPackBlock(test::WritePackDissolveTable({PackForm(0), PackForm(1)})));
    struct Case {
        int steps, frames;
    };
    // 16 steps show frames 1, 3, ... 31; 5 steps a stride of 6 (5, 11, ... 29, 31).
    const Case cases[] = {{32, 32}, {16, 16}, {40, 32}, {5, 6}};
    for (const Case& c : cases) {
        TransitionCall call = Call(c.steps, 80);
        ASSERT_TRUE(effects.DissolvePatternFade(call, 1));
        EXPECT_EQ(int(Frames().size()), c.frames + 1) << c.steps;
        EXPECT_EQ(Frames().back().checksum, CodedChecksum(kNewTag));
    }
    // The dither's frame 15 (the 8th of 16 steps) is a checkerboard of old and new.
    TransitionCall call = Call(16, 80);
    effects.skipAtFrame = 7;
    ASSERT_TRUE(effects.DissolvePatternFade(call, 1));
    TBitmap want(16, 12, pf32bit);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t v = test::Coded(x, y, (x + y) % 2 ? kOldTag : kNewTag);
            std::memcpy(want.ScanLine(y) + 4 * x, &v, 4);
        }
    EXPECT_EQ(Frames()[7].checksum, test::Checksum(want, Screen()));
    // Past the table: false, nothing drawn.
    call = Call(16, 80);
    EXPECT_FALSE(effects.DissolvePatternFade(call, 2));
    EXPECT_TRUE(effects.shown.empty());
    // No table at all: the new stage at once, in both dissolve transitions.
    effects.SetDissolvePatterns(std::nullopt);
    EXPECT_TRUE(effects.DissolvePatternFade(call, 0));
    EXPECT_TRUE(effects.DissolvePatternWipe(call, 1, 0));
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[0].deadline, 0u);
    EXPECT_EQ(Frames()[1].checksum, CodedChecksum(kNewTag));
}

TEST_F(BlendRig, DissolveWipeSweepsBandByBand) {
    effects.SetDissolvePatterns(DissolvePatternTable::FromPackBlock(test::WritePackDissolveTable({PackForm(0), PackForm(1)})));
    struct Case {
        int32_t width, height;
        int direction, steps, iterations;
    };
    // Pattern steps and bands: 480 rows of 32-row bands at 32 steps, 15 bands
    // and 32 steps; 8 steps of 32 frames use frames 0, 4, ... 28, then 31.
    const Case cases[] = {{64, 480, 0, 32, 47}, {64, 480, 1, 8, 8 + 15}, {100, 40, 2, 32, 36}, {70, 40, 3, 2, 2 + 3}};
    for (const Case& c : cases) {
        Resize(c.width, c.height);
        TransitionCall call = Call(c.steps, 60);
        ASSERT_TRUE(effects.DissolvePatternWipe(call, c.direction, 0));
        EXPECT_EQ(int(Frames().size()), c.iterations + 1) << c.height << " " << c.direction;
        EXPECT_EQ(Frames().back().checksum, CodedChecksum(kNewTag));
    }
    // The first iteration of direction 0 draws only the bottom band, at the
    // pattern's frame 0.
    Resize(16, 40);  // 8-row bands of the dither: the last one is 8 rows
    TransitionCall call = Call(32, 60);
    effects.skipAtFrame = 0;
    ASSERT_TRUE(effects.DissolvePatternWipe(call, 0, 1));
    EXPECT_EQ(Frames()[0].rect, Rect(0, 32, 16, 40));
    // Direction 5 (a two-phase code) draws nothing and shows the new stage.
    effects.skipAtFrame = -1;
    call = Call(32, 60);
    ASSERT_TRUE(effects.DissolvePatternWipe(call, 5, 1));
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(Frames()[0].deadline, 0u);
}

}  // namespace
}  // namespace qen
