#pragma once
// The display-mode switcher of full screen. The window stays a window on
// Linux; full screen is the backend's desktop full-screen switch, so all this
// keeps is whether the game asked for it and the window place to go back to.
#include <cstdint>

namespace qen {

class CDisplay {
public:
    bool IsFullScreen() const { return switched_; }
    // Remembers the window place the switch left, so that quitting in full
    // screen stores the windowed place and not the screen's corner.
    void Switch(int32_t windowLeft, int32_t windowTop) {
        if (!switched_) savedLeft_ = windowLeft, savedTop_ = windowTop;
        switched_ = true;
    }
    void Restore() { switched_ = false; }
    int32_t SavedLeft() const { return savedLeft_; }
    int32_t SavedTop() const { return savedTop_; }

private:
    bool switched_ = false;
    int32_t savedLeft_ = 0;
    int32_t savedTop_ = 0;
};

}  // namespace qen
