#pragma once
// Dissolve patterns: small cells of pixels with a sequence of frames saying,
// per pixel, how far the change from the old picture to the new one has
// come. The table is built once at start-up: four built-in patterns and the
// game's own ".pdat" files listed in "dissNames.tbl" (loose data), or the
// whole table as one block of the archive.
//
// A pattern record, the same bytes in a ".pdat" file, a built-in pattern and
// the archive's block:
//   0 kind (1), 1 mode (0 = 1-bit masks, 1 = one weight byte per pixel),
//   2..11 reserved, 12 display name (32, Shift-JIS), 44 identifier (32),
//   76 rows of a frame (the cell size), 77 bytes per row (1-bit: 1, 2 or 4,
//   the cell 8 x that wide; weights: the cell width), 78 frame count (signed
//   16 bits; little-endian in files, big-endian in the archive), 80 frames.
// In a 1-bit frame a set bit keeps the old picture's pixel, most significant
// bit first; a weight byte is the new picture's weight.
//
// The table keeps the records as bytes and offsets into them; a pattern is
// handed out as a bounds-checked view.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qen {

class QENFile;

inline constexpr size_t kDissolveHeadSize = 80;
inline constexpr uint8_t kDissolveMaskMode = 0;
inline constexpr uint8_t kDissolveWeightMode = 1;
inline constexpr int kBuiltinDissolveCount = 4;
// What the transitions expand a 1-bit pattern into: at most 1,024 selector
// bytes per frame and 32 frames.
inline constexpr size_t kExpandedFrameBytes = 1024;
inline constexpr int kMaxMaskFrames = 32;

struct DissolvePattern {
    uint8_t mode = 0;
    int32_t rows = 0;
    int32_t bytesPerRow = 0;
    int32_t frameCount = 0;
    std::span<const uint8_t> frames;  // frameCount frames of FrameBytes()

    size_t FrameBytes() const { return size_t(rows) * size_t(bytesPerRow); }
    std::span<const uint8_t> Frame(int32_t f) const { return frames.subspan(size_t(f) * FrameBytes(), FrameBytes()); }
    // Cell width in pixels.
    int32_t CellWidth() const { return mode == kDissolveMaskMode ? 8 * bytesPerRow : bytesPerRow; }
};

// The view of one record; nullopt when the record is not a pattern the
// transitions can draw (see the checks in the .cpp).
std::optional<DissolvePattern> ReadDissolvePattern(std::span<const uint8_t> record, bool bigEndianCount);

// The built-in pattern n (0 to 3) as its record bytes.
std::span<const uint8_t> BuiltinDissolvePattern(int n);

class DissolvePatternTable {
public:
    // Loose data: "dissNames.tbl" and the ".pdat" files it names. nullopt when
    // the list is missing or bad, or any listed file is missing or empty.
    static std::optional<DissolvePatternTable> FromLoose(QENFile& files);
    // The archive's block (the table as stored: every number big-endian, each
    // entry a byte size and an offset from the table's start).
    static std::optional<DissolvePatternTable> FromPackBlock(std::span<const uint8_t> block);
    // Either, as the file layer's mode says; the archive's block read through
    // the archive itself.
    static std::optional<DissolvePatternTable> Build(QENFile& files);

    uint32_t Count() const { return uint32_t(entries_.size()); }
    // Pattern n; nullopt for a number past the count, an empty entry or a
    // record the transitions cannot draw.
    std::optional<DissolvePattern> Pattern(uint32_t n) const;
    // The byte size of entry n as the table records it (0 = none).
    uint32_t EntrySize(uint32_t n) const { return n < Count() ? entries_[n].size : 0; }

private:
    struct Entry {
        uint32_t offset = 0;
        uint32_t size = 0;
        bool bigEndianCount = false;
    };
    void Add(std::span<const uint8_t> record, bool bigEndianCount);

    std::vector<uint8_t> bytes_;
    std::vector<Entry> entries_;
};

}  // namespace qen
