#pragma once
// A modal dialog of the SDL backend: a window of its own over the game's,
// centred on it, in which Dear ImGui draws the form's controls where the form
// places them. Mouse clicks and keys become the form's actions: Enter and
// Escape answer as the form says, Tab, the arrow keys and Space move between
// and work the controls, and the close box answers Cancel.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/DialogForm.h"
#include "platform/sdl/SdlImGuiWindow.h"

namespace qen {

class SdlDialogWindow {
public:
    SdlDialogWindow(SDL_Window* owner, DialogForm& form);
    ~SdlDialogWindow();
    SdlDialogWindow(const SdlDialogWindow&) = delete;
    SdlDialogWindow& operator=(const SdlDialogWindow&) = delete;

    // True when ev belongs to the dialog (it was handled here).
    bool Handle(const SDL_Event& ev);
    void Draw();

private:
    void DrawControl(DialogControl& c);

    DialogForm& form_;
    SdlImGuiWindow window_;
    // What the player did in the last frame, done after it.
    std::vector<std::string> clicks_;
    std::vector<std::pair<std::string, int>> choices_;
};

}  // namespace qen
