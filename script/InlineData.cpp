#include "script/InlineData.h"

#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// Code 79: m phrases, each with a reading and a display text unless its
// "no inline text" bit (byte 3 bit 4 + k) is set.
uint32_t TypingPhraseLength(const CommandRecord& rec) {
    const unsigned m = rec.U8(2);
    if ((m & 0x80) || m > 4) return 0;
    uint32_t n = 0;
    for (unsigned k = 0; k < m; ++k)
        if (!rec.Bit(3, 4 + k)) n += rec.U8(4 + k) + rec.U8(8 + k);
    return n;
}

uint32_t MessageBoxLength(const CommandRecord& rec) {
    const unsigned form = rec.U8(2) & 0xC0;
    if (form == 0x00) return rec.Bit(3, 7) ? 0 : rec.U8(7);
    if (form == 0x40) return rec.Bit(2, 5) ? 0 : rec.U8(7);
    return 0;
}

}  // namespace

uint32_t InlineDataLength(const CommandRecord& rec) {
    const unsigned sub = rec.U8(2);
    switch (rec.Code()) {
    case 10: case 11: case 12: {
        const uint16_t word = rec.U16(2);
        return (word & 0x4000) ? 0 : word & 0x3FFF;
    }
    case 21: case 22: case 39: case 48: case 53: case 59: case 81: case 88: case 96:
        return rec.U8(3);
    case 42: return sub == 2 ? rec.U8(6) : 0;
    case 46: return sub == 0 ? rec.U8(11) : 0;
    case 49: return sub == 0x71 || sub == 0x72 ? rec.U8(3) : 0;
    case 55: return sub == 0 ? rec.U8(4) : 0;
    case 63: return (sub & 0x80) ? rec.U8(7) : 0;
    case 70: return sub == 3 ? rec.U8(3) : 0;
    case 71: return sub == 0 ? rec.U8(3) : 0;
    case 72: return sub <= 1 ? rec.U8(3) : 0;
    case 73:
        if (sub == 1) return rec.U8(7);
        return sub <= 4 ? rec.U8(3) : 0;
    case 75: return sub == 6 ? rec.U8(5) : sub == 18 ? rec.U8(3) : 0;
    case 79: return TypingPhraseLength(rec);
    case 80: return rec.U8(4) == 0 ? rec.U8(2) + rec.U8(3) : 0;
    case 83: return (sub & 0x80) ? 0 : rec.U8(3);
    case 84: return rec.U32(4);
    case 89: return rec.U8(10) + rec.U8(11);
    case 90: case 97: return rec.U8(11);
    case 92: return rec.U16(6);
    case 93: return rec.U8(8) | rec.U8(9) << 8;  // low byte first
    case 98: return rec.U8(14);
    case 103: return rec.U8(6);
    case 105: return sub == 7 ? rec.U8(19) : 0;
    case 106: return sub == 2 ? rec.U8(3) : 0;
    case 107: return sub == 2 ? rec.U8(7) : 0;
    case 114: return (sub & 0xA0) == 0 ? rec.U16(6) : 0;
    case 122: return sub;
    case 127:
        if (sub == 0) return rec.U8(11);
        return sub == 5 || sub == 7 || sub == 8 ? rec.U8(19) : 0;
    case 128: return MessageBoxLength(rec);
    case 132: return sub == 135 ? rec.U8(5) : sub == 142 ? rec.U8(3) : 0;
    default: return 0;
    }
}

CommandResult SkipInlineData(QENScript& script, const CommandRecord& rec) {
    return script.SkipInline(InlineDataLength(rec));
}

}  // namespace qen
