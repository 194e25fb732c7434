#pragma once
// The SDL backend on SDL's offscreen video driver for the length of one test
// (no display needed); backend stays empty when the driver does not open.
#include <cstdlib>
#include <memory>

#include "platform/Backend.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qen::test {

class SdlOffscreen {
public:
    SdlOffscreen(int32_t width, int32_t height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        backend = MakeSdlBackend();
        if (backend && !backend->OpenWindow(width, height)) backend.reset();
    }
    ~SdlOffscreen() {
        backend.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    SdlOffscreen(const SdlOffscreen&) = delete;
    SdlOffscreen& operator=(const SdlOffscreen&) = delete;

private:
#if defined(__SANITIZE_ADDRESS__)
    // The system's video drivers keep allocations of their own for the
    // process's life.
    __lsan::ScopedDisabler driversKeepTheirOwn_;
#endif

public:
    std::unique_ptr<Backend> backend;
};

}  // namespace qen::test
