#pragma once
// The access-count table: how often the game used each resource (scripts
// started, pictures loaded, sounds played, animations loaded), kept in the
// save folder as the record file "<game>Pck.aks" (archive data) or
// "<game>Nopck.aks" (loose folders), scrambled with the record-file
// scrambler. File layout, little-endian: 24 bytes kept as read, the capacity
// and the row count (u32 each), then the rows: archive data 16 bytes (the
// resource's 4-byte reference, 8 zero bytes, the count), loose folders 44
// bytes (the reference, the name without extension in 36 bytes, the count).
// A count of 0xFFFFFFFF is frozen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/SaveSlotRecord.h"

namespace qen {

class AccessCountTable {
public:
    static constexpr uint32_t kFrozen = 0xFFFFFFFFu;
    static constexpr size_t kHeaderSize = 32;
    static constexpr size_t kPackRowSize = 16;
    static constexpr size_t kLooseRowSize = 44;
    static constexpr size_t kNameBytes = 35;  // and a terminator

    // The record file and the scrambler's key; drops the table.
    void SetFile(std::string path, uint32_t key, bool packMode);
    const std::string& Path() const { return path_; }

    // Reads the record file: a missing one starts an empty table; one of 1 to
    // 31 bytes, one that reads short or whose rows do not fit leaves no table
    // (and is kept as it is on disk).
    void Load();
    bool Exists() const { return exists_; }
    size_t RowCount() const { return rows_.size(); }
    // Writes the table (when one exists) beside the old file and renames it
    // over; false when nothing was written.
    bool Save();

    // The count of a resource, 0 without a row.
    uint32_t Get(const FileRefBytes& ref, std::string_view name);
    // count := b + a x count; a new row starts at b (unless new rows are off).
    void Update(const FileRefBytes& ref, std::string_view name, uint32_t a, uint32_t b);
    bool noNewRows = false;

private:
    struct Row {
        FileRefBytes key{};
        std::string name;  // loose folders only, at most 35 bytes
        uint32_t count = 0;
    };
    Row* Find(const FileRefBytes& ref, std::string_view name);
    size_t RowSize() const { return packMode_ ? kPackRowSize : kLooseRowSize; }

    std::string path_;
    uint32_t key_ = 0;
    bool packMode_ = true;
    bool exists_ = false;
    std::array<uint8_t, 24> head_{};
    std::vector<Row> rows_;
};

}  // namespace qen
