#pragma once
// One secondary sound buffer holding a whole decoded sound (a wave, or an Ogg
// Vorbis stream decoded completely at load time), with its volume fade. The
// streamed buffers derive from it. Users play, stop and query the sound
// through the buffer interface itself.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/DirectSound.h"

namespace qen {

// A volume fade in 128-ms steps.
struct SoundFade {
    int32_t fadeVolume = 0;   // fade-out: restored after the stop; fade-in: the target
    int32_t startVolume = 0;  // at step 0
    int32_t rate = 0;         // volume change per step, x 256
    uint32_t startTime = 0;
    uint32_t stepCount = 0;   // non-zero: a fade is set up
    uint32_t lastStep = 0;
    uint8_t stepShift = 0;    // 7 while a fade runs (2^7 = 128 ms a step)
    uint8_t direction = 0;    // 1 fade out and stop, 0 fade in
};

class CDSoundBuffer {
public:
    enum SourceKind : uint32_t { kNoSound = 0, kWave = 1, kOgg = 2 };

    CDSoundBuffer() = default;
    ~CDSoundBuffer() = default;
    CDSoundBuffer(const CDSoundBuffer&) = delete;
    CDSoundBuffer& operator=(const CDSoundBuffer&) = delete;

    bool CreateSecondary(IDirectSound* device, const WAVEFORMATEX& format, uint32_t bytes);
    bool CreatePrimary(IDirectSound* device, uint32_t rate);
    // The whole sound at path: the archive with the entry's offset and stored
    // size, or a loose file with offset 0 and length 0 (to its end).
    bool LoadFile(IDirectSound* device, bool isOgg, uint32_t length, uint32_t offset, const std::string& path);
    bool LoadWave(IDirectSound* device, const std::string& path, uint32_t offset, uint32_t length);
    bool LoadOgg(IDirectSound* device, const std::string& path, uint32_t offset, uint32_t length);
    void ReleaseBuffer();
    void Restore();

    bool BeginFadeOut(uint32_t duration, uint32_t now);
    bool BeginFadeIn(uint32_t duration, uint32_t now);
    void EndFade();
    // Ends a fade when one is set up (its volume comes back).
    void EndFadeIfSetUp();
    // Cancels a fade without stepping it: the volume to restore becomes volume.
    void CancelFade(int32_t volume);
    SoundFade Fade() const;
    bool IsPlaying() const;
    // One step of the fade; false when no fade runs or this step ended it.
    bool StepFade(uint32_t now);

    // The device version that buffer descriptions are made for.
    static uint32_t deviceVersion;

    std::unique_ptr<IDirectSoundBuffer> buffer;
    int32_t volume = 0;
    int32_t pan = 0;
    uint32_t frequency = 0;
    uint32_t sourceKind = kNoSound;

protected:
    // Locks [offset, offset + bytes), restoring a lost buffer once.
    HRESULT LockRetrying(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2,
                         uint32_t flags);
    bool SetUpFadeLocked(uint32_t duration, uint32_t now, uint8_t direction);
    void EndFadeLocked();
    void StopAndEndFadeLocked();

    // The fade is written by the main thread and ended by a stream's feeder;
    // this lock is never held while waiting for a thread.
    mutable std::mutex fadeMutex_;
    SoundFade fade_;
};

// One fade step of buffer b at now.
inline bool StepSoundFade(CDSoundBuffer& b, uint32_t now) { return b.StepFade(now); }

}  // namespace qen
