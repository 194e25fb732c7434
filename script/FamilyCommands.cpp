// The command families whose operands and effects belong to other units of
// the engine, in their neutral form: each takes its whole record, consumes the
// record's inline data so that the next command starts where it should, and
// does nothing else. The unit that owns a family replaces its route here with
// the operand decoding that calls its handlers.
#include "script/QenScriptUnit.h"

#include "script/InlineData.h"

namespace qen {

// Saved state.
CommandResult QENScript::RunSaveCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }

// The quit sequence: without the windows and the save data, the game only ends.
void QENScript::EndGame() {
    waitState = 2;
    shell->QuitGame();
}
bool QENScript::SlotTablesExist() const { return false; }
void QENScript::WriteExtraSlot() {}

void QENScript::RefreshVariableViewer() {}

}  // namespace qen
