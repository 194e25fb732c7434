/*
 * Builds and converts save data in memory: the functions read and write byte buffers and leave
 * file access to their callers. The header accessors decode little-endian fields at fixed offsets
 * on each call, so the byte array is the only state. Both converters work alike: they check the
 * old length before touching a slot, build a zero-filled file of the new length, write the header,
 * then lay out slot after slot. The scramblers XOR a key stream over a buffer in place, so a
 * second run with the same seed restores it.
 */
#include "script/SaveFileFormat.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "data/KnuthRandom.h"

namespace qen {

using namespace save_format;

namespace {

// The key words are used in rotation, so word 64 of a buffer meets key word 0 again, by then one
// addend further on.
constexpr int kRecordKeyWords = 64;

// Checks no bounds: callers must have compared the lengths first, and the two ranges must not
// overlap.
void CopyRange(std::span<const uint8_t> from, size_t fromAt, std::span<uint8_t> to, size_t toAt, size_t n) {
    std::memcpy(to.data() + toAt, from.data() + fromAt, n);
}

}  // namespace

bool SaveFileHeader::HasMagic() const { return std::equal(kSaveMagic, kSaveMagic + 4, bytes.begin()); }
uint32_t SaveFileHeader::GameId() const { return ReadLE32(&bytes[kGameIdAt]); }
uint32_t SaveFileHeader::UsedMask() const { return ReadLE32(&bytes[kMaskAt]); }
void SaveFileHeader::SetUsedMask(uint32_t mask) { WriteLE32(&bytes[kMaskAt], mask); }
// The index is not checked and must be 0 to 63: entry 63 sits at 16 + 4 * 63 = 268 and ends at
// 272, where the size fields begin.
int32_t SaveFileHeader::Common(int index) const { return int32_t(ReadLE32(&bytes[kCommonAt + 4 * size_t(index)])); }
void SaveFileHeader::SetCommon(int index, int32_t value) {
    WriteLE32(&bytes[kCommonAt + 4 * size_t(index)], uint32_t(value));
}

bool SaveFileHeader::HasCurrentSizes() const {
    return ReadLE16(&bytes[kHeaderSizeAt]) == kHeaderSize && ReadLE16(&bytes[kRecordSizeAt]) == kRecordSize &&
           ReadLE32(&bytes[kRecordPlusStringsAt]) == kRecordPlusStrings &&
           ReadLE32(&bytes[kValueTableSizeAt]) == kValueTableSize;
}

void SaveFileHeader::SetCurrentSizes() {
    WriteLE16(&bytes[kHeaderSizeAt], uint16_t(kHeaderSize));
    WriteLE16(&bytes[kRecordSizeAt], uint16_t(kRecordSize));
    WriteLE32(&bytes[kRecordPlusStringsAt], uint32_t(kRecordPlusStrings));
    WriteLE32(&bytes[kValueTableSizeAt], uint32_t(kValueTableSize));
    bytes[kVersionAt] = kVersion;
}

SaveFileHeader NewSaveFileHeader(uint32_t gameId, int slotCount) {
    SaveFileHeader h;
    std::copy(kSaveMagic, kSaveMagic + 4, h.bytes.begin());
    WriteLE32(&h.bytes[kGameIdAt], gameId);
    h.SetCurrentSizes();
    h.bytes[kSlotCountAt] = uint8_t(slotCount);
    return h;
}

// The key depends on the stamp and the word's position alone, never on the data, which is why the
// same call also unscrambles.
void ScrambleStringBuffer(std::span<uint8_t> buffer, int32_t stamp) {
    if (stamp == 0) return;
    KnuthRandom random(stamp);
    uint32_t key = uint32_t(random.Next());
    for (size_t i = 0; i + 4 <= buffer.size(); i += 4) {
        WriteLE32(&buffer[i], ReadLE32(&buffer[i]) ^ key);
        key += kStringScramblerAddend;
    }
}

void ScrambleRecordFile(std::span<uint8_t> buffer, uint32_t key) {
    // The braces matter: with parentheses this line would declare a function taking an int32_t
    // named key.
    KnuthRandom random{int32_t(key)};
    std::array<uint32_t, kRecordKeyWords> keys;
    for (uint32_t& k : keys) k = uint32_t(random.Next());
    size_t i = 0;
    for (size_t at = 0; at + 4 <= buffer.size(); at += 4) {
        WriteLE32(&buffer[at], ReadLE32(&buffer[at]) ^ keys[i]);
        keys[i] += kRecordScramblerAddend;
        i = (i + 1) % kRecordKeyWords;
    }
}

std::optional<std::vector<uint8_t>> ConvertOldSaveFile(std::span<const uint8_t> old, uint32_t gameId, int slotCount,
                                                       std::span<const uint8_t, kValueTableSize> valueTable) {
    if (old.size() < kOldHeaderSize || !std::equal(kOldSaveMagic, kOldSaveMagic + 4, old.begin())) return std::nullopt;
    // With 20 old slots and a slotCount of 10, the first 10 are converted and the rest dropped;
    // the length check then asks only for 276 + 10 * 2976 = 30,036 bytes.
    const int oldSlots = std::min<int>(old[kOldSlotCountAt], slotCount);
    if (old.size() < kOldHeaderSize + size_t(oldSlots) * kOldRecordSize) return std::nullopt;

    std::vector<uint8_t> out(SaveFileLength(slotCount), 0);
    SaveFileHeader h = NewSaveFileHeader(gameId, slotCount);
    h.SetUsedMask(ReadLE32(&old[kMaskAt]));
    // The mask and the common data lie at the same offsets in both layouts, so they carry over
    // without conversion.
    std::copy_n(old.begin() + kCommonAt, 4 * kCommonDataCount, h.bytes.begin() + kCommonAt);
    std::copy(h.bytes.begin(), h.bytes.end(), out.begin());
    for (int n = 0; n < slotCount; ++n) {
        std::span<uint8_t> slot(out.data() + SlotOffset(n), kSlotSize);
        // Slots beyond the old count get this table too; their record and strings stay zero.
        std::copy(valueTable.begin(), valueTable.end(), slot.begin() + kRecordSize);
        if (n >= oldSlots) continue;
        const std::span<const uint8_t> rec = old.subspan(kOldHeaderSize + size_t(n) * kOldRecordSize, kOldRecordSize);
        CopyRange(rec, 0, slot, 0, 8);        // date and time
        CopyRange(rec, 8, slot, 40, 32);      // slot info words
        // The engine state ends where the old globals begin (672): copying
        // further would put globals into the overlay mosaic records.
        CopyRange(rec, 72, slot, 380, 600);
        // The old globals end at 672 + 2048 = 2720, where the locals start, and those end at 2976,
        // the old record's size.
        CopyRange(rec, 672, slot, 1108, 2048);  // globals
        CopyRange(rec, 2720, slot, 3284, 256);  // main locals
    }
    return out;
}

std::optional<std::vector<uint8_t>> UpgradeSaveFile(std::span<const uint8_t> old, int slotCount,
                                                    std::span<const uint8_t, kValueTableSize> valueTable) {
    if (old.size() < kHeaderSize) return std::nullopt;
    size_t headerSize = ReadLE16(&old[kHeaderSizeAt]);
    size_t recordSize = ReadLE16(&old[kRecordSizeAt]);
    size_t recordPlusStrings = ReadLE32(&old[kRecordPlusStringsAt]);
    size_t tableSize = ReadLE32(&old[kValueTableSizeAt]);
    // Zero sizes mark a file of today's layout whose sizes were never filled in.
    if (headerSize == 0 || recordSize == 0 || recordPlusStrings == 0) {
        headerSize = kHeaderSize, recordSize = kRecordSize, recordPlusStrings = kRecordPlusStrings;
        if (tableSize == 0) tableSize = kValueTableSize;
    }
    // A header smaller than today's has lost its slot count; larger parts
    // cannot be made to fit. Such files are left as they are.
    if (headerSize != kHeaderSize || recordSize > kRecordSize || recordPlusStrings > kRecordPlusStrings ||
        recordPlusStrings < recordSize || tableSize > kValueTableSize)
        return std::nullopt;
    // Cannot wrap below zero, since a recordPlusStrings smaller than recordSize was turned away
    // above.
    const size_t stringsSize = recordPlusStrings - recordSize;
    const size_t oldSlotSize = recordSize + tableSize + stringsSize;
    const int oldSlots = std::min<int>(old[kSlotCountAt], slotCount);
    if (old.size() < headerSize + size_t(oldSlots) * oldSlotSize) return std::nullopt;

    std::vector<uint8_t> out(SaveFileLength(slotCount), 0);
    SaveFileHeader h;
    std::copy_n(old.begin(), kHeaderSize, h.bytes.begin());
    // Must follow the copy, which brought the old sizes along; the game id, mask and common data
    // stay as copied.
    h.SetCurrentSizes();
    h.bytes[kSlotCountAt] = uint8_t(slotCount);
    std::copy(h.bytes.begin(), h.bytes.end(), out.begin());
    for (int n = 0; n < slotCount; ++n) {
        std::span<uint8_t> slot(out.data() + SlotOffset(n), kSlotSize);
        std::copy(valueTable.begin(), valueTable.end(), slot.begin() + kRecordSize);
        if (n >= oldSlots) continue;
        // With a 3,600-byte record, no table and 65,536 bytes of strings, an old slot takes 69,136
        // bytes and slot 1 starts at 464 + 69,136 = 69,600.
        const size_t at = headerSize + size_t(n) * oldSlotSize;
        CopyRange(old, at, slot, 0, recordSize);
        if (tableSize > 0) {
            // Without this, the end of valueTable would remain behind a shorter stored table. When
            // the old file has no table at all, valueTable stays whole.
            std::fill_n(slot.begin() + kRecordSize, kValueTableSize, uint8_t(0));
            CopyRange(old, at + recordSize, slot, kRecordSize, tableSize);
        }
        CopyRange(old, at + recordSize + tableSize, slot, kRecordSize + kValueTableSize, stringsSize);
    }
    return out;
}

}  // namespace qen
