#pragma once
// PCM data of a RIFF/WAVE sound that starts at a byte offset of a file (a
// loose ".wav" or an entry inside the archive), read through our own chunk
// walker. Reads can wrap to the data's start (looping) or turn into silence
// after the end (play once).
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DirectSound.h"
#include "platform/FileSystem.h"

namespace qen {

class CWaveFile {
public:
    CWaveFile() = default;
    ~CWaveFile() { Close(); }
    CWaveFile(const CWaveFile&) = delete;
    CWaveFile& operator=(const CWaveFile&) = delete;

    // Opens path, finds RIFF/WAVE at offset and reads its "fmt " chunk.
    // length is the entry's size (0: to the end of the file); no read leaves
    // that window. A refused file stays open until Close.
    bool Open(const std::string& path, uint32_t offset, uint32_t length = 0);
    // Positions at the start of the "data" chunk.
    bool Reset();
    // n bytes of data (silence past the data chunk), or silence once ended.
    bool Read(uint32_t n, uint8_t* destination);
    // n bytes, wrapping at the end of the data as often as needed; in
    // play-once mode the end sets the ended flag and silence follows.
    bool ReadLooping(uint32_t n, uint8_t* destination);
    bool Close();

    const WAVEFORMATEX& Format() const { return format_; }
    uint32_t DataSize() const { return dataSize_; }
    uint32_t BytesToRead() const { return bytesToRead_; }
    uint8_t SilenceByte() const { return silence_; }
    bool IsOpen() const { return file_ != kNoFile; }

    std::atomic<bool> playOnce{false};
    std::atomic<bool> ended{false};

private:
    // A chunk as the walker found it: where its data starts and its size.
    struct Chunk {
        uint64_t dataOffset = 0;
        uint32_t size = 0;
    };
    bool FindChunk(const char id[4], uint64_t from, uint64_t end, Chunk& out);
    bool ReadAt(uint64_t at, void* destination, uint32_t n, uint32_t& got);

    FileHandle file_ = kNoFile;
    std::vector<uint8_t> fmtChunk_;
    WAVEFORMATEX format_;
    Chunk riff_;
    Chunk data_;
    uint64_t windowEnd_ = 0;
    uint64_t readPos_ = 0;
    uint32_t bytesToRead_ = 0;
    uint32_t dataSize_ = 0;
    uint32_t startOffset_ = 0;
    uint8_t silence_ = 0;
};

}  // namespace qen
