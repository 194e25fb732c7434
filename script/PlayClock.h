#pragma once
// The play clock: wall-clock time since the game was shown (or a script
// restarted it), measured from a local time stamp of milliseconds since
// midnight and a day number, so that it runs on across midnight.
#include <cstdint>

#include "platform/Clock.h"

namespace qen {

struct PlayClockStamp {
    uint32_t msSinceMidnight = 0;
    int32_t dayNumber = 0;  // days since 1970-01-01 of the local date
};

PlayClockStamp MakePlayClockStamp(const LocalDateTime& t);
// (day difference) x 86,400,000 + (ms difference), in the low 32 bits.
uint32_t PlayClockElapsedMs(const PlayClockStamp& start, const PlayClockStamp& now);

class PlayClock {
public:
    // The start becomes now (local time).
    void Start();
    void StartAt(const PlayClockStamp& stamp) { start_ = stamp; }
    const PlayClockStamp& start() const { return start_; }

    uint32_t GetPlayClockSeconds() const { return ElapsedMs() / 1000; }
    uint32_t GetPlayClockCentiseconds() const { return ElapsedMs() / 10; }
    uint32_t GetPlayClockDeciseconds() const { return ElapsedMs() / 100; }

private:
    uint32_t ElapsedMs() const;
    PlayClockStamp start_;
};

}  // namespace qen
