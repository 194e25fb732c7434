// The menu bar in the running main window: built from the game's menu
// lists and state tables, changed by op 123, greyed by the menu lock while
// a nested script runs long, chosen by the player with the pointer or the
// keyboard (the game waits while a drop-down is open), and carried by the
// menu-bar window in full screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::ShellRig;

// Counts its steps in g1; a step ends at the system-value write.
constexpr char kCountingLoop[] = "loop: calc b:0 b:0x82 v:g1 w:0 lv:g1 l:1\nlet sys:0xE001 0\njump @loop";

// Menu 0: "Quick" sets g10; "Slow" waits 2 s, then sets g11; a line;
// "Short" waits 300 ms, then sets g12. Menu 1: one item that sets g13.
const char kMenu0[] =
    "menuitem \"Game\"\n"
    "menuitem \"Quick\"\nlet g10 1\n"
    "menuitem \"Slow\"\nwait b:10 b:1 v:g9 w:200\nlet g11 1\n"
    "menuitem \"-\"\n"
    "menuitem \"Short\"\nwait b:10 b:1 v:g9 w:30\nlet g12 1\n"
    "end";
const char kMenu1[] = "menuitem \"Help\"\nmenuitem \"About\"\nlet g13 1\nend";

struct MenuGame {
    explicit MenuGame(const std::string& init = kCountingLoop) {
        game.scripts["GameMenu"] = kMenu0;
        game.scripts["GameMenu1"] = kMenu1;
        game.scripts["GameInit"] = init;
        rig.WriteGame(game);
        rig.Start();
        rig.Run(50);
    }
    TForm1& form() { return *rig.form; }
    int32_t Global(int n) { return rig.form->script.globals()[size_t(n)]; }
    std::vector<bool> TopEnables(TMainMenu& m) {
        std::vector<bool> out;
        for (int i = 0; i < m.Items.Count(); ++i) out.push_back(m.Items.Items(i).Enabled);
        return out;
    }
    ShellRig rig;
    FixtureGame game;
};

TEST(MenuBar, BuiltFromTheListsAndTables) {
    struct Case {
        std::vector<std::vector<std::string>> lists;
        std::vector<int> itemCounts;  // per built top item
        const char* what;
    };
    const Case cases[] = {
        {{{"A", "a1", "a2"}, {"B", "b1"}}, {2, 1}, "two menus"},
        {{{"A", "a1"}, {}, {"C", "c1"}}, {1}, "an empty list ends the bar, a later one is not built"},
        {{{}, {"B", "b1"}}, {}, "an empty first list builds nothing"},
        {{{"A"}}, {0}, "a title alone"},
        {{std::vector<std::string>(60, "x")}, {47}, "a list past the tables is cut at 47 items"},
    };
    MenuGame g;
    TForm1& f = g.form();
    for (const Case& c : cases) {
        for (auto& l : f.gameMenuLists) l.clear();
        for (size_t i = 0; i < c.lists.size(); ++i) f.gameMenuLists[i] = c.lists[i];
        TMainMenu m;
        f.BuildMainMenu(m);
        ASSERT_EQ(m.Items.Count(), int(c.itemCounts.size())) << c.what;
        for (int i = 0; i < m.Items.Count(); ++i) {
            const TMenuItem& top = m.Items.Items(i);
            EXPECT_EQ(top.Tag, i) << c.what;
            EXPECT_EQ(top.Caption, c.lists[size_t(i)][0]) << c.what;
            ASSERT_EQ(top.Count(), c.itemCounts[size_t(i)]) << c.what;
            for (int j = 0; j < top.Count(); ++j) EXPECT_EQ(top.Items(j).Tag, i * 65536 + j + 1) << c.what;
        }
    }
}

TEST(MenuBar, ItemsTakeTheirStatesAndALineIsNeverEnabled) {
    MenuGame g;
    TForm1& f = g.form();
    TMenuItem& game = f.MainMenu1.Items.Items(0);
    ASSERT_EQ(game.Count(), 4);
    EXPECT_EQ(game.Items(2).Caption, "-");
    EXPECT_FALSE(game.Items(2).Enabled) << "the line";
    f.script.menuItemSelectable[0][3] = 1;  // the line's entry says enabled
    f.script.menuItemSelectable[0][4] = 0;
    f.script.menuItemChecked[0][1] = 1;
    f.script.menuItemChecked[1][0] = 1;
    f.RebuildMenus();
    for (TMainMenu* m : {&f.MainMenu1, &f.MenuForm.MainMenu1}) {
        TMenuItem& top = m->Items.Items(0);
        EXPECT_FALSE(top.Items(2).Enabled) << "a line stays grey whatever its entry says";
        EXPECT_FALSE(top.Items(3).Enabled);
        EXPECT_TRUE(top.Items(0).Checked);
        EXPECT_TRUE(m->Items.Items(1).Checked);
    }
    EXPECT_EQ(g.rig.backend().Menus().Shown(), &f.MainMenu1) << "the window shows its own bar";
}

// (menu, item, kind) -> the check or enable it changed, in both menus and
// the table, or nothing.
TEST(MenuBar, Op123Table) {
    struct Case {
        int menu, item, kind;
        int changedMenu, changedRow;  // -1: nothing changes
        bool checked, enabled;        // the row afterwards
    };
    const Case cases[] = {
        {0, 1, 1, 0, 1, true, true},     // check item 1
        {0, 4, 2, 0, 4, false, false},   // disable item 4
        {1, 0, 2, 1, 0, false, false},   // item 0: the top item
        {1, -3, 1, 1, 0, true, true},    // a negative item: the top item too
        {0, 1, 3, -1, 0, false, false},  // kind 3: nothing
        {0, 1, 5, -1, 0, false, false},  // kind 5: nothing
        {2, 0, 1, -1, 0, false, false},  // menu 2 is not built: nothing
        {4, 1, 1, -1, 0, false, false},  // no menu 4
        {-1, 1, 1, -1, 0, false, false},
        {1, 2, 1, -1, 0, false, false},  // menu 1 has one item
    };
    MenuGame g;
    TForm1& f = g.form();
    uint8_t checked[4][48], enabled[4][48];
    std::memcpy(checked, f.script.menuItemChecked, sizeof checked);
    std::memcpy(enabled, f.script.menuItemSelectable, sizeof enabled);
    for (const Case& c : cases) {
        std::memcpy(f.script.menuItemChecked, checked, sizeof checked);
        std::memcpy(f.script.menuItemSelectable, enabled, sizeof enabled);
        f.RebuildMenus();
        auto snapshot = [&f] {
            std::vector<int> s;
            for (int m = 0; m < 4; ++m)
                for (int j = 0; j < 48; ++j) s.push_back(f.script.menuItemChecked[m][j] * 2 + f.script.menuItemSelectable[m][j]);
            return s;
        };
        const std::vector<int> before = snapshot();
        f.SetMenuItemState(c.menu, c.item, c.kind);
        const std::string row = std::to_string(c.menu) + " " + std::to_string(c.item) + " " + std::to_string(c.kind);
        if (c.changedMenu < 0) {
            EXPECT_EQ(snapshot(), before) << row;
            continue;
        }
        EXPECT_EQ(f.script.menuItemChecked[c.changedMenu][c.changedRow] != 0, c.checked) << row;
        EXPECT_EQ(f.script.menuItemSelectable[c.changedMenu][c.changedRow] != 0, c.enabled) << row;
        for (TMainMenu* m : {&f.MainMenu1, &f.MenuForm.MainMenu1}) {
            TMenuItem& top = m->Items.Items(c.changedMenu);
            TMenuItem& it = c.changedRow == 0 ? top : top.Items(c.changedRow - 1);
            EXPECT_EQ(it.Checked, c.checked) << row;
            EXPECT_EQ(it.Enabled, c.enabled) << row;
        }
    }
}

TEST(MenuBar, Op123FromAScript) {
    // Flag bits 0 to 2: the item, kind and menu operands are literals; a
    // record too short for the menu means menu 0.
    MenuGame g("menustate b:7 b:0 w:2 w:1\nmenustate b:7 b:0 w:0 w:2 w:1 w:0\n" + std::string(kCountingLoop));
    TForm1& f = g.form();
    EXPECT_TRUE(f.MainMenu1.Items.Items(0).Items(1).Checked) << "item 2 of menu 0 checked";
    EXPECT_FALSE(f.MainMenu1.Items.Items(1).Enabled) << "menu 1's top item disabled";
}

TEST(MenuBar, ChosenItemRunsItsScript) {
    MenuGame g;
    g.rig.backend().Inject(headless::ClickMenuItem(1, 0));  // "About"
    g.rig.Run(100);
    EXPECT_EQ(g.Global(13), 1);
    EXPECT_EQ(g.form().script.params.nestingCount, 0) << "the item ran to its end";
}

TEST(MenuBar, KeyboardChoosesAnItem) {
    MenuGame g;
    // Alt alone onto the bar, down into "Game", past the line to "Short" is
    // three steps up from the top: Up lands on the last item.
    for (const std::vector<InputEvent>& keys :
         {headless::KeyStroke(VK_MENU), headless::KeyStroke(VK_DOWN), headless::KeyStroke(VK_RETURN)})
        g.rig.backend().Inject(keys);
    g.rig.Run(100);
    EXPECT_EQ(g.Global(10), 1) << "Enter on the first item: \"Quick\"";
    EXPECT_FALSE(g.rig.backend().MenuLoopActive());
}

TEST(MenuBar, ClickWhileANestedScriptRunsDoesNothing) {
    MenuGame g;
    TForm1& f = g.form();
    ASSERT_EQ(f.RunBodyItem(0, false), 0) << "no body item in this game";
    f.script.params.nestingCount = 1;  // a body item runs
    TMenuItem& quick = f.MainMenu1.Items.Items(0).Items(0);
    f.MenuItemClick(quick);
    f.script.params.nestingCount = 0;
    g.rig.Run(100);
    EXPECT_EQ(g.Global(10), 0);
    f.MenuItemClick(quick);
    g.rig.Run(100);
    EXPECT_EQ(g.Global(10), 1);
}

// The game waits while a drop-down is open: timers tick, no step runs; it
// goes on when the menu closes.
TEST(MenuBar, OpenDropDownPausesTheGame) {
    MenuGame g;
    TForm1& f = g.form();
    g.rig.backend().Inject(headless::MenuPress(0));
    g.rig.Run(50);
    ASSERT_TRUE(g.rig.backend().MenuLoopActive());
    const int32_t steps = g.Global(1);
    const uint32_t ticks = f.AnimTimer.Due();
    g.rig.Run(500);
    EXPECT_EQ(g.Global(1), steps) << "no step while the menu is open";
    EXPECT_NE(f.AnimTimer.Due(), ticks) << "the timers tick on";
    g.rig.backend().Inject(headless::MenuPress(-1));  // a press beside the menu closes it
    g.rig.Run(50);
    EXPECT_GT(g.Global(1), steps);
}

// A nested script of 300 ms never greys the menus; one of 2 s greys every
// top item after 500 ms and gives them back when it ends.
TEST(MenuBar, LockGreysOnlyALongNestedScript) {
    MenuGame g;
    TForm1& f = g.form();
    const std::vector<bool> all{true, true};
    g.rig.backend().Inject(headless::ClickMenuItem(0, 3));  // "Short"
    for (int t = 0; t < 8; ++t) {
        g.rig.Run(50);
        EXPECT_EQ(g.TopEnables(f.MainMenu1), all) << "at " << t * 50 << " ms";
    }
    ASSERT_EQ(g.Global(12), 1);
    EXPECT_EQ(g.TopEnables(f.MainMenu1), all);

    f.script.menuItemSelectable[1][0] = 0;  // menu 1 grey by its own state
    f.RebuildMenus();
    g.rig.backend().Inject(headless::ClickMenuItem(0, 1));  // "Slow"
    g.rig.Run(450);
    EXPECT_EQ(g.TopEnables(f.MainMenu1), (std::vector<bool>{true, false})) << "before 500 ms";
    g.rig.Run(100);
    EXPECT_EQ(g.TopEnables(f.MainMenu1), (std::vector<bool>{false, false})) << "after 500 ms";
    EXPECT_EQ(g.TopEnables(f.MenuForm.MainMenu1), (std::vector<bool>{false, false}));
    EXPECT_EQ(f.MainMenu1.Items.Items(0).Items(0).Enabled, true) << "the items keep their own states";
    g.rig.Run(1600);
    ASSERT_EQ(g.Global(11), 1);
    EXPECT_EQ(g.TopEnables(f.MainMenu1), (std::vector<bool>{true, false})) << "back by each one's own state";
}

TEST(MenuBar, FullScreenCarriesTheMenuOnTheMenuBarWindow) {
    MenuGame g;
    TForm1& f = g.form();
    HeadlessBackend& b = g.rig.backend();
    f.SetFullScreen(true);
    ASSERT_TRUE(f.display.IsFullScreen());
    EXPECT_EQ(f.MainMenu1.Items.Count(), 0) << "the window has no bar in full screen";
    EXPECT_EQ(f.MenuForm.MainMenu1.Items.Count(), 2);
    EXPECT_FALSE(f.MenuForm.Visible());

    f.EnableMenus(false);
    EXPECT_EQ(g.TopEnables(f.MenuForm.MainMenu1), (std::vector<bool>{false, false}));
    f.EnableMenus(true);

    // The pointer at the top strip brings the bar; moving down over the
    // game takes it away.
    b.Inject(headless::MouseMove(300, 5));
    g.rig.Run(20);
    EXPECT_TRUE(f.MenuForm.Visible());
    EXPECT_EQ(b.Menus().Shown(), &f.MenuForm.MainMenu1);
    b.Inject(headless::MouseMove(300, 200));
    g.rig.Run(20);
    EXPECT_FALSE(f.MenuForm.Visible());

    // Alt brings it with the keyboard on it, the pointer at its height.
    b.Inject(headless::MouseMove(300, 200));
    b.Inject(headless::KeyStroke(VK_MENU));
    g.rig.Run(20);
    EXPECT_TRUE(f.MenuForm.Visible());
    EXPECT_TRUE(b.MenuLoopActive());
    EXPECT_EQ(b.CursorPos().x, 300);
    EXPECT_EQ(b.CursorPos().y, 4);
    b.Inject(headless::KeyStroke(VK_RIGHT));
    b.Inject(headless::KeyStroke(VK_DOWN));
    b.Inject(headless::KeyStroke(VK_RETURN));
    g.rig.Run(100);
    EXPECT_EQ(g.Global(13), 1) << "\"About\" from the full-screen bar";

    f.SetFullScreen(false);
    EXPECT_FALSE(f.MenuForm.Visible());
    EXPECT_EQ(f.MainMenu1.Items.Count(), 2) << "the bar is back on the window";
    EXPECT_EQ(b.Menus().Shown(), &f.MainMenu1);
}

}  // namespace
}  // namespace qen
