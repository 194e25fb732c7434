// Full screen and the backdrop: the switch that moves the menu bar between
// the main window and the menu-bar window, and the backdrop's colour or
// gradient and clicks.
#include "data/Journal.h"
#include "shell/QenEngineUnit.h"

namespace qen {

void TForm1::SetFullScreen(bool on) {
    Backend& backend = app.GetBackend();
    if (on) {
        const bool already = display.IsFullScreen();
        if (!already) TakeWindowPlace();
        if (!display.SwitchTo(backend)) {
            // A display that cannot switch leaves the window as it was, with
            // its menu bar where the player can reach it.
            if (JournalIsOn()) JournalWriteLine("Full screen failed");
            return;
        }
        // Switching on again keeps the place to come back to.
        if (!already) display.SaveWindowPlace(Left, Top);
        MainMenu1.Items.Clear();
        Left = 0;
        Top = 0;
        BuildMainMenu(MenuForm.MainMenu1);
        return;
    }
    const bool was = display.IsFullScreen();
    display.Restore(backend);
    MenuForm.Hide();
    if (was) {
        // The backend puts the window back where it was; these follow it.
        Left = display.SavedLeft();
        Top = display.SavedTop();
    }
    BuildMainMenu(MainMenu1);
}

void TForm1::TakeWindowPlace() {
    // Where the player moved the window since it was placed.
    const TPoint at = app.GetBackend().WindowPosition();
    if (at.x != windowPlaced.x || at.y != windowPlaced.y) {
        Left = at.x;
        Top = at.y;
        windowPlaced = at;
    }
}

void TForm1::ShowBackWindow(uint32_t mode) {
    if (!(mode & 1)) {
        HideBackForm.Hide();
        return;
    }
    const SystemSettings& set = script.settings;
    if (mode & 2) HideBackForm.SetGradient(int((mode >> 2) & 3), set.backdropColour1, set.backdropColour2);
    else HideBackForm.SetColor(set.backdropColour1);
    HideBackForm.Show();
}

void TForm1::OnBackdropButton(TMouseButton button, bool down) {
    HideBackForm.OnButton(button, down, leftClickCounter, rightClickCounter);
}

}  // namespace qen
