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

// A text operand is inline only when both its direct and its inline flag are
// set; otherwise it names a string buffer, and its length byte means nothing.
uint32_t TextOperandLength(bool direct, bool isInline, uint32_t length) { return direct && isInline ? length : 0; }

// Code 128: the notice box's text (D byte 3 bit 6, I when byte 3 bit 7 is
// clear) or the question box's (D byte 2 bit 4, I when byte 2 bit 5 is clear).
uint32_t MessageBoxLength(const CommandRecord& rec) {
    const unsigned form = rec.U8(2) & 0xC0;
    if (form == 0x00) return TextOperandLength(rec.Bit(3, 6), !rec.Bit(3, 7), rec.U8(7));
    if (form == 0x40) return TextOperandLength(rec.Bit(2, 4), !rec.Bit(2, 5), rec.U8(7));
    return 0;
}

// Code 90: text B (D bit 6, I bit 1) and text A (D bit 7, I bit 0), one
// length byte for both.
uint32_t CompareLength(const CommandRecord& rec) {
    return TextOperandLength(rec.Bit(2, 6), rec.Bit(2, 1), rec.U8(11)) +
           TextOperandLength(rec.Bit(2, 7), rec.Bit(2, 0), rec.U8(11));
}

// Code 92: the inline text arguments (flags bits 6, 7 and 0 set; the value is
// the length), then the format text.
uint32_t FormatLength(const CommandRecord& rec) {
    uint32_t n = rec.U16(6);
    // More than eight, or more than the record holds: the command refuses to run.
    const unsigned given = rec.U8(3);
    const unsigned count = given <= kMaxTextArguments && 9 + 3 * given <= rec.Length() ? given : 0;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t flags = rec.U8(9 + 3 * i);
        if (flags & 0x40) n += TextOperandLength(flags & 0x80, flags & 0x01, rec.U16(9 + 3 * i + 1));
    }
    return n;
}

// Code 93: the inline text operands (byte 4 bit i a text, byte 3 bit i D,
// byte 2 bit i I; the 15-bit field is the length).
uint32_t MeasureLength(const CommandRecord& rec) {
    uint32_t n = 0;
    const unsigned given = rec.U8(6) & 0x0Fu;
    const unsigned count = given <= kMaxTextArguments && 12 + 2 * given <= rec.Length() ? given : 0;
    for (unsigned i = 0; i < count; ++i)
        if (rec.Bit(4, i)) n += TextOperandLength(rec.Bit(3, i), rec.Bit(2, i), rec.U16(12 + 2 * i) & 0x7FFF);
    return n;
}

}  // namespace

uint32_t InlineDataLength(const CommandRecord& rec) {
    const unsigned sub = rec.U8(2);
    switch (rec.Code()) {
    case 10: case 11: case 12: {
        const uint16_t word = rec.U16(2);
        return (word & 0x4000) ? 0 : word & 0x3FFF;
    }
    case 21: case 22: case 48: case 53: case 59: case 81: case 96:
        return rec.U8(3);
    case 39: return (sub & 0x80) ? 0 : rec.U8(3);  // bit 7: the text is in a string buffer
    case 88: return TextOperandLength(rec.Bit(2, 6), rec.Bit(2, 0), rec.U8(3));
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
    case 75:
        if (sub == 6) return TextOperandLength(rec.Bit(3, 7), rec.Bit(3, 0), rec.U8(5));
        return sub == 18 ? rec.U8(3) : 0;
    case 79: return TypingPhraseLength(rec);
    case 80: return rec.U8(4) == 0 ? rec.U8(2) + rec.U8(3) : 0;
    case 83: return (sub & 0x80) ? 0 : rec.U8(3);
    case 84: return rec.U32(4);
    case 89:
        return TextOperandLength(rec.Bit(2, 6), rec.Bit(2, 0), rec.U8(10)) +
               TextOperandLength(rec.Bit(2, 5), rec.Bit(2, 1), rec.U8(11));
    case 90: return CompareLength(rec);
    case 97: return rec.U8(11);
    case 92: return FormatLength(rec);
    case 93: return MeasureLength(rec);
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

std::string_view InlineText(const uint8_t* at, uint32_t n) {
    const auto* start = reinterpret_cast<const char*>(at);
    size_t len = 0;
    while (len < n && start[len] != 0) ++len;
    return std::string_view(start, len);
}

CommandResult SkipInlineData(QENScript& script, const CommandRecord& rec) {
    return script.SkipInline(InlineDataLength(rec));
}

}  // namespace qen
