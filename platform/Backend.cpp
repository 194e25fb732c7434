/*
 * Picks the platform backend from the environment and builds the events of a mouse press.
 * MakeBackend looks at QEN_BACKEND first, then at DisplayAvailable, which judges by environment
 * variables alone; whether a display really opens is known only once MakeSdlBackend returns
 * non-null.
 */
#include "platform/Backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qen {

TShiftState ShiftOfButton(TMouseButton button) {
    switch (button) {
    case mbLeft: return ssLeft;
    case mbRight: return ssRight;
    case mbMiddle: return ssMiddle;
    }
    return 0;
}

void AppendMousePress(std::vector<InputEvent>& out, TMouseButton button, int clicks, int32_t x, int32_t y,
                      TShiftState shift) {
    InputEvent e;
    e.button = button;
    e.x = x;
    e.y = y;
    e.shift = TShiftState(shift | ShiftOfButton(button));
    if (button == mbLeft && clicks == 2) {
        e.type = InputEvent::Type::DblClick;
        // DblClick goes out before ssDouble is added, so only the MouseDown after it carries that
        // bit. Left with clicks 2 gives two events, with clicks 3 just the MouseDown.
        out.push_back(e);
        e.shift |= ssDouble;
    }
    e.type = InputEvent::Type::MouseDown;
    out.push_back(e);
}

namespace {

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset.
        if (v && *v) return true;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");  // e.g. a dummy or offscreen driver
    return driver && *driver;
}

}  // namespace

std::unique_ptr<Backend> MakeBackend() {
    const char* chosen = std::getenv("QEN_BACKEND");
    if (chosen && std::strcmp(chosen, "headless") == 0) return MakeHeadlessBackend();
    const bool wantSdl = chosen && std::strcmp(chosen, "sdl") == 0;
    if (chosen && *chosen && !wantSdl)
        std::fprintf(stderr, "QEN_BACKEND=%s is not a backend (sdl, headless); choosing by display\n", chosen);
    if (wantSdl || DisplayAvailable()) {
        if (auto sdl = MakeSdlBackend()) return sdl;
        std::fprintf(stderr, "no display could be opened; running headless\n");
    }
    return MakeHeadlessBackend();
}

}  // namespace qen
