#pragma once
// TMenuForm: the stay-on-top menu-bar window of full screen, a strip at the
// top of the screen that carries its own copy of the game's menus. The
// backend draws it over the stage while it is shown; the pointer leaving it
// reaches the main window, whose mouse move hides it again.
#include "platform/Application.h"
#include "platform/TMainMenu.h"

namespace qen {

class TMenuForm {
public:
    explicit TMenuForm(TApplication& app) : app_(app) {}
    ~TMenuForm() { Hide(); }
    TMenuForm(const TMenuForm&) = delete;
    TMenuForm& operator=(const TMenuForm&) = delete;

    bool Visible() const { return app_.GetBackend().MenuOverlayShown(); }
    void Show() { app_.GetBackend().ShowMenuOverlay(&MainMenu1); }
    void Hide() {
        if (Visible()) app_.GetBackend().ShowMenuOverlay(nullptr);
    }
    // The keyboard onto the bar: Alt handed to the menu's shortcut check.
    void FocusMenu() { app_.GetBackend().FocusMenuBar(); }

    TMainMenu MainMenu1;

private:
    TApplication& app_;
};

}  // namespace qen
