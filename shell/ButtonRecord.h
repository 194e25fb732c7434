#pragma once
// A framed picture button or plate: the message-window parts, the Faceplate
// and Infoplate, the layout buttons and the back-log buttons all use it. The
// picture holds the frames side by side (or stacked); the 1-bit mask, when
// there is one, decides where a click hits.
#include <cstdint>
#include <memory>

#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

struct ButtonRecord {
    int32_t id = 0;
    int32_t currentFrame = 0;   // bit 0 = hover for the click-wait icon's frame pairs
    int32_t frameCount = 0;
    uint8_t clickable = 0;
    uint8_t visible = 0;
    uint8_t framesSideBySide = 0;
    TPoint position;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    uint8_t clickSound = 0;     // system sound slot 1 to 7, 0 = none
    uint8_t keyCode = 0;        // low byte of F1..F24, 0 = none
    int32_t segmentSize = 0;
    int32_t stateFrame = 0;
    TPoint pressOffset;         // how far the picture moves while pressed
    int32_t thumbnailSlot = -1;
    int32_t shownThumbnail = -1;
    uint32_t startTime = 0;     // the click-wait animation's beat; 0 = not running
    int32_t level = 0;
    TRect destination;
    TRect source;
    TBitmap* picture = nullptr;  // owned by whoever loaded it
    TBitmap* mask = nullptr;     // 1-bit; null = every pixel hits

    // Whether the point (in window coordinates) falls on a hitting pixel of
    // the mask: a 0 bit under it, or no mask at all. A point off the mask
    // misses.
    bool MaskHits(int32_t x, int32_t y) const {
        if (!mask) return true;
        const int32_t mx = x - destination.Left + source.Left;
        const int32_t my = y - destination.Top + source.Top;
        if (mx < 0 || my < 0 || mx >= mask->Width() || my >= mask->Height()) return false;
        return (mask->ScanLine(my)[mx >> 3] & (0x80 >> (mx & 7))) == 0;
    }
};

// The press and release move a button by its press offset; the redraw covers
// both places.
inline TRect PressRedrawRect(const TRect& d, TPoint off) {
    TRect r = d;
    if (off.x < 0) r.Left += off.x;
    else r.Right += off.x;
    if (off.y < 0) r.Top += off.y;
    else r.Bottom += off.y;
    return r;
}

inline TRect ReleaseRedrawRect(const TRect& d, TPoint off) {
    TRect r = d;
    if (off.x >= 0) r.Left -= off.x;
    else r.Right -= off.x;
    if (off.y >= 0) r.Top -= off.y;
    else r.Bottom -= off.y;
    return r;
}

}  // namespace qen
