/*
 * Plays DirectSound-style buffers in software: each secondary buffer holds PCM data, and a shared
 * mixer sums the playing ones into 16-bit stereo for an audio sink. The sink pulls sound through a
 * callback into SoundMixer::Mix, which calls MixInto on each buffer; that advances the play cursor
 * and signals the notification events. The mixer's mutex is taken before a buffer's, so code
 * holding a buffer's mutex must not call Add or Remove. Buffers share ownership of the mixer and
 * so may outlive the device object. Injected faults sit in the mixer under a mutex of their own.
 */
#include "platform/DirectSound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/Backend.h"

namespace qen {
namespace {

// The play cursor runs this far behind the write cursor: what the device has
// taken into its own queue.
constexpr uint32_t kWriteLeadMs = 10;

// 10^(hundredths of a decibel / 2000) in 16.16; -10000 and below is silence.
int32_t GainOf(int32_t centibels) {
    // The cut-off gives true silence: the formula alone would yield 0.655 at -10000, which rounds
    // to 1. For comparison, -600 gives about 32846, roughly half of full gain.
    if (centibels <= DSBVOLUME_MIN) return 0;
    if (centibels >= 0) return 65536;
    return int32_t(std::lround(65536.0 * std::pow(10.0, double(centibels) / 2000.0)));
}

// Brings each format to signed 16-bit range, and mono fills both sides. Unsigned 8-bit samples
// centre on 128, so 0 becomes -32768 and 255 becomes 32512; 16-bit samples are put together from
// little-endian bytes.
template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* d, uint32_t i, int32_t& l, int32_t& r) {
    if constexpr (Bits == 8) {
        const uint8_t* p = d + size_t(i) * Channels;
        l = (int32_t(p[0]) - 128) * 256;
        r = Channels == 2 ? (int32_t(p[1]) - 128) * 256 : l;
    } else {
        const uint8_t* p = d + size_t(i) * Channels * 2;
        l = int16_t(uint16_t(p[0] | p[1] << 8));
        r = Channels == 2 ? int16_t(uint16_t(p[2] | p[3] << 8)) : l;
    }
}

// Mixes n output frames from frame position pos (32.32) on by step; next is
// the frame after the last one (the first when looping, else the last).
template <int Bits, int Channels>
void MixRun(int32_t* acc, uint32_t n, const uint8_t* d, uint32_t total, bool loop, uint64_t pos, uint64_t step,
            int32_t gl, int32_t gr) {
    // At equal rates with no fraction in the position, each output frame falls exactly on a source
    // frame, so the second read and the interpolation can be skipped.
    const bool exact = step == (uint64_t(1) << 32) && (pos & 0xFFFFFFFFu) == 0;
    for (uint32_t k = 0; k < n; ++k, pos += step) {
        const uint32_t i = uint32_t(pos >> 32);
        int32_t l, r;
        ReadFrame<Bits, Channels>(d, i, l, r);
        if (!exact) {
            const uint32_t j = i + 1 < total ? i + 1 : (loop ? 0 : i);
            int32_t l2, r2;
            ReadFrame<Bits, Channels>(d, j, l2, r2);
            // 15 bits of the fraction keep the product of a full-scale step in 31.
            const int32_t frac = int32_t((pos >> 17) & 0x7FFF);
            // Linear interpolation: halfway between 1000 and 2000, frac is 16384, so 1000 * 16384
            // >> 15 adds 500 and gives 1500.
            l += ((l2 - l) * frac) >> 15;
            r += ((r2 - r) * frac) >> 15;
        }
        // Adds to what other buffers have left here; limiting to 16 bits waits until Mix has the
        // whole sum. The product just fits, as -32768 * 65536 is exactly the lowest int32_t.
        acc[2 * k] += (l * gl) >> 16;
        acc[2 * k + 1] += (r * gr) >> 16;
    }
}

}  // namespace

// The mixing code relies on these checks: it divides by nBlockAlign, reads frames by bit depth and
// channel count, and needs a sample rate above zero to move forward. As an example, 22050 Hz
// 16-bit stereo must state 4 bytes per frame and 88200 bytes per second.
bool FormatIsPlayable(const WAVEFORMATEX& f) {
    if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels < 1 || f.nChannels > 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    if (f.nSamplesPerSec < 100 || f.nSamplesPerSec > 200000) return false;
    return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// ---------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------

IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<SoundMixer> mixer, const WAVEFORMATEX& format, uint32_t bytes,
                                       bool primary)
    : mixer_(std::move(mixer)), format_(format), bytes_(bytes), primary_(primary) {
    if (!primary_) {
        // Silence of the format, as a fresh device buffer would hold.
        data_.assign(bytes_, format_.wBitsPerSample == 8 ? 128 : 0);
        // Joined last, because the audio callback may mix this buffer as soon as it is in the
        // list.
        mixer_->Add(this);
    }
}

IDirectSoundBuffer::~IDirectSoundBuffer() {
    // Remove waits for the mixer's mutex, which Mix holds for a whole pass, so the data is not
    // freed while a pass is reading it.
    if (!primary_) mixer_->Remove(this);
}

// Calling this on a playing buffer changes only the looping flag; the cursor runs on from where it
// is. The first two arguments are ignored.
HRESULT IDirectSoundBuffer::Play(uint32_t, uint32_t, uint32_t flags) {
    std::lock_guard lock(mutex_);
    if (primary_) return DS_OK;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    if (!playing_) {
        playing_ = true;
        // A position at the cursor counts as reached when playback starts.
        firedUpTo_ = uint32_t(position_ >> 32) * format_.nBlockAlign;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
    std::lock_guard lock(mutex_);
    // The cursor stays put, so a later Play resumes here. Stopping a buffer that is already
    // stopped signals nothing.
    if (playing_) {
        playing_ = false;
        FireStop();
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(uint32_t* status) const {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    *status = playing_ ? (DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    std::lock_guard lock(mutex_);
    if (primary_ || bytes_ == 0) return DSERR_INVALIDCALL;
    const uint32_t p = uint32_t(position_ >> 32) * format_.nBlockAlign;
    if (play) *play = p;
    if (write) {
        uint32_t lead = 0;
        if (playing_) {
            // The lead is cut to whole frames: at 88200 bytes per second it is 882 bytes, which
            // becomes 880 with 4-byte frames. A stopped buffer reports the same play and write
            // position.
            lead = format_.nAvgBytesPerSec * kWriteLeadMs / 1000;
            lead -= lead % format_.nBlockAlign;
        }
        *write = (p + lead) % bytes_;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(uint32_t position) {
    std::lock_guard lock(mutex_);
    if (primary_ || position >= bytes_) return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame and clears the fraction: with 4-byte frames, byte 10 becomes
    // frame 2, which reads back as byte 8.
    position_ = uint64_t(position / format_.nBlockAlign) << 32;
    // Moved along with the cursor, so positions that were jumped over do not signal.
    firedUpTo_ = uint32_t(position_ >> 32) * format_.nBlockAlign;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(int32_t* volume) const {
    if (!volume) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    *volume = volume_;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(int32_t volume) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    volume_ = volume;
    UpdateGains();
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(int32_t* pan) const {
    if (!pan) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    *pan = pan_;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(int32_t pan) {
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    pan_ = pan;
    UpdateGains();
    return DS_OK;
}

// Call with the buffer's mutex held after any change of volume or pan. The gains are stored so
// that mixing needs no pow call. At volume 0 and pan 1000, the left side gets -1000 and the right
// stays at 0.
void IDirectSoundBuffer::UpdateGains() {
    // A pan to one side attenuates the other side by its amount.
    gainLeft_ = GainOf(volume_ - std::max(pan_, 0));
    gainRight_ = GainOf(volume_ + std::min(pan_, 0));
}

HRESULT IDirectSoundBuffer::GetFrequency(uint32_t* frequency) const {
    if (!frequency) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    *frequency = format_.nSamplesPerSec;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
    if (!format || !FormatIsPlayable(*format)) return DSERR_INVALIDPARAM;
    std::lock_guard lock(mutex_);
    // Only a primary buffer takes a new format. It is merely stored, and the mixer's output rate
    // stays as it was.
    if (!primary_) return DSERR_INVALIDCALL;
    format_ = *format;
    return DS_OK;
}

// Hands out a staging copy instead of the live data, so the mixer can go on reading while the
// caller writes; Unlock copies it back. Only one lock can be open at a time. A range past the end
// wraps: in a 1000-byte buffer, 300 bytes from offset 900 give a first part of 100 and a second of
// 200 from the start.
HRESULT IDirectSoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** p1, uint32_t* n1, void** p2, uint32_t* n2,
                                 uint32_t flags) {
    if (!p1 || !n1) return DSERR_INVALIDPARAM;
    {
        std::lock_guard faults(mixer_->faultsMutex);
        // Each injected loss is used up by one call, so a caller that retries gets through once
        // the count reaches zero.
        if (mixer_->faults.loseLocks > 0) {
            --mixer_->faults.loseLocks;
            return DSERR_BUFFERLOST;
        }
    }
    std::lock_guard lock(mutex_);
    if (primary_ || locked_) return DSERR_INVALIDCALL;
    if (flags & DSBLOCK_ENTIREBUFFER) offset = 0, bytes = bytes_;
    if (offset >= bytes_ || bytes == 0 || bytes > bytes_) return DSERR_INVALIDPARAM;
    const uint32_t first = std::min(bytes, bytes_ - offset);
    try {
        staging_.resize(bytes);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The current contents are copied in, so bytes the caller leaves alone come back unchanged.
    std::memcpy(staging_.data(), data_.data() + offset, first);
    if (bytes > first) std::memcpy(staging_.data() + first, data_.data(), bytes - first);
    locked_ = true;
    lockOffset_ = offset;
    *p1 = staging_.data();
    *n1 = first;
    if (p2) *p2 = bytes > first ? staging_.data() + first : nullptr;
    if (n2) *n2 = bytes - first;
    // The caller gave no place for the second part, so a range that wraps is refused and the lock
    // is given back.
    if (!p2 && bytes > first) {
        locked_ = false;
        return DSERR_INVALIDPARAM;
    }
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* p1, uint32_t n1, void*, uint32_t n2) {
    std::lock_guard lock(mutex_);
    if (!locked_ || p1 != staging_.data()) return DSERR_INVALIDPARAM;
    // Limits the count to the bounds of both the staging copy and the sound data, whatever the
    // caller passes.
    const uint32_t first = std::min<uint32_t>({n1, uint32_t(staging_.size()), bytes_ - lockOffset_});
    std::memcpy(data_.data() + lockOffset_, staging_.data(), first);
    const uint32_t second = std::min<uint32_t>(n2, uint32_t(staging_.size()) - first);
    // The wrapped part goes to the start of the buffer and is stopped at the offset where the lock
    // began, so it cannot run over the first part.
    std::memcpy(data_.data(), staging_.data() + first, std::min(second, lockOffset_));
    locked_ = false;
    return DS_OK;
}

// The buffer owns the returned object and makes it once, on first request; it must not be used
// after the buffer is gone. Null means that the buffer is primary or that notifications are
// switched off by the fault settings.
IDirectSoundNotify* IDirectSoundBuffer::QueryNotify() {
    {
        std::lock_guard faults(mixer_->faultsMutex);
        if (!mixer_->faults.notifications) return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (primary_) return nullptr;
    if (!notify_) notify_.reset(new IDirectSoundNotify(*this));
    return notify_.get();
}

HRESULT IDirectSoundNotify::SetNotificationPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions) {
    if (count > 0 && !positions) return DSERR_INVALIDPARAM;
    std::lock_guard lock(owner_.mutex_);
    if (owner_.playing_) return DSERR_INVALIDCALL;
    // The whole list is checked before anything is replaced, so one bad offset leaves the old
    // positions in force. A count of zero clears them.
    for (uint32_t i = 0; i < count; ++i)
        if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= owner_.bytes_) return DSERR_INVALIDPARAM;
    owner_.positions_.assign(positions, positions + count);
    return DS_OK;
}

// The range includes from but not to, so adjoining passes signal a boundary once: with passes 0 to
// 400 and 400 to 800, offset 400 belongs to the second. The caller holds the buffer's mutex.
void IDirectSoundBuffer::FirePassed(uint32_t from, uint32_t to) {
    for (const DSBPOSITIONNOTIFY& p : positions_)
        if (p.dwOffset != DSBPN_OFFSETSTOP && p.dwOffset >= from && p.dwOffset < to) p.hEventNotify.Signal();
    firedUpTo_ = to;
}

void IDirectSoundBuffer::FireStop() {
    for (const DSBPOSITIONNOTIFY& p : positions_)
        if (p.dwOffset == DSBPN_OFFSETSTOP) p.hEventNotify.Signal();
}

void IDirectSoundBuffer::EndOfData() {
    // A sound played once rewinds when it ends, so that the next Play starts
    // it again from the beginning.
    playing_ = false;
    position_ = 0;
    firedUpTo_ = 0;
    FireStop();
}

void IDirectSoundBuffer::MixInto(int32_t* acc, uint32_t frames, uint32_t outputRate) {
    if (!playing_) return;
    const uint32_t block = format_.nBlockAlign;
    const uint32_t total = bytes_ / block;
    if (total == 0) {
        EndOfData();
        return;
    }
    // Source frames per output frame in 32.32 fixed point: 22050 Hz played at 44100 gives 0.5, so
    // each source frame covers two output frames.
    const uint64_t step = (uint64_t(format_.nSamplesPerSec) << 32) / outputRate;
    const uint64_t end = uint64_t(total) << 32;
    const bool silent = gainLeft_ == 0 && gainRight_ == 0;
    uint32_t done = 0;
    while (done < frames && playing_) {
        const uint64_t left = end - position_;
        // Rounds up to the number of output frames that reach the end of the data: with 1.25
        // source frames left and a step of 0.5, that is 3. The run also stops when the request is
        // filled.
        const uint32_t n = uint32_t(std::min<uint64_t>(frames - done, (left + step - 1) / step));
        // A silent buffer skips only the arithmetic; its cursor still moves and its events still
        // fire on time.
        if (!silent) {
            int32_t* a = acc + 2 * size_t(done);
            const uint8_t* d = data_.data();
            // Bits times ten plus channels, so 16-bit mono is 161. Choosing here keeps format
            // tests out of the loop over samples; FormatIsPlayable leaves 16-bit stereo as the
            // sole default case.
            const int16_t key = int16_t(format_.wBitsPerSample * 10 + format_.nChannels);
            switch (key) {
            case 81: MixRun<8, 1>(a, n, d, total, looping_, position_, step, gainLeft_, gainRight_); break;
            case 82: MixRun<8, 2>(a, n, d, total, looping_, position_, step, gainLeft_, gainRight_); break;
            case 161: MixRun<16, 1>(a, n, d, total, looping_, position_, step, gainLeft_, gainRight_); break;
            default: MixRun<16, 2>(a, n, d, total, looping_, position_, step, gainLeft_, gainRight_); break;
            }
        }
        position_ += uint64_t(n) * step;
        done += n;
        if (position_ < end) {
            FirePassed(firedUpTo_, uint32_t(position_ >> 32) * block);
            continue;
        }
        // Runs to the byte size rather than the last whole frame, so offsets in a leftover tail
        // signal too: 10 bytes of 4-byte frames hold 2 frames, yet offsets 8 and 9 are covered.
        FirePassed(firedUpTo_, bytes_);
        if (!looping_) {
            EndOfData();
            break;
        }
        // Keeps the overshoot instead of restarting at zero, so loops do not drift: with 10
        // frames, position 10.25 becomes 0.25.
        position_ -= end;
        firedUpTo_ = 0;
    }
}

// ---------------------------------------------------------------------------
// The mixer and the device
// ---------------------------------------------------------------------------

void SoundMixer::Add(IDirectSoundBuffer* b) {
    std::lock_guard lock(mutex_);
    buffers_.push_back(b);
}

void SoundMixer::Remove(IDirectSoundBuffer* b) {
    std::lock_guard lock(mutex_);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), b), buffers_.end());
}

void SoundMixer::Mix(int16_t* out, uint32_t frames) {
    std::lock_guard lock(mutex_);
    acc_.assign(size_t(frames) * 2, 0);
    for (IDirectSoundBuffer* b : buffers_) {
        std::lock_guard bufferLock(b->mutex_);
        b->MixInto(acc_.data(), frames, rate_);
    }
    // Loud sums are clamped instead of wrapping round to the opposite sign: two samples of 30000
    // add up to 60000 and come out as 32767.
    for (size_t i = 0; i < acc_.size(); ++i) out[i] = int16_t(std::clamp(acc_[i], -32768, 32767));
}

IDirectSound::IDirectSound(std::shared_ptr<SoundMixer> mixer, std::unique_ptr<AudioSink> sink)
    : mixer_(std::move(mixer)), sink_(std::move(sink)) {}

IDirectSound::~IDirectSound() {
    // The sink's callback holds a plain pointer to the mixer, so the sink is closed while this
    // object still keeps the mixer alive.
    if (sink_) sink_->Close();
}

std::unique_ptr<IDirectSound> IDirectSound::Create(std::unique_ptr<AudioSink> sink, uint32_t rate) {
    auto mixer = std::make_shared<SoundMixer>(rate);
    if (!sink) return nullptr;
    // Moving the shared pointer below does not move the mixer itself, so the address held by the
    // callback stays valid.
    SoundMixer* m = mixer.get();
    if (!sink->Open(rate, [m](int16_t* out, uint32_t frames) { m->Mix(out, frames); })) return nullptr;
    return std::unique_ptr<IDirectSound>(new IDirectSound(std::move(mixer), std::move(sink)));
}

// The level is only range-checked; nothing is stored.
HRESULT IDirectSound::SetCooperativeLevel(const void*, uint32_t level) {
    return level >= 1 && level <= 3 ? DS_OK : DSERR_INVALIDPARAM;
}

SoundDeviceFaults& IDirectSound::Faults() { return mixer_->faults; }

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC& desc, std::unique_ptr<IDirectSoundBuffer>& out) {
    if (desc.dwSize != 20 && desc.dwSize != 36) return DSERR_INVALIDPARAM;
    if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
        if (desc.dwBufferBytes != 0 || desc.lpwfxFormat) return DSERR_INVALIDPARAM;
        // A primary buffer has no data of its own and reports 16-bit stereo at the mixer's rate.
        // It is made before the fault checks, so injected failures do not touch it.
        WAVEFORMATEX f;
        f.wFormatTag = WAVE_FORMAT_PCM, f.nChannels = 2, f.nSamplesPerSec = mixer_->Rate();
        f.nBlockAlign = 4, f.wBitsPerSample = 16, f.nAvgBytesPerSec = f.nSamplesPerSec * 4;
        out.reset(new IDirectSoundBuffer(mixer_, f, 0, true));
        return DS_OK;
    }
    {
        std::lock_guard faults(mixer_->faultsMutex);
        if (mixer_->faults.failCreate) return E_OUTOFMEMORY;
        // Counts down with each refusal, so a caller may retry at once without the flag or keep
        // trying until the count runs out.
        if ((desc.dwFlags & DSBCAPS_LOCDEFER) && mixer_->faults.rejectDeferredLocation > 0) {
            --mixer_->faults.rejectDeferredLocation;
            return E_INVALIDARG;
        }
    }
    if (!desc.lpwfxFormat || !FormatIsPlayable(*desc.lpwfxFormat)) return DSERR_INVALIDPARAM;
    // Four bytes is the largest frame allowed, 16-bit stereo, so every accepted buffer holds at
    // least one whole frame.
    if (desc.dwBufferBytes < 4 || desc.dwBufferBytes > kMaxSoundBufferBytes) return DSERR_INVALIDPARAM;
    // A buffer too large for the memory left fails like a refused call.
    try {
        out.reset(new IDirectSoundBuffer(mixer_, *desc.lpwfxFormat, desc.dwBufferBytes, false));
    } catch (const std::bad_alloc&) {
        return E_NOTIMPL;
    }
    return DS_OK;
}

HRESULT DirectSoundCreate(Backend* backend, std::unique_ptr<IDirectSound>& out) {
    const char* chosen = std::getenv("QEN_AUDIO");
    // Either the environment variable or the headless backend selects the null sink; the backend
    // pointer may be null.
    const bool null = (chosen && std::strcmp(chosen, "null") == 0) || (backend && backend->Name() == "headless");
    std::unique_ptr<AudioSink> sink = null ? std::make_unique<NullAudioSink>(true) : MakeSdlAudioSink();
    // On failure this leaves out null, dropping any device it held before.
    out = IDirectSound::Create(std::move(sink));
    return out ? DS_OK : DSERR_NODRIVER;
}

}  // namespace qen
