// The game end, the extra slot and the variable viewer in their neutral form,
// until the windows and the save data provide them.
#include "script/QenScriptUnit.h"

namespace qen {

// The quit sequence: without the windows and the save data, the game only ends.
void QENScript::EndGame() {
    layout->ClearPendingLayout();
    waitState = 2;
    shell->QuitGame();
}
bool QENScript::SlotTablesExist() const { return false; }
void QENScript::WriteExtraSlot() {}

void QENScript::RefreshVariableViewer() {}

}  // namespace qen
