// The wait commands (code 130), the key-held test (code 111) and the pointer
// samples (code 77). A wait returns its wait code; the main window's idle
// step, timers and input handlers end it.
#include "script/QenScriptUnit.h"

#include <algorithm>

#include "platform/Application.h"
#include "script/WaitCodes.h"

namespace qen {

namespace {

// The longest wait a timer is asked for: what a signed 32-bit millisecond
// count holds (about 24 days).
constexpr int64_t kLongestWaitMs = INT32_MAX;

// The keys whose being held counts, in the order they are tested; mouse
// buttons, the Windows keys and 0x2A are not among them.
constexpr struct { uint8_t first, last; } kHeldKeyRanges[] = {
    {0x08, 0x09}, {0x0C, 0x0D}, {0x10, 0x15}, {0x19, 0x19}, {0x1B, 0x1D}, {0x20, 0x29},
    {0x2B, 0x39}, {0x41, 0x5A}, {0x60, 0x87}, {0x90, 0x91}, {0xFF, 0xFF},
};

}  // namespace

bool IsAnyKeyDown() {
    // The first query takes the system's pending events; the key states of
    // the others follow from them.
    if (GetAsyncKeyState(kHeldKeyRanges[0].first) < 0) return true;
    const Backend& keys = Application().GetBackend();
    for (const auto& range : kHeldKeyRanges)
        for (int vk = range.first; vk <= range.last; ++vk)
            if (keys.IsDown(uint16_t(vk))) return true;
    return false;
}

CommandResult QENScript::CmdClickWait(bool force) {
    const bool pausedWhileHidden = settings.pauseAutoWhileHidden && settings.messageWindowHidden;
    if (!settings.skipMode || pausedWhileHidden || force) {
        if (settings.autoModeInterval > 0) shell->StartAutoModeTimer(uint32_t(settings.autoModeInterval));
        return kWaitClick;
    }
    // Skip mode passes the wait; a read skip ends here and gives the player's
    // own skip settings back.
    if (settings.readSkipForced) {
        settings.skipMode = settings.savedSkipMode;
        settings.skipPageAtOnce = settings.savedSkipPageAtOnce;
        settings.readSkipForced = 0;
    }
    return 0;
}

CommandResult QENScript::CmdWaitLayoutButton(uint16_t ref) {
    if (!layout->AnyLayoutButtonClickable()) return StoreVariable(ref, -1);
    layoutButtonOutcomeRef = ref;
    shell->SetPressedLayoutButton(-1);
    return kWaitLayoutButton;
}

CommandResult QENScript::CmdWaitSound(uint16_t channel) {
    waitedSoundChannel = channel;
    return kWaitSoundEnd;
}

CommandResult QENScript::CmdWaitSeconds(uint32_t seconds) {
    if (seconds == 0) return 1;
    shell->StartWaitTimer(uint32_t(std::min<int64_t>(int64_t(seconds) * 1000, kLongestWaitMs)));
    return kWaitSeconds;
}

CommandResult QENScript::CmdWaitTimedClick(int32_t count, uint16_t ref) {
    // A count from a variable may be negative: nothing to wait for.
    if (count <= 0) return 1;
    timedWaitOutcomeRef = ref;
    shell->StartWaitTimer(uint32_t(std::min<int64_t>(int64_t(count) * 10, kLongestWaitMs)));
    return kWaitTimedResult;
}

CommandResult QENScript::RunWaitCommand(const CommandRecord& rec) {
    switch (rec.U8(2)) {
    case 0: return CmdClickWait(false);
    case 1: return CmdClickWait(true);
    case 2: return CmdWaitLayoutButton(rec.U16(6));
    case 3: return kWaitAnyClick;
    case 4: return CmdWaitSound(rec.U16(6));
    case 5: return 1;
    case 6: return kWaitMovieEnd;
    case 7: return kWaitAnyInput;
    case 8: return CmdWaitSeconds(rec.U16(6));
    case 9:
        // A running layer motion is waited for: the pending wait stays.
        effects->SetLayerMotionRunOn(false);
        return waitState;
    case 10: return CmdWaitTimedClick(ShortOperand(rec, 6, rec.Bit(3, 0)), rec.U16(4));
    default: return 0;
    }
}

CommandResult QENScript::RunInputCommand(const CommandRecord& rec) {
    if (rec.Code() == 111) {
        StoreVariable(rec.U16(2), IsAnyKeyDown() ? 1 : 0);
        return 0;
    }
    // Code 77: pointer samples and the travel between the last two.
    switch (rec.U8(2)) {
    case 0: layout->SamplePointer(); return 0;
    case 1: return StoreVariable(rec.U16(6), layout->MouseTravelDistance());
    case 2: return StoreVariable(rec.U16(6), layout->MouseTravelX());
    case 3: return StoreVariable(rec.U16(6), layout->MouseTravelY());
    default: return 0;
    }
}

}  // namespace qen
