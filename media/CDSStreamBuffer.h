#pragma once
// A streamed sound (voice, music): a buffer of two seconds, refilled one
// half at a time from a wave or Ogg source by the stream's feeder thread,
// which wakes on the buffer's position notifications. Where the device gives
// no notifications, a 200-ms timer watches the play cursor and signals the
// same events.
//
// The main thread ends a stream's feeder (stop, stopped event, join) before it
// replaces or closes the stream's source or buffer, so the feeder owns the
// source while it runs; the timer's tick and the main thread's replacement
// of the buffer exclude each other through the tick's busy flag.
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "media/CDSoundBuffer.h"
#include "media/CWaveFile.h"
#include "media/OggStream.h"
#include "platform/MultimediaTimer.h"
#include "platform/SoundEvents.h"

namespace qen {

// The stream's events: start of the buffer, half, end of data, stopped.
enum StreamEvent : int { kEventStart = 0, kEventHalf = 1, kEventEndOfData = 2, kEventStopped = 3 };

// The four notification positions of a stream whose source holds totalBytes,
// in ascending order, the stopped position last.
std::array<DSBPOSITIONNOTIFY, 4> StreamNotifyPositions(int64_t totalBytes, uint32_t halfSize, uint32_t samplesPerSec,
                                                       SoundEventSet* events);

class CDSStreamBuffer : public CDSoundBuffer {
public:
    CDSStreamBuffer();
    ~CDSStreamBuffer();

    bool OpenFile(IDirectSound* device, bool isOgg, uint32_t length, uint32_t offset, const std::string& path);
    // Prepares the stream stopped and silent.
    bool Open(IDirectSound* device, const std::string& path, uint32_t kind, uint32_t length, uint32_t offset);
    // Starts a feeder, which fills half 0 and starts looping playback before
    // Play returns.
    bool Play(bool loop);
    void FillHalf(int n);
    // Ends a fade, stops, and fills the buffer with silence; the source is
    // not rewound. Either thread may call it.
    bool Stop();
    bool SetEmulatedPositions(uint32_t count, const DSBPOSITIONNOTIFY* positions);
    void StopNotifyTimer();
    // One tick of the emulation timer.
    void EmulateNotify();

    uint32_t HalfSize() const { return halfSize_; }
    bool Emulated() const { return emulatedCount_ != 0; }
    // For tests: whether a feeder thread runs, and a wait until it blocks
    // with nothing to do (false on time-out).
    bool FeederRunning() const { return feederAlive_.load(); }
    bool WaitFeederIdle(uint32_t timeoutMs) { return !feederAlive_ || events_.WaitQuiet(timeoutMs); }

    // The emulation timer slots 1 to 4 in use (bits 1 to 4); main thread only.
    static uint32_t notifyTimerSlots;
    static int FindFreeTimerSlot();

private:
    void FeedLoop(std::promise<void>& started);
    // Returns whether the half was refilled (else the stream was stopped).
    bool Refill(int n, int& endedCount);
    void EndFeeder();
    void CloseSources();
    // The main thread takes the tick's busy flag around buffer changes.
    void TakeBusy();
    void GiveBusy() { busy_.store(0, std::memory_order_release); }
    uint8_t SilenceByte() const;

    SoundEventSet events_{4};
    std::thread feeder_;
    std::atomic<bool> feederAlive_{false};
    CWaveFile wave_;
    uint32_t halfSize_ = 0;
    std::unique_ptr<cOggStream> ogg_;
    std::unique_ptr<MultimediaTimer> timer_;
    uint32_t timerPeriod_ = 10;
    int notifyTimerSlot_ = -1;
    std::atomic<uint32_t> busy_{0};
    uint32_t emulatedCount_ = 0;
    uint32_t emulationState_ = 0;
    uint32_t lastPlayCursor_ = 0x7FFFFFFF;
    std::array<uint32_t, 4> emulatedOffsets_{};
    std::array<SoundEventHandle, 4> emulatedEvents_{};
    bool stopSignalled_ = false;
    bool ended_ = false;  // the feeder's copy of the source's ended flag
    // Refills, the start of playback and the silencing of a stop never
    // overlap; a stop before the feeder started playback keeps it from
    // starting.
    std::mutex fillMutex_;
    bool stopRequested_ = false;
};

}  // namespace qen
