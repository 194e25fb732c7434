// The wait commands in the running main window: the wait timer and the
// auto-mode timer they start end them on the message loop's clock.
#include <gtest/gtest.h>

#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;

struct WaitGame {
    explicit WaitGame(const std::string& init) {
        game.scripts["GameInit"] = init + "\n" + kIdleLoop;
        rig.WriteGame(game);
        rig.Start();
    }
    int32_t Global(int n) { return rig.form->script.globals()[size_t(n)]; }
    ShellRig rig;
    FixtureGame game;
};

TEST(WaitCommandRun, SecondsWaitEndsByTheWaitTimer) {
    WaitGame w("wait b:8 b:0 w:0 w:2\nlet g1 1");
    w.rig.Run(1900);
    EXPECT_EQ(w.Global(1), 0);
    w.rig.Run(300);
    EXPECT_EQ(w.Global(1), 1);
}

TEST(WaitCommandRun, TimedClickWaitStoresZeroWhenTheTimeRunsOut) {
    WaitGame w("let g2 9\nwait b:10 b:1 v:g2 w:50\nlet g1 1");
    w.rig.Run(450);
    EXPECT_EQ(w.Global(1), 0);
    EXPECT_EQ(w.Global(2), 9);
    w.rig.Run(200);
    EXPECT_EQ(w.Global(1), 1);
    EXPECT_EQ(w.Global(2), 0);
}

// Waiting for a click with nothing moving, the animation beat rests (the
// loop sleeps until input); the click still ends the wait at once and the
// beat is back with the next step.
TEST(WaitCommandRun, AnimationBeatRestsWhileNothingMoves) {
    WaitGame w("wait b:0 b:0\nlet g1 1");
    TForm1& f = *w.rig.form;
    w.rig.Run(100);
    ASSERT_EQ(f.script.waitState, kWaitClick);
    EXPECT_FALSE(f.AnimTimer.Enabled());
    w.rig.backend().Inject(headless::Click(300, 300));
    w.rig.Run(50);
    EXPECT_EQ(w.Global(1), 1);
    EXPECT_TRUE(f.AnimTimer.Enabled()) << "the idle loop runs: the beat is back";
}

// Anything that moves by itself keeps the beat: a media unit that cannot
// tell, a part animation, a sound fade.
TEST(WaitCommandRun, AnimationBeatKeepsTimeWhileSomethingMoves) {
    struct Playing : MediaServices {
        bool playing = true;
        uint32_t fades = 0;
        bool AnimationPlaying() override { return playing; }
        uint32_t FadeMask() override { return fades; }
    } media;
    for (const auto& [playing, fades] : {std::pair{true, 0u}, std::pair{false, 1u}}) {
        WaitGame w("wait b:0 b:0");
        media.playing = playing;
        media.fades = fades;
        MediaServices* const before = w.rig.form->script.media;
        w.rig.form->script.media = &media;
        w.rig.Run(100);
        ASSERT_EQ(w.rig.form->script.waitState, kWaitClick);
        EXPECT_TRUE(w.rig.form->AnimTimer.Enabled()) << playing << " " << fades;
        w.rig.form->script.media = before;
    }
}

}  // namespace
}  // namespace qen
