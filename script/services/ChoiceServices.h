#pragma once
// What the script engine needs of the choice window: its rows, its look and
// its wait.
//
// The class is both the interface and its neutral form: without the window
// nothing is offered and every command gives 0 (the picture-chip command
// consumes its inline name). The choice window derives from it and overrides
// what it provides. Texts are Shift-JIS; a null text means "no text".
#include <cstdint>

#include "script/CommandRecord.h"
#include "script/InlineData.h"

namespace qen {

class QENScript;

class ChoiceServices {
public:
    virtual ~ChoiceServices() = default;

    virtual CommandResult CmdChoiceClear(QENScript&) { return 0; }
    virtual CommandResult CmdChoiceAdd(QENScript&, int /*value*/, const char* /*text*/) { return 0; }
    // dest: the VariableRef that receives the picked row.
    virtual CommandResult CmdChoiceShow(QENScript&, uint16_t /*dest*/) { return 0; }
    virtual CommandResult CmdChoiceColour(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdChoiceFont(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdChoiceArea(QENScript&, int32_t, int32_t, int32_t, int32_t) { return 0; }
    virtual CommandResult CmdChoiceInset(QENScript&, bool /*copy*/, int32_t, int32_t, int32_t, int32_t) { return 0; }
    virtual CommandResult CmdChoiceInsets(QENScript&, const int32_t (&)[4], const int32_t (&)[4]) { return 0; }
    virtual CommandResult CmdMenuPictChip(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
};

}  // namespace qen
