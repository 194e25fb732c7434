/*
 * Serves milliseconds from the steady clock or a hand-set counter, and local time from the system
 * or a fixed value. The two switches are independent: UseManual leaves LocalNow on system time,
 * and UseReal leaves a date override in place. The millisecond side relies on atomics, the
 * override on a mutex.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include <sys/time.h>

namespace qen {
namespace {

// The clock's state is the one program-wide time source; every member is
// atomic (or guarded) because sound threads read the clock too.
std::atomic<bool> g_manual{false};
std::atomic<uint32_t> g_manualMs{0};

std::mutex g_localMutex;
std::optional<LocalDateTime> g_localOverride;

uint32_t SteadyMs() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return uint32_t(uint64_t(ms));  // wraps at 2^32 on purpose
}

}  // namespace

uint32_t Clock::Now() {
    if (g_manual.load(std::memory_order_acquire)) return g_manualMs.load(std::memory_order_acquire);
    return SteadyMs();
}

void Clock::UseManual(uint32_t startMs) {
    // The count is stored before the flag, so a thread that sees manual mode through its acquire
    // load also sees startMs and not an older count.
    g_manualMs.store(startMs, std::memory_order_release);
    g_manual.store(true, std::memory_order_release);
}

void Clock::UseReal() { g_manual.store(false, std::memory_order_release); }

bool Clock::IsManual() { return g_manual.load(std::memory_order_acquire); }

void Clock::Set(uint32_t ms) {
    if (IsManual()) g_manualMs.store(ms, std::memory_order_release);
}

void Clock::Advance(uint32_t ms) {
    if (IsManual()) g_manualMs.fetch_add(ms, std::memory_order_acq_rel);  // unsigned: wraps
}

LocalDateTime Clock::LocalNow() {
    {
        std::lock_guard<std::mutex> lock(g_localMutex);
        if (g_localOverride) return *g_localOverride;
    }
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const time_t seconds = tv.tv_sec;
    tm t{};
    localtime_r(&seconds, &t);
    LocalDateTime out;
    // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
    out.year = t.tm_year + 1900;
    out.month = t.tm_mon + 1;
    out.day = t.tm_mday;
    out.hour = t.tm_hour;
    out.minute = t.tm_min;
    out.second = t.tm_sec;
    out.milliseconds = int(tv.tv_usec / 1000);
    out.weekday = t.tm_wday;
    return out;
}

void Clock::OverrideLocalTime(std::optional<LocalDateTime> fixed) {
    std::lock_guard<std::mutex> lock(g_localMutex);
    g_localOverride = fixed;
}

}  // namespace qen
