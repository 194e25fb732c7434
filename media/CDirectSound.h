#pragma once
// The sound device: one instance, a member of the main window, opened at
// start-up with its primary buffer at 44,100 Hz 16-bit stereo.
#include <cstdint>
#include <memory>

#include "media/CDSoundBuffer.h"
#include "platform/AudioSink.h"
#include "platform/DirectSound.h"

namespace qen {

class Backend;

class CDirectSound {
public:
    CDirectSound() = default;
    ~CDirectSound();
    CDirectSound(const CDirectSound&) = delete;
    CDirectSound& operator=(const CDirectSound&) = delete;

    // version 0: the installed version is probed.
    bool Create(Backend* window, uint32_t version, uint32_t rate);
    // The same on a given output (tests, benchmarks).
    bool CreateOn(std::unique_ptr<AudioSink> sink, uint32_t version, uint32_t rate);
    void Release();

    uint32_t version = 0;
    std::unique_ptr<IDirectSound> device;
    CDSoundBuffer primary;

private:
    bool Finish(Backend* window, uint32_t version, uint32_t rate);
};

// The installed sound version as major << 8 | minor.
uint32_t ProbeDirectXVersion();

}  // namespace qen
