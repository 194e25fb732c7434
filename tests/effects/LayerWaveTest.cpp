// The layer wave of op 66: sets, clamps, selectors, the frames from the
// start to the end set on coordinate-coded layers, skip and zero duration.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
constexpr uint8_t kOverlayTag = 0x70;

class LayerWaveRig : public test::EffectsRig {
protected:
    void SetUp() override {
        EffectsRig::SetUp();
        stage.BackSourceRect = stage.BackDestRect = Rect(0, 0, 16, 12);
        test::FillCoded(*stage.BackImage, kNewTag);
        // Overlay 2: an 8 x 8 picture, fully shown, at (4, 2).
        stage.OverlayImage2->SetSize(8, 8);
        stage.OverlayMaskImage2->SetSize(8, 8);
        test::FillCoded(*stage.OverlayImage2, kOverlayTag);
        for (int32_t y = 0; y < 8; ++y) std::memset(stage.OverlayMaskImage2->ScanLine(y), 0xFF, 8);
        stage.Overlay2SourceRect = Rect(0, 0, 8, 8);
        stage.Overlay2DestRect = Bounds(4, 2, 8, 8);
        stage.Overlay1SourceRect = stage.Overlay1DestRect = Rect(0, 0, 0, 0);
    }
    // A wave shifting every row sideways by a1 tenths of a pixel.
    void SetSideways(bool startSet, int layer, int32_t a1) {
        const int32_t values[8] = {a1, 0, 0, 0, 0, 0, 0, 0};
        effects.CmdSetLayerWave(script, startSet, layer, 0, values);
    }
    uint32_t Back(int32_t x, int32_t y) const { return test::Pixel(*stage.BackImage, x, y); }
    uint32_t Over2(int32_t x, int32_t y) const { return test::Pixel(*stage.OverlayImage2, x, y); }
};

TEST_F(LayerWaveRig, MovesFromStartToEndSetAndKeepsTheEnd) {
    SetSideways(true, 0, 20);   // 2 px
    SetSideways(false, 0, 40);  // end: 4 px
    std::vector<uint32_t> firstPixel;
    effects.onFrame = [&] { firstPixel.push_back(test::Pixel(*stage.BaseStage, 0, 0)); };
    effects.CmdStartLayerWave(script, 0, 10);  // 100 ms: frames at 50 and 100 ms
    ASSERT_EQ(firstPixel.size(), 2u);
    EXPECT_EQ(firstPixel[0], test::Coded(3, 0, kNewTag));  // halfway: 3 px
    EXPECT_EQ(firstPixel[1], test::Coded(4, 0, kNewTag));
    for (int32_t x : {0, 11, 12, 15}) EXPECT_EQ(Back(x, 5), test::Coded((x + 4) % 16, 5, kNewTag)) << x;
    EXPECT_FALSE(effects.LayerWaveSet(0).defined);  // each start needs a new start set
    EXPECT_TRUE(effects.LayerWaveSet(3).defined);
    EXPECT_EQ(Over2(0, 0), test::Coded(0, 0, kOverlayTag));  // not animated
}

TEST_F(LayerWaveRig, EndSetAloneOrUnselectedLayersDoNothing) {
    SetSideways(false, 0, 40);
    effects.CmdStartLayerWave(script, 0, 10);
    EXPECT_TRUE(effects.shown.empty());
    EXPECT_EQ(Back(0, 0), test::Coded(0, 0, kNewTag));
    SetSideways(true, 0, 40);
    for (int selector : {1, 3, 7, 10, 255}) effects.CmdStartLayerWave(script, selector, 10);
    EXPECT_TRUE(effects.shown.empty());
    EXPECT_TRUE(effects.LayerWaveSet(0).defined);
}

TEST_F(LayerWaveRig, BothOverlaysWithOnlyOverlayTwoDefined) {
    SetSideways(true, 2, 20);
    SetSideways(false, 2, 20);  // start = end: 2 px throughout, and kept
    effects.CmdStartLayerWave(script, 9, 10);
    EXPECT_EQ(Over2(0, 0), test::Coded(2, 0, kOverlayTag));
    EXPECT_EQ(Over2(7, 3), test::Coded(1, 3, kOverlayTag));  // wrapped in the picture
    EXPECT_EQ(Back(0, 0), test::Coded(0, 0, kNewTag));
    EXPECT_EQ(stage.OverlayMaskImage2->ScanLine(3)[7], 0xFF);  // the mask kept through the alpha
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 4, 2), test::Coded(2, 0, kOverlayTag));  // shown over the stage
}

TEST_F(LayerWaveRig, SkipAndDurationsAtOrBelowZeroJumpToTheEnd) {
    struct Case {
        int32_t duration;
        int skipAt;
        size_t frames;
    };
    const Case cases[] = {{1000, 0, 1}, {0, -1, 0}, {-5, -1, 0}};
    for (const Case& c : cases) {
        test::FillCoded(*stage.BackImage, kNewTag);
        SetSideways(true, 0, 0);
        SetSideways(false, 0, 40);
        effects.shown.clear();
        effects.skipAtFrame = c.skipAt;
        effects.CmdStartLayerWave(script, 8, c.duration);
        EXPECT_EQ(Frames().size(), c.frames) << c.duration;
        EXPECT_EQ(Back(0, 0), test::Coded(4, 0, kNewTag)) << c.duration;
    }
}

TEST_F(LayerWaveRig, SetsAreClampedAndStoredPerSelector) {
    const int32_t values[8] = {5000, -5000, 999, -999, 401, -401, 201, -201};
    effects.CmdSetLayerWave(script, true, 8, 2000, values);
    for (size_t n = 0; n < kLayerWaveSets; ++n) {
        const LayerWave& w = effects.LayerWaveSet(n);
        EXPECT_TRUE(w.defined);
        EXPECT_EQ(w.phase, 1000);
        const int16_t want[8] = {400, -400, 200, -200, 400, -400, 200, -200};
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(w.values[i], want[i]) << n << "/" << i;
    }
    const int32_t small[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    effects.CmdSetLayerWave(script, false, 9, -3, small);  // end sets of both overlays
    EXPECT_EQ(effects.LayerWaveSet(4).phase, 0);
    EXPECT_EQ(effects.LayerWaveSet(5).values[7], 8);
    EXPECT_EQ(effects.LayerWaveSet(3).values[7], -200);
    EXPECT_EQ(effects.LayerWaveSet(1).values[7], -200);
    effects.CmdSetLayerWave(script, true, 5, 0, small);  // no such selector
    EXPECT_EQ(effects.LayerWaveSet(2).values[0], 400);
}

}  // namespace
}  // namespace qen
