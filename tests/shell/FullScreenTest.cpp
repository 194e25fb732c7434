// Full screen and the backdrop in the running main window: the switch and
// the window place it keeps, a switch the display refuses, the backdrop's
// gradient byte by byte, and its clicks as the game's clicks.
#include <gtest/gtest.h>

#include <string>

#include "shell/HideBackForm.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;

// 0x00BBGGRR of a backdrop pixel.
uint32_t Colour(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + x * 4;
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// (direction, colours) -> pixels at the first and last line and between.
TEST(Backdrop, GradientArithmetic) {
    struct Case {
        int direction;
        uint32_t c1, c2;
        int x, y;
        uint32_t want;
        const char* what;
    };
    const Case cases[] = {
        {1, 0x000000, 0xFFFFFF, 255, 10, 0x000000, "direction 1: colour 1 at the right"},
        {1, 0x000000, 0xFFFFFF, 0, 10, 0xFEFEFE, "the left column is one short of white"},
        {0, 0x0000FF, 0x000000, 0, 200, 0x0000FF, "direction 0: red at the left"},
        {0, 0x0000FF, 0x000000, 255, 200, 0x000000, "255 - 255: a falling byte rounds down to 0"},
        {0, 0x0000FF, 0x000000, 128, 0, 0x00007F, "255 + (-255 * 256 * 128 >> 16) = 127"},
        {2, 0x102030, 0x302010, 7, 0, 0x102030, "direction 2: colour 1 at the top"},
        {2, 0x102030, 0x302010, 7, 100, 0x1C2023, "each byte on its own: 0x10 + 12.5 and 0x30 - 12.5 both round down"},
        {3, 0x000000, 0x0000FF, 3, 255, 0x000000, "direction 3: colour 1 at the bottom"},
        {3, 0x000000, 0x0000FF, 3, 0, 0x0000FE, "and nearly colour 2 at the top"},
        {3, 0x000000, 0x0000FF, 250, 128, 0x00007E, "row 128 from the bottom's step 127, the whole row"},
    };
    for (const Case& c : cases) {
        TBitmap b;
        DrawGradient(b, c.direction, c.c1, c.c2);
        ASSERT_EQ(b.Width(), 256);
        ASSERT_EQ(b.Height(), 256);
        EXPECT_EQ(Colour(b, c.x, c.y), c.want) << c.what;
    }
}

struct ScreenGame {
    ScreenGame() {
        game.scripts["GameMenu"] = "menuitem \"Game\"\nmenuitem \"Item\"\nend";
        game.scripts["GameInit"] = kIdleLoop;
        rig.WriteGame(game);
        rig.Start();
        rig.Run(50);
    }
    TForm1& form() { return *rig.form; }
    ShellRig rig;
    FixtureGame game;
};

TEST(FullScreen, SwitchKeepsTheWindowPlace) {
    ScreenGame g;
    TForm1& f = g.form();
    HeadlessBackend& b = g.rig.backend();
    b.MoveWindow(200, 150);  // the player moved the window
    f.SetFullScreen(true);
    EXPECT_TRUE(b.FullScreen());
    EXPECT_TRUE(f.display.IsFullScreen());
    EXPECT_EQ(f.Left, 0);
    EXPECT_EQ(f.Top, 0);
    f.SetFullScreen(true);  // on twice
    EXPECT_EQ(f.script.ReadSystemValue(0xE000), 1);
    f.SetFullScreen(false);
    EXPECT_FALSE(b.FullScreen());
    EXPECT_EQ(f.Left, 200) << "on twice still comes back to the moved window's place";
    EXPECT_EQ(f.Top, 150);
    f.SetFullScreen(false);  // off twice: nothing to come back from
    EXPECT_EQ(f.Left, 200);

    // Through the system value, and quitting in full screen stores the
    // windowed place for the next start.
    f.script.WriteSystemValue(0xE000, 1);
    ASSERT_TRUE(f.display.IsFullScreen());
    ASSERT_TRUE(f.WriteSettingsStore(f.script));
    EXPECT_EQ(f.script.params.windowLeft, 200);
    EXPECT_EQ(f.script.params.windowTop, 150);
    EXPECT_EQ(f.script.params.fullScreenSetting, 1);
}

TEST(FullScreen, RefusedSwitchLeavesTheWindowAsItWas) {
    ScreenGame g;
    TForm1& f = g.form();
    HeadlessBackend& b = g.rig.backend();
    f.Left = 30;
    f.Top = 40;
    b.FailFullScreen(true);
    f.script.WriteSystemValue(0xE000, 1);
    EXPECT_FALSE(f.display.IsFullScreen());
    EXPECT_EQ(f.script.ReadSystemValue(0xE000), 0);
    EXPECT_EQ(f.Left, 30);
    EXPECT_EQ(f.Top, 40);
    EXPECT_EQ(f.MainMenu1.Items.Count(), 1) << "the menu stays on the window";
    EXPECT_EQ(b.Menus().Shown(), &f.MainMenu1);
    b.Inject(headless::ClickMenuItem(0, 0));
    g.rig.Run(50);
    EXPECT_FALSE(b.MenuLoopActive()) << "and the player can still use it";
}

TEST(FullScreen, DestroyingTheWindowLeavesFullScreen) {
    ScreenGame g;
    g.form().SetFullScreen(true);
    HeadlessBackend& b = g.rig.backend();
    g.rig.form.reset();
    EXPECT_FALSE(b.FullScreen());
    EXPECT_EQ(b.Menus().Shown(), nullptr) << "no bar points into the gone window";
}

TEST(Backdrop, ModeColoursAndClicks) {
    ScreenGame g;
    TForm1& f = g.form();
    HeadlessBackend& b = g.rig.backend();
    f.script.WriteSystemValue(0xE04B, 0x0000FF);
    f.script.WriteSystemValue(0xE04C, 0x000000);
    f.script.WriteSystemValue(0xE04A, 0x3);  // shown, gradient, direction 0
    ASSERT_TRUE(b.BackdropShown());
    EXPECT_EQ(Colour(b.Backdrop(), 0, 0), 0x0000FFu);
    EXPECT_EQ(Colour(b.Backdrop(), 255, 0), 0x000000u);
    f.script.WriteSystemValue(0xE04B, 0x00FF00);
    f.script.WriteSystemValue(0xE04A, 0x1);  // one colour
    EXPECT_EQ(Colour(b.Backdrop(), 0, 0), 0x00FF00u);
    EXPECT_EQ(Colour(b.Backdrop(), 255, 255), 0x00FF00u);

    // A click counts when the button goes up; it ends no wait.
    f.TakeLeftClicks();
    b.Inject(headless::BackdropClick(mbLeft));
    b.Inject(headless::BackdropClick(mbRight));
    b.Inject(headless::BackdropClick(mbLeft));
    g.rig.Run(50);
    EXPECT_EQ(f.script.ReadSystemValue(0xC039), 2) << "left clicks";
    EXPECT_EQ(f.script.ReadSystemValue(0xC03A), 1) << "right clicks";

    f.script.WriteSystemValue(0xE04A, 0);
    EXPECT_FALSE(b.BackdropShown());
    EXPECT_EQ(f.script.ReadSystemValue(0xE04A), 0);
    b.Inject(headless::BackdropClick(mbLeft));
    g.rig.Run(50);
    EXPECT_EQ(f.script.ReadSystemValue(0xC039), 0) << "a hidden backdrop counts nothing";
}

}  // namespace
}  // namespace qen
