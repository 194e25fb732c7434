#pragma once
// The back-log store: the texts of past messages in one byte buffer of fixed
// size, oldest first, for the back-log view. Entries follow each other without
// gaps from the buffer's start: an 8-byte header (rounded length, the previous
// entry's rounded length, line count, first line; little-endian 16-bit words)
// and the text, zero-terminated and zero-padded to its rounded length (text
// length + 1 rounded up to 8). Every byte from `used` to `size` is zero.
//
// The message window reads and changes the members directly, as the back-log
// view and its remove-newest command need; the operations keep them
// consistent. Positions are byte offsets from the buffer's start.
//
// The store can be kept in the save folder as the record file "_<n>.lgb"
// beside the save file: a 32-byte header (used, size, count, drop chunk,
// offset of the newest entry, 12 zero bytes) and the buffer, whose used part
// is scrambled with the record-file scrambler.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

struct LogEntryHeader {
    static constexpr uint32_t kSize = 8;
    uint16_t roundedLength = 0;   // text length + 1, rounded up to 8
    uint16_t previousLength = 0;  // the previous entry's rounded length; 0 for the oldest
    uint16_t lineCount = 0;       // kept by the back-log view
    uint16_t firstLine = 0;       // kept by the back-log view

    static LogEntryHeader ReadFrom(const uint8_t* at);
    void WriteTo(uint8_t* at) const;
};

class BackLogStore {
public:
    static constexpr uint32_t kFileHeaderSize = 32;

    // The members the message window reads and writes.
    uint32_t used = 0;       // bytes holding entries, a multiple of 8
    uint32_t size = 0;       // capacity of the buffer
    uint32_t count = 0;      // entries
    uint32_t dropChunk = 0;  // least bytes one drop frees
    uint32_t newest = 0;     // offset of the newest entry's header (0 when empty)
    uint32_t lastAppended = 0;  // kept equal to newest
    std::vector<uint8_t> buffer;  // size bytes, or empty while there is no store

    bool HasBuffer() const { return !buffer.empty(); }

    // Keeps the buffer when its size is unchanged, else makes one of `size`
    // bytes; zeroes it; no entries.
    bool InitBackLog(uint32_t bufferSize, uint32_t drop);
    void FreeBackLog();
    // Appends text (up to its first zero byte) as the newest entry, dropping
    // the oldest entries while it does not fit. A text that cannot fit even
    // into the empty store is not stored (false).
    bool AppendLogEntry(std::string_view text);
    // Appends text to the newest entry's text; false when the store is empty
    // or the entry cannot grow that far.
    bool AppendToLastLogEntry(std::string_view text);
    // Entry k counted from the oldest (0): the address of its header, or null.
    uint8_t* GetLogEntry(uint32_t k);
    // The text of the entry whose header is at `entry`.
    static std::string_view EntryText(const uint8_t* entry);
    // Writes the offsets of the first min(n, count) entries; how many it wrote.
    uint32_t ListLogEntryOffsets(uint32_t* out, uint32_t n) const;
    // Removes the newest entry (the back-log view's remove command); false
    // when the store is empty.
    bool RemoveNewestEntry();

    // Where SaveBackLog and LoadBackLog keep the store: the save folder's
    // file-name prefix (folder and game name) and the scrambler's key.
    void SetRecordFiles(std::string pathPrefix, uint32_t key);
    std::string RecordFilePath(int n) const;
    // Writes the store to "_<n>.lgb" so that a failure leaves the previous
    // file whole; false when nothing was written.
    bool SaveBackLog(int n);
    // Reads "_<n>.lgb": false and the store unchanged when the file cannot be
    // read; false and an empty store when it is not a store that fits
    // (wrong length, larger than this store, broken entry chain).
    bool LoadBackLog(int n);

private:
    void Drop();
    // Whether the entries of buffer[0, used) form a whole chain of count
    // entries ending at newest, each text terminated.
    bool ChainIsWhole() const;

    std::string pathPrefix_;
    uint32_t key_ = 0;
};

}  // namespace qen
