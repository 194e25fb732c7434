/*
 * Holds one DirectSound buffer, fills it whole from a wave or Ogg source, and fades its volume in
 * steps. The load methods open the source, replace the buffer, then lock, fill and unlock it. A
 * fade is set up by BeginFadeOut or BeginFadeIn and moves on when StepFade is called with the
 * current time, until that returns false. The fade state is guarded by fadeMutex_; methods ending
 * in Locked expect the caller to hold it already.
 */
#include "media/CDSoundBuffer.h"

#include "media/CWaveFile.h"
#include "media/OggStream.h"

namespace qen {
namespace {

// Deferred location, position notifications, volume, pan and frequency
// control; the same without deferred location for devices that refuse it.
constexpr uint32_t kSecondaryFlags = 0x581E0;
constexpr uint32_t kSecondaryFlagsNoDefer = 0x181E0;
constexpr uint32_t kPrimaryFlags = 0xC1;
constexpr int32_t kSilent = DSBVOLUME_MIN;

// DirectX 7 added a 16-byte GUID to the end of the descriptor, so older devices are told 20 bytes
// instead of 36.
uint32_t DescSize() { return CDSoundBuffer::deviceVersion >= 0x700 ? 36 : 20; }

}  // namespace

uint32_t CDSoundBuffer::deviceVersion = 0x800;

bool CDSoundBuffer::CreatePrimary(IDirectSound* device, uint32_t rate) {
    if (!device) return false;
    DSBUFFERDESC desc;
    desc.dwSize = DescSize();
    desc.dwFlags = kPrimaryFlags;
    if (FAILED(device->CreateSoundBuffer(desc, buffer))) return false;
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM, f.nChannels = 2, f.nSamplesPerSec = rate;
    f.nAvgBytesPerSec = rate * 4, f.nBlockAlign = 4, f.wBitsPerSample = 16;
    if (FAILED(buffer->SetFormat(&f))) return false;
    buffer->GetVolume(&volume);
    buffer->GetPan(&pan);
    buffer->GetFrequency(&frequency);
    return true;
}

bool CDSoundBuffer::CreateSecondary(IDirectSound* device, const WAVEFORMATEX& format, uint32_t bytes) {
    if (!device) return false;
    DSBUFFERDESC desc;
    desc.dwSize = DescSize();
    desc.dwFlags = kSecondaryFlags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    HRESULT hr = device->CreateSoundBuffer(desc, buffer);
    if (hr == E_INVALIDARG) {
        desc.dwFlags = kSecondaryFlagsNoDefer;
        hr = device->CreateSoundBuffer(desc, buffer);
    }
    if (FAILED(hr)) {
        buffer.reset();
        return false;
    }
    buffer->GetVolume(&volume);
    buffer->GetPan(&pan);
    buffer->GetFrequency(&frequency);
    return true;
}

// Restoring a lost buffer brings back its memory but not its sound, so callers fill the locked
// range after this. Two pointers come back because a range may wrap past the buffer's end. The
// retry happens once, and its result is returned as it is.
HRESULT CDSoundBuffer::LockRetrying(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2,
                                    uint32_t* n2, uint32_t flags) {
    HRESULT hr = buffer->Lock(offset, bytes, p1, n1, p2, n2, flags);
    if (hr == DSERR_BUFFERLOST) {
        Restore();
        hr = buffer->Lock(offset, bytes, p1, n1, p2, n2, flags);
    }
    return hr;
}

bool CDSoundBuffer::LoadFile(IDirectSound* device, bool isOgg, uint32_t length, uint32_t offset,
                             const std::string& path) {
    return isOgg ? LoadOgg(device, path, offset, length) : LoadWave(device, path, offset, length);
}

bool CDSoundBuffer::LoadWave(IDirectSound* device, const std::string& path, uint32_t offset, uint32_t length) {
    if (IsPlaying()) {
        EndFadeIfSetUp();
        buffer->Stop();
    }
    CWaveFile wave;
    if (!wave.Open(path, offset, length) || !wave.Reset()) return false;
    // The old buffer is released only once the new source has opened, so a failed open keeps the
    // old sound, though stopped.
    ReleaseBuffer();
    if (!CreateSecondary(device, wave.Format(), wave.DataSize())) return false;
    sourceKind = kWave;
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (FAILED(LockRetrying(0, buffer->Bytes(), &p1, &n1, &p2, &n2, 0))) return false;
    bool ok = wave.Read(n1, static_cast<uint8_t*>(p1));
    // The read stands before ok so that the second part is read even when the first read failed.
    if (n2 > 0) ok = wave.Read(n2, static_cast<uint8_t*>(p2)) && ok;
    buffer->Unlock(p1, n1, p2, n2);
    return ok;
}

bool CDSoundBuffer::LoadOgg(IDirectSound* device, const std::string& path, uint32_t offset, uint32_t length) {
    if (IsPlaying()) {
        EndFadeIfSetUp();
        buffer->Stop();
    }
    cOggStream ogg;
    if (ogg.Open(path, offset, length) != cOggStream::kOk) return false;
    ReleaseBuffer();
    const int64_t bytes = ogg.TotalSamples() * ogg.Format().nBlockAlign;
    if (bytes > int64_t(kMaxSoundBufferBytes) || !CreateSecondary(device, ogg.Format(), uint32_t(bytes))) return false;
    sourceKind = kOgg;
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (FAILED(LockRetrying(0, buffer->Bytes(), &p1, &n1, &p2, &n2, 0))) return false;
    bool ok = ogg.Read(n1, static_cast<uint8_t*>(p1)) != 0;
    if (n2 > 0) ok = ogg.Read(n2, static_cast<uint8_t*>(p2)) != 0 && ok;
    buffer->Unlock(p1, n1, p2, n2);
    return ok;
}

void CDSoundBuffer::ReleaseBuffer() {
    buffer.reset();
    sourceKind = kNoSound;
}

void CDSoundBuffer::Restore() {
    if (buffer) buffer->Restore();
}

bool CDSoundBuffer::IsPlaying() const {
    uint32_t status = 0;
    return buffer && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

SoundFade CDSoundBuffer::Fade() const {
    std::lock_guard lock(fadeMutex_);
    return fade_;
}

// stepCount 0 tells EndFadeIfSetUp that no fade is set up, and stepShift 0 makes StepFade do
// nothing. The buffer then gets the volume kept in fadeVolume.
void CDSoundBuffer::EndFadeLocked() {
    fade_.stepCount = 0;
    fade_.stepShift = 0;
    fade_.startTime = 0;
    if (buffer) buffer->SetVolume(fade_.fadeVolume);
}

void CDSoundBuffer::EndFade() {
    std::lock_guard lock(fadeMutex_);
    EndFadeLocked();
}

void CDSoundBuffer::EndFadeIfSetUp() {
    std::lock_guard lock(fadeMutex_);
    // Without a fade, fadeVolume may be an old value and must not reach the buffer here.
    if (fade_.stepCount != 0) EndFadeLocked();
}

// Forgets the fade without touching the buffer's volume; v becomes the volume a later EndFade
// would set.
void CDSoundBuffer::CancelFade(int32_t v) {
    std::lock_guard lock(fadeMutex_);
    fade_.stepCount = 0;
    fade_.fadeVolume = v;
    fade_.stepShift = 0;
    fade_.startTime = 0;
}

// Stops at once: a running fade gives its volume back first.
void CDSoundBuffer::StopAndEndFadeLocked() {
    if (fade_.stepCount != 0) EndFadeLocked();
    if (buffer) buffer->Stop();
    EndFadeLocked();
}

// What both fades set up; false when the fade cannot run: too little volume
// to fade, too short, or a rate that rounds to nothing.
bool CDSoundBuffer::SetUpFadeLocked(uint32_t duration, uint32_t now, uint8_t direction) {
    buffer->GetVolume(&fade_.fadeVolume);
    fade_.startTime = now;
    fade_.direction = direction;
    const int32_t span = fade_.fadeVolume - kSilent;
    if (span < 128 || duration < 512) return false;
    fade_.stepCount = duration >> 7;
    // The rate is the volume change per step with 8 fraction bits. From volume 0 with duration
    // 1024: span 10000, 8 steps, rate 320000, or 1250 a step. The minimum duration of 512 gives at
    // least 4 steps, so the division never meets zero.
    fade_.rate = int32_t((uint32_t(span) << 8) / fade_.stepCount);
    fade_.stepShift = 7;
    fade_.lastStep = 0;
    return fade_.rate != 0;
}

bool CDSoundBuffer::BeginFadeOut(uint32_t duration, uint32_t now) {
    std::lock_guard lock(fadeMutex_);
    if (!buffer) return false;
    if (!SetUpFadeLocked(duration, now, 1)) {
        // A fade-out that cannot run becomes an immediate stop, whereas BeginFadeIn then leaves
        // the sound at its full volume.
        StopAndEndFadeLocked();
        return false;
    }
    fade_.startVolume = fade_.fadeVolume;
    return true;
}

bool CDSoundBuffer::BeginFadeIn(uint32_t duration, uint32_t now) {
    std::lock_guard lock(fadeMutex_);
    if (!buffer) return false;
    if (!SetUpFadeLocked(duration, now, 0)) {
        EndFadeLocked();
        return false;
    }
    fade_.startVolume = kSilent;
    buffer->SetVolume(kSilent);
    return true;
}

bool CDSoundBuffer::StepFade(uint32_t now) {
    std::lock_guard lock(fadeMutex_);
    if (!buffer || fade_.stepShift == 0) return false;
    // Unsigned subtraction stays right when the clock wraps: start 0xFFFFFF00 and now 0x100 differ
    // by 512, which is step 4.
    const uint32_t step = (now - fade_.startTime) >> fade_.stepShift;
    if (step <= fade_.lastStep) return true;
    fade_.lastStep = step;
    // In 64 bits: a step taken after a long pause cannot overflow; it just
    // lands past the fade's end.
    const int64_t change = (int64_t(fade_.rate) * int64_t(step)) >> 8;
    if (fade_.direction == 1) {
        const int64_t v = int64_t(fade_.startVolume) - change;
        // From volume 0 at rate 320000, step 4 gives -5000 and goes on; step 8 gives -10000, which
        // is kSilent, and ends the fade.
        if (v > kSilent) {
            buffer->SetVolume(int32_t(v));
            return true;
        }
        StopAndEndFadeLocked();  // stopped, with its pre-fade volume back
        return false;
    }
    const int64_t v = int64_t(fade_.startVolume) + change;
    if (v < fade_.fadeVolume) {
        buffer->SetVolume(int32_t(v));
        return true;
    }
    // Setting fadeVolume itself removes what the rate lost in rounding or a late step overshot.
    EndFadeLocked();
    return false;
}

}  // namespace qen
