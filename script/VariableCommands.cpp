// Commands that compute values into variables.
#include "script/QenScriptUnit.h"

#include <algorithm>

#include "data/Gfsr521.h"

namespace qen {

// Bit 7 of byte 3 picks the form. When it is set, the operands at 8 and 12 go into the variable
// named at 4; otherwise the variable named at 6 is both left operand and destination. Both
// operands are read before the store, so a destination may also be a source. A zero divisor or
// unknown operator yields the left operand: 7 / 0 stores 7.
CommandResult QENScript::CmdArithmetic(const CommandRecord& rec) {
    const int32_t op = rec.U8(2);
    if (rec.Bit(3, 7)) {
        const int32_t a = LongOperand(rec, 8, rec.Bit(3, 0));
        const int32_t b = LongOperand(rec, 12, rec.Bit(3, 1));
        StoreVariable(rec.U16(4), ApplyOperator(a, op, b));
    } else {
        const uint16_t v = rec.U16(6);
        const int32_t a = ReadVariable(v);
        const int32_t b = LongOperand(rec, 8, rec.Bit(3, 0));
        StoreVariable(v, ApplyOperator(a, op, b));
    }
    return 0;
}

CommandResult QENScript::CmdBitOperation(const CommandRecord& rec) {
    const int32_t value = LongOperand(rec, 8, rec.Bit(3, 0));
    const int32_t bit = LongOperand(rec, 12, rec.Bit(3, 1)) & 0xFF;
    // Only the low five bits count, which keeps the shift below 32: bit 33 acts as bit 1.
    const uint32_t m = 1u << (bit & 31);
    const uint16_t dest = rec.U16(4);
    const uint32_t v = uint32_t(value);
    // Cases 0, 1, 2 and 4 work on the operand and use dest only for the result: value 7 with bit 1
    // gives 1, 7, 5 and 5. Cases 3 and 5 change one bit of dest's own value and take the operand
    // as yes or no.
    switch (rec.U8(2)) {
    case 0: StoreVariable(dest, (v & m) != 0 ? 1 : 0); break;
    case 1: StoreVariable(dest, int32_t(v | m)); break;
    case 2: case 4: StoreVariable(dest, int32_t(v & ~m)); break;
    case 3: {
        const uint32_t own = uint32_t(ReadVariable(dest));
        StoreVariable(dest, int32_t(value != 0 ? own | m : own & ~m));
        break;
    }
    case 5: {
        const uint32_t own = uint32_t(ReadVariable(dest));
        StoreVariable(dest, int32_t(value != 0 ? own & ~m : own | m));
        break;
    }
    default: break;
    }
    return 0;
}

CommandResult QENScript::CmdFindExtreme(const CommandRecord& rec) {
    const bool maximum = rec.Bit(2, 7);
    const unsigned n = rec.U8(3);
    // n is one byte, so the working list never needs more than 255 places.
    int32_t values[255];
    // The list is copied first because the results overwrite these same variables. A maximum over
    // 4, 9, 9 leaves 1, 2, 9 in them and a count of 2.
    for (unsigned i = 0; i < n; ++i) values[i] = ReadVariable(rec.U16(8 + 2 * i));
    int32_t matches = 0;
    if (n > 0) {
        int32_t extreme = values[0];
        for (unsigned i = 1; i < n; ++i)
            if (maximum ? values[i] > extreme : values[i] < extreme) extreme = values[i];
        for (unsigned i = 0; i < n; ++i)
            if (values[i] == extreme) StoreVariable(rec.U16(8 + 2 * unsigned(matches++)), int32_t(i));
    }
    StoreVariable(rec.U16(6), matches);
    return 0;
}

CommandResult QENScript::CmdIndexedVariable(const CommandRecord& rec) {
    const int32_t n = rec.U8(5);
    const int32_t index = ReadVariable(rec.U16(6));
    // An index outside the list changes nothing, not even the target.
    if (index < 0 || index >= n) return 0;
    const uint16_t entry = rec.U16(12 + 2 * uint32_t(index));
    const uint16_t target = rec.U16(10);
    const uint8_t mode = rec.U8(4);
    if (mode == 0x40) {
        StoreVariable(target, ReadVariable(entry));
    } else if (mode == 0x80) {
        // This mode's long operand starts at 8 and covers the word at 10, so target means nothing
        // here.
        StoreVariable(entry, LongOperand(rec, 8, rec.Bit(2, 0)));
    } else {
        const int32_t own = ReadVariable(target);
        StoreVariable(target, ApplyOperator(own, mode, ReadVariable(entry)));
    }
    return 0;
}

CommandResult QENScript::CmdRandom(const CommandRecord& rec) {
    const int32_t a = LongOperand(rec, 8, rec.Bit(4, 0));
    const int32_t b = LongOperand(rec, 12, rec.Bit(4, 1));
    StoreVariable(rec.U16(2), Gfsr521RandomInt(a, b));
    return 0;
}

CommandResult QENScript::CmdSetSlotInfo(const CommandRecord& rec) {
    auto& info = params.current.slotInfo;
    // The record holds eight words; a larger count would write past them.
    const unsigned n = std::min<unsigned>(rec.U8(2), unsigned(info.size()));
    // Entries from n on keep their earlier values.
    for (unsigned i = 0; i < n; ++i) info[i] = LongOperand(rec, 4 + 4 * i, rec.Bit(3, i));
    return 0;
}

CommandResult QENScript::CmdPackBytes(const CommandRecord& rec) {
    uint32_t value = 0;
    if (rec.U8(2) == 0) {
        const uint16_t flags = rec.U16(6);
        const int32_t a = LongOperand(rec, 20, flags & 8);
        const int32_t b = LongOperand(rec, 8, flags & 1);
        const int32_t c = LongOperand(rec, 12, flags & 2);
        const int32_t d = LongOperand(rec, 16, flags & 4);
        // The operand at 20 becomes the top byte: a, b, c, d of 1, 2, 3, 4 give 0x01020304. Other
        // subcommands store 0.
        value = uint32_t(a & 255) << 24 | uint32_t(b & 255) << 16 | uint32_t(c & 255) << 8 | uint32_t(d & 255);
    }
    return StoreVariable(rec.U16(4), int32_t(value));
}

}  // namespace qen
