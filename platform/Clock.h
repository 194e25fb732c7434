#pragma once
// The program's one millisecond clock. timeGetTime, the timers and every paced
// wait read the same source: the steady clock by default, a manual clock in
// tests (set and advanced by hand, so timed behaviour runs deterministically).
// The local date and time used for file stamps can be fixed for tests as well.
#include <cstdint>
#include <optional>

namespace qen {

struct LocalDateTime {
    int year = 0;          // e.g. 2026
    int month = 0;         // 1..12
    int day = 0;           // 1..31
    int hour = 0;          // 0..23
    int minute = 0;        // 0..59
    int second = 0;        // 0..60
    int milliseconds = 0;  // 0..999
    int weekday = 0;       // 0 = Sunday .. 6 = Saturday

    bool operator==(const LocalDateTime&) const = default;
};

class Clock {
public:
    // Milliseconds since an arbitrary start, wrapping at 2^32 like timeGetTime.
    // Safe to call from any thread.
    static uint32_t Now();

    // Switches the program's clock to manual time starting at startMs.
    static void UseManual(uint32_t startMs = 0);
    // Back to the steady clock (the default).
    static void UseReal();
    static bool IsManual();
    // Manual clock only (ignored while the real clock runs).
    static void Set(uint32_t ms);
    static void Advance(uint32_t ms);

    // The local date and time now (localtime_r), or the fixed value while an
    // override is set.
    static LocalDateTime LocalNow();
    static void OverrideLocalTime(std::optional<LocalDateTime> fixed);
};

// The name the engine's timing code uses.
inline uint32_t timeGetTime() { return Clock::Now(); }
// The clock is already millisecond-exact here: asking for a finer timer
// resolution has nothing to change and always succeeds (0).
inline uint32_t timeBeginPeriod(uint32_t) { return 0; }
inline uint32_t timeEndPeriod(uint32_t) { return 0; }

// Restores the real clock and clears the date override when a test ends.
class ScopedManualClock {
public:
    explicit ScopedManualClock(uint32_t startMs = 0) { Clock::UseManual(startMs); }
    ~ScopedManualClock() {
        Clock::UseReal();
        Clock::OverrideLocalTime(std::nullopt);
    }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
};

}  // namespace qen
