// The run step: executes commands from the idle pass until one asks to stop,
// and keeps the last result in the wait state.
#include "script/QenScriptUnit.h"

#include "platform/Clock.h"
#include "script/WaitCodes.h"

namespace qen {

namespace {

// Results after which the game cannot go on, whatever mode the loop runs in.
bool EndsTheGame(int32_t result) { return result == 2 || result == 3; }

}  // namespace

void QENScript::StepSoundFades() {
    const uint32_t mask = media->FadeMask();
    if (mask == 0) return;
    const uint32_t now = timeGetTime();
    for (int channel = 1; channel <= 4; ++channel) {
        const uint32_t bit = 1u << (channel - 1);
        if ((mask & bit) && !media->StepSoundFade(channel, now)) media->ClearFadeBit(bit);
    }
}

void QENScript::RunStep() {
    if (waitState == kWaitLayoutPoll && shell->PressedLayoutButton() == -1) waitState = 0;
    if (waitState != 0 && !effects->LayerMotionRunOn()) {
        if (waitState == 1) waitState = 0;
        return;
    }
    do {
        StepSoundFades();
        waitState = ExecuteCommand();
        if (variableViewerOn) RefreshVariableViewer();
        // Run-through mode lets waits pass, but an end of the game or an error
        // already shown must stop the loop, or the next command would undo it.
        if (EndsTheGame(waitState)) break;
    } while (!message->TypingMode() && !effects->LayerMotionRunOn() && (runThroughFlag || waitState == 0));

    switch (waitState) {
    case 1:
    case kWaitBackLogOpened: waitState = 0; break;
    case 3:
        if (SlotTablesExist()) WriteExtraSlot();
        [[fallthrough]];
    case 2:
        shell->SetQuitFlag();
        EndGame();
        break;
    case kWaitClick: message->ShowClickWaitIcon(true); break;
    default: break;
    }
}

}  // namespace qen
