/*
 * Turns either source of patterns into one form, a byte buffer with a list of offsets and sizes,
 * so that lookups need not know where the data came from. Loading checks only that records can be
 * located; ReadDissolvePattern checks a record's contents each time a pattern is asked for. The
 * views handed out point into the table's buffer, so the table must outlive them unchanged. Each
 * entry carries its own byte order, because the sources store the frame count differently.
 */
#include "effects/DissolvePatternTable.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/Endian.h"
#include "data/FileRef.h"
#include "data/LittleString.h"
#include "data/PackReader.h"
#include "data/QenFileReadUnit.h"

namespace qen {

namespace {

constexpr size_t kNameBytes = 32;
// More names than any game lists; a larger count is a broken list.
constexpr uint32_t kMaxListedPatterns = 4096;

// The name of a list entry, cut at its zero byte, as a ".pdat" file.
std::string PdatName(std::span<const uint8_t> field) {
    std::string name(reinterpret_cast<const char*>(field.data()), field.size());
    name.resize(std::min(name.find('\0'), name.size()));
    return ReplaceExtension(name, ".pdat");
}

// Reads a whole loose file of at most limit bytes; empty on failure.
std::vector<uint8_t> ReadWhole(QENFile& files, ResourceType type, const std::string& name, int64_t limit) {
    const FileRef none;
    const FileHandle h = files.Open(type, &none, kOpenRead, name);
    if (h == kNoFile) return {};
    // Seeking to the end gives the length. A longer file is cut to limit, not refused, and a
    // negative result fails the next test and leaves the bytes empty.
    const int64_t length = std::min(files.Seek(h, 0, 2), limit);
    std::vector<uint8_t> bytes;
    if (length > 0 && files.Seek(h, 0, 0) == 0) {
        bytes.resize(size_t(length));
        if (files.Read(h, bytes.data(), length) != length) bytes.clear();
    }
    files.Close(h);
    return bytes;
}

}  // namespace

std::optional<DissolvePattern> ReadDissolvePattern(std::span<const uint8_t> record, bool bigEndianCount) {
    if (record.size() < kDissolveHeadSize) return std::nullopt;
    DissolvePattern p;
    p.mode = record[1];
    p.rows = record[76];
    p.bytesPerRow = record[77];
    // The bytes 20 00 mean 32 read little-endian but 8192 read big-endian, so the flag must match
    // the source. Counts from 0x8000 up turn negative here and are refused below.
    p.frameCount = int16_t(bigEndianCount ? ReadBE16(&record[78]) : ReadLE16(&record[78]));
    if (p.mode != kDissolveMaskMode && p.mode != kDissolveWeightMode) return std::nullopt;
    if (p.rows <= 0 || p.bytesPerRow <= 0 || p.frameCount <= 0) return std::nullopt;
    if (p.mode == kDissolveMaskMode) {
        // The transitions expand 1-bit rows of 1, 2 or 4 bytes into at most
        // 1,024 selector bytes, for at most 32 frames.
        if (p.bytesPerRow != 1 && p.bytesPerRow != 2 && p.bytesPerRow != 4) return std::nullopt;
        // 32 rows of 4 bytes make 128 x 8 = 1,024 selector bytes and just fit; 33 rows would not.
        if (p.FrameBytes() * 8 > kExpandedFrameBytes || p.frameCount > kMaxMaskFrames) return std::nullopt;
    }
    const size_t frameBytes = size_t(p.frameCount) * p.FrameBytes();
    // The head-size test at the top keeps this subtraction from wrapping.
    if (frameBytes > record.size() - kDissolveHeadSize) return std::nullopt;
    p.frames = record.subspan(kDissolveHeadSize, frameBytes);
    return p;
}

void DissolvePatternTable::Add(std::span<const uint8_t> record, bool bigEndianCount) {
    Entry e;
    // Taken before the bytes are appended. Entries hold offsets, not pointers, because the buffer
    // may move as it grows.
    e.offset = uint32_t(bytes_.size());
    e.size = uint32_t(record.size());
    e.bigEndianCount = bigEndianCount;
    bytes_.insert(bytes_.end(), record.begin(), record.end());
    entries_.push_back(e);
}

std::optional<DissolvePattern> DissolvePatternTable::Pattern(uint32_t n) const {
    if (n >= Count() || entries_[n].size == 0) return std::nullopt;
    const Entry& e = entries_[n];
    return ReadDissolvePattern(std::span<const uint8_t>(bytes_).subspan(e.offset, e.size), e.bigEndianCount);
}

std::optional<DissolvePatternTable> DissolvePatternTable::FromLoose(QENFile& files) {
    const std::vector<uint8_t> list = ReadWhole(files, resource_type::kTop, "dissNames.tbl", 4 + kNameBytes * kMaxListedPatterns);
    if (list.size() < 4) return std::nullopt;
    const uint32_t count = ReadBE32(list.data());
    // The limit is tested first, so the product is at most 4096 x 32 and cannot overflow. Bytes
    // after the last name are ignored.
    if (count > kMaxListedPatterns || count * kNameBytes > list.size() - 4) return std::nullopt;

    DissolvePatternTable table;
    // Entries 0 to 3 are always the built-in patterns, whatever the list names.
    for (uint32_t i = 0; i < count && i < uint32_t(kBuiltinDissolveCount); ++i)
        table.Add(BuiltinDissolvePattern(int(i)), false);
    // Names 0 to 3 still take up space in the list, so the first one read, entry 4, starts at byte
    // 4 + 4 x 32 = 132.
    for (uint32_t i = kBuiltinDissolveCount; i < count; ++i) {
        const std::string name = PdatName(std::span(list).subspan(4 + i * kNameBytes, kNameBytes));
        FileRef none;
        const int64_t measured = files.Size(resource_type::kDissolvePatterns, &none, name);
        if (measured <= 0) return std::nullopt;
        const std::vector<uint8_t> record = ReadWhole(files, resource_type::kDissolvePatterns, name, measured);
        // One unreadable file fails the whole table; skipping it would shift the number of every
        // later pattern.
        if (record.empty()) return std::nullopt;
        table.Add(record, false);
    }
    return table;
}

std::optional<DissolvePatternTable> DissolvePatternTable::FromPackBlock(std::span<const uint8_t> block) {
    if (block.size() < 4) return std::nullopt;
    const uint32_t count = ReadBE32(block.data());
    // Dividing the space instead of multiplying the count avoids overflow: a 100-byte block has
    // room for 96 / 8 = 12 entries.
    if (count > (block.size() - 4) / 8) return std::nullopt;
    DissolvePatternTable table;
    table.bytes_.assign(block.begin(), block.end());
    const size_t entriesEnd = 4 + size_t(count) * 8;
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        e.size = ReadBE32(&block[4 + i * 8]);
        e.offset = ReadBE32(&block[8 + i * 8]);
        e.bigEndianCount = true;
        // A record outside the block, or over the entry list, holds nothing.
        if (e.size != 0 && (e.offset < entriesEnd || e.offset > block.size() || e.size > block.size() - e.offset))
            e.size = e.offset = 0;
        // A blanked entry is still added, so later patterns keep their numbers and Pattern gives
        // nullopt for this one.
        table.entries_.push_back(e);
    }
    return table;
}

std::optional<DissolvePatternTable> DissolvePatternTable::Build(QENFile& files) {
    if (!files.IsPacked()) return FromLoose(files);
    std::unique_ptr<PackSource> source = OpenPackFile(files.PackPath());
    if (!source) return std::nullopt;
    PackReader reader(*source, files.Settings());
    std::vector<uint8_t> block;
    if (!reader.ReadPackDissolveTable(block)) return std::nullopt;
    return FromPackBlock(block);
}

}  // namespace qen
