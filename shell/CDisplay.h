#pragma once
// The display-mode switcher of full screen. The real display mode never
// changes: full screen is the backend's desktop full-screen switch, so all
// this keeps is whether the switch took and the window place to go back to.
#include <cstdint>

#include "platform/Backend.h"

namespace qen {

class CDisplay {
public:
    bool IsFullScreen() const { return switched_; }
    // False when the backend could not switch; the state stays as it was.
    bool SwitchTo(Backend& backend) {
        if (!backend.SetFullScreen(true)) return false;
        switched_ = true;
        return true;
    }
    // Nothing unless the switch took.
    void Restore(Backend& backend) {
        if (switched_) backend.SetFullScreen(false);
        switched_ = false;
    }
    // The window place that full screen left, kept so that leaving full
    // screen, and quitting in it, come back to the place and not the
    // screen's corner.
    void SaveWindowPlace(int32_t left, int32_t top) {
        savedLeft_ = left;
        savedTop_ = top;
    }
    int32_t SavedLeft() const { return savedLeft_; }
    int32_t SavedTop() const { return savedTop_; }

private:
    bool switched_ = false;
    int32_t savedLeft_ = 0;
    int32_t savedTop_ = 0;
};

}  // namespace qen
