#include "platform/MultimediaTimer.h"

#include <chrono>

#include "platform/Clock.h"

namespace qen {

// How often the thread looks at the clock.
constexpr auto kPoll = std::chrono::milliseconds(2);

MultimediaTimer::MultimediaTimer(uint32_t periodMs, std::function<void()> tick)
    : period_(periodMs ? periodMs : 1), tick_(std::move(tick)) {
    thread_ = std::thread([this] {
        uint32_t due = Clock::Now() + period_;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            stop_.wait_for(lock, kPoll, [&] { return stopping_; });
            if (stopping_) break;
            const uint32_t now = Clock::Now();
            if (int32_t(now - due) < 0) continue;
            // A late timer ticks once and starts a new period rather than
            // catching up tick by tick.
            due = int32_t(now - due) >= int32_t(period_) ? now + period_ : due + period_;
            lock.unlock();
            tick_();
            lock.lock();
        }
    });
}

void MultimediaTimer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

}  // namespace qen
