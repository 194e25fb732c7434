#include "script/SaveJournal.h"

#include <algorithm>

#include "data/Endian.h"
#include "platform/FileSystem.h"

namespace qen {

namespace {

constexpr uint8_t kJournalMagic[4] = {'Q', 'E', 'N', 'j'};
constexpr size_t kEntryHead = 12;  // 64-bit offset, 32-bit length
constexpr uint64_t kLargestJournal = 64ull << 20;

// FNV-1a over the journal: tells a whole journal from one cut short.
uint64_t Check(std::span<const uint8_t> bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
    return h;
}

bool ApplyPatches(const std::string& path, std::span<const FilePatch> patches) {
    FileSystem& fs = Files();
    const FileHandle h = fs.Open(path, OpenMode::ReadWrite);
    if (h == kNoFile) return false;
    bool ok = true;
    for (const FilePatch& p : patches) {
        ok = ok && fs.Seek(h, int64_t(p.offset), SeekOrigin::Begin) == int64_t(p.offset) &&
             fs.Write(h, p.bytes.data(), p.bytes.size()) == int64_t(p.bytes.size());
    }
    ok = fs.Flush(h) && ok;
    ok = fs.Close(h) && ok;
    return ok;
}

// The patches of a whole journal; false for one that is cut short or broken.
bool ReadJournal(const std::vector<uint8_t>& j, std::vector<FilePatch>& out) {
    out.clear();
    if (j.size() < 16 || !std::equal(kJournalMagic, kJournalMagic + 4, j.begin())) return false;
    if (ReadLE32(&j[j.size() - 8]) != uint32_t(Check({j.data(), j.size() - 8})) ||
        ReadLE32(&j[j.size() - 4]) != uint32_t(Check({j.data(), j.size() - 8}) >> 32))
        return false;
    const uint32_t count = ReadLE32(&j[4]);
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        if (j.size() - 8 - at < kEntryHead) return false;
        const uint64_t offset = uint64_t(ReadLE32(&j[at])) | uint64_t(ReadLE32(&j[at + 4])) << 32;
        const uint32_t length = ReadLE32(&j[at + 8]);
        at += kEntryHead;
        if (j.size() - 8 - at < length) return false;
        out.push_back(FilePatch{offset, {j.data() + at, length}});
        at += length;
    }
    return at == j.size() - 8;
}

}  // namespace

std::string JournalPathOf(const std::string& path) { return path + ".jnl"; }

bool WriteThroughJournal(const std::string& path, std::span<const FilePatch> patches) {
    if (!RecoverJournal(path)) return false;
    std::vector<uint8_t> j(kJournalMagic, kJournalMagic + 4);
    auto put32 = [&j](uint32_t v) {
        uint8_t b[4];
        WriteLE32(b, v);
        j.insert(j.end(), b, b + 4);
    };
    put32(uint32_t(patches.size()));
    for (const FilePatch& p : patches) {
        put32(uint32_t(p.offset));
        put32(uint32_t(p.offset >> 32));
        put32(uint32_t(p.bytes.size()));
        j.insert(j.end(), p.bytes.begin(), p.bytes.end());
    }
    const uint64_t check = Check(j);
    put32(uint32_t(check));
    put32(uint32_t(check >> 32));

    FileSystem& fs = Files();
    const std::string journal = JournalPathOf(path);
    const FileHandle h = fs.Open(journal, OpenMode::CreateReplace);
    if (h == kNoFile) return false;
    bool ok = fs.Write(h, j.data(), j.size()) == int64_t(j.size());
    ok = fs.Flush(h) && ok;
    ok = fs.Close(h) && ok;
    if (!ok) {
        fs.Remove(journal);
        return false;
    }
    // From here on the change is kept: a failure below is finished later.
    if (ApplyPatches(path, patches)) fs.Remove(journal);
    return true;
}

bool RecoverJournal(const std::string& path) {
    FileSystem& fs = Files();
    const std::string journal = JournalPathOf(path);
    if (!fs.Exists(journal)) return true;
    std::vector<uint8_t> j;
    std::vector<FilePatch> patches;
    if (!ReadFileBytes(journal, j, kLargestJournal) || !ReadJournal(j, patches)) {
        fs.Remove(journal);
        return true;
    }
    if (!ApplyPatches(path, patches)) return false;
    fs.Remove(journal);
    return true;
}

}  // namespace qen
