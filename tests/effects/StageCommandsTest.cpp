// Tint fades, the layer filters of op 50, the stage commands, flash and
// shake, on a small stage under the manual clock.
#include <gtest/gtest.h>

#include "effects/TintPreset.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

class StageCommandRig : public test::EffectsRig {
protected:
    void Stages() {
        test::FillCoded(*stage.NewStage, kNewTag);
        test::FillCoded(*stage.BaseStage, kOldTag);
        effects.shown.clear();
    }
    std::vector<uint32_t> Gaps() {
        std::vector<uint32_t> gaps;
        uint32_t at = 1000;
        for (const test::ShownFrame& f : Frames()) {
            gaps.push_back(f.shownAt - at);
            at = f.shownAt;
        }
        return gaps;
    }
};

TEST_F(StageCommandRig, TintPresets) {
    const TintPreset sepia = GetTintPreset(1);
    EXPECT_TRUE(sepia.grey && sepia.variant);
    EXPECT_EQ(sepia.green, 240);
    const TintPreset warm = GetTintPreset(2);
    EXPECT_FALSE(warm.grey);
    EXPECT_EQ(warm.blue, 212);
    for (int n : {0, 9}) {
        const TintPreset grey = GetTintPreset(n);
        EXPECT_TRUE(grey.grey && !grey.variant && !grey.negative);
        EXPECT_EQ(grey.red, 255);
    }
}

TEST_F(StageCommandRig, TintFadeKeepsTheTintedStage) {
    // Variant 0 fades from the new stage into its grey form, which is kept.
    ASSERT_TRUE(effects.UpdateStage(32, 0, 0, 0, 0));
    EXPECT_EQ(Frames().size(), 32u);
    const uint32_t v = test::Pixel(*stage.BaseStage, 3, 2);
    EXPECT_EQ(v & 0xFF, (v >> 8) & 0xFF);  // grey
    EXPECT_EQ(v & 0xFF, (v >> 16) & 0xFF);
    // Variant 1 fades from the tint to the plain stage.
    ASSERT_TRUE(effects.UpdateStage(33, 0, 0, 0, 0));
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 3, 2), test::Coded(3, 2, kNewTag));
}

TEST_F(StageCommandRig, FiltersRecordPresetsAndFillBackground) {
    SaveSlotRecord& r = script.params.current;
    // Preset 2 on every layer: recorded as 3 for all three.
    EXPECT_EQ(effects.CmdColourFilter(script, 2, 0, nullptr), 0);
    EXPECT_EQ(r.backgroundFilter, 3);
    EXPECT_EQ(r.overlay1Filter, 3);
    EXPECT_EQ(r.overlay2Filter, 3);
    // Grey preset on the background changes its pixels to grey.
    test::FillCoded(*stage.BackImage, kNewTag);
    r = SaveSlotRecord{};
    effects.CmdColourFilter(script, 0, 1, nullptr);
    EXPECT_EQ(r.backgroundFilter, 1);
    EXPECT_EQ(r.overlay1Filter, 0);
    const uint32_t g = test::Pixel(*stage.BackImage, 5, 5);
    EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
    // An unknown selection does nothing.
    r = SaveSlotRecord{};
    effects.CmdColourFilter(script, 1, 9, nullptr);
    EXPECT_EQ(r.backgroundFilter + r.overlay1Filter + r.overlay2Filter, 0);
    // While restoring nothing is recorded.
    effects.restoring = true;
    effects.CmdBlurLayers(script, 6, 0);
    EXPECT_EQ(r.backgroundBlur, 0);
    effects.restoring = false;
    effects.CmdBlurLayers(script, 6, 2);
    EXPECT_EQ(r.overlay1Blur, 7);
    EXPECT_EQ(r.backgroundBlur, 0);
    // The colour background: recorded, filters forgotten, the colour filled.
    r.backgroundFilter = 2;
    EXPECT_EQ(effects.FillBackground(script, 0x10, 0x20, 0x30), 0);
    EXPECT_EQ(r.colourFill, (std::array<uint8_t, 4>{1, 0x10, 0x20, 0x30}));
    EXPECT_EQ(r.backgroundFilter, 0);
    EXPECT_EQ(test::Pixel(*stage.BackImage, 2, 2), 0x102030u);
    EXPECT_EQ(stage.BackDestRect, Screen());
}

TEST_F(StageCommandRig, FlashPresets) {
    struct Case {
        int preset;
        std::vector<uint32_t> gaps;  // ms between the frames shown
    };
    // Ramp frames of 10 ms, the full flash at once, then the hold.
    const Case cases[] = {{0, {0, 80}}, {6, {10, 10, 0, 20}}, {9, {10, 10, 10, 10, 10, 10, 10, 10, 10, 0, 80}}};
    for (const Case& c : cases) {
        Stages();
        Clock::Set(1000);
        EXPECT_EQ(effects.CmdFlash(script, c.preset), 1);
        EXPECT_EQ(Gaps(), c.gaps) << c.preset;
        EXPECT_EQ(test::Checksum(*stage.BaseStage, Screen()), CodedChecksum(kNewTag));
    }
    // Preset 6: ramp alphas 66 and 133, then 200 (over a black stage).
    FillBlack(*stage.NewStage);
    int frame = 0;
    std::vector<uint32_t> seen;
    effects.onFrame = [&] {
        if (frame++ < 3) seen.push_back(test::Pixel(*stage.BaseStage, 0, 0) & 0xFF);
    };
    effects.CmdFlash(script, 6);
    effects.onFrame = nullptr;
    EXPECT_EQ(seen,
              (std::vector<uint32_t>{uint32_t(test::Weight(66) * 255 >> 8), uint32_t(test::Weight(133) * 255 >> 8),
                                     uint32_t(test::Weight(200) * 255 >> 8)}));
}

TEST_F(StageCommandRig, QuakePresetTwo) {
    Stages();
    Clock::Set(1000);
    EXPECT_EQ(effects.CmdQuake(script, 2), 1);
    // Three passes of four 40 ms sub-steps, then the stage at once.
    const std::vector<test::ShownFrame> frames = Frames();
    ASSERT_EQ(frames.size(), 13u);
    EXPECT_EQ(frames[11].shownAt, 1000u + 480u);
    EXPECT_EQ(frames.back().deadline, 0u);
    EXPECT_EQ(test::Checksum(*stage.BaseStage, Screen()), CodedChecksum(kNewTag));
    // The margin of 12 black pixels around the stage in WorkBitmap.
    EXPECT_EQ(test::Pixel(*stage.WorkBitmap, 11, 11), 0u);
    EXPECT_EQ(test::Pixel(*stage.WorkBitmap, 12, 12), test::Coded(0, 0, kNewTag));
}

TEST_F(StageCommandRig, ClearAndRedraw) {
    // Clear to white: the background becomes white and the stage cross-fades.
    test::FillCoded(*stage.BaseStage, kOldTag);
    effects.shown.clear();
    effects.CmdClearStageWhite(script, 0);
    EXPECT_EQ(Frames().size(), 16u);
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(script.params.current.colourFill[0], 1);
    // At once: black, no frames.
    effects.shown.clear();
    effects.CmdClearStageAtOnce(script);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 4, 4), 0u);
    // Repaint: one paint, no recomposition.
    effects.shown.clear();
    effects.CmdRepaintScreen(script);
    ASSERT_EQ(effects.shown.size(), 1u);
    EXPECT_TRUE(effects.shown[0].paint);
}

}  // namespace
}  // namespace qen
