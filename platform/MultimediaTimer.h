#pragma once
// A periodic timer whose callback runs on the timer's own thread, the
// stand-in for a multimedia timer. Periods follow the program's clock, so a
// manual clock in a test drives it too. Ticks never overlap, and Stop waits
// for a running tick before it returns.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qen {

class MultimediaTimer {
public:
    MultimediaTimer(uint32_t periodMs, std::function<void()> tick);
    ~MultimediaTimer() { Stop(); }
    MultimediaTimer(const MultimediaTimer&) = delete;
    MultimediaTimer& operator=(const MultimediaTimer&) = delete;
    void Stop();

private:
    const uint32_t period_;
    std::function<void()> tick_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qen
