// Layer motion: op 69's records stepped on the manual clock.
#include <gtest/gtest.h>

#include <climits>

#include "script/WaitCodes.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

constexpr int32_t kPreset = 0x100000;

class MotionRig : public test::EffectsRig {
protected:
    void SetUp() override {
        EffectsRig::SetUp();
        stage.BackSourceRect = Rect(0, 0, 16, 12);
        stage.BackDestRect = Rect(0, 0, 16, 12);
        stage.Overlay1SourceRect = Rect(0, 0, 4, 4);
        stage.Overlay1DestRect = Rect(2, 3, 6, 7);
    }
    // Steps after ms more on the clock; the step's result.
    bool StepAfter(uint32_t ms, bool* changed = nullptr) {
        Clock::Advance(ms);
        bool c = false;
        const bool ended = effects.StepLayerMotion(c);
        if (changed) *changed = c;
        return ended;
    }
};

TEST_F(MotionRig, StraightMoveAtItsDuration) {
    // (300, 0) in 1 s: distance 38,400, speed 384 a 10 ms.
    EXPECT_EQ(effects.CmdSetLayerMotion(script, 0, 2, 10, 2, 300, 0), kWaitLayerMotion);
    EXPECT_EQ(effects.LayerMotionRecord(0).distance, 38400u);
    EXPECT_EQ(effects.LayerMotionRecord(0).speed, 384);
    EXPECT_FALSE(effects.LayerMotionRunOn());
    bool changed = false;
    EXPECT_FALSE(StepAfter(30, &changed));  // throttled: under 60 ms
    EXPECT_FALSE(changed);
    EXPECT_FALSE(StepAfter(470, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(stage.BackDestRect, Rect(150, 0, 166, 12));
    EXPECT_EQ(script.params.current.layerPositions[0], 150);
    EXPECT_TRUE(StepAfter(520));
    EXPECT_EQ(stage.BackDestRect, Rect(300, 0, 316, 12));
    EXPECT_FALSE(effects.LayerMotionRunning());
}

TEST_F(MotionRig, DurationZeroMovesAHundredPixelsASecond) {
    EXPECT_EQ(effects.CmdSetLayerMotion(script, 0, 5, 0, 2, 300, 0), kWaitLayerMotion);
    EXPECT_TRUE(effects.LayerMotionRunOn());
    EXPECT_FALSE(StepAfter(1500));
    EXPECT_EQ(stage.BackDestRect.Left, 150);
    EXPECT_FALSE(StepAfter(1400));
    EXPECT_TRUE(StepAfter(200));
    EXPECT_EQ(stage.BackDestRect.Left, 300);
}

TEST_F(MotionRig, HoldsJumpsAndEarlyEnds) {
    // A hold suppresses the redraw, then jumps.
    effects.CmdSetLayerMotion(script, 1, 2, 5, 1, -2, 10);
    bool changed = true;
    EXPECT_FALSE(StepAfter(100, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(stage.Overlay1DestRect, Rect(2, 3, 6, 7));
    EXPECT_TRUE(StepAfter(450, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(stage.Overlay1DestRect, Rect(0, 13, 4, 17));
    EXPECT_EQ(script.params.current.layerPositions[3], 13);
    // End with a wait: the next step jumps to the end.
    effects.CmdSetLayerMotion(script, 0, 2, 100, 2, 0, -50);
    EXPECT_EQ(effects.CmdEndLayerMotion(script, true), kWaitLayerMotion);
    EXPECT_TRUE(StepAfter(60));
    EXPECT_EQ(stage.BackDestRect.Top, -50);
    EXPECT_EQ(effects.CmdEndLayerMotion(script, true), 0);  // nothing runs: no wait
    // End at once: the layers stay where they are.
    effects.CmdSetLayerMotion(script, 0, 2, 100, 2, 0, 50);
    EXPECT_EQ(effects.CmdEndLayerMotion(script, false), 0);
    EXPECT_FALSE(effects.LayerMotionRunning());
    // A negative duration ends at the next step rather than never.
    effects.CmdSetLayerMotion(script, 0, 2, -5, 2, 7, 0);
    EXPECT_TRUE(StepAfter(60));
}

TEST_F(MotionRig, FarOffsetsFromVariablesStayInRange) {
    // A variable can hold any 32-bit offset: the layer goes far off the
    // stage, by a jump or a straight move, without its position or the
    // distance overflowing.
    for (const int type : {0, 2}) {
        stage.BackDestRect = Rect(0, 0, 16, 12);
        effects.CmdSetLayerMotion(script, 0, 2, 1, type, INT32_MAX, INT32_MIN);
        const LayerMotion& m = effects.LayerMotionRecord(0);
        EXPECT_GT(m.endDx, 1 << 20);
        EXPECT_LT(m.endDy, -(1 << 20));
        EXPECT_GE(m.velocityX, 0);
        EXPECT_LE(m.velocityY, 0);
        for (int i = 0; i < 10 && !StepAfter(60);) ++i;
        EXPECT_FALSE(effects.LayerMotionRunning());
        EXPECT_EQ(stage.BackDestRect.Left, m.endDx);
        EXPECT_EQ(stage.BackDestRect.Top, m.endDy);
        EXPECT_EQ(stage.BackDestRect.Width(), 16);
    }
}

TEST_F(MotionRig, PresetsZeroOffsetsAndCopies) {
    // Preset 8: off the right edge of the 16-pixel display.
    effects.CmdSetLayerMotion(script, 1, 3, 1, 0, 8, kPreset);
    EXPECT_EQ(effects.LayerMotionRecord(1).endDx, 16 - 2);
    EXPECT_EQ(effects.LayerMotionRecord(1).endDy, 0);
    // Preset 18: the bottom right corner.
    effects.CmdSetLayerMotion(script, 1, 3, 1, 0, 18, kPreset);
    EXPECT_EQ(effects.LayerMotionRecord(1).endDx, 12 - 2);
    EXPECT_EQ(effects.LayerMotionRecord(1).endDy, 8 - 3);
    // A zero offset leaves the record idle; starting with none active: 0.
    effects.CmdSetLayerMotion(script, 0, 3, 1, 2, 0, 0);
    EXPECT_FALSE(effects.LayerMotionRecord(0).active);
    // Selector 8 sets all three; a copy takes the source's base too.
    effects.CmdCopyLayerMotion(script, 2, 1);
    EXPECT_EQ(effects.LayerMotionRecord(2).baseX, 2);
    EXPECT_EQ(effects.CmdStartLayerMotion(script, false), kWaitLayerMotion);
    effects.CmdEndLayerMotion(script, false);
    effects.CmdSetLayerMotion(script, 9, 3, 1, 2, 0, 0);
    effects.CmdSetLayerMotion(script, 7, 3, 1, 2, 5, 5);  // no such selector
    EXPECT_EQ(effects.CmdStartLayerMotion(script, false), 0);
}

}  // namespace
}  // namespace qen
