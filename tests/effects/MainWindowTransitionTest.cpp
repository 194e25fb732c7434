// Screen updates through the real main window, headless under the manual
// clock: a cross-fade presents frame after frame, and a click while the
// click skip is on ends it with the new stage.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessBackend.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::ShellRig;

// Presents while GameInit cross-fades once (code 8, type 0: 16 frames of
// 80 ms) and quits; with click, the left button goes down 300 ms into the
// fade and up 200 ms later.
int PresentsOfOneFade(bool skipOn, bool click) {
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = std::string(skipOn ? "let sys:0xE017 1\n" : "") + "update 8\nquit";
    rig.WriteGame(game);
    rig.Start();
    const uint32_t start = Clock::Now();
    if (click) {
        rig.backend().InjectAt(start + 300, headless::MouseDown(10, 10));
        rig.backend().InjectAt(start + 500, headless::MouseUp(10, 10));  // held over a frame
    }
    const int before = rig.backend().PresentCount();
    EXPECT_TRUE(rig.Run(5000));
    EXPECT_TRUE(rig.boxes().Shown().empty());
    return rig.backend().PresentCount() - before;
}

TEST(MainWindowTransition, CrossFadeFramesAndTheClickSkip) {
    const int whole = PresentsOfOneFade(false, false);
    EXPECT_GE(whole, 16);
    // Without the setting a click changes nothing; with it the fade ends at
    // the next frame with the new stage.
    EXPECT_EQ(PresentsOfOneFade(false, true), whole);
    const int skipped = PresentsOfOneFade(true, true);
    EXPECT_LT(skipped, whole - 8);
    EXPECT_GE(skipped, 3);
}

}  // namespace
}  // namespace qen
