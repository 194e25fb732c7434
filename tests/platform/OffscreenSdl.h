#pragma once
// The SDL backend on SDL's offscreen video driver for a test's length, with
// a window open; no backend when no such driver is there.
#include <cstdlib>
#include <memory>

#include "platform/Backend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qen::test {

class OffscreenSdl {
public:
    OffscreenSdl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        backend = MakeSdlBackend();
        if (backend && !backend->OpenWindow(320, 240)) backend.reset();
    }
    ~OffscreenSdl() {
        backend.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    OffscreenSdl(const OffscreenSdl&) = delete;
    OffscreenSdl& operator=(const OffscreenSdl&) = delete;

#if defined(__SANITIZE_ADDRESS__)
    // The system's video drivers keep allocations of their own for the
    // process's life.
    __lsan::ScopedDisabler driversKeepTheirOwn;
#endif
    std::unique_ptr<Backend> backend;
};

}  // namespace qen::test
