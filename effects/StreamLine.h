#pragma once
// A stream line: a palettised 8-bit picture (".slp") that scrolls step by
// step through a window on the stage, drawn over the background and under
// the overlays. One exists at a time; its pixel buffer is made once, when the
// game is prepared, and every load reuses it.
//
// The file: a 128-byte big-endian header, the palette (count words
// 0x00RRGGBB) and the body (rows x row length palette indices), nothing else.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

inline constexpr size_t kSlpHeaderBytes = 128;
inline constexpr size_t kSlpPaletteEntries = 256;

struct StreamLineHeader {
    uint8_t direction = 0;  // 0 left, 1 right, 2 up, 3 down (the default)
    uint8_t depth = 0;      // 8: palettised
    uint8_t packed = 0;
    uint16_t pictureWidth = 0, pictureHeight = 0;  // the scroll extents
    uint16_t windowWidth = 0, windowHeight = 0;    // the part shown
    uint16_t step = 0;   // pixels per frame; 0 makes the line unusable
    uint16_t speed = 0;  // frame period in 10 ms (0 counts as 1)
    uint32_t packedSize = 0, bodySize = 0;
    uint8_t keyFlags = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;  // bit 7: colour key on
    uint16_t rowLength = 0, rows = 0;
    int32_t x = 0, y = 0;  // of the window on the stage
    uint16_t visibleWidth = 0, visibleHeight = 0;
    uint16_t paletteCount = 0;
    uint16_t extra = 0;  // kept, saved and reported only
};

// The header read from its bytes and checked against the file's size. The
// body must be exactly rows x row length bytes of indices that cover the
// picture, the window must lie inside the picture and the palette fit its
// 256 entries; packed bodies are refused (their format is not known). The
// error text, or null when the header is sound.
const char* CheckStreamLineHeader(std::span<const uint8_t, kSlpHeaderBytes> bytes, int64_t fileSize,
                                  StreamLineHeader& out);

class StreamLine {
public:
    // The pixel buffer; 0 bytes: none.
    void Allocate(size_t bytes);
    bool HasBuffer() const { return !pixels_.empty(); }
    std::span<uint8_t> Pixels() { return pixels_; }

    // Everything but the buffer back to nothing loaded, not shown.
    void Clear();
    // A checked header and its palette (count words, already host order).
    void Take(const StreamLineHeader& header, std::span<const uint32_t> palette);
    bool Loaded() const { return loaded_; }
    StreamLineHeader& Header() { return header_; }

    // Motion from the header's parameters; false (nothing changed) without
    // a header, with a step of 0 or one larger than the scroll extent.
    bool Setup(uint32_t now);
    // Moves to the frame the clock has reached; changed when it did. False
    // with nothing changed at the end of the line unless forced.
    bool Step(uint32_t now, bool force, bool& changed);
    void Restart();
    bool Ended() const { return ended_; }
    // The window at the current offset into a 32-bit stage bitmap, clipped
    // to the visible rectangle, the bitmap and the picture.
    void Draw(TBitmap& stage) const;

    int32_t OffsetX() const { return offsetX_; }
    int32_t OffsetY() const { return offsetY_; }
    int32_t FrameCount() const { return frameCount_; }
    uint32_t Period() const { return period_; }
    const TRect& Visible() const { return visible_; }
    bool KeyOn() const { return keyOn_; }

    bool running = false;
    bool shown = false;

private:
    std::vector<uint8_t> pixels_;
    bool loaded_ = false;
    bool ready_ = false;  // a usable setup
    StreamLineHeader header_;
    std::array<uint32_t, kSlpPaletteEntries> palette_{};
    bool keyOn_ = false;
    uint8_t transparent_ = 0;
    TRect visible_;
    int32_t offsetX_ = 0, offsetY_ = 0, startX_ = 0, startY_ = 0, dx_ = 0, dy_ = 0;
    int32_t frameCount_ = 0;
    uint32_t period_ = 10, startTime_ = 0, lastStep_ = 0;
    bool ended_ = false, restarted_ = false;
};

}  // namespace qen
