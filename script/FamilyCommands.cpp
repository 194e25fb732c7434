// The command families whose operands and effects belong to other units of
// the engine, in their neutral form: each takes its whole record, consumes the
// record's inline data so that the next command starts where it should, and
// does nothing else. The unit that owns a family replaces its route here with
// the operand decoding that calls its handlers.
#include "script/QenScriptUnit.h"

#include "script/InlineData.h"

namespace qen {

// Script files and nested scripts.
CommandResult QENScript::CmdScriptFile(const CommandRecord& rec, bool /*call*/) {
    return SkipInlineData(*this, rec);
}
CommandResult QENScript::ReturnFromNested() { return 0; }

// Typing game, input queries.
CommandResult QENScript::RunTypingCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }
CommandResult QENScript::RunInputCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }

// String buffers, record files, boxes, waits and saved state.
CommandResult QENScript::RunStringBufferCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }
CommandResult QENScript::RunRecordCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }
CommandResult QENScript::RunMessageBoxCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }
CommandResult QENScript::RunWaitCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }
CommandResult QENScript::RunSaveCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }

// The quit sequence: without the windows and the save data, the game only ends.
void QENScript::EndGame() {
    waitState = 2;
    shell->QuitGame();
}
bool QENScript::SlotTablesExist() const { return false; }
void QENScript::WriteExtraSlot() {}

void QENScript::RefreshVariableViewer() {}

// The definition pass: menu and body items are recorded once it exists; until
// then a script defines none and loads.
bool QENScript::DefineMenuItems(int /*menu*/, std::string_view /*name*/) { return true; }
bool QENScript::DefineBodyItems(std::string_view /*name*/) { return true; }

}  // namespace qen
