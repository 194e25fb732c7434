/*
 * Turns the archive's raw bytes into host-order records and undoes the word shifts and XOR masks
 * laid over them. A header must pass through DescramblePackHeader before SwapPackHeader, and
 * PackHeaderCheckMatches then judges the decoded result. Directory tables are parsed into entries
 * plus a name index that IndexOfName searches. The functions work on their callers' buffers and
 * keep no state between calls.
 */
#include "data/PackStructs.h"

#include <cstring>

#include "data/ByteReader.h"
#include "data/Endian.h"
#include "data/KnuthRandom.h"
#include "platform/GameNameResolver.h"

namespace qen {

void DescramblePackHeader(std::span<uint8_t, kPackHeaderSize> header) {
    // The stored seed is used as it stands: seed 0 is a seed like any other.
    KnuthRandom generator(int32_t(ReadBE32(header.data() + pack_header::kSeed)));
    // The seed word is skipped and so stays readable, which lets a second call draw the same 25
    // values and undo the first.
    for (size_t at = 4; at < kPackHeaderSize; at += 4)
        WriteBE32(header.data() + at, ReadBE32(header.data() + at) ^ uint32_t(generator.Next()));
}

PackHeader SwapPackHeader(std::span<const uint8_t, kPackHeaderSize> bytes) {
    using namespace pack_header;
    const uint8_t* b = bytes.data();
    PackHeader h;
    h.seed = ReadBE32(b + kSeed);
    std::memcpy(h.checkInput.data(), b + kCheckInput, 4);
    for (size_t t = 0; t < kPackTableCount; ++t) {
        // Neither position nor byte order is uniform: table 5 is little-endian at 40, table 6
        // big-endian at 36.
        const auto& field = kTableSizes[t];
        h.tableSizes[t] = field.littleEndian ? ReadLE32(b + field.offset) : ReadBE32(b + field.offset);
    }
    h.checkWord = ReadBE32(b + kCheckWord);
    h.directoryOffset = ReadBE32(b + kDirectoryOffset);
    for (size_t i = 0; i < 4; ++i) h.panHints[i] = ReadBE16(b + kPanHints + 2 * i);
    h.slpHint = ReadBE16(b + kSlpHint);
    h.afbSize = ReadBE32(b + kAfbSize);
    std::memcpy(h.message.data(), b + kMessage, kPackMessageSize);
    return h;
}

// Input bytes 01 02 03 04 fold to 0x04010302 before the constant is applied.
uint32_t PackHeaderCheckWord(const std::array<uint8_t, 4>& in, uint32_t checkConstant) {
    // Header bytes 7, 4, 6 and 5, most significant first.
    uint32_t folded = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[2]) << 8 | in[1];
    return folded ^ checkConstant;
}

bool PackHeaderCheckMatches(const PackHeader& header, uint32_t checkConstant) {
    return PackHeaderCheckWord(header.checkInput, checkConstant) == header.checkWord;
}

std::string PackHeaderMessage(const PackHeader& header) {
    ByteReader r(header.message);
    return r.fixedString(kPackMessageSize - 1);
}

// For k = 3, the leading words w1 w2 size become first w1 w2, and later bytes stay put. The size
// word is overwritten, so a caller that needs it must read it beforehand.
bool RestorePackBlock(std::span<uint8_t> rest, const uint8_t (&first)[4], int k) {
    if (k < 1 || rest.size() < size_t(4 * k)) return false;
    // Words 1 to k-1 move forward over the size word; the first word goes in front.
    std::memmove(rest.data() + 4, rest.data(), size_t(4 * (k - 1)));
    std::memcpy(rest.data(), first, 4);
    return true;
}

bool ParsePackDirTable(std::span<const uint8_t> bytes, PackDirTable& table) {
    ByteReader r(bytes);
    r.skip(pack_table::kConverted);
    table.converted = r.be16();
    table.shiftBase = r.be32();
    uint32_t count = r.be32();
    // Dividing the remaining bytes avoids an overflowing product, and testing before the resize
    // keeps a false count from forcing a huge allocation.
    if (r.failed() || count > r.remaining() / kPackDirEntrySize) return false;
    table.entries.resize(count);
    table.firstByFoldedName.clear();
    table.firstByFoldedName.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        PackDirEntry& e = table.entries[i];
        e.name = r.fixedString(kPackEntryNameWidth);
        e.offset = r.be32();
        e.storedSize = r.be32();
        e.compressed = r.u8() != 0;
        r.skip(3);
        e.unpackedSize = r.le32();
        table.firstByFoldedName.emplace(FoldAsciiCase(e.name), i);  // the first of equal names stays
    }
    return !r.failed();
}

int64_t PackDirTable::IndexOfName(std::string_view name) const {
    auto it = firstByFoldedName.find(FoldAsciiCase(name));
    return it == firstByFoldedName.end() ? -1 : int64_t(it->second);
}

// With shiftBase 0, index 0 gives 8, index 1 gives 7 and index 7 gives 1. Wrap-around of the sum
// is harmless because 2^32 is a multiple of 8.
int PackEntryShift(uint32_t index, uint32_t shiftBase) { return int(8 - (index + shiftBase) % 8); }

void UnmaskEntryHead(uint8_t* stream, size_t n, const std::array<uint8_t, 4>& mask) {
    if (n >= 16) {
        for (size_t j = 0; j < 16; ++j) stream[j] ^= mask[j % 4];
    } else {
        // Short streams take the mask bytes in reverse order.
        for (size_t j = 0; j < n; ++j) stream[j] ^= mask[3 - j % 4];
    }
}

// A trailing partial group counts as a full one, so 20 bytes give 288: an upper bound, not the
// exact size.
uint64_t LzssMaxOutput(uint64_t n) { return (n / 17 + 1) * 144; }

bool EqualsAsciiFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace qen
