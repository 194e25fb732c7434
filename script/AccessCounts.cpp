/*
 * Keeps use counts per resource in memory and moves them to and from a scrambled record file.
 * SetFile names the file without reading it; the first Get or Update then loads it. exists_ tells
 * whether the rows may stand for the file: while it is false, Save writes nothing and the next Get
 * or Update tries to load again.
 */
#include "script/AccessCounts.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "data/LittleString.h"
#include "platform/FileSystem.h"
#include "script/SaveFileFormat.h"

namespace qen {

namespace {

// A stored table larger than this is not a table of ours.
constexpr uint64_t kLargestFile = 64ull << 20;

// The name without its extension, cut to the row's 35 bytes on a character
// boundary.
std::string RowName(std::string_view name, bool stripExtension) {
    // Only the last extension goes: "a.b.png" becomes "a.b". Names read from the file are not
    // stripped again, or "a.b" would turn into "a".
    name = name.substr(0, std::min(name.find('\0'), name.size()));
    if (stripExtension) {
        const size_t dot = name.find_last_of('.');
        if (dot != std::string_view::npos) name = name.substr(0, dot);
    }
    return std::string(name.substr(0, Cp932CutLength(name, AccessCountTable::kNameBytes)));
}

}  // namespace

void AccessCountTable::SetFile(std::string path, uint32_t key, bool packMode) {
    path_ = std::move(path);
    key_ = key;
    packMode_ = packMode;
    exists_ = false;
    rows_.clear();
}

void AccessCountTable::Load() {
    exists_ = false;
    rows_.clear();
    head_.fill(0);
    if (path_.empty()) return;
    std::vector<uint8_t> file;
    if (!ReadFileBytes(path_, file, kLargestFile)) {
        // Missing: an empty table. Present but unreadable: none, so that the
        // file is not written over at exit.
        exists_ = Files().SizeOf(path_) < 0;
        return;
    }
    if (file.empty()) {
        exists_ = true;
        return;
    }
    if (file.size() < kHeaderSize) return;
    // The header is scrambled along with the rows, so the count can be read only after this.
    ScrambleRecordFile(file, key_);
    const uint32_t count = ReadLE32(&file[28]);
    // Dividing avoids the overflow a multiplied count could cause. A 96-byte file of 16-byte rows
    // has room for 4.
    if (count > (file.size() - kHeaderSize) / RowSize()) return;
    std::copy_n(file.begin(), head_.size(), head_.begin());
    rows_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = &file[kHeaderSize + i * RowSize()];
        Row row;
        std::copy_n(at, 4, row.key.begin());
        if (packMode_) {
            row.count = ReadLE32(at + 12);
        } else {
            row.name = RowName(std::string_view(reinterpret_cast<const char*>(at + 4), 36), false);
            row.count = ReadLE32(at + 40);
        }
        rows_.push_back(std::move(row));
    }
    exists_ = true;
}

bool AccessCountTable::Save() {
    if (!exists_ || path_.empty()) return false;
    // The zero fill supplies the unused row bytes and the terminator after a name of up to 35
    // bytes.
    std::vector<uint8_t> file(kHeaderSize + rows_.size() * RowSize(), 0);
    std::copy(head_.begin(), head_.end(), file.begin());
    WriteLE32(&file[24], uint32_t(rows_.size()));
    WriteLE32(&file[28], uint32_t(rows_.size()));
    for (size_t i = 0; i < rows_.size(); ++i) {
        uint8_t* at = &file[kHeaderSize + i * RowSize()];
        std::copy(rows_[i].key.begin(), rows_[i].key.end(), at);
        if (packMode_) {
            WriteLE32(at + 12, rows_[i].count);
        } else {
            std::memcpy(at + 4, rows_[i].name.data(), rows_[i].name.size());
            WriteLE32(at + 40, rows_[i].count);
        }
    }
    ScrambleRecordFile(file, key_);
    return WriteFileAtomic(path_, file.data(), file.size());
}

// Archive rows match on the whole reference, loose ones on its last byte and the name. The pointer
// goes stale once rows_ grows.
AccessCountTable::Row* AccessCountTable::Find(const FileRefBytes& ref, std::string_view name) {
    for (Row& row : rows_) {
        if (packMode_ ? row.key == ref : row.key[3] == ref[3] && SjisSameText(row.name, name)) return &row;
    }
    return nullptr;
}

uint32_t AccessCountTable::Get(const FileRefBytes& ref, std::string_view name) {
    if (!exists_) Load();
    if (!exists_) return 0;
    // The name is cut but keeps any extension, while Update strips it; a lookup therefore needs
    // the bare name.
    const Row* row = Find(ref, packMode_ ? std::string_view{} : std::string_view(RowName(name, false)));
    return row ? row->count : 0;
}

void AccessCountTable::Update(const FileRefBytes& ref, std::string_view name, uint32_t a, uint32_t b) {
    if (!exists_) Load();
    if (!exists_) return;
    const std::string stripped = packMode_ ? std::string() : RowName(name, true);
    if (!packMode_ && stripped.empty()) return;
    if (Row* row = Find(ref, stripped)) {
        // With a = 1 and b = 1 a count of 5 becomes 6; a = 0 sets it to b, and b = kFrozen then
        // freezes the row for good.
        if (row->count != kFrozen) row->count = b + a * row->count;
        return;
    }
    if (noNewRows) return;
    rows_.push_back(Row{ref, stripped, b});
}

}  // namespace qen
