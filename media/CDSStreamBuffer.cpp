#include "media/CDSStreamBuffer.h"

#include <cstring>

#include "platform/Clock.h"

namespace qen {
namespace {

constexpr uint32_t kEmulationPeriodMs = 200;
constexpr uint32_t kNoCursor = 0x7FFFFFFF;

}  // namespace

uint32_t CDSStreamBuffer::notifyTimerSlots = 0;

std::array<DSBPOSITIONNOTIFY, 4> StreamNotifyPositions(int64_t totalBytes, uint32_t halfSize, uint32_t samplesPerSec,
                                                       SoundEventSet* events) {
    const auto at = [&](uint32_t offset, int event) { return DSBPOSITIONNOTIFY{offset, {events, event}}; };
    const uint32_t buffer = 2 * halfSize;
    const uint32_t e = buffer ? uint32_t(std::max<int64_t>(totalBytes, 0) % buffer) : 0;
    if (e < halfSize) {
        // An end of data at the buffer's start would share the start's
        // position: it is put a quarter of the rate further.
        const uint32_t end = e == 0 ? samplesPerSec / 4 : e;
        return {at(0, kEventStart), at(end, kEventEndOfData), at(halfSize, kEventHalf),
                at(DSBPN_OFFSETSTOP, kEventStopped)};
    }
    const uint32_t end = e == halfSize ? e + samplesPerSec / 4 : e;
    return {at(0, kEventStart), at(halfSize, kEventHalf), at(end, kEventEndOfData), at(DSBPN_OFFSETSTOP, kEventStopped)};
}

int CDSStreamBuffer::FindFreeTimerSlot() {
    for (int n = 1; n <= 4; ++n)
        if (!(notifyTimerSlots & (1u << n))) return n;
    return -1;
}

CDSStreamBuffer::CDSStreamBuffer() = default;

CDSStreamBuffer::~CDSStreamBuffer() {
    if (timer_) {
        if (buffer) buffer->Stop();
        events_.Set(kEventStopped);
        StopNotifyTimer();
    }
    EndFeeder();
    CloseSources();
    ReleaseBuffer();
}

bool CDSStreamBuffer::OpenFile(IDirectSound* device, bool isOgg, uint32_t length, uint32_t offset,
                               const std::string& path) {
    return Open(device, path, isOgg ? kOgg : kWave, length, offset);
}

void CDSStreamBuffer::CloseSources() {
    // The wave source is closed whatever the kind: a refused open leaves it
    // holding its file.
    wave_.Close();
    if (ogg_) ogg_->Close();
    ogg_.reset();
}

void CDSStreamBuffer::TakeBusy() {
    while (busy_.exchange(1, std::memory_order_acquire) != 0) std::this_thread::yield();
}

bool CDSStreamBuffer::Open(IDirectSound* device, const std::string& path, uint32_t kind, uint32_t length,
                           uint32_t offset) {
    if (IsPlaying() || feeder_.joinable()) {
        EndFadeIfSetUp();
        EndFeeder();
    }
    CloseSources();
    TakeBusy();
    ReleaseBuffer();
    events_.ResetAll();
    emulatedCount_ = 0;
    const auto done = [this](bool result) {
        GiveBusy();
        return result;
    };

    WAVEFORMATEX format;
    int64_t total = 0;
    if (kind == kWave) {
        if (!wave_.Open(path, offset, length) || !wave_.Reset()) return done(false);
        format = wave_.Format();
        total = wave_.DataSize();
    } else {
        ogg_ = std::make_unique<cOggStream>();
        if (ogg_->Open(path, offset, length) != cOggStream::kOk) return done(false);
        format = ogg_->Format();
        total = ogg_->TotalSamples() * format.nBlockAlign;
    }
    halfSize_ = format.nAvgBytesPerSec;
    if (halfSize_ == 0 || halfSize_ > kMaxSoundBufferBytes / 2) return done(false);
    if (!CreateSecondary(device, format, 2 * halfSize_)) return done(false);
    sourceKind = kind;
    const auto positions = StreamNotifyPositions(total, halfSize_, format.nSamplesPerSec, &events_);
    IDirectSoundNotify* notify = buffer->QueryNotify();
    if (!notify || FAILED(notify->SetNotificationPositions(4, positions.data())))
        SetEmulatedPositions(4, positions.data());
    return done(true);
}

bool CDSStreamBuffer::SetEmulatedPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions) {
    if (count > emulatedOffsets_.size()) return false;
    for (uint32_t i = 0; i < count; ++i) {
        emulatedOffsets_[i] = positions[i].dwOffset;
        emulatedEvents_[i] = positions[i].hEventNotify;
    }
    emulatedCount_ = count;
    return true;
}

bool CDSStreamBuffer::Play(bool loop) {
    // The old feeder ends before its source's flag changes under it.
    if (feeder_.joinable()) EndFeeder();
    if (sourceKind == kWave) wave_.playOnce = !loop;
    if (sourceKind == kOgg && ogg_) ogg_->playOnce = !loop;
    if (emulatedCount_ != 0) {
        if (notifyTimerSlot_ < 0 && !timer_) {
            const int slot = FindFreeTimerSlot();
            if (slot > 0) {
                notifyTimerSlot_ = slot;
                timerPeriod_ = 1u << slot;
                timeBeginPeriod(timerPeriod_);
                timer_ = std::make_unique<MultimediaTimer>(kEmulationPeriodMs, [this] { EmulateNotify(); });
            }
        }
        if (!timer_) {
            notifyTimerSlot_ = -1;
            return false;
        }
        notifyTimerSlots |= 1u << notifyTimerSlot_;
        TakeBusy();
        emulationState_ = 0;
        lastPlayCursor_ = kNoCursor;
        // Counted as signalled until a tick has seen the buffer play: a tick
        // that falls before the feeder has started playback must not end it.
        stopSignalled_ = true;
        // A stop reported by a tick since the last feeder ended (a reopened
        // buffer that never played) is not this feeder's.
        events_.ResetAll();
        GiveBusy();
    }
    stopRequested_ = false;
    feederAlive_ = true;
    std::promise<void> started;
    std::future<void> startedFuture = started.get_future();
    feeder_ = std::thread([this, p = std::move(started)]() mutable { FeedLoop(p); });
    // The feeder fills the first half and starts playback before Play
    // returns, so that a state query or a sound-end wait right after the play
    // command sees the stream playing.
    startedFuture.wait();
    return true;
}

void CDSStreamBuffer::FeedLoop(std::promise<void>& started) {
    FillHalf(0);
    // A stop that came while half 0 was filled wins: playback never starts.
    bool playing = false;
    {
        std::lock_guard lock(fillMutex_);
        playing = !stopRequested_ && buffer && SUCCEEDED(buffer->Play(0, 0, DSBPLAY_LOOPING));
    }
    started.set_value();
    if (playing) {
        int next = 1;
        int endedCount = 0;
        for (;;) {
            const int e = events_.WaitAny();
            if (e == kEventStopped) break;
            if (e != kEventStart && e != kEventHalf) continue;
            if ((e == kEventStart) != (next == 1)) continue;
            uint32_t play = 0, write = 0;
            buffer->GetCurrentPosition(&play, &write);
            // A refill that would overwrite sound still to be played waits
            // for the next pass.
            if (e == kEventStart && write > halfSize_) continue;
            if (e == kEventHalf && write < halfSize_) continue;
            if (Refill(next, endedCount)) next = 1 - next;
        }
    }
    feederAlive_ = false;
    events_.WaiterGone();
}

bool CDSStreamBuffer::Refill(int n, int& endedCount) {
    if (ended_) {
        // One more half of silence after the end, then the stop.
        if (endedCount > 0) {
            Stop();
            return false;
        }
        ++endedCount;
    }
    FillHalf(n);
    return true;
}

uint8_t CDSStreamBuffer::SilenceByte() const {
    if (sourceKind == kWave) return wave_.SilenceByte();
    return ogg_ ? ogg_->SilenceByte() : 0;
}

void CDSStreamBuffer::FillHalf(int n) {
    if (!buffer) return;
    std::lock_guard lock(fillMutex_);
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (FAILED(LockRetrying(uint32_t(n) * halfSize_, halfSize_, &p1, &n1, &p2, &n2, 0))) return;
    const auto read = [this](uint32_t bytes, void* at) {
        auto* d = static_cast<uint8_t*>(at);
        if (sourceKind == kWave) return wave_.ReadLooping(bytes, d);
        return ogg_ && ogg_->ReadLooping(bytes, d);
    };
    read(n1, p1);
    if (n2 > 0) read(n2, p2);
    buffer->Unlock(p1, n1, p2, n2);
    ended_ = sourceKind == kWave ? wave_.ended.load() : (ogg_ && ogg_->ended.load());
}

bool CDSStreamBuffer::Stop() {
    EndFadeIfSetUp();
    if (!buffer) return true;
    std::lock_guard lock(fillMutex_);
    stopRequested_ = true;
    if (FAILED(buffer->Stop())) return false;
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (FAILED(LockRetrying(0, buffer->Bytes(), &p1, &n1, &p2, &n2, 0))) return false;
    const uint8_t silence = SilenceByte();
    std::memset(p1, silence, n1);
    if (n2 > 0) std::memset(p2, silence, n2);
    buffer->Unlock(p1, n1, p2, n2);
    return true;
}

void CDSStreamBuffer::EndFeeder() {
    {
        std::lock_guard lock(fillMutex_);
        stopRequested_ = true;
        if (buffer) buffer->Stop();
    }
    events_.Set(kEventStopped);
    if (feeder_.joinable()) feeder_.join();
    // A feeder that had already ended leaves the stopped event signalled; the
    // next feeder would take it and end at once.
    events_.ResetAll();
}

void CDSStreamBuffer::StopNotifyTimer() {
    if (timer_) timer_->Stop();
    timer_.reset();
    timeEndPeriod(timerPeriod_);
    if (notifyTimerSlot_ > 0) notifyTimerSlots &= ~(1u << notifyTimerSlot_);
    notifyTimerSlot_ = -1;
    timerPeriod_ = 10;
    emulationState_ = 0;
    lastPlayCursor_ = kNoCursor;
    stopSignalled_ = false;
    GiveBusy();
}

void CDSStreamBuffer::EmulateNotify() {
    if (busy_.exchange(1, std::memory_order_acquire) != 0) return;  // the previous tick still runs
    if (!buffer || emulatedCount_ == 0) {
        GiveBusy();
        return;
    }
    uint32_t status = 0;
    buffer->GetStatus(&status);
    if (!(status & DSBSTATUS_PLAYING)) {
        if (!stopSignalled_) {
            emulatedEvents_[emulatedCount_ - 1].Signal();
            stopSignalled_ = true;
        }
    } else {
        stopSignalled_ = false;
        uint32_t play = 0;
        buffer->GetCurrentPosition(&play, nullptr);
        // At most one event a tick.
        if (play < lastPlayCursor_) {
            emulationState_ = 0;
            emulatedEvents_[0].Signal();
        } else if (emulationState_ == 0 && play >= emulatedOffsets_[1]) {
            emulationState_ = 1;
            emulatedEvents_[1].Signal();
        } else if (emulationState_ == 1 && play >= emulatedOffsets_[2]) {
            emulationState_ = 2;
            emulatedEvents_[2].Signal();
        }
        lastPlayCursor_ = play;
    }
    GiveBusy();
}

}  // namespace qen
