// The window's menu bar built from the game's menu lists: the items that run
// menu scripts, their checks and enables (op 123), the lock that greys the
// menus while a nested script runs long, and the menu-bar window of full
// screen that the top strip and Alt bring up.
#include <algorithm>

#include "platform/TMainMenu.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

constexpr int32_t kMenuTagUnit = 65536;
// The state tables hold the top item and 47 items per menu; a longer list
// (which the loader refuses) is cut there.
constexpr int kMenuRows = QENScript::kMenuItemCount;

}  // namespace

void TForm1::BuildMainMenu(TMainMenu& menu) {
    menu.Items.Clear();
    for (int i = 0; i < QENScript::kMenuCount; ++i) {
        const std::vector<std::string>& list = gameMenuLists[size_t(i)];
        if (list.empty()) break;  // no later menu is built, even a filled one
        TMenuItem& top = menu.Items.Add();
        top.Caption = list[0];
        top.Tag = i;
        top.Checked = script.menuItemChecked[i][0] != 0;
        top.Enabled = script.menuItemSelectable[i][0] != 0;
        const int rows = std::min<int>(int(list.size()), kMenuRows);
        for (int j = 1; j < rows; ++j) {
            TMenuItem& item = top.Insert(j - 1);
            item.Caption = list[size_t(j)];
            item.OnClick = [this](TMenuItem& it) { MenuItemClick(it); };
            item.Checked = script.menuItemChecked[i][j] != 0;
            item.Enabled = script.menuItemSelectable[i][j] != 0 && !item.IsLine();
            item.Tag = i * kMenuTagUnit + j;
        }
    }
    if (&menu == &MainMenu1) app.GetBackend().SetMenuBar(&MainMenu1);
}

void TForm1::RebuildMenus() {
    if (!display.IsFullScreen()) BuildMainMenu(MainMenu1);
    BuildMainMenu(MenuForm.MainMenu1);
    // The backend keeps the stage's size under a changed menu bar.
}

void TForm1::MenuItemClick(TMenuItem& item) {
    if (script.params.nestingCount != 0) return;
    script.RunMenuItem(item.Tag / kMenuTagUnit, item.Tag % kMenuTagUnit);
}

namespace {

// The item j of a top item (0: the top item itself), or nullptr.
TMenuItem* MenuRow(TMainMenu& menu, int top, int j) {
    for (int i = 0; i < menu.Items.Count(); ++i) {
        TMenuItem& t = menu.Items.Items(i);
        if (t.Tag != top) continue;
        if (j == 0) return &t;
        return j <= t.Count() ? &t.Items(j - 1) : nullptr;
    }
    return nullptr;
}

}  // namespace

void TForm1::SetMenuItemState(int menu, int item, int kind) {
    const bool check = kind == 0 || kind == 1;
    if (!check && kind != 2 && kind != 4) return;
    const bool on = kind == 1 || kind == 4;
    const int j = std::max(item, 0);
    if (menu < 0 || menu >= QENScript::kMenuCount || j >= kMenuRows) return;
    TMenuItem* bar = MenuRow(MenuForm.MainMenu1, menu, j);
    if (!bar) return;
    TMenuItem* window = display.IsFullScreen() ? nullptr : MenuRow(MainMenu1, menu, j);
    for (TMenuItem* row : {bar, window}) {
        if (!row) continue;
        if (check) row->Checked = on;
        else row->Enabled = on;
    }
    (check ? script.menuItemChecked : script.menuItemSelectable)[menu][j] = on ? 1 : 0;
}

void TForm1::EnableMenus(bool on) {
    auto apply = [&](TMainMenu& menu) {
        for (int i = 0; i < menu.Items.Count(); ++i) {
            TMenuItem& top = menu.Items.Items(i);
            const int m = top.Tag;
            top.Enabled = on && m >= 0 && m < QENScript::kMenuCount && script.menuItemSelectable[m][0] != 0;
        }
    };
    apply(MenuForm.MainMenu1);
    if (!display.IsFullScreen()) apply(MainMenu1);
}

void TForm1::PaintBox1MouseMove(TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {
    if (!MenuForm.Visible() && display.IsFullScreen()) {
        MenuForm.Show();
    }
}

void TForm1::OpenMenuBar() {
    // The bar under the pointer at its own height, with the keyboard on it.
    const TPoint at = app.CursorPos();
    MenuForm.Show();
    app.GetBackend().WarpCursor(TPoint{at.x, 4});
    MenuForm.FocusMenu();
}

void TForm1::HideMenuBar() { MenuForm.Hide(); }

}  // namespace qen
