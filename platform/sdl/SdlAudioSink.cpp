// The SDL audio output: one device of 16-bit stereo frames whose callback
// pulls the mix.
#include <SDL.h>

#include "platform/AudioSink.h"

namespace qen {
namespace {

// SDL runs Callback on its own thread, and it reads mix_ there, so mix_ changes only while no
// device is open: Open closes the old one first, and Close clears mix_ last.
class SdlAudioSink final : public AudioSink {
public:
    ~SdlAudioSink() override { Close(); }

    bool Open(uint32_t rate, MixFunction mix) override {
        Close();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SDL_Log("audio: %s", SDL_GetError());
            return false;
        }
        // Set before the device is opened, so that Close also releases the subsystem when that
        // fails.
        subsystem_ = true;
        mix_ = std::move(mix);
        SDL_AudioSpec want{};
        want.freq = int(rate);
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlAudioSink::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The 0 at the end allows no changes to the format, so SDL converts where the hardware
        // differs and Callback can rely on the wanted layout.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_Log("audio: %s", SDL_GetError());
            Close();
            return false;
        }
        // SDL opens devices paused; the callback starts here.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
        device_ = 0;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        mix_ = nullptr;
    }

private:
    static void Callback(void* self, Uint8* stream, int len) {
        auto* sink = static_cast<SdlAudioSink*>(self);
        // A stereo frame of 16-bit samples is 4 bytes, so 4096 bytes ask for 1024 frames.
        sink->mix_(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 4);
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    MixFunction mix_;
};

}  // namespace

std::unique_ptr<AudioSink> MakeSdlAudioSink() { return std::make_unique<SdlAudioSink>(); }

}  // namespace qen
