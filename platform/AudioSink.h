#pragma once
// What the sound mixer needs of an output, nothing more: a device that asks
// for interleaved 16-bit stereo frames at a fixed rate, from its own thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qen {

class AudioSink {
public:
    // Fills frames stereo frames (2 x frames samples) at out.
    using MixFunction = std::function<void(int16_t* out, uint32_t frames)>;
    virtual ~AudioSink() = default;
    virtual bool Open(uint32_t rate, MixFunction mix) = 0;
    // After Close returns the mix function is never called again.
    virtual void Close() = 0;
};

// The null sink: plays nothing. Paced, its own thread pulls the mix at the
// pace of the program's clock (manual or real); unpaced, nothing is pulled
// until Render is called. It can record what it pulled.
class NullAudioSink final : public AudioSink {
public:
    explicit NullAudioSink(bool paced = true);
    ~NullAudioSink() override;
    bool Open(uint32_t rate, MixFunction mix) override;
    void Close() override;

    // Pulls frames on the caller's thread (unpaced sinks; tests).
    void Render(uint32_t frames);
    void SetRecording(bool on) { recording_ = on; }
    // The recorded samples (interleaved stereo), handed over and cleared.
    std::vector<int16_t> TakeRecording();

private:
    struct Pacer;
    void Pull(uint32_t frames);
    const bool paced_;
    uint32_t rate_ = 44100;
    MixFunction mix_;
    bool recording_ = false;
    std::vector<int16_t> recorded_;
    std::vector<int16_t> scratch_;
    std::unique_ptr<Pacer> pacer_;
};

std::unique_ptr<AudioSink> MakeSdlAudioSink();  // platform/sdl/; nullptr without SDL audio

}  // namespace qen
