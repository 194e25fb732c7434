#pragma once
// Alpha fade patterns (".afb"): a sequence of weight frames, one byte per
// 2 x 2 pixel cell of the screen, shown in the order of a 240-entry table.
// One buffer, sized once by the largest pattern of the game data, holds the
// loaded pattern; each load reuses it.
//
// The file (numbers big-endian): 0 "af", 2 version 0, 5 frame count,
// 7 parameter byte, 8 width and 10 height in cells, 12 total size of the
// file, 48 the frame order table (240 bytes), 288 the frames, each width x
// height bytes row by row.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/FileRef.h"

namespace qen {

class QENFile;

inline constexpr size_t kAfbHeaderBytes = 288;
inline constexpr size_t kAfbOrderOffset = 48;
inline constexpr size_t kAfbOrderEntries = 240;
// The loaded pattern's head in the buffer comes before its frames.
inline constexpr size_t kAfbHeadBytes = 260;

struct AlphaFadeHead {
    uint32_t parameter = 0;
    uint32_t frameCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameSize = 0;
    std::array<uint8_t, kAfbOrderEntries> order{};
};

// Checks a header against the entry's size, the stage and the buffer, in the
// loader's order; nullptr when it passes (head filled), else the text of the
// failed check (Shift-JIS).
const char* CheckAlphaFadeHeader(std::span<const uint8_t, kAfbHeaderBytes> header, int64_t entrySize,
                                 int32_t stageWidth, int32_t stageHeight, size_t bufferBytes, AlphaFadeHead& head);

class AlphaFadePattern {
public:
    // Frees the old buffer and makes one of bytes (0: none); a failed
    // allocation leaves none. The pattern is unloaded.
    void Allocate(size_t bytes);
    bool HasBuffer() const { return !buffer_.empty(); }
    size_t BufferBytes() const { return buffer_.size(); }

    enum class LoadResult { Loaded, Missing, Failed };
    // Loads name (its extension made ".afb") of the reference's resource
    // type; error gets the message of a failed load.
    LoadResult Load(QENFile& files, const FileRef& ref, std::string_view name, int32_t stageWidth,
                    int32_t stageHeight, const char*& error);

    // A pattern passed every check and its frames are in the buffer.
    bool Valid() const { return valid_; }
    void Invalidate() { valid_ = false; }
    const AlphaFadeHead& Head() const { return head_; }
    // Frame number k (as the order table names it).
    std::span<const uint8_t> Frame(uint32_t k) const {
        return std::span<const uint8_t>(buffer_).subspan(kAfbHeadBytes + size_t(k) * head_.frameSize, head_.frameSize);
    }

private:
    std::vector<uint8_t> buffer_;
    AlphaFadeHead head_;
    bool valid_ = false;
};

}  // namespace qen
