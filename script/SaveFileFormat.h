#pragma once
// The save file (".dat") as bytes: its 464-byte header, the slots behind it,
// the string-block scrambler of a slot, the record-file scrambler of the save
// folder's other files, and the conversions of the two older layouts. Pure
// functions over byte buffers; the save data (SaveData) does the file work.
//
// The scrambler addends and the other constants below are part of the stored
// formats: changing one makes every stored file unreadable. They hide the
// bytes from a casual look and protect nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qen {

namespace save_format {
inline constexpr size_t kHeaderSize = 464;
inline constexpr size_t kRecordSize = 3668;
inline constexpr size_t kValueTableSize = 18440;
inline constexpr size_t kStringBufferSize = 1024;
inline constexpr size_t kStringBufferCount = 64;
inline constexpr size_t kStringBlockSize = kStringBufferSize * kStringBufferCount;
inline constexpr size_t kRecordPlusStrings = kRecordSize + kStringBlockSize;  // 69,204
inline constexpr size_t kSlotSize = kRecordSize + kValueTableSize + kStringBlockSize;  // 87,644
inline constexpr uint8_t kVersion = 3;
inline constexpr int kCommonDataCount = 64;
// The used-slot mask has bits 0 to 30 for the slots and bit 31 for the extra
// slot: more slots cannot be told apart.
inline constexpr int kMaxSlotCount = 31;
inline constexpr uint32_t kExtraSlotBit = 0x80000000u;

// Field offsets of the header.
inline constexpr size_t kMagicAt = 0, kGameIdAt = 4, kMaskAt = 8, kCommonAt = 16;
inline constexpr size_t kHeaderSizeAt = 272, kRecordSizeAt = 274, kRecordPlusStringsAt = 276, kValueTableSizeAt = 280;
inline constexpr size_t kVersionAt = 460, kSlotCountAt = 463;

// The older layout "QENd": a 276-byte header and 2,976-byte records.
inline constexpr size_t kOldHeaderSize = 276;
inline constexpr size_t kOldRecordSize = 2976;
inline constexpr size_t kOldSlotCountAt = 272;

// Added to the string-block key after each word.
inline constexpr uint32_t kStringScramblerAddend = 0x3C6EF35Fu;
// Added to each record-file key word after each use.
inline constexpr uint32_t kRecordScramblerAddend = 0x9E3779B9u;
}  // namespace save_format

inline constexpr uint8_t kSaveMagic[4] = {'Q', 'E', 'N', 'e'};
inline constexpr uint8_t kOldSaveMagic[4] = {'Q', 'E', 'N', 'd'};

using SaveHeaderBytes = std::array<uint8_t, save_format::kHeaderSize>;

// A view of the header's fields over its stored bytes.
struct SaveFileHeader {
    SaveHeaderBytes bytes{};

    bool HasMagic() const;
    uint32_t GameId() const;
    uint32_t UsedMask() const;
    void SetUsedMask(uint32_t mask);
    int32_t Common(int index) const;
    void SetCommon(int index, int32_t value);
    uint8_t SlotCount() const { return bytes[save_format::kSlotCountAt]; }
    // The four size fields hold today's sizes.
    bool HasCurrentSizes() const;
    // Writes today's sizes and version.
    void SetCurrentSizes();
};

// A new header: the magic, the game's id, no slot used, no common data.
SaveFileHeader NewSaveFileHeader(uint32_t gameId, int slotCount);

// Byte offset of slot n (0..slot count, the last being the extra slot).
constexpr uint64_t SlotOffset(int n) { return save_format::kHeaderSize + uint64_t(n) * save_format::kSlotSize; }
// The length of a file with `slots` slots (slot count + 1 with the extra slot).
constexpr uint64_t SaveFileLength(int slots) { return SlotOffset(slots); }

// Scrambles (or unscrambles) the whole 32-bit words of a string buffer with
// the slot's stamp: the stamp seeds the generator exactly, its first output is
// the key, and the key moves on by a fixed addend after each word. A stamp of
// 0 leaves the bytes alone.
void ScrambleStringBuffer(std::span<uint8_t> buffer, int32_t stamp);

// The record-file scrambler: 64 key words drawn from the generator seeded
// exactly with key, each word of the buffer XORed with the next key word,
// which then grows by a fixed addend. Its own inverse; a trailing part shorter
// than a word is left alone.
void ScrambleRecordFile(std::span<uint8_t> buffer, uint32_t key);

// Converts a "QENd" file into today's layout with slotCount slots (no extra
// slot): the old records' fields move to their places, every slot gets
// valueTable and empty strings. None when the old file is too short for its
// own slot count.
std::optional<std::vector<uint8_t>> ConvertOldSaveFile(std::span<const uint8_t> old, uint32_t gameId, int slotCount,
                                                       std::span<const uint8_t, save_format::kValueTableSize> valueTable);

// Converts a "QENe" file whose size fields are smaller than today's: each
// slot's record, value table and strings are read at their old sizes and
// zero-padded to today's. None when a size is larger than today's, the
// header is smaller than today's or the file is too short.
std::optional<std::vector<uint8_t>> UpgradeSaveFile(std::span<const uint8_t> old, int slotCount,
                                                    std::span<const uint8_t, save_format::kValueTableSize> valueTable);

}  // namespace qen
