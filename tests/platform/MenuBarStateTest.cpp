// The menu bar's keyboard and pointer handling as both backends share it:
// which keys and presses open, move through and leave the bar, which items
// can be chosen, and the loop and command events that come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MenuBarState.h"

namespace qen {
namespace {

// Two menus: "A" with a, a line, a grey item and c; "B" with b1 and b2.
// A third top item "C" is grey.
void Fill(TMainMenu& m) {
    auto top = [&m](const char* caption, bool enabled, std::vector<std::pair<std::string, bool>> items) {
        TMenuItem& t = m.Items.Add();
        t.Caption = caption;
        t.Enabled = enabled;
        for (auto& [c, e] : items) {
            TMenuItem& i = t.Add();
            i.Caption = c;
            i.Enabled = e;
        }
    };
    // The line is enabled here, so its caption "-" alone must keep it from being highlighted or
    // chosen.
    top("A", true, {{"a", true}, {"-", true}, {"grey", false}, {"c", true}});
    top("B", true, {{"b1", true}, {"b2", true}});
    top("C", false, {{"x", true}});
}

InputEvent Key(uint16_t vk, bool down = true) {
    InputEvent e;
    e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
    e.key = vk;
    return e;
}

struct Bar {
    Bar() {
        Fill(menu);
        state.SetWindowMenu(&menu);
    }
    // Key downs, each followed by its key up; the events that came out.
    std::vector<InputEvent> Press(std::initializer_list<uint16_t> keys) {
        for (uint16_t k : keys) {
            state.Key(Key(k));
            // A tap of Alt or F10 takes the bar only when the key comes up, so key downs alone
            // would not open it.
            state.Key(Key(k, false));
        }
        std::vector<InputEvent> out;
        // Taking the events also empties the queue, so a later Press does not return them again.
        // Events queued by direct calls on state since the last take would come out here too.
        state.TakeEvents(out);
        return out;
    }
    // Declared before state, which is given its address, so the menu is built first and destroyed
    // last.
    TMainMenu menu;
    MenuBarState state;
};

// Function keys have consecutive codes, so nine past F1 is F10.
constexpr uint16_t kF10 = VK_F1 + 9;

// (keys) -> where the bar stands: focused top, open top, highlighted item.
TEST(MenuBarState, KeyboardWalksTheBar) {
    struct Case {
        std::vector<uint16_t> keys;
        int focus, open, highlight;
        const char* what;
    };
    // -1 stands for none. Highlight counts the line and the grey item as well: in menu A, Down
    // from a (0) passes 1 and 2 and lands on c, which is 3. The grey top item C can have the
    // focus, as Left from 0 shows, though it cannot open.
    const Case cases[] = {
        {{VK_MENU}, 0, -1, -1, "Alt alone puts the keyboard on the first menu"},
        {{kF10}, 0, -1, -1, "so does F10"},
        {{VK_MENU, VK_RIGHT}, 1, -1, -1, "Right moves along the bar"},
        {{VK_MENU, VK_LEFT}, 2, -1, -1, "Left wraps to the last"},
        {{VK_MENU, VK_DOWN}, 0, 0, 0, "Down opens on the first item"},
        {{VK_MENU, VK_DOWN, VK_DOWN}, 0, 0, 3, "the line and the grey item are passed over"},
        {{VK_MENU, VK_DOWN, VK_DOWN, VK_DOWN}, 0, 0, 0, "and the end wraps"},
        {{VK_MENU, VK_UP}, 0, 0, 3, "Up opens on the last item"},
        {{VK_MENU, VK_DOWN, VK_RIGHT}, 1, 1, 0, "Right in a drop-down opens the next one"},
        {{VK_MENU, VK_LEFT, VK_DOWN}, 2, -1, -1, "a grey menu does not open"},
        {{VK_MENU, VK_DOWN, VK_ESCAPE}, 0, -1, -1, "Escape closes the drop-down, the bar keeps the keyboard"},
        {{VK_MENU, VK_DOWN, VK_ESCAPE, VK_ESCAPE}, -1, -1, -1, "a second Escape leaves the bar"},
        {{VK_MENU, VK_MENU}, -1, -1, -1, "Alt again leaves the bar"},
        {{kF10, kF10}, -1, -1, -1, "F10 again leaves it too"},
    };
    for (const Case& c : cases) {
        Bar b;
        for (uint16_t k : c.keys) b.Press({k});
        EXPECT_EQ(b.state.FocusTop(), c.focus) << c.what;
        EXPECT_EQ(b.state.OpenTop(), c.open) << c.what;
        EXPECT_EQ(b.state.Highlight(), c.highlight) << c.what;
        // The bar is active exactly when some top item has the focus, whether or not a drop-down
        // is open.
        EXPECT_EQ(b.state.Active(), c.focus >= 0) << c.what;
    }
}

TEST(MenuBarState, EnterChoosesTheHighlightedItem) {
    Bar b;
    std::vector<InputEvent> out = b.Press({VK_MENU});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::MenuLoop) << "the loop begins once";
    // Right focuses B, the first Down opens it on b1, the second moves to b2 and Return chooses
    // it, so the command carries top item 1 and item 1.
    out = b.Press({VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::MenuCommand);
    // In a command event key tells which bar, x the top item and y the item in it; ItemAt takes
    // the three in that order.
    EXPECT_EQ(out[0].key, MenuBarState::kWindowBar);
    EXPECT_EQ(out[0].x, 1);
    EXPECT_EQ(out[0].y, 1);
    EXPECT_FALSE(b.state.Active()) << "choosing closes the menu";
    // The lookup still works once the loop is over, so a command can be handled after the menu has
    // closed.
    EXPECT_EQ(b.state.ItemAt(0, 1, 1)->Caption, "b2");
}

TEST(MenuBarState, KeysReachTheGameUnlessTheBarHasThem) {
    // Key returns true when the bar keeps the key and false when the game should get it too.
    Bar b;
    EXPECT_FALSE(b.state.Key(Key(VK_RETURN))) << "no loop: the game's key";
    EXPECT_FALSE(b.state.Key(Key(VK_MENU))) << "Alt goes to the game as well";
    EXPECT_FALSE(b.state.Key(Key('A')));
    b.state.Key(Key('A', false));
    b.state.Key(Key(VK_MENU, false));
    EXPECT_FALSE(b.state.Active()) << "Alt with another key between is no tap";
    EXPECT_FALSE(b.state.Key(Key(kF10))) << "F10 goes down to the game";
    EXPECT_FALSE(b.state.Key(Key(kF10, false)));
    EXPECT_TRUE(b.state.Active()) << "and its release takes the bar";
    // Without this the bar would still be active and the next Alt would leave it instead of taking
    // it.
    b.state.Close();
    b.Press({VK_MENU});
    EXPECT_TRUE(b.state.Key(Key(VK_SPACE))) << "in the loop every key is the menu's";
    EXPECT_TRUE(b.state.Key(Key('Z')));

    Bar empty;
    // The state holds the menu's address, so it sees the items go without another SetWindowMenu.
    empty.menu.Items.Clear();
    empty.Press({VK_MENU, kF10});
    EXPECT_FALSE(empty.state.Active()) << "an empty bar takes no keyboard";
}

TEST(MenuBarState, PointerOpensMovesAndChooses) {
    Bar b;
    // The arguments are top item, item in the drop-down and whether the button was pressed. Item
    // -1 means the caption itself, and -1 for both means outside the menu.
    b.state.Pointer(0, -1, true);
    EXPECT_EQ(b.state.OpenTop(), 0);
    EXPECT_EQ(b.state.Highlight(), -1) << "a press opens without a highlight";
    b.state.Pointer(1, -1, false);
    EXPECT_EQ(b.state.OpenTop(), 1) << "moving along the bar follows with the drop-down";
    b.state.Pointer(1, 0, false);
    EXPECT_EQ(b.state.Highlight(), 0);
    b.state.Pointer(0, -1, false);
    b.state.Pointer(0, 2, true);
    EXPECT_TRUE(b.state.Active()) << "a grey item cannot be chosen";
    b.state.Pointer(0, 1, true);
    EXPECT_TRUE(b.state.Active()) << "nor a line";
    // A is still open after the two refused presses, so this press closes it; on a closed bar the
    // same press opens it.
    b.state.Pointer(0, -1, true);
    EXPECT_FALSE(b.state.Active()) << "a press on the open menu's caption closes it";
    b.state.Pointer(1, -1, true);
    b.state.Pointer(-1, -1, true);
    EXPECT_FALSE(b.state.Active()) << "a press outside closes it";
    b.state.Pointer(0, -1, true);
    b.state.Pointer(0, 3, true);
    std::vector<InputEvent> out;
    // The queue holds the events of every loop in this test, so only the last one is looked at.
    b.state.TakeEvents(out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().type, InputEvent::Type::MenuCommand);
    EXPECT_EQ(out.back().y, 3);
}

TEST(MenuBarState, OverlayCoversTheWindowBar) {
    Bar b;
    TMainMenu overlay;
    overlay.Items.Add().Caption = "O";
    overlay.Items.Items(0).Add().Caption = "o";
    b.state.ShowOverlay(&overlay);
    EXPECT_EQ(b.state.Shown(), &overlay);
    b.Press({VK_MENU});
    EXPECT_FALSE(b.state.Active()) << "the full-screen bar comes through the game's Alt";
    // With the overlay up, Alt does not start the loop, so Focus has to.
    b.state.Focus();
    b.state.Pointer(0, -1, true);
    b.state.Pointer(0, 0, true);
    std::vector<InputEvent> out;
    b.state.TakeEvents(out);
    // The whole visit gives two events, and opening the drop-down adds none of its own; the
    // command comes second.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].key, MenuBarState::kOverlayBar);
    EXPECT_EQ(b.state.ItemAt(out[1].key, out[1].x, out[1].y)->Caption, "o");
    b.state.ShowOverlay(nullptr);
    EXPECT_EQ(b.state.Shown(), &b.menu);
}

TEST(MenuBarState, RebuiltMenuEndsALoopThatPointsPastIt) {
    Bar b;
    // Left wraps the focus to top item 2, an index that the rebuilt menu with its single item no
    // longer has.
    b.Press({VK_MENU, VK_LEFT});
    ASSERT_EQ(b.state.FocusTop(), 2);
    b.menu.Items.Clear();
    b.menu.Items.Add().Caption = "only";
    // Has to follow the rebuild: this is the call that compares the kept indexes with the new
    // items and ends the loop.
    b.state.Validate();
    EXPECT_FALSE(b.state.Active());
    // Top item 0 exists again but has nothing below it, so the lookup gives null instead of
    // reading past the end.
    EXPECT_EQ(b.state.ItemAt(0, 0, 0), nullptr) << "its items are gone";
}

}  // namespace
}  // namespace qen
