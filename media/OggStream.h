#pragma once
// An Ogg Vorbis stream that occupies a byte window of a larger file (an entry
// of the archive, or a whole loose file), decoded to 16-bit PCM. The decoder
// reads only through our callbacks, which never leave the window. Reads can
// wrap to the start (looping) or turn into silence after the end (play once).
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/DirectSound.h"
#include "platform/FileSystem.h"

struct OggVorbis_File;

namespace qen {

class cOggStream;

// What the decoder hands to the window callbacks.
struct OggWindowSource {
    FileHandle file = kNoFile;
    uint64_t position = 0;  // absolute file position
    cOggStream* stream = nullptr;
};

class cOggStream {
public:
    // Results of the operations.
    static constexpr int kOk = 0, kNotOpened = -1, kNotOgg = -2, kNotOpen = -3, kSeekFailed = -5, kClearFailed = -9;

    cOggStream();
    ~cOggStream();
    cOggStream(const cOggStream&) = delete;
    cOggStream& operator=(const cOggStream&) = delete;

    // length 0: to the end of the file.
    int Open(const std::string& path, uint32_t offset, uint32_t length);
    int GetFormat(WAVEFORMATEX& format) const;
    // Non-zero on success.
    int Read(uint32_t n, uint8_t* destination);
    bool ReadLooping(uint32_t n, uint8_t* destination);
    bool Rewind();
    int Seek(int64_t sample);
    int Close();

    const WAVEFORMATEX& Format() const { return format_; }
    int64_t TotalSamples() const { return totalSamples_; }
    int64_t TotalBytes() const { return totalBytes_; }
    int64_t BytesLeft() const { return bytesLeft_; }
    uint8_t SilenceByte() const { return silence_; }
    bool IsOpen() const { return open_; }
    uint64_t WindowOffset() const { return windowOffset_; }
    uint64_t WindowLength() const { return windowLength_; }

    std::atomic<bool> playOnce{false};
    std::atomic<bool> ended{false};

private:
    int64_t totalSamples_ = 0;
    int64_t bytesLeft_ = 0;
    std::unique_ptr<OggVorbis_File> decoder_;
    bool open_ = false;
    uint32_t bytesPerSample_ = 2;
    OggWindowSource source_;
    WAVEFORMATEX format_;
    int64_t totalBytes_ = 0;
    uint8_t silence_ = 0;
    uint64_t windowOffset_ = 0;
    uint64_t windowLength_ = 0;
};

// The decoder's file access, confined to the stream's window.
size_t OggWindowRead(void* buffer, size_t size, size_t count, void* source);
int OggWindowSeek(void* source, int64_t offset, int whence);
int OggWindowClose(void* source);
long OggWindowTell(void* source);

}  // namespace qen
