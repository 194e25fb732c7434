// The demo game's save and load items: the save writes slot 0 and its
// thumbnail into the player's documents folder, and after a restart the
// load brings the saved stage back.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/Endian.h"
#include "graphics/StageSurfaces.h"
#include "platform/FileSystem.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"
#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

namespace fs = std::filesystem;
using test::ShellRig;

const std::string kTool = std::string(QEN_BINARY_DIR) + "/qendemo";

uint32_t Rgb(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + x * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The demo's loose "Top" tree in the rig's game folder.
bool BuildLooseDemo(ShellRig& rig) {
    std::error_code ec;
    fs::current_path(rig.root().path(), ec);
    const std::string out = rig.root() / "built";
    const std::string command = "\"" + kTool + "\" \"" + QEN_SOURCE_DIR + "/demo\" \"" + out + "\" >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    fs::rename(out + "/loose/Top", rig.gameFolder() + "/Top", ec);
    NoteFileSystemChange();
    return !ec;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadFileBytes(path, b, 64 << 20);
    return b;
}

// The title screen's "はじめから" button, which leads to the title picture.
void PassTitleScreen(ShellRig& rig) {
    rig.backend().Inject(headless::Click(400, 355));
    rig.Run(500);
}

// The demo built, started and past its title screen.
bool StartPastTheTitleScreen(ShellRig& rig) {
    if (!BuildLooseDemo(rig)) return false;
    rig.Start();
    if (rig.Run(300)) return false;
    PassTitleScreen(rig);
    return true;
}

TEST(DemoSave, WhatWasSavedIsThereAfterARestart) {
    if (!fs::exists(kTool)) GTEST_SKIP() << "qendemo not built";
    ShellRig rig;
    ASSERT_TRUE(BuildLooseDemo(rig));

    rig.Start();
    EXPECT_FALSE(rig.Run(500));
    PassTitleScreen(rig);
    ASSERT_EQ(rig.form->script.waitState, kWaitAnyClick);  // the title
    ASSERT_TRUE(rig.form->script.RunMenuItem(0, 1));      // "セーブ"
    EXPECT_FALSE(rig.Run(200));
    EXPECT_TRUE(rig.boxes().Shown().empty());
    const std::string saves = rig.root() / "Documents/qendemo.dat";
    const std::vector<uint8_t> file = Bytes(saves);
    ASSERT_GE(file.size(), 464u + 11 * 87644);
    EXPECT_EQ(ReadLE32(&file[8]), 1u);  // slot 0 used
    const std::vector<uint8_t> snp = Bytes(rig.root() / "Documents/qendemo.snp");
    ASSERT_GT(snp.size(), 44u + 16);
    EXPECT_EQ(snp[44 + 3], 1);  // slot 0's thumbnail written
    const uint32_t moon = Rgb(*rig.form->BackImage, 560, 190);
    // The thumbnail (160 x 120, a fifth of the stage) shows the title's moon.
    const size_t stride = 160 * 4 + 8;
    const uint8_t* px = &snp[44 + 16 + 38 * stride + 112 * 4];
    EXPECT_NEAR(px[2], moon >> 16 & 0xFF, 24);
    EXPECT_NEAR(px[1], moon >> 8 & 0xFF, 24);
    EXPECT_NEAR(px[0], moon & 0xFF, 24);

    // The next picture, then a new start of the program.
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(500));
    EXPECT_NE(Rgb(*rig.form->BackImage, 560, 190), moon);
    rig.form.reset();
    rig.Start();
    if (rig.app().MainWindow()) rig.app().MainWindow()->OnShow();
    else rig.form->FormShow();
    EXPECT_FALSE(rig.Run(300));
    PassTitleScreen(rig);
    ASSERT_EQ(rig.form->script.waitState, kWaitAnyClick);
    ASSERT_TRUE(rig.form->script.RunMenuItem(0, 2));  // "ロード"
    EXPECT_FALSE(rig.Run(3000));
    EXPECT_TRUE(rig.boxes().Shown().empty());
    // The saved game resumes after the title's wait, where it was saved: the
    // main script stands past the command the slot was saved at.
    const uint32_t resume = ReadLE32(&file[464 + 640]);
    EXPECT_GT(rig.form->script.mainCursor.currentOffset, resume);
    EXPECT_EQ(Bytes(saves), file) << "loading writes nothing";
}

// The title's "つづきから" opens the save screen: its thumbnail slot shows its
// frame while nothing is saved; after "セーブ" it shows the thumbnail of the
// saved game as the snapshot file holds it, inside the frame.
TEST(DemoSave, TheSaveScreenShowsTheSavedThumbnailInItsSlot) {
    if (!fs::exists(kTool)) GTEST_SKIP() << "qendemo not built";
    ShellRig rig;
    ASSERT_TRUE(BuildLooseDemo(rig));
    rig.Start();
    EXPECT_FALSE(rig.Run(500));
    HeadlessBackend& b = rig.backend();
    b.Inject(headless::Click(400, 425));  // "つづきから"
    EXPECT_FALSE(rig.Run(500));
    // The slot lies at (312, 150); a thumbnail covers its field from (320, 158).
    EXPECT_EQ(b.PixelAt(312, 150), 0xF7E7B4u);
    EXPECT_EQ(b.PixelAt(330, 170), 0x3A2068u);
    b.Inject(headless::Click(400, 375));  // "セーブ"
    EXPECT_FALSE(rig.Run(500));
    EXPECT_TRUE(rig.boxes().Shown().empty());
    const std::vector<uint8_t> snp = Bytes(rig.root() / "Documents/qendemo.snp");
    ASSERT_GT(snp.size(), 44u + 16 + 120 * 648);
    ASSERT_EQ(snp[44 + 3], 1);
    const uint8_t* px = &snp[44 + 16 + 12 * 648 + 10 * 4];
    const uint32_t thumb = uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
    EXPECT_NE(thumb, 0x3A2068u);
    EXPECT_EQ(b.PixelAt(330, 170), thumb);
    EXPECT_EQ(b.PixelAt(312, 150), 0xF7E7B4u);  // the frame stays
    b.Inject(headless::Click(400, 445));  // "もどる": the title screen again
    EXPECT_FALSE(rig.Run(500));
    EXPECT_NE(b.PixelAt(312, 150), 0xF7E7B4u);
    EXPECT_EQ(rig.form->script.waitState, kWaitLayoutButton);
}

// Pause with loose data: the viewer's window shows the running script's
// variables after each command, takes a typed value, and hides again.
TEST(DemoSave, PauseShowsTheVariableViewer) {
    if (!fs::exists(kTool)) GTEST_SKIP() << "qendemo not built";
    ShellRig rig;
    ASSERT_TRUE(StartPastTheTitleScreen(rig));
    rig.backend().Inject(headless::KeyStroke(VK_PAUSE));
    EXPECT_FALSE(rig.Run(100));
    EXPECT_FALSE(rig.backend().ToolWindow()) << "shown at the next command";
    rig.backend().Inject(headless::Click(300, 300));
    EXPECT_FALSE(rig.Run(3000));
    ASSERT_TRUE(rig.backend().ToolWindow());
    const ToolWindowContent& w = *rig.backend().ToolWindow();
    EXPECT_EQ(w.caption, "\u5909\u6570\u30ea\u30b9\u30c8");  // 変数リスト
    EXPECT_EQ(w.note, "DemoTransitions");
    ASSERT_EQ(w.lists[1].rows.size(), 512u);
    EXPECT_EQ(w.lists[1].rows[3][1], "0");
    rig.backend().InjectToolWindowEdit({1, 3, "77"});
    rig.backend().InjectToolWindowEdit({1, 4, "12a"});
    rig.backend().Inject(headless::KeyStroke(VK_PAUSE));
    EXPECT_FALSE(rig.Run(100));
    EXPECT_FALSE(rig.backend().ToolWindow()) << "hidden by the second Pause";
    EXPECT_EQ(rig.form->script.globals()[3], 0);
    rig.backend().Inject(headless::KeyStroke(VK_PAUSE));
    rig.backend().Inject(headless::Click(300, 300));
    rig.Run(3000);
    EXPECT_EQ(rig.form->script.globals()[3], 77);
    EXPECT_EQ(rig.form->script.globals()[4], 0);
}

// The player's way to the same items: the window's menu bar with the game's
// four menus, the view menu's full-screen switch (its item checked, the
// backdrop around the stage, the bar on the menu-bar window that Alt brings)
// and the game menu's quit from the keyboard.
TEST(DemoSave, MenuBarRunsTheItems) {
    if (!fs::exists(kTool)) GTEST_SKIP() << "qendemo not built";
    ShellRig rig;
    ASSERT_TRUE(StartPastTheTitleScreen(rig));
    TForm1& f = *rig.form;
    HeadlessBackend& b = rig.backend();
    ASSERT_EQ(f.MainMenu1.Items.Count(), 4);
    EXPECT_EQ(f.MainMenu1.Items.Items(0).Caption, "\x83Q\x81[\x83\x80");  // ゲーム
    EXPECT_EQ(f.MainMenu1.Items.Items(2).Caption, "\x95\\\x8e\xa6");  // 表示
    EXPECT_EQ(b.Menus().Shown(), &f.MainMenu1);

    b.Inject(headless::ClickMenuItem(2, 0));  // "全画面"
    EXPECT_FALSE(rig.Run(200));
    ASSERT_TRUE(b.FullScreen());
    EXPECT_TRUE(b.BackdropShown());
    EXPECT_EQ(f.MainMenu1.Items.Count(), 0);
    EXPECT_TRUE(f.MenuForm.MainMenu1.Items.Items(2).Items(0).Checked);

    b.Inject(headless::KeyStroke(VK_MENU));  // the full-screen bar
    EXPECT_FALSE(rig.Run(50));
    ASSERT_TRUE(b.MenuLoopActive());
    b.Inject(headless::ClickMenuItem(2, 0));
    EXPECT_FALSE(rig.Run(200));
    EXPECT_FALSE(b.FullScreen());
    EXPECT_FALSE(b.BackdropShown());
    EXPECT_FALSE(f.MainMenu1.Items.Items(2).Items(0).Checked);

    // Alt, Down to "セーブ", Up past the top to "終了", Enter.
    for (uint16_t key : {VK_MENU, VK_DOWN, VK_UP, VK_RETURN}) b.Inject(headless::KeyStroke(key));
    EXPECT_TRUE(rig.Run(1000)) << "the game ended";
    EXPECT_TRUE(rig.boxes().Shown().empty());
}

}  // namespace
}  // namespace qen
