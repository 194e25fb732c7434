#pragma once
// The read flags: how often the player has read each message of each script,
// one small saturating counter per message, kept in the save folder's record
// file "<game>_trf.aks". The game's read-text registry "__QENTRFReg__.top"
// (big-endian: a 4-byte stamp, the script count, 24 bytes, then 40-byte rows
// of message count and row index) sizes the counters. The record file
// (little-endian): the registry's stamp, the script count, the largest block
// size, the bits per counter (1, 2, 4 or 8), then 24-byte rows (message
// count, block size, 64-bit block offset, 8 zero bytes) and the blocks, each
// padded to a multiple of 8. The counters of one script at a time are held in
// a cache and written back when another script's are needed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qen {

class ReadFlagStore {
public:
    static constexpr int32_t kNoCount = 256;
    static constexpr size_t kHeaderSize = 16;
    static constexpr size_t kRowSize = 24;

    // Builds the table from the record file at path when it belongs to the
    // registry, else from the registry (the record file made anew). Without a
    // registry (empty span) or with a broken one there is no table.
    void Build(std::span<const uint8_t> registry, std::string path);
    bool HasTable() const { return bits_ != 0; }
    int Bits() const { return bits_; }
    uint32_t LargestBlock() const { return largestBlock_; }
    int32_t CachedRow() const { return cachedRow_; }

    // The count before the increment, or 256 when there is none to give.
    int32_t Increment(int32_t row, int32_t position);
    int32_t Get(int32_t row, int32_t position) const;
    // 1 when stored (cut to the counter's largest value), else 0.
    int Set(int32_t row, int32_t value, int32_t position);
    // Whether the cache holds the row's block afterwards.
    bool LoadBlock(int32_t row);
    // Writes the cached block back (the whole file replaced).
    bool WriteBlock();
    void Flush();

private:
    struct Row {
        uint32_t messages = 0;
        uint32_t blockSize = 0;
        uint64_t offset = 0;
    };
    bool Usable(int32_t row, int32_t position) const;
    bool ReadRecordFile(std::span<const uint8_t> stamp);
    bool CreateFromRegistry(std::span<const uint8_t> registry);
    uint32_t Counter(int32_t position) const;
    void SetCounter(int32_t position, uint32_t value);

    std::string path_;
    std::vector<uint8_t> header_;  // the record file's header and rows as written
    std::vector<Row> rows_;
    int bits_ = 0;
    uint32_t largestBlock_ = 0;
    std::vector<uint8_t> cache_;
    int32_t cachedRow_ = -1;
};

}  // namespace qen
