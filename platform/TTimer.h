#pragma once
// A window timer: OnTimer runs on the main thread, from the message loop (the
// main loop, ProcessMessages, modal loops and busy waits), never from another
// thread. Ticks have low priority: a due tick waits until no input is queued,
// and a timer has at most one pending tick however late the loop is.
//
// A timer ticks while it is enabled, its interval is above 0 and it has an
// OnTimer handler. Setting Enabled to true always starts a new period, also
// when the timer was enabled already; so does a new interval.
#include <cstdint>
#include <functional>

namespace qen {

class TApplication;
TApplication& Application();

class TTimer {
public:
    explicit TTimer(TApplication& app = Application());
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t ms);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

    // For the message loop: whether a tick can come, and when it is due.
    bool Active() const { return enabled_ && interval_ > 0 && OnTimer; }
    uint32_t Due() const { return due_; }
    // Runs the handler and starts the next period.
    void Fire();

private:
    void Restart();

    TApplication& app_;
    uint32_t interval_ = 1000;
    bool enabled_ = true;
    uint32_t due_ = 0;
};

}  // namespace qen
