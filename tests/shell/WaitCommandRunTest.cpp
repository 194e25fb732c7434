// The wait commands in the running main window: the wait timer and the
// auto-mode timer they start end them on the message loop's clock.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qen
