#pragma once
// The message window's state as the main window keeps it: its geometry and
// frames, the hidden memo that holds the visible lines, the name plate and
// the Infoplate's text slots. Plain data; the main window's ui/ methods work
// on it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/TFont.h"
#include "platform/TRect.h"
#include "script/SaveSlotRecord.h"

namespace qen {

// The message parts by index: the two wait icons, the mute button, the eight
// system buttons (body items 0 to 7) and the Faceplate.
inline constexpr int kClickWaitIconPart = 0;
inline constexpr int kTextProgressIconPart = 1;
inline constexpr int kMuteButtonPart = 2;
inline constexpr int kFirstSystemButtonPart = 3;
inline constexpr int kLastButtonPart = 10;
inline constexpr int kFaceplatePart = 11;

struct MessageWindowGeometry {
    TRect area;                 // the window's outer rect (the script's message area)
    std::array<int32_t, 4> textInset{};  // left, top, right, bottom margins inside the area
    std::array<int32_t, 4> fillInset{};
    TRect textRect, textRectRelative;
    TRect fillRect;
    uint32_t fillColour = 0;    // alpha in bits 24..31 (0 = no fill), RGB below
    uint32_t textColour = 0xFFFFFFFF;
    int32_t linePitch = 0;      // 0: the message font's height
    TRect frontFrameRect, backFrameRect;  // relative to the area
    TPoint frontFramePosition, backFramePosition;
    TRect frontFrameSource, backFrameSource;
    uint8_t frontFrameLoaded = 0, backFrameLoaded = 0;
    // The frame's opaque pixels reach into the text rect: typing redraws it.
    uint8_t frontFrameOverText = 0, backFrameOverText = 0;
};

// The hidden memo: exactly the lines now visible in the text area, the top
// line first. A paragraph added to it is wrapped at its width in its font;
// the anti-jagged form wraps at twice the size.
struct MessageMemo {
    TFont font;                 // the message font
    TFont antiJagFont;          // the same at twice the point size
    int32_t width = 0;
    int32_t antiJagWidth = 0;
    bool antiJag = false;       // which of the two memos is in use
    int32_t cellHeight = 0;     // the font's character cell, 0 until measured
    std::vector<std::string> lines;

    // The lines a paragraph becomes in the memo in use.
    std::vector<std::string> Wrap(std::string_view paragraph) const;
    void Add(std::string_view paragraph);
};

struct NamePlateState {
    TRect box, inner;
    uint32_t fillColour = 0;    // alpha in bits 24..31
    uint32_t nameColour = 0xFF000000;
    TFont font;
    int32_t pixelSize72 = 0;    // the pixel size times 72
    uint8_t style = 0;
    std::string name;
    std::string faceTag;       // at most 63 bytes
    std::unique_ptr<TBitmap> rendered;  // 1-bit, twice the inner size
    TRect renderedRect;
    uint8_t antiJagInUse = 0;
    uint8_t on = 0;
    uint8_t areaGiven = 0, fontGiven = 0, coloursGiven = 0;
};

inline constexpr size_t kInfoplateSlotCount = 16;
inline constexpr size_t kInfoplateTextBytes = 48;  // 47 and a terminator

struct InfoplateTextSlot {
    uint8_t fontIndex = 0;      // 0..3: a caption font slot
    uint8_t alignment = 0;      // 0 left, 1 right, other centre
    uint8_t pixelSize = 0;
    uint8_t ready = 0;
    int16_t x = 0, y = 0, boxWidth = 0, boxHeight = 0;
    TRect box;                  // absolute
    uint8_t page = 255;         // 255: none
    uint32_t colour = 0;
    uint8_t style = 0;
    std::string text;           // at most 47 bytes
};

// A message part as code 127 defines it (a reserved Faceplate the same way).
struct PartDefinition {
    int part = 0;               // 0..10, -1 Faceplate, -2 Infoplate
    uint8_t initial = 0;        // parts: click sound; plates: first frame + 1, 0 hidden
    bool sideBySide = false;
    int32_t frameCount = 1;
    uint32_t colourKey = 0;
    int16_t x = 0, y = 0;
    uint8_t keyCode = 0;
    FileRefBytes file{};
    std::string_view name;
};

}  // namespace qen
