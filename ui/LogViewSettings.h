#pragma once
// The back-log view's own settings and state, members of the main window.
// The wheel direction, anti-jag and the two player-input log switches are
// system values and live with the script's settings.
#include <cstdint>
#include <memory>

#include "platform/TFont.h"
#include "platform/TRect.h"
#include "ui/LogLineTable.h"

namespace qen {

class TBitmap;

// The default log parts picture (72 x 480) the main window's form holds.
std::unique_ptr<TBitmap> MakeDefaultLogParts();

// The seven log buttons; the button record of kind k is logButtons[k - 1].
enum LogButtonKind : int {
    kLogButtonClose = 1,
    kLogButtonHome,
    kLogButtonEnd,
    kLogButtonUp,
    kLogButtonDown,
    kLogButtonPageUp,
    kLogButtonPageDown,
};
inline constexpr int kLogButtonCount = 7;

// Where the log parts picture loads (and every target above it).
inline constexpr int32_t kLogPartsTarget = 16000;

struct LogViewSettings {
    uint8_t active = 0;
    uint8_t partsLoaded = 0;
    uint32_t textColour = 0;  // 0x00BBGGRR; the top byte is not read
    uint32_t areaColour = 0;  // alpha in the top byte; 0: no area drawn
    uint32_t barColour = 0;   // alpha in the top byte
    LogLineTable lines;
    TRect area;
    TRect textRect;
    // The union of the seven buttons' default places.
    TRect buttonArea;
    int32_t totalHeight = 0;
    TFont font;
    int32_t position = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t lineStep = 0;
    int32_t wheelStep = 0;
    // 0: the font's height when the view next opens.
    int32_t lineHeight = 0;
    int32_t entrySpacing = 0;
    int32_t hovered = -1;
    int32_t pressed = -1;
};

}  // namespace qen
