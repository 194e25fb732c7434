#pragma once
// Auto-reset events that one thread waits on together, the stand-in for a
// handful of Win32 events and WaitForMultipleObjects. Any thread may signal
// (the mixer, a timer, the main thread); signalling never blocks for long.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qen {

class SoundEventSet {
public:
    static constexpr int kMaxEvents = 8;
    explicit SoundEventSet(int count) : count_(count < 1 ? 1 : (count > kMaxEvents ? kMaxEvents : count)) {}
    SoundEventSet(const SoundEventSet&) = delete;
    SoundEventSet& operator=(const SoundEventSet&) = delete;

    int Count() const { return count_; }
    // Signals event i; the event stays signalled until one wait takes it.
    void Set(int i);
    // Unsignals every event.
    void ResetAll();
    // Blocks until an event is signalled; takes and returns the lowest one.
    int WaitAny();
    // The waiter will not wait again (its thread ends).
    void WaiterGone();
    // For tests: waits until nothing is pending while the waiter blocks in
    // WaitAny (or has gone); false after timeoutMs of real time.
    bool WaitQuiet(uint32_t timeoutMs);
    bool IsSet(int i) const;

private:
    const int count_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t pending_ = 0;
    bool waiting_ = false;
    bool gone_ = false;
};

// One event of a set, as a position notification names it.
struct SoundEventHandle {
    SoundEventSet* set = nullptr;
    int index = 0;
    void Signal() const {
        if (set) set->Set(index);
    }
};

}  // namespace qen
