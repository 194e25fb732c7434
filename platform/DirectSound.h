#pragma once
// The sound device as the engine's sound code expects it: a device with a
// primary buffer and secondary buffers, each with lock/unlock, play and write
// cursors, looping, volume in hundredths of a decibel, pan, frequency and
// position notifications, and the result codes the engine retries on. A
// software mixer sums the playing buffers into one 44,100 Hz 16-bit stereo
// output (the SDL audio device, or the null sink).
//
// Every buffer method may be called from any thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioSink.h"
#include "platform/SoundEvents.h"

namespace qen {

class Backend;

using HRESULT = int32_t;
inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HRESULT(0x80004002u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DSERR_BUFFERLOST = HRESULT(0x88780096u);
inline constexpr HRESULT DSERR_UNINITIALIZED = HRESULT(0x88780032u);
inline constexpr HRESULT DSERR_INVALIDCALL = HRESULT(0x88780032u);
inline constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);
inline bool FAILED(HRESULT hr) { return hr < 0; }
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

inline constexpr uint32_t DSSCL_PRIORITY = 2;
inline constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
inline constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
inline constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
inline constexpr uint32_t DSBCAPS_GLOBALFOCUS = 0x8000;
inline constexpr uint32_t DSBCAPS_LOCDEFER = 0x40000;
inline constexpr uint32_t DSBPLAY_LOOPING = 0x1;
inline constexpr uint32_t DSBSTATUS_PLAYING = 0x1;
inline constexpr uint32_t DSBSTATUS_LOOPING = 0x4;
inline constexpr uint32_t DSBLOCK_ENTIREBUFFER = 0x2;
inline constexpr uint32_t DSBPN_OFFSETSTOP = 0xFFFFFFFFu;
inline constexpr int32_t DSBVOLUME_MIN = -10000;
inline constexpr int32_t DSBVOLUME_MAX = 0;
inline constexpr int32_t DSBPAN_LEFT = -10000;
inline constexpr int32_t DSBPAN_RIGHT = 10000;
inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
// The largest buffer the device makes: a sound header that asks for more is
// refused rather than trusted.
inline constexpr uint32_t kMaxSoundBufferBytes = 0x0FFFFFFF;

struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

// Whether the mixer plays sound of this format: PCM of one or two channels,
// 8 or 16 bits, whose block and rate fields agree with each other.
bool FormatIsPlayable(const WAVEFORMATEX& f);

struct DSBUFFERDESC {
    uint32_t dwSize = 36;
    uint32_t dwFlags = 0;
    uint32_t dwBufferBytes = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
};

struct DSBPOSITIONNOTIFY {
    uint32_t dwOffset = 0;
    SoundEventHandle hEventNotify;
};

// What tests ask of a device: faults to inject and notifications to withhold.
struct SoundDeviceFaults {
    bool notifications = true;       // false: buffers offer no position notifications
    int rejectDeferredLocation = 0;  // this many creations with LOCDEFER fail with E_INVALIDARG
    int loseLocks = 0;               // this many locks fail with DSERR_BUFFERLOST
    bool failCreate = false;         // every secondary buffer creation fails
};

class SoundMixer;
class IDirectSoundBuffer;

class IDirectSoundNotify {
public:
    HRESULT SetNotificationPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions);

private:
    friend class IDirectSoundBuffer;
    explicit IDirectSoundNotify(IDirectSoundBuffer& owner) : owner_(owner) {}
    IDirectSoundBuffer& owner_;
};

class IDirectSoundBuffer {
public:
    ~IDirectSoundBuffer();
    IDirectSoundBuffer(const IDirectSoundBuffer&) = delete;
    IDirectSoundBuffer& operator=(const IDirectSoundBuffer&) = delete;

    HRESULT Play(uint32_t reserved, uint32_t priority, uint32_t flags);
    HRESULT Stop();
    HRESULT GetStatus(uint32_t* status) const;
    HRESULT GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    HRESULT SetCurrentPosition(uint32_t position);
    HRESULT GetVolume(int32_t* volume) const;
    HRESULT SetVolume(int32_t volume);
    HRESULT GetPan(int32_t* pan) const;
    HRESULT SetPan(int32_t pan);
    HRESULT GetFrequency(uint32_t* frequency) const;
    HRESULT SetFormat(const WAVEFORMATEX* format);
    // The locked regions are the caller's until Unlock, which commits them;
    // they start with the buffer's current bytes.
    HRESULT Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2, uint32_t flags);
    HRESULT Unlock(void* p1, uint32_t n1, void* p2, uint32_t n2);
    HRESULT Restore() { return DS_OK; }
    // The notification interface, or nullptr (E_NOINTERFACE) when the device
    // gives none.
    IDirectSoundNotify* QueryNotify();
    uint32_t Bytes() const { return bytes_; }

private:
    friend class IDirectSound;
    friend class IDirectSoundNotify;
    friend class SoundMixer;
    IDirectSoundBuffer(std::shared_ptr<SoundMixer> mixer, const WAVEFORMATEX& format, uint32_t bytes, bool primary);
    void UpdateGains();
    // Mixes this buffer into acc (stereo int32 frames); the mixer holds mutex_.
    void MixInto(int32_t* acc, uint32_t frames, uint32_t outputRate);
    void FirePassed(uint32_t from, uint32_t to);
    void FireStop();
    void EndOfData();

    std::shared_ptr<SoundMixer> mixer_;
    mutable std::mutex mutex_;
    WAVEFORMATEX format_;
    const uint32_t bytes_;
    const bool primary_;
    std::vector<uint8_t> data_;
    std::vector<uint8_t> staging_;
    uint32_t lockOffset_ = 0;
    bool locked_ = false;
    bool playing_ = false;
    bool looping_ = false;
    uint64_t position_ = 0;  // source frames, 32.32 fixed point
    uint32_t firedUpTo_ = 0;  // byte offset from which passed positions fire next
    int32_t volume_ = 0;
    int32_t pan_ = 0;
    int32_t gainLeft_ = 65536;  // 16.16
    int32_t gainRight_ = 65536;
    std::vector<DSBPOSITIONNOTIFY> positions_;
    std::unique_ptr<IDirectSoundNotify> notify_;
};

class IDirectSound {
public:
    ~IDirectSound();
    IDirectSound(const IDirectSound&) = delete;
    IDirectSound& operator=(const IDirectSound&) = delete;

    HRESULT SetCooperativeLevel(const void* window, uint32_t level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC& desc, std::unique_ptr<IDirectSoundBuffer>& out);
    SoundDeviceFaults& Faults();
    // The mixer that the sink pulls (tests and benchmarks drive it directly).
    SoundMixer& Mixer() { return *mixer_; }
    AudioSink* Sink() { return sink_.get(); }

    // A device on the given sink (opened here at rate).
    static std::unique_ptr<IDirectSound> Create(std::unique_ptr<AudioSink> sink, uint32_t rate = 44100);

private:
    IDirectSound(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<AudioSink> sink);
    std::shared_ptr<SoundMixer> mixer_;
    std::unique_ptr<AudioSink> sink_;
};

// The default device: the null sink on the headless backend or with
// QEN_AUDIO=null, else the SDL audio device; DSERR_NODRIVER when that does
// not open.
HRESULT DirectSoundCreate(Backend* backend, std::unique_ptr<IDirectSound>& out);

// The software mixer: the list of secondary buffers and the sum of those that
// play.
class SoundMixer {
public:
    explicit SoundMixer(uint32_t rate) : rate_(rate) {}
    uint32_t Rate() const { return rate_; }
    // Mixes frames stereo frames into out, moving cursors and firing
    // notifications.
    void Mix(int16_t* out, uint32_t frames);
    SoundDeviceFaults faults;
    std::mutex faultsMutex;

private:
    friend class IDirectSoundBuffer;
    friend class IDirectSound;
    void Add(IDirectSoundBuffer* b);
    void Remove(IDirectSoundBuffer* b);
    const uint32_t rate_;
    std::mutex mutex_;
    std::vector<IDirectSoundBuffer*> buffers_;
    std::vector<int32_t> acc_;
};

}  // namespace qen
