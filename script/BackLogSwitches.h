#pragma once
// The back log's switches as the script engine keeps them: whether the back
// log is in use, whether messages are recorded now, whether recording comes
// back after the next message, and how many bytes a full store drops at least.
#include <cstdint>

namespace qen {

struct BackLogSwitches {
    uint8_t on = 0;
    uint8_t recording = 0;
    // Set: once the next message has run, recording := on (that message is
    // left out of the log).
    uint8_t resumeAfterNext = 0;
    uint32_t dropChunk = 0;
};

// The drop chunk for a store of `size` bytes: a sixteenth of a small store,
// an eighth of a middle one, a quarter of a large one, at most 0x50000.
inline uint32_t DefaultLogDropChunk(uint32_t size) {
    if (size < 262144) return size / 16;
    if (size < 1048576) return size / 8;
    const uint32_t quarter = size / 4;
    return quarter < 0x50000 ? quarter : 0x50000;
}

}  // namespace qen
