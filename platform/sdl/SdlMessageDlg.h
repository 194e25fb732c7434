#pragma once
// Message boxes on SDL: a modal system box over the main window (or without
// an owner before it exists). A beep flashes the window briefly: SDL has no
// alert sound of its own.
#include "platform/MessageDlg.h"

struct SDL_Window;

namespace qen {

class SdlMessageDlg : public MessageDlgBackend {
public:
    void SetOwner(SDL_Window* window) { owner_ = window; }
    int Show(const MessageBoxRequest& request) override;
    void Beep(BeepKind kind) override;

private:
    SDL_Window* owner_ = nullptr;
};

}  // namespace qen
