/*
 * Reads PCM data from a RIFF/WAVE sound lying inside a larger file. Open fixes the byte window and
 * parses the format; Reset then finds the data chunk and sets the read position and the count of
 * bytes left. Read gives only silence until Reset has run, while ReadLooping calls Reset itself
 * whenever the count is zero and playOnce is off. All file reads pass through ReadAt, which keeps
 * them inside the window.
 */
#include "media/CWaveFile.h"

#include <algorithm>
#include <cstring>

#include "platform/FileSystem.h"

namespace qen {
namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// Reaching the window's end is not an error: got falls short, or is 0, and the result stays true.
// With the window ending at 100, a read of 8 at 96 asks for 4.
bool CWaveFile::ReadAt(uint64_t at, void* destination, uint32_t n, uint32_t& got) {
    got = 0;
    if (at >= windowEnd_) return true;
    n = uint32_t(std::min<uint64_t>(n, windowEnd_ - at));
    const int64_t r = Files().ReadAt(file_, at, destination, n);
    if (r < 0) return false;
    got = uint32_t(r);
    return true;
}

// Walks the chunks from `from` up to `end` for id; a chunk that claims more
// than is left is cut at `end` (a truncated file plays what it holds).
bool CWaveFile::FindChunk(const char id[4], uint64_t from, uint64_t end, Chunk& out) {
    uint64_t at = from;
    while (at + 8 <= end) {
        uint8_t header[8];
        uint32_t got = 0;
        if (!ReadAt(at, header, 8, got) || got != 8) return false;
        const uint32_t size = Le32(header + 4);
        const uint64_t dataAt = at + 8;
        if (std::memcmp(header, id, 4) == 0) {
            out.dataOffset = dataAt;
            out.size = uint32_t(std::min<uint64_t>(size, end - dataAt));
            return true;
        }
        // The step uses the claimed size, not the cut one, in 64 bits so that a huge size cannot
        // wrap back. A 5-byte chunk at 12 has data at 20 and its successor at 26.
        at = dataAt + uint64_t(size) + (size & 1);  // chunks are padded to even sizes
    }
    return false;
}

bool CWaveFile::Open(const std::string& path, uint32_t offset, uint32_t length) {
    Close();
    playOnce = false;
    ended = false;
    startOffset_ = offset;
    file_ = Files().Open(path, OpenMode::Read);
    if (file_ == kNoFile) return false;
    const int64_t size = Files().Size(file_);
    if (size < 0) return false;
    const uint64_t fileSize = uint64_t(size);
    windowEnd_ = length ? std::min<uint64_t>(fileSize, uint64_t(offset) + length) : fileSize;

    uint8_t header[12];
    uint32_t got = 0;
    if (!ReadAt(offset, header, 12, got) || got != 12) return false;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return false;
    riff_.dataOffset = uint64_t(offset) + 8;
    // This size counts from the "WAVE" tag, so chunk searches start 4 bytes further on. The 12
    // bytes just read prove that the window reaches past dataOffset, so the subtraction cannot go
    // below zero.
    riff_.size = uint32_t(std::min<uint64_t>(Le32(header + 4), windowEnd_ - riff_.dataOffset));

    Chunk fmt;
    if (!FindChunk("fmt ", riff_.dataOffset + 4, riff_.dataOffset + riff_.size, fmt) || fmt.size < 16) return false;
    fmtChunk_.resize(fmt.size);
    if (!ReadAt(fmt.dataOffset, fmtChunk_.data(), fmt.size, got) || got != fmt.size) return false;
    const uint8_t* f = fmtChunk_.data();
    format_.wFormatTag = Le16(f);
    format_.nChannels = Le16(f + 2);
    format_.nSamplesPerSec = Le32(f + 4);
    format_.nAvgBytesPerSec = Le32(f + 8);
    format_.nBlockAlign = Le16(f + 12);
    format_.wBitsPerSample = Le16(f + 14);
    format_.cbSize = fmt.size >= 18 ? Le16(f + 16) : 0;
    // 8-bit wave samples are unsigned with their midpoint at 128; wider ones are signed around 0.
    silence_ = format_.wBitsPerSample == 8 ? 128 : 0;
    // Only what the mixer can play is taken. Anything else would be played
    // as noise or overrun a buffer sized from these fields.
    return FormatIsPlayable(format_);
}

bool CWaveFile::Reset() {
    if (file_ == kNoFile) return false;
    if (!FindChunk("data", riff_.dataOffset + 4, riff_.dataOffset + riff_.size, data_)) return false;
    dataSize_ = data_.size;
    bytesToRead_ = data_.size;
    readPos_ = data_.dataOffset;
    return true;
}

bool CWaveFile::Read(uint32_t n, uint8_t* destination) {
    if (n == 0) return true;
    // Both cases fill the buffer with silence, but only the ended one reports success.
    if (ended || file_ == kNoFile) {
        std::memset(destination, silence_, n);
        bytesToRead_ -= std::min(n, bytesToRead_);
        return ended.load();
    }
    const uint32_t wanted = std::min(n, bytesToRead_);
    uint32_t got = 0;
    const bool ok = ReadAt(readPos_, destination, wanted, got);
    // Whatever the data chunk (or a truncated file) does not hold is silence,
    // never the bytes of an earlier read.
    if (got < n) std::memset(destination + got, silence_, n - got);
    // Advances by the bytes wanted, not those got, so a short or failed read still uses up the
    // count and ReadLooping cannot get stuck on it.
    readPos_ += wanted;
    bytesToRead_ -= wanted;
    return ok;
}

// With 4 bytes left of a 3-byte sound, a request for 10 is filled as 4, 3 and 3, with a Reset
// before each of the last two.
bool CWaveFile::ReadLooping(uint32_t n, uint8_t* destination) {
    bool ok = true;
    while (n > 0) {
        if (ended) return Read(n, destination) && ok;
        if (bytesToRead_ == 0) {
            if (playOnce) {
                ended = true;
                continue;
            }
            if (!Reset()) return false;
            // An empty chunk would make every take 0 and the loop endless.
            if (dataSize_ == 0) {  // nothing to loop: silence
                std::memset(destination, silence_, n);
                return ok;
            }
        }
        const uint32_t take = std::min(n, bytesToRead_);
        ok = Read(take, destination) && ok;
        destination += take;
        n -= take;
    }
    return ok;
}

bool CWaveFile::Close() {
    fmtChunk_.clear();
    format_ = {};
    playOnce = false;
    ended = false;
    startOffset_ = 0;
    dataSize_ = 0;
    bytesToRead_ = 0;
    if (file_ == kNoFile) return true;
    const bool ok = Files().Close(file_);
    file_ = kNoFile;
    return ok;
}

}  // namespace qen
