#pragma once
// The clock of one transition: each frame's deadline follows from the
// transition's start, so the frames keep their places in time however long
// one takes to build.
#include <cstdint>

#include "platform/Clock.h"

namespace qen {

class FramePacer {
public:
    FramePacer() : next_(timeGetTime()) {}
    // The deadline of the next frame, duration after the previous one's.
    uint32_t Next(uint32_t duration) { return next_ += duration; }
    // The clock has reached the deadline already: a frame built now could
    // only be shown late, so it is dropped (the caller keeps the last).
    static bool Passed(uint32_t deadline) { return int32_t(timeGetTime() - deadline) >= 0; }

private:
    uint32_t next_;
};

}  // namespace qen
