// Input queries, the settings dialogs of the box command, and the record-file
// commands' route.
#include "script/QenScriptUnit.h"

#include "script/InlineData.h"

namespace qen {

CommandResult QENScript::RunInputCommand(const CommandRecord& rec) {
    if (rec.Code() == 111) {
        StoreVariable(rec.U16(2), shell->IsAnyKeyDown() ? 1 : 0);
        return 0;
    }
    switch (rec.U8(2)) {  // 77: mouse travel
    case 0: message->SamplePointer(); return 0;
    case 1: return StoreVariable(rec.U16(6), message->MouseTravelDistance());
    case 2: return StoreVariable(rec.U16(6), message->MouseTravelX());
    case 3: return StoreVariable(rec.U16(6), message->MouseTravelY());
    default: return 0;
    }
}

// Access counts (73) and read flags (76) belong to the record files; until
// they exist the commands consume their inline data and do nothing.
CommandResult QENScript::RunRecordCommand(const CommandRecord& rec) { return SkipInlineData(*this, rec); }

CommandResult QENScript::RunMessageBoxCommand(const CommandRecord& rec) {
    switch (rec.U8(2) & 0xC0) {
    case 0x80: shell->CmdTypingSettings(*this); return 0;
    case 0xC0: shell->CmdSoundSettings(*this); return 0;
    // The message and question boxes come with the box command's own unit.
    default: return SkipInlineData(*this, rec);
    }
}

}  // namespace qen
