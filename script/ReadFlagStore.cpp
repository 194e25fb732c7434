/*
 * Keeps packed read counters for one script at a time in memory and moves them to and from a
 * record file on disk. Build fills the row table, either from an existing record file or by making
 * a new one from the registry, and a nonzero bits_ marks that a table exists. LoadBlock must then
 * bring in a row before Increment, Get or Set can touch it, since these work on cache_ alone and
 * refuse other rows. Changes reach the disk through WriteBlock, which runs when LoadBlock switches
 * rows or Flush is called.
 */
#include "script/ReadFlagStore.h"

#include <algorithm>

#include "data/Endian.h"
#include "platform/FileSystem.h"

namespace qen {

namespace {

constexpr size_t kRegistryHeader = 32;
constexpr size_t kRegistryRow = 40;
// More scripts, or a larger record file, than any game has: not ours.
constexpr uint32_t kMaxScripts = 1u << 16;
constexpr uint64_t kLargestFile = 64ull << 20;

// Rounds up to a multiple of 8: 13 becomes 16, while 0 and 16 stay as they are.
uint64_t Round8(uint64_t n) { return (n + 7) & ~uint64_t(7); }
// The product is taken in 64 bits so that a large message count can't wrap. Five messages at 2
// bits are 10 bits, so 2 bytes.
uint32_t BlockBytes(uint32_t messages, int bits) { return uint32_t((uint64_t(messages) * bits + 7) / 8); }

// The largest script sets an upper limit on the width and the total may narrow it further. With
// largest 600 and total 50000 the first limit gives 4 bits and the total allows it; with total
// 300000 the result is 2.
int ChooseBits(uint32_t largest, uint64_t total) {
    auto byTotal = [total](int most) {
        if (most >= 8 && total <= 65536) return 8;
        if (most >= 4 && total <= 262144) return 4;
        if (most >= 2 && total <= 1048576) return 2;
        return 1;
    };
    if (largest <= 512) return byTotal(8);
    if (largest <= 2048) return byTotal(4);
    if (largest <= 8192) return byTotal(2);
    return 1;
}

}  // namespace

void ReadFlagStore::Build(std::span<const uint8_t> registry, std::string path) {
    path_ = std::move(path);
    header_.clear();
    rows_.clear();
    cache_.clear();
    bits_ = 0;
    largestBlock_ = 0;
    cachedRow_ = -1;
    if (registry.size() < kRegistryHeader || path_.empty()) return;
    // A failed ReadRecordFile has changed no member, because it assigns them only after its last
    // check, so creation starts from the cleared state.
    if (Files().IsFile(path_) && ReadRecordFile(registry.first(4))) return;
    CreateFromRegistry(registry);
}

bool ReadFlagStore::ReadRecordFile(std::span<const uint8_t> stamp) {
    std::vector<uint8_t> file;
    if (!ReadFileBytes(path_, file, kLargestFile) || file.size() < kHeaderSize) return false;
    if (!std::equal(stamp.begin(), stamp.end(), file.begin())) return false;
    const uint32_t count = ReadLE32(&file[4]);
    const uint32_t largest = ReadLE32(&file[8]);
    const int bits = int(ReadLE32(&file[12]));
    // A largest size that is a multiple of 8 matters later: any block no bigger than it still fits
    // the cache after Round8, which WriteBlock relies on when it copies the padding too.
    if (count > kMaxScripts || (bits != 1 && bits != 2 && bits != 4 && bits != 8) || largest % 8 != 0 ||
        file.size() < kHeaderSize + uint64_t(count) * kRowSize)
        return false;
    std::vector<Row> rows(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = &file[kHeaderSize + i * kRowSize];
        Row& r = rows[i];
        r.messages = ReadLE32(at);
        r.blockSize = ReadLE32(at + 4);
        r.offset = uint64_t(ReadLE32(at + 8)) | uint64_t(ReadLE32(at + 12)) << 32;
        // Every block must be the size its messages need and lie in the file.
        if (r.blockSize != BlockBytes(r.messages, bits) || r.blockSize > largest ||
            r.offset < kHeaderSize + uint64_t(count) * kRowSize || r.offset + Round8(r.blockSize) > file.size())
            return false;
    }
    header_.assign(file.begin(), file.begin() + long(kHeaderSize + count * kRowSize));
    rows_ = std::move(rows);
    bits_ = bits;
    largestBlock_ = largest;
    cache_.assign(largest + 8, 0);
    return true;
}

bool ReadFlagStore::CreateFromRegistry(std::span<const uint8_t> registry) {
    const uint32_t count = ReadBE32(&registry[4]);
    if (count > kMaxScripts || registry.size() < kRegistryHeader + uint64_t(count) * kRegistryRow) return false;
    std::vector<Row> rows(count);
    uint32_t largest = 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = &registry[kRegistryHeader + i * kRegistryRow];
        // Rows must be listed in order, because a row number is used directly as the index into
        // rows_.
        if (ReadBE32(at + 4) != i) return false;
        rows[i].messages = ReadBE32(at);
        largest = std::max(largest, rows[i].messages);
        total += rows[i].messages;
    }
    const int bits = ChooseBits(largest, total);
    uint64_t offset = kHeaderSize + uint64_t(count) * kRowSize;
    for (Row& r : rows) {
        r.blockSize = BlockBytes(r.messages, bits);
        r.offset = offset;
        offset += Round8(r.blockSize);
    }
    if (offset > kLargestFile) return false;
    const uint32_t largestBlock = uint32_t(Round8(BlockBytes(largest, bits)));
    // The zero fill starts each counter at 0 and also supplies the padding and the last 8 bytes of
    // each row.
    std::vector<uint8_t> file(offset, 0);
    std::copy_n(registry.begin(), 4, file.begin());
    WriteLE32(&file[4], count);
    WriteLE32(&file[8], largestBlock);
    WriteLE32(&file[12], uint32_t(bits));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* at = &file[kHeaderSize + i * kRowSize];
        WriteLE32(at, rows[i].messages);
        WriteLE32(at + 4, rows[i].blockSize);
        WriteLE32(at + 8, uint32_t(rows[i].offset));
        WriteLE32(at + 12, uint32_t(rows[i].offset >> 32));
    }
    // The members are set only once the file is written, so a failed write leaves bits_ at 0 and
    // no table.
    if (!WriteFileAtomic(path_, file.data(), file.size())) return false;
    header_.assign(file.begin(), file.begin() + long(kHeaderSize + count * kRowSize));
    rows_ = std::move(rows);
    bits_ = bits;
    largestBlock_ = largestBlock;
    // The 8 extra bytes hold the counter at position == messages: 64 messages at 1 bit fill bytes
    // 0 to 7, and position 64 falls in byte 8.
    cache_.assign(largestBlock + 8, 0);
    return true;
}

bool ReadFlagStore::Usable(int32_t row, int32_t position) const {
    // A position equal to the message count stays inside the cache's spare bytes.
    return HasTable() && row >= 0 && row < int32_t(rows_.size()) && row == cachedRow_ && position >= 0 &&
           uint32_t(position) <= rows_[size_t(row)].messages;
}

// Counters are packed from the high bits of each byte down. At 2 bits, position 5 starts at bit
// 10: byte 1, shift 8 - 2 - 2 = 4. Widths of 1, 2, 4 and 8 divide a byte evenly, so no counter
// straddles two. Callers check Usable first.
uint32_t ReadFlagStore::Counter(int32_t p) const {
    const uint64_t bit = uint64_t(p) * uint64_t(bits_);
    const int shift = 8 - bits_ - int(bit % 8);
    return (cache_[size_t(bit / 8)] >> shift) & ((1u << bits_) - 1);
}

void ReadFlagStore::SetCounter(int32_t p, uint32_t value) {
    const uint64_t bit = uint64_t(p) * uint64_t(bits_);
    const int shift = 8 - bits_ - int(bit % 8);
    const uint32_t mask = ((1u << bits_) - 1) << shift;
    uint8_t& b = cache_[size_t(bit / 8)];
    b = uint8_t((b & ~mask) | ((value << shift) & mask));
}

int32_t ReadFlagStore::Increment(int32_t row, int32_t position) {
    if (!Usable(row, position)) return kNoCount;
    const uint32_t before = Counter(position);
    // A full counter stays put instead of wrapping to 0; at 2 bits it stops at 3.
    if (before < (1u << bits_) - 1) SetCounter(position, before + 1);
    return int32_t(before);
}

int32_t ReadFlagStore::Get(int32_t row, int32_t position) const {
    return Usable(row, position) ? int32_t(Counter(position)) : kNoCount;
}

int ReadFlagStore::Set(int32_t row, int32_t value, int32_t position) {
    if (!Usable(row, position)) return 0;
    // Negative values are raised to 0 before the unsigned cast, which would otherwise turn them
    // into the maximum. At 2 bits, 9 is stored as 3 and -5 as 0.
    SetCounter(position, std::min<uint32_t>(uint32_t(std::max(value, 0)), (1u << bits_) - 1));
    return 1;
}

bool ReadFlagStore::LoadBlock(int32_t row) {
    if (!HasTable() || row < 0 || row >= int32_t(rows_.size())) return false;
    if (row == cachedRow_) return true;
    if (cachedRow_ >= 0) WriteBlock();
    // From here until the copy is done no row counts as cached, so an early return leaves Usable
    // refusing access.
    cachedRow_ = -1;
    std::vector<uint8_t> file;
    if (!ReadFileBytes(path_, file, kLargestFile) || file.size() < header_.size() ||
        !std::equal(header_.begin(), header_.begin() + 4, file.begin()))
        return false;
    const Row& r = rows_[size_t(row)];
    if (r.offset + Round8(r.blockSize) > file.size()) return false;
    // Clears what a longer block of the previous row would leave behind this one.
    std::fill(cache_.begin(), cache_.end(), uint8_t(0));
    std::copy_n(file.begin() + long(r.offset), r.blockSize, cache_.begin());
    cachedRow_ = row;
    return true;
}

bool ReadFlagStore::WriteBlock() {
    if (cachedRow_ < 0) return false;
    const Row& r = rows_[size_t(cachedRow_)];
    std::vector<uint8_t> file;
    // The file is read afresh so that the other scripts' blocks are carried over unchanged, and
    // its stamp must still match the one in header_.
    bool ok = ReadFileBytes(path_, file, kLargestFile) && file.size() >= header_.size() &&
              std::equal(header_.begin(), header_.begin() + 4, file.begin()) &&
              r.offset + Round8(r.blockSize) <= file.size();
    if (ok) {
        // The block and its padding: a counter just past the messages lives there.
        std::copy_n(cache_.begin(), Round8(r.blockSize), file.begin() + long(r.offset));
        ok = WriteFileAtomic(path_, file.data(), file.size());
    }
    if (!ok) cachedRow_ = -1;
    return ok;
}

// After this the counters are out of reach until LoadBlock reads a row again.
void ReadFlagStore::Flush() {
    WriteBlock();
    cachedRow_ = -1;
}

}  // namespace qen
