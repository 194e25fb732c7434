#include "script/SaveJournal.h"

#include <algorithm>
#include <vector>

#include "data/Endian.h"
#include "platform/BackgroundCommit.h"
#include "platform/FileSystem.h"

namespace qen {

namespace {

// A journal: "QENj", the entry count, the journal's own length (it may be
// followed by the rest of a longer one it was written over), the entries
// (64-bit offset, 32-bit length, the bytes) and an FNV-1a check of all that.
constexpr uint8_t kJournalMagic[4] = {'Q', 'E', 'N', 'j'};
constexpr size_t kJournalHead = 12;
constexpr size_t kEntryHead = 12;
constexpr size_t kCheckSize = 8;
constexpr uint64_t kLargestJournal = 64ull << 20;

uint64_t Check(std::span<const uint8_t> bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

void Put32(std::vector<uint8_t>& j, uint32_t v) {
    uint8_t b[4];
    WriteLE32(b, v);
    j.insert(j.end(), b, b + 4);
}

std::vector<uint8_t> JournalOf(std::span<const FilePatch> patches) {
    std::vector<uint8_t> j(kJournalMagic, kJournalMagic + 4);
    size_t length = kJournalHead + kCheckSize;
    for (const FilePatch& p : patches) length += kEntryHead + p.bytes.size();
    Put32(j, uint32_t(patches.size()));
    Put32(j, uint32_t(length));
    for (const FilePatch& p : patches) {
        Put32(j, uint32_t(p.offset));
        Put32(j, uint32_t(p.offset >> 32));
        Put32(j, uint32_t(p.bytes.size()));
        j.insert(j.end(), p.bytes.begin(), p.bytes.end());
    }
    const uint64_t check = Check(j);
    Put32(j, uint32_t(check));
    Put32(j, uint32_t(check >> 32));
    return j;
}

// The patches of a whole journal and its check; false for one that is cut
// short or broken.
bool ReadJournal(const std::vector<uint8_t>& file, std::vector<FilePatch>& out, uint64_t& check) {
    out.clear();
    if (file.size() < kJournalHead + kCheckSize || !std::equal(kJournalMagic, kJournalMagic + 4, file.begin()))
        return false;
    const uint32_t count = ReadLE32(&file[4]);
    const uint32_t length = ReadLE32(&file[8]);
    if (length < kJournalHead + kCheckSize || length > file.size()) return false;
    const size_t end = length - kCheckSize;
    check = Check({file.data(), end});
    if (ReadLE32(&file[end]) != uint32_t(check) || ReadLE32(&file[end + 4]) != uint32_t(check >> 32)) return false;
    size_t at = kJournalHead;
    for (uint32_t i = 0; i < count; ++i) {
        if (end - at < kEntryHead) return false;
        const uint64_t offset = uint64_t(ReadLE32(&file[at])) | uint64_t(ReadLE32(&file[at + 4])) << 32;
        const uint32_t size = ReadLE32(&file[at + 8]);
        at += kEntryHead;
        if (end - at < size) return false;
        out.push_back(FilePatch{offset, {file.data() + at, size}});
        at += size;
    }
    return at == end;
}

// The patches written in place; the open handle (for its commit) on success.
FileHandle WriteInPlace(const std::string& path, std::span<const FilePatch> patches) {
    FileSystem& fs = Files();
    const FileHandle h = fs.Open(path, OpenMode::ReadWrite);
    if (h == kNoFile) return kNoFile;
    for (const FilePatch& p : patches) {
        if (fs.Seek(h, int64_t(p.offset), SeekOrigin::Begin) != int64_t(p.offset) ||
            fs.Write(h, p.bytes.data(), p.bytes.size()) != int64_t(p.bytes.size())) {
            fs.Close(h);
            return kNoFile;
        }
    }
    return h;
}

bool ApplyAndCommit(const std::string& path, std::span<const FilePatch> patches) {
    FileSystem& fs = Files();
    const FileHandle h = WriteInPlace(path, patches);
    if (h == kNoFile) return false;
    bool ok = fs.Flush(h);
    ok = fs.Close(h) && ok;
    return ok;
}

}  // namespace

std::string JournalPathOf(const std::string& path) { return path + ".jnl"; }

SaveJournal::SaveJournal() = default;

SaveJournal::~SaveJournal() { WaitForCommit(); }

bool SaveJournal::WaitForCommit() {
    if (!commit_) return true;
    const bool ok = commit_->Wait();
    commit_.reset();
    if (!ok) appliedPath_.clear();
    return ok;
}

bool SaveJournal::Recover(const std::string& path) {
    WaitForCommit();
    FileSystem& fs = Files();
    const std::string journal = JournalPathOf(path);
    if (!fs.Exists(journal)) return true;
    std::vector<uint8_t> bytes;
    std::vector<FilePatch> patches;
    uint64_t check = 0;
    // One that cannot be read now may be whole: it is kept for the next try,
    // unless it is gone or too large to be a journal at all.
    if (!ReadFileBytes(journal, bytes, kLargestJournal)) {
        const int64_t size = fs.SizeOf(journal);
        if (size < 0) return true;
        if (size <= int64_t(kLargestJournal)) return false;
    }
    if (bytes.empty() || !ReadJournal(bytes, patches, check)) {
        appliedPath_.clear();
        fs.Remove(journal);
        return true;
    }
    // The journal this object wrote into the file itself: nothing to do.
    if (appliedPath_ == path && appliedCheck_ == check) return true;
    appliedPath_.clear();
    if (!ApplyAndCommit(path, patches)) return false;
    fs.Remove(journal);
    return true;
}

bool SaveJournal::Write(const std::string& path, std::span<const FilePatch> patches) {
    // The journal is written over only when the file holds its last change
    // durably.
    if (!Recover(path)) return false;
    const std::vector<uint8_t> j = JournalOf(patches);
    FileSystem& fs = Files();
    const std::string journal = JournalPathOf(path);
    FileHandle h = fs.Open(journal, OpenMode::ReadWrite);
    if (h == kNoFile) h = fs.Open(journal, OpenMode::CreateNew);
    if (h == kNoFile) return false;
    bool ok = fs.Seek(h, 0, SeekOrigin::Begin) == 0 && fs.Write(h, j.data(), j.size()) == int64_t(j.size());
    ok = ok && fs.Flush(h);
    ok = fs.Close(h) && ok;
    if (!ok) {
        appliedPath_.clear();
        fs.Remove(journal);
        return false;
    }
    // From here on the change is kept: a failure below is finished later.
    appliedPath_.clear();
    const FileHandle file = WriteInPlace(path, patches);
    if (file == kNoFile) return true;
    appliedPath_ = path;
    appliedCheck_ = uint64_t(ReadLE32(&j[j.size() - 8])) | uint64_t(ReadLE32(&j[j.size() - 4])) << 32;
    commit_ = std::make_unique<BackgroundCommit>(fs, file);
    return true;
}

bool SaveJournal::Retire(const std::string& path) {
    if (!Recover(path)) return false;
    FileSystem& fs = Files();
    const std::string journal = JournalPathOf(path);
    if (fs.Exists(journal)) fs.Remove(journal);
    appliedPath_.clear();
    return true;
}

}  // namespace qen
