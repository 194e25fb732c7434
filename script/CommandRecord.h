#pragma once
// One command of a compiled script, viewed in place in the script buffer.
#include <cstdint>

#include "data/Endian.h"

namespace qen {

// What a command gives the run loop: 0 next command, 1 yield, 2 end of game,
// 3 after an error box (the game ends), or a wait code.
using CommandResult = int32_t;

// The fixed part of a command: byte 0 its length (at least 4), byte 1 the
// operation code, then big-endian operands. `avail` counts the bytes from the
// record's first byte to the end of the loaded code, so no operand read ever
// leaves the code: a byte asked for past it reads as 0.
struct CommandRecord {
    // A record shorter than this cannot hold its own fixed part.
    static constexpr uint8_t kMinLength = 4;

    const uint8_t* bytes = nullptr;
    uint32_t avail = 0;

    uint8_t Length() const { return U8(0); }
    uint8_t Code() const { return U8(1); }

    uint8_t U8(uint32_t i) const { return i < avail ? bytes[i] : 0; }
    uint16_t U16(uint32_t i) const {
        return avail >= 2 && i <= avail - 2 ? ReadBE16(bytes + i) : uint16_t(U8(i) << 8 | U8(i + 1));
    }
    uint32_t U32(uint32_t i) const {
        return avail >= 4 && i <= avail - 4 ? ReadBE32(bytes + i) : uint32_t(U16(i)) << 16 | U16(i + 2);
    }
    int16_t S16(uint32_t i) const { return int16_t(U16(i)); }
    int32_t S32(uint32_t i) const { return int32_t(U32(i)); }
    // Bit k of the byte at i.
    bool Bit(uint32_t i, unsigned k) const { return (U8(i) >> k) & 1; }
};

}  // namespace qen
