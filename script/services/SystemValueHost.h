#pragma once
// What the system values read of, and do to, the parts of the engine above the
// script object: window and stage geometry, system facts, input and
// typing-game counters, the Infoplate, and the few immediate effects of a
// settings write that the neighbour services (shell, message, effects,
// media) do not cover.
//
// The class is both the interface and its neutral form: without a main window
// it answers what a game sees on an empty stage (no picture, no clicks,
// nothing typed). The main window derives from it and overrides what it knows.
#include <cstdint>
#include <string_view>

#include "script/SaveSlotRecord.h"

namespace qen {

// A layer's current destination rectangle (right and bottom exclusive) and the
// size of its picture (0 x 0 while the layer holds none).
struct LayerGeometry {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t width = 0, height = 0;
};

// The typing game's counters as system values 0xC013..0xC016, 0xC020..0xC023
// and 0xC02D show them.
struct TypingCounters {
    int32_t typedCorrectly = 0;
    int32_t lastJudgement = 5;  // 1 right, 0 wrong, 5 any other state
    int32_t wrongKeys = 0;
    int32_t judgedKeys = 0;
    int32_t segmentsDone[4] = {0, 0, 0, 0};
    int32_t decidedAlternative = 0;
    // Bit i: alternative i completed a segment since the last taking reading.
    int32_t completedAlternatives = 0;
};

struct InfoplateStatus {
    bool hasPicture = false;
    bool visible = false;
    int32_t pageCount = 0;
    int32_t currentPage = 0;
};

class SystemValueHost {
public:
    virtual ~SystemValueHost() = default;

    // The main window's client area and the stage picture DispImage.
    virtual int32_t ClientWidth() { return 0; }
    virtual int32_t ClientHeight() { return 0; }
    virtual int32_t DisplayWidth() { return 0; }
    virtual int32_t DisplayHeight() { return 0; }

    // Facts about the machine as the scripts see them.
    virtual int32_t DirectXVersion() { return 0x800; }
    virtual bool PackMode() { return false; }
    // 0xC031 and 0xC032: the system's version code and build number.
    virtual int32_t OsVersionCode() { return 0x40006; }
    virtual int32_t OsBuildNumber() { return 2600; }

    // Input counters since the last reading; each read sets its counter to 0.
    virtual int32_t TakeWheelNotches() { return 0; }
    virtual int32_t TakeLeftClicks() { return 0; }
    virtual int32_t TakeRightClicks() { return 0; }

    // Typing game.
    virtual TypingCounters Typing() { return {}; }
    // Bit set of the alternatives that completed a segment; reading clears it.
    virtual int32_t TakeCompletedAlternatives() { return 0; }

    virtual InfoplateStatus Infoplate() { return {}; }

    // The read-flag store: the read count of the message at a position in a
    // read-flag row; 256 when there is no count to give.
    virtual int32_t GetReadCount(int32_t /*row*/, int32_t /*position*/) { return 256; }
    // Sets that count (0..255, saturating at the counter's largest value);
    // nothing without a table.
    virtual void SetReadCount(int32_t /*row*/, int32_t /*position*/, int32_t /*count*/) {}
    // Bits per read counter (1, 2, 4 or 8); 0 without a read-flag table.
    virtual int32_t ReadFlagCounterWidth() { return 0; }
    // A new main script with a row loads that row's counters; one without a
    // row writes the cached ones back.
    virtual void LoadReadFlagBlock(int32_t /*row*/) {}
    virtual void FlushReadFlags() {}
    // The access-count record: one more use of a resource.
    virtual void IncrementAccessCount(const FileRefBytes& /*ref*/, std::string_view /*name*/) {}

    // Stage layers by index: 0 background, 1 overlay 1, 2 overlay 2.
    virtual LayerGeometry Layer(int /*index*/) { return {}; }
    // Rebuilds a layer's source and destination rectangles from its script
    // position (layer code 1, 5 or 6) and size.
    virtual void SetLayerRects(int /*layerCode*/, int32_t /*width*/, int32_t /*height*/) {}

    // The message window: whether it is shown, the smoothed or the plain
    // message memo, and the redraw of its area (then a visible Infoplate's,
    // then an open choice window's).
    virtual bool MessageWindowShown() { return false; }
    virtual void SelectSmoothedMemo(bool /*smoothed*/) {}
    virtual void RedrawMessageArea() {}
    // True while the picture-style choice window has its picture.
    virtual bool ChoicePictureLoaded() { return false; }

    // CD audio's default repeat (0xE003): the player's default-loop and
    // current-loop bytes.
    virtual bool CdDefaultLoop() { return false; }
    virtual void SetCdDefaultLoop(bool /*on*/) {}
};

}  // namespace qen
