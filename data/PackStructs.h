#pragma once
// The fixed records of the archive "QENDatas.pck": the pack blocks at its
// start, the scrambled 104-byte header, the directory's nine tables and their
// 56-byte entries, and the stored form of a compressed entry. Everything here
// works on byte buffers; reading the file is PackReader's job.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/FormatSettings.h"

namespace qen {

// Pack block numbers; a block with number k stores its size word after its
// first k words.
inline constexpr int kLogoBlock = 1;
inline constexpr int kDissolveBlock = 2;
inline constexpr int kConfigBlockNumber = 3;
inline constexpr int kDirectoryBlock = 8;
inline constexpr uint32_t kPackBlockCompressed = 0x80000000u;
inline constexpr uint32_t kPackBlockLengthMask = 0x7FFFFFFFu;

inline constexpr size_t kPackTableCount = 9;
inline constexpr size_t kPackHeaderSize = 104;
inline constexpr size_t kPackDirTableHeadSize = 16;
inline constexpr size_t kPackDirEntrySize = 56;
inline constexpr size_t kPackEntryNameWidth = 40;
// The longest name a table can hold: the field less its terminator.
inline constexpr size_t kPackMaxNameLength = kPackEntryNameWidth - 1;
inline constexpr size_t kPackMessageSize = 32;

// Byte offsets inside the 104-byte header.
namespace pack_header {
inline constexpr size_t kSeed = 0, kCheckInput = 4, kCheckWord = 28, kDirectoryOffset = 32;
inline constexpr size_t kPanHints = 44, kSlpHint = 56, kAfbSize = 60, kReserved = 64, kMessage = 72;
// Where each table's size stands, and whether it is stored little-endian.
struct TableSizeField {
    size_t offset;
    bool littleEndian;
};
inline constexpr TableSizeField kTableSizes[kPackTableCount] = {
    {8, false}, {12, false}, {16, false}, {20, false}, {24, false},
    {40, true}, {36, false}, {52, true}, {68, true},
};
}  // namespace pack_header
static_assert(pack_header::kMessage + kPackMessageSize == kPackHeaderSize);

// Offsets inside a table head and an entry record.
namespace pack_entry {
inline constexpr size_t kName = 0, kOffset = 40, kStoredSize = 44, kCompressed = 48, kUnpackedSize = 52;
}
static_assert(pack_entry::kUnpackedSize + 4 == kPackDirEntrySize);
namespace pack_table {
inline constexpr size_t kConverted = 6, kShiftBase = 8, kCount = 12;
}
static_assert(pack_table::kCount + 4 == kPackDirTableHeadSize);

// The header after unscrambling, numbers in host order.
struct PackHeader {
    uint32_t seed = 0;
    std::array<uint8_t, 4> checkInput{};
    std::array<uint32_t, kPackTableCount> tableSizes{};
    uint32_t checkWord = 0;
    uint32_t directoryOffset = 0;
    std::array<uint16_t, 4> panHints{};  // units of 65,536 bytes, largest first
    uint16_t slpHint = 0;                // units of 65,536 bytes
    uint32_t afbSize = 0;                // bytes
    std::array<uint8_t, kPackMessageSize> message{};  // as stored
};

// XORs words 1 to 25 of the header with the keystream seeded by its word 0
// (big-endian, used exactly as stored). Its own inverse: a writer scrambles
// with the same call.
void DescramblePackHeader(std::span<uint8_t, kPackHeaderSize> header);

// Decodes the unscrambled header bytes.
PackHeader SwapPackHeader(std::span<const uint8_t, kPackHeaderSize> header);

// The check word a header with these check-input bytes must carry.
uint32_t PackHeaderCheckWord(const std::array<uint8_t, 4>& checkInput, uint32_t checkConstant);
bool PackHeaderCheckMatches(const PackHeader& header, uint32_t checkConstant);

// The splash message: at most 31 bytes, cut at the first 0.
std::string PackHeaderMessage(const PackHeader& header);

// Restores a pack block's data in place. `first` is the block's first word;
// `rest` holds the L bytes that follow it in the file (words 1 to k-1, the
// size word, then the remainder). False when L is below 4k.
bool RestorePackBlock(std::span<uint8_t> rest, const uint8_t (&first)[4], int k);

struct PackDirEntry {
    std::string name;  // at most 40 bytes (40 only when the field has no terminator)
    uint32_t offset = 0;
    uint32_t storedSize = 0;
    bool compressed = false;
    uint32_t unpackedSize = 0;
};

struct PackDirTable {
    uint16_t converted = 0;  // converted on load, not used
    uint32_t shiftBase = 0;
    std::vector<PackDirEntry> entries;
    // Each case-folded name to the first entry that has it, so that a lookup
    // by name finds what a scan from the first entry would, in constant time.
    std::unordered_map<std::string, uint32_t> firstByFoldedName;

    // The index of the first entry named `name` (ASCII case folded), or -1.
    int64_t IndexOfName(std::string_view name) const;
};

// Parses one table that occupies `bytes`; false when its head or its
// entries do not fit.
bool ParsePackDirTable(std::span<const uint8_t> bytes, PackDirTable& table);

// Where a compressed entry's inserted word stands: after k words, 1 to 8.
int PackEntryShift(uint32_t index, uint32_t shiftBase);

// Undoes (or applies: the operation is its own inverse) the mask over the
// head of a compressed entry's LZSS stream of n bytes.
void UnmaskEntryHead(uint8_t* stream, size_t n, const std::array<uint8_t, 4>& mask);

// The most bytes an LZSS stream of n bytes can decode to: a flag byte and
// eight 2-byte matches of 18 bytes each give 144 bytes per 17.
uint64_t LzssMaxOutput(uint64_t n);

// Names compare with ASCII letters folded (A to Z as a to z), other bytes as they are.
bool EqualsAsciiFolded(std::string_view a, std::string_view b);

}  // namespace qen
