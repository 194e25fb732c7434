/*
 * Holds log entries back to back in one fixed buffer, oldest first, each a header followed by
 * zero-padded text. New entries go in at used, and when room runs out Drop removes the oldest and
 * moves the rest down. Bytes past used stay zero, which the appending methods rely on for
 * terminators. The offsets and count must always describe the same chain of headers, so
 * LoadBackLog checks that chain before accepting a file.
 */
#include "script/BackLogStore.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "platform/FileSystem.h"
#include "script/SaveFileFormat.h"

namespace qen {

namespace {

// The largest rounded length a 16-bit header field can hold.
constexpr uint32_t kLargestRounded = 0xFFF8;

// Counts the terminator, then rounds up to a multiple of 8: 7 characters take 8 bytes, 8 take 16,
// and an empty text takes 8.
uint32_t RoundedLength(size_t textLength) { return uint32_t((textLength + 1 + 7) & ~size_t(7)); }

// A zero inside the text would hide what follows it, since EntryText stops at the first one.
std::string_view UpToZero(std::string_view text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

}  // namespace

LogEntryHeader LogEntryHeader::ReadFrom(const uint8_t* at) {
    return {ReadLE16(at), ReadLE16(at + 2), ReadLE16(at + 4), ReadLE16(at + 6)};
}

void LogEntryHeader::WriteTo(uint8_t* at) const {
    WriteLE16(at, roundedLength);
    WriteLE16(at + 2, previousLength);
    WriteLE16(at + 4, lineCount);
    WriteLE16(at + 6, firstLine);
}

// Empties the log in either case; a buffer already of the right size is cleared in place.
bool BackLogStore::InitBackLog(uint32_t bufferSize, uint32_t drop) {
    if (buffer.size() != bufferSize) buffer.assign(bufferSize, 0);
    else std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    size = bufferSize;
    dropChunk = drop;
    used = count = newest = lastAppended = 0;
    return true;
}

void BackLogStore::FreeBackLog() {
    buffer.clear();
    buffer.shrink_to_fit();
    used = size = count = newest = lastAppended = 0;
}

void BackLogStore::Drop() {
    uint32_t taken = 0, k = 0;
    // At least one entry goes, so a drop chunk of 0 still makes room.
    while (k < count && (k == 0 || taken < dropChunk)) {
        // With 8-byte headers, rounded lengths 16, 24 and 8 and a drop chunk of 30, the first
        // entry frees 24 bytes, which is too few, so the second goes too and 56 are freed.
        taken += LogEntryHeader::kSize + LogEntryHeader::ReadFrom(&buffer[taken]).roundedLength;
        ++k;
    }
    std::memmove(buffer.data(), buffer.data() + taken, used - taken);
    std::fill(buffer.begin() + (used - taken), buffer.begin() + used, uint8_t(0));
    used -= taken;
    count -= k;
    if (count == 0) {
        newest = 0;
    } else {
        // The entry now in front has no predecessor, and ChainIsWhole expects a previous length of
        // 0 there.
        WriteLE16(&buffer[2], 0);
        // The remaining entries moved down by taken, so the offset follows them.
        newest -= taken;
    }
    lastAppended = newest;
}

bool BackLogStore::AppendLogEntry(std::string_view text) {
    text = UpToZero(text);
    const uint32_t r = RoundedLength(text.size());
    // Refuses text too long even for an empty buffer, so dropping entries is sure to make room for
    // what passes.
    if (!HasBuffer() || r > kLargestRounded || LogEntryHeader::kSize + r > size) return false;
    while (uint64_t(used) + LogEntryHeader::kSize + r > size && count > 0) Drop();
    LogEntryHeader h;
    h.roundedLength = uint16_t(r);
    // Read after the dropping, which may have left no predecessor, and before newest moves on.
    h.previousLength = count ? LogEntryHeader::ReadFrom(&buffer[newest]).roundedLength : 0;
    newest = lastAppended = used;
    h.WriteTo(&buffer[used]);
    // Copies no terminator: the bytes behind the text are already zero.
    std::memcpy(&buffer[used + LogEntryHeader::kSize], text.data(), text.size());
    used += LogEntryHeader::kSize + r;
    ++count;
    return true;
}

// Extends the newest entry in place, which works because nothing lies behind it. Older entries are
// dropped if the longer text needs their room.
bool BackLogStore::AppendToLastLogEntry(std::string_view text) {
    text = UpToZero(text);
    if (count == 0) return false;
    const size_t oldLength = EntryText(&buffer[newest]).size();
    const uint32_t r = RoundedLength(oldLength + text.size());
    if (r > kLargestRounded || LogEntryHeader::kSize + r > size) return false;
    for (;;) {
        const uint32_t current = LogEntryHeader::ReadFrom(&buffer[newest]).roundedLength;
        if (count == 0 || uint64_t(used) - current + r <= size) break;
        Drop();
    }
    // A large drop chunk can take the newest entry along with the older ones, and then there is
    // nothing left to extend.
    if (count == 0) return false;
    LogEntryHeader h = LogEntryHeader::ReadFrom(&buffer[newest]);
    const size_t length = EntryText(&buffer[newest]).size();
    std::memcpy(&buffer[newest + LogEntryHeader::kSize + length], text.data(), text.size());
    // used grows only when the rounded length does: 5 characters plus 1 still fit in 8 bytes,
    // while 5 plus 6 need 16 and add 8.
    used += RoundedLength(length + text.size()) - h.roundedLength;
    h.roundedLength = uint16_t(RoundedLength(length + text.size()));
    h.WriteTo(&buffer[newest]);
    return true;
}

// Entry 0 is the oldest, and the walk passes every entry before k. The pointer leads into the
// buffer, so a later Drop can put other bytes under it.
uint8_t* BackLogStore::GetLogEntry(uint32_t k) {
    if (k >= count) return nullptr;
    uint32_t at = 0;
    for (uint32_t i = 0; i < k; ++i) {
        at += LogEntryHeader::kSize + LogEntryHeader::ReadFrom(&buffer[at]).roundedLength;
        if (at + LogEntryHeader::kSize > size) return nullptr;
    }
    return &buffer[at];
}

std::string_view BackLogStore::EntryText(const uint8_t* entry) {
    const LogEntryHeader h = LogEntryHeader::ReadFrom(entry);
    const char* text = reinterpret_cast<const char*>(entry + LogEntryHeader::kSize);
    return std::string_view(text, strnlen(text, h.roundedLength));
}

// Finds the offsets in a single pass, where calling GetLogEntry for each entry would start from
// the front every time. Returns how many were written, at most n.
uint32_t BackLogStore::ListLogEntryOffsets(uint32_t* out, uint32_t n) const {
    uint32_t at = 0, written = 0;
    for (; written < std::min(n, count); ++written) {
        if (at + LogEntryHeader::kSize > size) break;
        const uint32_t next = at + LogEntryHeader::kSize + LogEntryHeader::ReadFrom(&buffer[at]).roundedLength;
        if (next > size) break;
        out[written] = at;
        at = next;
    }
    return written;
}

bool BackLogStore::RemoveNewestEntry() {
    if (count == 0) return false;
    const LogEntryHeader h = LogEntryHeader::ReadFrom(&buffer[newest]);
    // Clearing the bytes keeps the space past used zero for the next append.
    std::fill(buffer.begin() + newest, buffer.begin() + used, uint8_t(0));
    used = newest;
    --count;
    // Steps back over the predecessor: from offset 56, with an 8-byte header and a previous length
    // of 16, to 32.
    newest = count ? newest - LogEntryHeader::kSize - h.previousLength : 0;
    lastAppended = newest;
    return true;
}

void BackLogStore::SetRecordFiles(std::string pathPrefix, uint32_t key) {
    pathPrefix_ = std::move(pathPrefix);
    key_ = key;
}

std::string BackLogStore::RecordFilePath(int n) const { return pathPrefix_ + "_" + std::to_string(n) + ".lgb"; }

bool BackLogStore::SaveBackLog(int n) {
    if (!HasBuffer() || pathPrefix_.empty()) return false;
    std::vector<uint8_t> file(kFileHeaderSize + size, 0);
    WriteLE32(&file[0], used);
    WriteLE32(&file[4], size);
    WriteLE32(&file[8], count);
    WriteLE32(&file[12], dropChunk);
    WriteLE32(&file[16], newest);
    std::copy(buffer.begin(), buffer.end(), file.begin() + kFileHeaderSize);
    // Only the used part is scrambled; the header and the zero tail are written plain.
    ScrambleRecordFile(std::span(file).subspan(kFileHeaderSize, used), key_);
    return WriteFileAtomic(RecordFilePath(n), file.data(), file.size());
}

// Walks the headers from the front and checks that lengths, back links and terminators agree, that
// the walk ends exactly at used, and that count and newest match what it found. The other methods
// index the buffer by these values without checking them all again.
bool BackLogStore::ChainIsWhole() const {
    uint32_t at = 0, k = 0, previous = 0, last = 0;
    while (at < used) {
        if (at + LogEntryHeader::kSize > used) return false;
        const LogEntryHeader h = LogEntryHeader::ReadFrom(&buffer[at]);
        if (h.roundedLength == 0 || h.roundedLength % 8 != 0 || h.previousLength != previous) return false;
        if (uint64_t(at) + LogEntryHeader::kSize + h.roundedLength > used) return false;
        if (buffer[at + LogEntryHeader::kSize + h.roundedLength - 1] != 0) return false;  // unterminated text
        last = at;
        previous = h.roundedLength;
        at += LogEntryHeader::kSize + h.roundedLength;
        ++k;
    }
    return k == count && (count == 0 ? newest == 0 : newest == last);
}

bool BackLogStore::LoadBackLog(int n) {
    if (!HasBuffer() || pathPrefix_.empty()) return false;
    std::vector<uint8_t> file;
    if (!ReadFileBytes(RecordFilePath(n), file, uint64_t(kFileHeaderSize) + size)) {
        // Missing or unreadable: the store stays; one larger than the store
        // does not fit it.
        if (Files().SizeOf(RecordFilePath(n)) < 0) return false;
        InitBackLog(size, dropChunk);
        return false;
    }
    // The file may come from a smaller buffer, but its stated size must match its length and the
    // used part must lie within it.
    const bool fits = file.size() >= kFileHeaderSize && ReadLE32(&file[4]) == file.size() - kFileHeaderSize &&
                      ReadLE32(&file[0]) <= ReadLE32(&file[4]) && ReadLE32(&file[0]) % 8 == 0;
    if (fits) {
        const uint32_t storedUsed = ReadLE32(&file[0]);
        std::fill(buffer.begin(), buffer.end(), uint8_t(0));
        std::copy_n(file.begin() + kFileHeaderSize, storedUsed, buffer.begin());
        ScrambleRecordFile(std::span(buffer).first(storedUsed), key_);
        // Set before the check because ChainIsWhole reads these fields; if it fails, the reset
        // below clears them again.
        used = storedUsed;
        count = ReadLE32(&file[8]);
        newest = lastAppended = ReadLE32(&file[16]);
        if (ChainIsWhole()) return true;
    }
    InitBackLog(size, dropChunk);
    return false;
}

}  // namespace qen
