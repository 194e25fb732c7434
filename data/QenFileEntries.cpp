// The file layer's entry operations: lookup, open, read, seek, close, size,
// location and the decoding of compressed archive entries.
#include <algorithm>
#include <cstring>

#include "data/LzssCode.h"
#include "data/QenFileReadUnit.h"

namespace qen {

namespace {

// An archive name matches when it equals the name asked for with ASCII case
// folded; a name too long for the table never matches.
bool NameMatches(const PackDirEntry& entry, std::string_view name) {
    // The length test matters because an unterminated name field yields a 40-byte entry name,
    // which a 40-byte request could otherwise equal.
    return name.size() <= kPackMaxNameLength && EqualsAsciiFolded(entry.name, name);
}

OpenMode LooseOpenMode(int mode) {
    switch (mode & 3) {
    case 1: return OpenMode::Write;
    case 2: return OpenMode::ReadWrite;
    default: return OpenMode::Read;
    }
}

}  // namespace

// Accepts the -1 of a failed lookup and answers null.
const PackDirEntry* QENFile::EntryAt(ResourceType type, int index) const {
    const PackDirTable* table = Table(type);
    if (!table || index < 0 || size_t(index) >= table->entries.size()) return nullptr;
    return &table->entries[size_t(index)];
}

// A hint is the index plus one, so 5 means entry 4 and 0 means no hint. A hint within the table is
// returned without comparing names; the caller must check the match, as Find does.
int QENFile::IndexOf(ResourceType type, const FileRef* ref, std::string_view name) const {
    const PackDirTable* table = Table(type);
    if (!table) return -1;
    const uint32_t hint = ref ? ref->hint() : 0;
    if (hint != 0 && hint - 1 < table->entries.size()) return int(hint - 1);
    if (name.size() > kPackMaxNameLength) return -1;
    return int(table->IndexOfName(name));
}

// Loose mode only tests that the file exists and leaves outIndex and outRef untouched. Packed mode
// makes at most two passes: one trusting the hint, then, if its entry has another name, one by
// name with the caller's hint cleared.
bool QENFile::Find(ResourceType type, FileRef* ref, int* outIndex, FileRef* outRef, std::string_view name) {
    if (!packed_) {
        const auto path = LoosePath(type, name);
        return path && Files().IsFile(*path);
    }
    for (;;) {
        const uint32_t hint = ref ? ref->hint() : 0;
        const int index = IndexOf(type, ref, name);
        if (outIndex) *outIndex = index;
        if (index < 0) return false;
        if (NameMatches(*EntryAt(type, index), name)) {
            if (outRef) outRef->setHint(uint32_t(index) + 1);
            return true;
        }
        if (hint == 0) break;
        ref->setHint(0);  // a stale hint: look the name up instead
    }
    // The loop has already stored the index of an entry that did not match, so it is withdrawn
    // here.
    if (outIndex) *outIndex = -1;
    return false;
}

FileHandle QENFile::Open(ResourceType type, const FileRef* ref, int mode, std::string_view name) {
    if (!packed_) {
        // Writing callers get no ".." in their names.
        const auto path = LoosePath(type, name, (mode & 3) != 0);
        return path ? Files().Open(*path, LooseOpenMode(mode)) : kNoFile;
    }
    // Find may clear a stale hint, so it gets a copy and the caller's const reference stays as it
    // was.
    FileRef local = ref ? *ref : FileRef{};
    int index = -1;
    if (!Find(type, &local, &index, nullptr, name)) return kNoFile;
    // The slot is found before the archive is opened, so a full slot table leaves no handle to
    // close.
    auto slot = std::find_if(slots_.begin(), slots_.end(), [](const OpenFileSlot& s) { return !s.inUse; });
    if (slot == slots_.end()) return kNoFile;
    const FileHandle h = Files().Open(packPath_, OpenMode::Read);
    if (h == kNoFile) return kNoFile;
    const PackDirEntry& entry = *EntryAt(type, index);
    *slot = OpenFileSlot{true,
                         entry.compressed,
                         uint8_t(PackEntryShift(uint32_t(index), Table(type)->shiftBase)),
                         h,
                         entry.offset,
                         0,
                         entry.storedSize,
                         entry.unpackedSize};
    Files().Seek(h, entry.offset, SeekOrigin::Begin);
    return h;
}

// Slots are filled only in packed mode; a null result there means the handle did not come from
// Open or is already closed.
OpenFileSlot* QENFile::SlotOf(FileHandle handle) {
    if (handle == kNoFile) return nullptr;
    for (OpenFileSlot& s : slots_)
        if (s.inUse && s.handle == handle) return &s;
    return nullptr;
}

const OpenFileSlot* QENFile::SlotOf(FileHandle handle) const { return const_cast<QENFile*>(this)->SlotOf(handle); }

int64_t QENFile::Read(FileHandle handle, void* buffer, int64_t count) {
    if (count <= 0) return 0;
    if (!packed_) return Files().Read(handle, buffer, size_t(count));
    OpenFileSlot* slot = SlotOf(handle);
    if (!slot) return -1;
    // Seek and Read keep position at or below storedSize, so the difference cannot go negative. At
    // position 90 of a 100-byte entry, a request for 50 becomes 10, and at the end it becomes 0.
    const size_t n = size_t(std::min<int64_t>(count, int64_t(slot->storedSize) - slot->position));
    if (n == 0) return 0;
    const int64_t got = Files().ReadAt(handle, uint64_t(slot->entryOffset) + slot->position, buffer, n);
    // Only bytes that arrived move the position, so after a short read the next one continues
    // where the data stopped.
    if (got > 0) slot->position += uint32_t(got);
    return got;
}

int64_t QENFile::Seek(FileHandle handle, int64_t offset, int origin) {
    if (origin < 0 || origin > 2) return -1;
    if (!packed_) return Files().Seek(handle, offset, SeekOrigin(origin));
    OpenFileSlot* slot = SlotOf(handle);
    if (!slot) return -1;
    // Every position stays within the entry, whatever the offset's sign, so
    // that a read never reaches a neighbouring entry.
    const int64_t size = slot->storedSize;
    // Origin 2 counts backwards from the end: offset 10 in a 100-byte entry gives 90, and a
    // negative offset gives 100. For origin 1 the offset is clamped before the addition so that
    // the sum cannot overflow.
    int64_t target = 0;
    switch (origin) {
    case 0: target = std::clamp<int64_t>(offset, 0, size); break;
    case 1: target = std::clamp<int64_t>(int64_t(slot->position) + std::clamp<int64_t>(offset, -size, size), 0, size); break;
    default: target = size - std::clamp<int64_t>(offset, 0, size); break;
    }
    slot->position = uint32_t(target);
    return target;
}

void QENFile::Close(FileHandle handle) {
    if (handle == kNoFile) return;
    if (OpenFileSlot* slot = SlotOf(handle)) *slot = OpenFileSlot{};
    Files().Close(handle);
}

// For a packed entry this is the stored size, which for a compressed one differs from what
// OriginalSize reports. The kExData type is looked up as a loose file even in packed mode.
int64_t QENFile::Size(ResourceType type, FileRef* ref, std::string_view name) {
    if (packed_ && ref && type != resource_type::kExData) {
        int index = -1;
        if (!Find(type, ref, &index, nullptr, name)) return -1;
        return EntryAt(type, index)->storedSize;
    }
    const auto path = LoosePath(type, name);
    if (!path || !Files().IsFile(*path)) return -1;
    return Files().SizeOf(*path);
}

// On entry path holds the name, on return the file to open. Loose mode returns offset 0 and size 0
// without testing that the file exists; a failed packed lookup returns -1 and leaves path
// unchanged.
int64_t QENFile::EntryLocation(ResourceType type, FileRef* ref, int64_t& outSize, std::string& path) {
    if (!packed_) {
        const auto loose = LoosePath(type, path);
        path = loose ? *loose : FolderForType(type) + path;
        outSize = 0;
        return 0;
    }
    int index = -1;
    if (!Find(type, ref, &index, nullptr, path)) {
        outSize = -1;
        return -1;
    }
    const PackDirEntry& entry = *EntryAt(type, index);
    path = packPath_;
    outSize = entry.storedSize;
    return entry.offset;
}

// The shift is written for uncompressed entries too, so only the return value tells whether it
// applies.
bool QENFile::IsCompressed(FileHandle handle, int* outShift) const {
    if (!packed_) return false;
    const OpenFileSlot* slot = SlotOf(handle);
    if (!slot) return false;
    if (outShift) *outShift = slot->shift;
    return slot->compressed;
}

uint32_t QENFile::OriginalSize(FileHandle handle) const {
    if (!packed_) return 0;
    const OpenFileSlot* slot = SlotOf(handle);
    return slot ? slot->unpackedSize : 0;
}

// Works in place and spoils the stored bytes, so a buffer can be decoded only once. For shift 2,
// the words w0 w1 x w2 become w0 w0 w1 w2, and the stream starts at the second word. The
// destination must have exactly the unpacked size, since any status but Exact fails.
bool QENFile::DecodeEntry(std::span<uint8_t> stored, int shift, std::span<uint8_t> destination) const {
    if (shift < 1 || shift > 8 || stored.size() < 4 * size_t(shift) + 4) return false;
    // The first k words move forward over the inserted word; the stream
    // starts at the fifth byte.
    std::memmove(stored.data() + 4, stored.data(), 4 * size_t(shift));
    std::span<uint8_t> stream = stored.subspan(4);
    UnmaskEntryHead(stream.data(), stream.size(), settings_.entryMask);
    return LzssDecode(stream, destination).status == LzssStatus::Exact;
}

std::optional<std::vector<uint8_t>> QENFile::DecodeEntry(std::span<uint8_t> stored, int shift,
                                                          uint32_t unpackedSize) const {
    // An unpacked size the stream cannot reach is refused before it is allocated.
    if (stored.size() < 4 || unpackedSize > LzssMaxOutput(stored.size() - 4)) return std::nullopt;
    std::vector<uint8_t> out(unpackedSize);
    if (!DecodeEntry(stored, shift, out)) return std::nullopt;
    return out;
}

// The caller's stream is replaced only on success; every failure leaves its old contents.
bool QENFile::ReadToStream(ResourceType type, FileRef* ref, std::vector<uint8_t>& stream, std::string_view name) {
    if (!packed_) return false;
    const FileHandle h = Open(type, ref, kOpenRead, name);
    if (h == kNoFile) return false;
    int shift = 0;
    // Shift and unpacked size live in the slot, which Close clears, so both are fetched while the
    // handle is open.
    const bool compressed = IsCompressed(h, &shift);
    const uint32_t unpacked = OriginalSize(h);
    // Seeking to the end returns the stored size, and a failed seek's -1 becomes 0. The position
    // must then go back to the start before reading.
    std::vector<uint8_t> stored(size_t(std::max<int64_t>(Seek(h, 0, 2), 0)));
    Seek(h, 0, 0);
    // An empty entry passes, as 0 bytes asked for gives 0 read; if marked compressed, it is
    // refused later by DecodeEntry.
    const bool whole = Read(h, stored.data(), int64_t(stored.size())) == int64_t(stored.size());
    Close(h);
    if (!whole) return false;
    if (!compressed) {
        stream = std::move(stored);
        return true;
    }
    auto decoded = DecodeEntry(stored, shift, unpacked);
    if (!decoded) return false;
    stream = std::move(*decoded);
    return true;
}

}  // namespace qen
