/*
 * Validates the header of a scrolling palettised picture, derives its motion from the clock and
 * paints the current window into a 32-bit bitmap. The pixels are filled from outside through
 * Pixels(); Take then supplies header and palette, and Setup turns the parameters into a start
 * offset, a frame count and a period. Step computes the offset from the time since the start, not
 * from the previous offset, and Draw reads that offset. Step and Draw do nothing until a Setup has
 * succeeded; Clear withdraws that state but keeps the buffer.
 */
#include "effects/StreamLine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "data/Endian.h"
#include "effects/EffectMessages.h"

namespace qen {

namespace {

constexpr uint8_t kKeyOn = 0x80;
constexpr uint8_t kPalettised = 8;
constexpr uint32_t kSpeedUnitMs = 10;

}  // namespace

// The first failed test decides the text. h is already filled in when a structure test fails, so a
// caller must go by the result and not by h.
const char* CheckStreamLineHeader(std::span<const uint8_t, kSlpHeaderBytes> b, int64_t fileSize,
                                  StreamLineHeader& h) {
    if (b[0] != 's' || b[1] != 'c' || b[2] != 'd') return kSlpBadMagicText;
    if (b[3] != 0) return kSlpBadVersionText;
    h = StreamLineHeader{};
    h.direction = b[4];
    h.depth = b[6];
    h.packed = b[7];
    h.pictureWidth = ReadBE16(&b[8]);
    h.pictureHeight = ReadBE16(&b[10]);
    h.windowWidth = ReadBE16(&b[12]);
    h.windowHeight = ReadBE16(&b[14]);
    h.step = ReadBE16(&b[16]);
    h.speed = ReadBE16(&b[18]);
    h.packedSize = ReadBE32(&b[20]);
    h.bodySize = ReadBE32(&b[24]);
    h.keyFlags = b[28];
    h.keyRed = b[29];
    h.keyGreen = b[30];
    h.keyBlue = b[31];
    h.rowLength = ReadBE16(&b[32]);
    h.rows = ReadBE16(&b[34]);
    h.x = int32_t(ReadBE32(&b[36]));
    h.y = int32_t(ReadBE32(&b[40]));
    h.visibleWidth = ReadBE16(&b[44]);
    h.visibleHeight = ReadBE16(&b[46]);
    h.paletteCount = ReadBE16(&b[48]);
    h.extra = ReadBE16(&b[50]);
    // Widened before multiplying, since the product of two 16-bit values can exceed a signed
    // 32-bit int. A body of 200 rows of 320 with 256 palette entries needs 64000 + 1024 + 128 =
    // 65152 bytes; any other file length is refused.
    const uint64_t body = uint64_t(h.rowLength) * h.rows;
    if (uint64_t(fileSize) != body + 4u * h.paletteCount + kSlpHeaderBytes || fileSize < 0) return kSlpStructureText;
    // Everything the drawing reads must lie in the body and the palette.
    if (h.paletteCount > kSlpPaletteEntries || h.bodySize != body || h.pictureWidth > h.rowLength ||
        h.pictureHeight > h.rows || h.windowWidth > h.pictureWidth || h.windowHeight > h.pictureHeight || h.packed)
        return kSlpStructureText;
    return nullptr;
}

void StreamLine::Allocate(size_t bytes) {
    // The old buffer is freed before the new one is requested, so the two never take up memory
    // together. When memory runs out the buffer stays empty and HasBuffer is false.
    std::vector<uint8_t>().swap(pixels_);
    Clear();
    if (bytes == 0) return;
    try {
        pixels_.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(pixels_);
    }
}

void StreamLine::Clear() {
    loaded_ = ready_ = false;
    header_ = StreamLineHeader{};
    palette_.fill(0);
    keyOn_ = false;
    transparent_ = 0;
    visible_ = TRect{};
    offsetX_ = offsetY_ = startX_ = startY_ = dx_ = dy_ = frameCount_ = 0;
    period_ = kSpeedUnitMs;
    startTime_ = lastStep_ = 0;
    ended_ = restarted_ = false;
    running = shown = false;
}

// ready_ is left alone, so a newly taken header needs a Setup before it moves or draws. Entries
// past a short palette are 0, which gives every 8-bit index a defined colour.
void StreamLine::Take(const StreamLineHeader& header, std::span<const uint32_t> palette) {
    header_ = header;
    palette_.fill(0);
    std::copy_n(palette.begin(), std::min(palette.size(), palette_.size()), palette_.begin());
    loaded_ = true;
}

bool StreamLine::Setup(uint32_t now) {
    const StreamLineHeader& h = header_;
    if (!loaded_ || h.step == 0) return false;
    // Directions above 3 move as their low two bits say.
    const int direction = h.direction & 3;
    const int32_t extent = direction < 2 ? h.pictureWidth : h.pictureHeight;
    // Whole steps only: an extent of 100 with step 30 gives 3 frames, at offsets 0, 30, 60 for
    // directions 1 and 3 and 60, 30, 0 for 0 and 2.
    const int32_t n = extent / h.step;
    if (n == 0) return false;  // a step beyond the extent never fits the picture
    // A place far off the stage stays off it without overflowing.
    constexpr int32_t kFar = 1 << 24;
    visible_ = Bounds(std::clamp(h.x, -kFar, kFar), std::clamp(h.y, -kFar, kFar),
                      std::max(h.visibleWidth, h.windowWidth), std::max(h.visibleHeight, h.windowHeight));
    startX_ = startY_ = dx_ = dy_ = 0;
    switch (direction) {
    case 0: dx_ = -h.step; startX_ = (n - 1) * h.step; break;
    case 1: dx_ = h.step; break;
    case 2: dy_ = -h.step; startY_ = (n - 1) * h.step; break;
    default: dy_ = h.step; break;
    }
    frameCount_ = n;
    offsetX_ = startX_;
    offsetY_ = startY_;
    ended_ = false;
    // Speed 5 gives 50 ms. The minimum of 1 also keeps Step from dividing by zero.
    period_ = uint32_t(std::max<uint16_t>(h.speed, 1)) * kSpeedUnitMs;
    startTime_ = lastStep_ = now;
    restarted_ = true;
    keyOn_ = false;
    if (h.keyFlags & kKeyOn && h.depth == kPalettised) {
        // The key colour is resolved once to an index, so Draw compares single bytes. The search
        // runs from the top: of equal entries at 3 and 200 only 200 becomes transparent. Without a
        // match the key stays off.
        const uint32_t key = uint32_t(h.keyRed) << 16 | uint32_t(h.keyGreen) << 8 | h.keyBlue;
        for (size_t i = std::min<size_t>(h.paletteCount, kSlpPaletteEntries); i-- > 0;)
            if (palette_[i] == key) {
                transparent_ = uint8_t(i);
                keyOn_ = true;
                break;
            }
    }
    ready_ = true;
    return true;
}

bool StreamLine::Step(uint32_t now, bool force, bool& changed) {
    changed = false;
    if (!ready_) return false;
    // Unsigned subtraction stays right when the clock wraps to 0. With start 1000, period 50 and
    // now 1130, two periods have passed and lastStep_ becomes 1100, the time the frame was due.
    const uint32_t periods = (now - startTime_) / period_;
    lastStep_ = startTime_ + periods * period_;
    if (periods >= uint32_t(frameCount_)) {
        ended_ = true;
        if (!force) return false;
    } else {
        offsetX_ = startX_ + int32_t(periods) * dx_;
        offsetY_ = startY_ + int32_t(periods) * dy_;
    }
    switch (header_.direction & 3) {
    case 0: ended_ = ended_ || offsetX_ < 0; break;
    case 1: ended_ = ended_ || offsetX_ >= header_.pictureWidth; break;
    case 2: ended_ = ended_ || offsetY_ < 0; break;
    default: ended_ = ended_ || offsetY_ >= header_.pictureHeight; break;
    }
    changed = true;
    return true;
}

void StreamLine::Restart() {
    ended_ = false;
    // The new pass begins when the last frame was due, not at the time of the call, so late calls
    // do not add up to a drift.
    startTime_ = lastStep_;
    offsetX_ = startX_;
    offsetY_ = startY_;
    restarted_ = true;
}

void StreamLine::Draw(TBitmap& stage) const {
    if (!ready_ || stage.PixelFormat() != pf32bit) return;
    const StreamLineHeader& h = header_;
    // The window at the offset, cut to the picture, placed at the visible
    // rectangle's corner and cut to it and to the stage.
    const int32_t w = std::min<int32_t>(h.windowWidth, h.pictureWidth - offsetX_);
    const int32_t ht = std::min<int32_t>(h.windowHeight, h.pictureHeight - offsetY_);
    if (w <= 0 || ht <= 0 || offsetX_ < 0 || offsetY_ < 0) return;
    TRect dest = Bounds(visible_.Left, visible_.Top, w, ht);
    dest.Right = std::min(dest.Right, visible_.Right);
    dest.Bottom = std::min(dest.Bottom, visible_.Bottom);
    const int32_t x0 = std::max(dest.Left, 0), y0 = std::max(dest.Top, 0);
    const int32_t x1 = std::min(dest.Right, stage.Width()), y1 = std::min(dest.Bottom, stage.Height());
    for (int32_t y = y0; y < y1; ++y) {
        // The stride is rowLength because rows may be longer than the picture is wide. With
        // dest.Top at -5, y starts at 0 and the first row read is the window's sixth.
        const uint8_t* src = pixels_.data() + size_t(offsetY_ + y - dest.Top) * h.rowLength;
        uint8_t* row = stage.ScanLine(y);
        for (int32_t x = x0; x < x1; ++x) {
            const uint8_t index = src[size_t(offsetX_ + x - dest.Left)];
            if (keyOn_ && index == transparent_) continue;
            std::memcpy(row + 4 * size_t(x), &palette_[index], 4);
        }
    }
}

}  // namespace qen
