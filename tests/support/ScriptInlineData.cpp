#include "tests/support/ScriptInlineData.h"

namespace qen {

uint32_t InlineLengthField::Read(std::span<const uint8_t> record) const {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
        const uint32_t byte = record[pos + size_t(i)];
        v |= littleEndian ? byte << (8 * i) : byte << (8 * (width - 1 - i));
    }
    return v & mask;
}

namespace {

class FieldList {
public:
    explicit FieldList(std::span<const uint8_t> record) : record_(record) {}

    uint8_t Byte(size_t i) const { return i < record_.size() ? record_[i] : 0; }
    void Add(size_t pos, int width = 1, uint32_t mask = 0xFFFFFFFF, bool littleEndian = false) {
        if (pos + size_t(width) <= record_.size()) fields_.push_back({pos, width, littleEndian, mask});
    }
    std::vector<InlineLengthField> Take() { return std::move(fields_); }

private:
    std::span<const uint8_t> record_;
    std::vector<InlineLengthField> fields_;
};

// A text operand is inline only when its direct and inline flags are both
// set; otherwise its length byte means nothing.

// Typing phrases: up to four phrases, each a reading and a display text
// unless its bit says it comes from a string buffer.
void TypingPhraseFields(FieldList& f) {
    const uint8_t count = f.Byte(2);
    if ((count & 0x80) || count > 4) return;
    for (size_t k = 0; k < count; ++k) {
        if (f.Byte(3) & (1u << (4 + k))) continue;
        f.Add(4 + k);
        f.Add(8 + k);
    }
}

// Text formatting: inline text arguments first, then the format text.
void FormatFields(FieldList& f) {
    // More than eight arguments, or more than the record holds: none.
    const size_t count = f.Byte(3) <= 8 && 9 + 3 * size_t(f.Byte(3)) <= f.Byte(0) ? f.Byte(3) : 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t flags = f.Byte(9 + 3 * i);
        if ((flags & 0x40) && (flags & 0x80) && (flags & 0x01)) f.Add(10 + 3 * i, 2);
    }
    f.Add(6, 2);
}

// Text measuring: the operands that are inline texts (text, direct and
// inline bits all set), their 15-bit fields the lengths.
void MeasureFields(FieldList& f) {
    const size_t given = f.Byte(6) & 0x0F;
    const size_t count = given <= 8 && 12 + 2 * given <= f.Byte(0) ? given : 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned bit = 1u << i;
        if ((f.Byte(4) & bit) && (f.Byte(3) & bit) && (f.Byte(2) & bit)) f.Add(12 + 2 * i, 2, 0x7FFF);
    }
}

}  // namespace

std::vector<InlineLengthField> InlineLengthFields(std::span<const uint8_t> record) {
    FieldList f(record);
    if (record.size() < 2) return {};
    const uint8_t sub = f.Byte(2);
    switch (record[1]) {
        case 10: case 11: case 12:
            // bit 14 set: the text comes from a string buffer
            if (!(f.Byte(2) & 0x40)) f.Add(2, 2, 0x3FFF);
            break;
        case 21: case 22: case 48: case 53: case 59: case 81: case 96:
            f.Add(3);
            break;
        case 39: if (!(sub & 0x80)) f.Add(3); break;
        case 88: if ((sub & 0x41) == 0x41) f.Add(3); break;
        case 42: if (sub == 2) f.Add(6); break;
        case 46: if (sub == 0) f.Add(11); break;
        case 49: if (sub == 0x71 || sub == 0x72) f.Add(3); break;
        case 55: if (sub == 0) f.Add(4); break;
        case 63: if (sub & 0x80) f.Add(7); break;
        case 70: if (sub == 3) f.Add(3); break;
        case 71: if (sub == 0) f.Add(3); break;
        case 72: if (sub == 0 || sub == 1) f.Add(3); break;
        case 73:
            if (sub == 1) f.Add(7);
            else if (sub <= 4) f.Add(3);
            break;
        case 75:
            if (sub == 6 && (f.Byte(3) & 0x81) == 0x81) f.Add(5);
            else if (sub == 18) f.Add(3);
            break;
        case 79: TypingPhraseFields(f); break;
        case 80:
            if (f.Byte(4) == 0) {
                f.Add(2);
                f.Add(3);
            }
            break;
        case 83: if (!(sub & 0x80)) f.Add(3); break;
        case 84: f.Add(4, 4); break;
        case 89:
            if ((sub & 0x41) == 0x41) f.Add(10);
            if ((sub & 0x22) == 0x22) f.Add(11);
            break;
        case 90:
            // Text B, then text A, one length byte for both.
            if ((sub & 0x42) == 0x42) f.Add(11);
            if ((sub & 0x81) == 0x81) f.Add(11);
            break;
        case 97: f.Add(11); break;
        case 92: FormatFields(f); break;
        case 93: MeasureFields(f); break;
        case 98: f.Add(14); break;
        case 103: f.Add(6); break;
        case 105: if (sub == 7) f.Add(19); break;
        case 106: if (sub == 2) f.Add(3); break;
        case 107: if (sub == 2) f.Add(7); break;
        case 114: if ((sub & 0xA0) == 0) f.Add(6, 2); break;
        case 122: f.Add(2); break;
        case 127:
            if (sub == 0) f.Add(11);
            else if (sub == 5 || sub == 7 || sub == 8) f.Add(19);
            break;
        case 128:
            if ((sub & 0xC0) == 0 && (f.Byte(3) & 0xC0) == 0x40) f.Add(7);
            else if ((sub & 0xC0) == 0x40 && (sub & 0x30) == 0x10) f.Add(7);
            break;
        case 132:
            if (sub == 135) f.Add(5);
            else if (sub == 142) f.Add(3);
            break;
        default: break;
    }
    return f.Take();
}

}  // namespace qen
