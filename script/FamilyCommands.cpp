// The game end, and what the run loop asks of the saved state: the extra
// slot and the variable viewer.
#include "script/QenScriptUnit.h"

namespace qen {

// The quit sequence: the sounds stop and the movie closes before the main
// window writes the settings and closes.
void QENScript::EndGame() {
    layout->ClearPendingLayout();
    waitState = 2;
    media->CmdStopSound(*this, 0, 0);
    media->CmdMovieClose(*this);
    shell->QuitGame();
}
bool QENScript::SlotTablesExist() const { return savedState->SlotTablesExist(); }
void QENScript::WriteExtraSlot() { savedState->WriteExtraSlot(*this); }

void QENScript::RefreshVariableViewer() { savedState->RefreshVariableViewer(*this); }

}  // namespace qen
