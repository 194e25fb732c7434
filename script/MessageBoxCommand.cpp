// The message box command (code 128): a notice with an OK button, a question
// whose answer goes into a variable, and the two settings dialogs.
#include "script/QenScriptUnit.h"

#include "platform/MessageDlg.h"

namespace qen {

namespace {

TMsgDlgType BoxKind(int boxType) {
    switch (boxType) {
    case 0: return mtWarning;
    case 1: return mtError;
    case 2: return mtInformation;
    case 3: return mtConfirmation;
    default: return mtCustom;
    }
}

// What the script's variable receives for the button pressed.
int32_t AnswerCode(int modalResult) {
    switch (modalResult) {
    case mrOk: return 4096;
    case mrCancel: return 4097;
    case mrAbort: return 4098;
    case mrRetry: return 4099;
    case mrIgnore: return 4100;
    case mrYes: return 1;
    case mrAll: return 4101;
    default: return 0;  // No, or the box closed otherwise
    }
}

// The box, with the run step paused while it is open.
int ShowBox(QENScript& s, int boxType, TMsgDlgButtons buttons, std::string_view text) {
    const std::string shown = ExpandMessageEscapes(text);
    const bool idle = s.shell->IdleEnabled();
    s.shell->SetIdleEnabled(false);
    const int result = MessageDlg(shown, BoxKind(boxType), buttons, 0);
    s.shell->SetIdleEnabled(idle);
    return result;
}

}  // namespace

CommandResult QENScript::ShowNoticeBox(int boxType, std::string_view text) {
    ShowBox(*this, boxType, MsgDlgButton(mbOK), text);
    return 1;
}

CommandResult QENScript::ShowQuestionBox(uint16_t ref, int boxType, uint8_t buttons, std::string_view text) {
    // A box needs a button to be closed by: without any, one OK button stands
    // for closing the box, which answers 0.
    const bool none = buttons == 0;
    const int result = ShowBox(*this, boxType, none ? MsgDlgButton(mbOK) : TMsgDlgButtons(buttons), text);
    StoreVariable(ref, none ? 0 : AnswerCode(result));
    return 1;
}

CommandResult QENScript::RunMessageBoxCommand(const CommandRecord& rec) {
    const uint8_t form = rec.U8(2) & 0xC0;
    std::string_view text;
    switch (form) {
    case 0x00:
        if (!GetStringBufferOperand(rec.U16(4), rec.Bit(3, 6), rec.U8(7), !rec.Bit(3, 7), text)) return 3;
        return ShowNoticeBox(rec.U8(2) & 0x3F, text);
    case 0x40:
        if (!GetStringBufferOperand(rec.U16(6), rec.Bit(2, 4), rec.U8(7), !rec.Bit(2, 5), text)) return 3;
        return ShowQuestionBox(rec.U16(4), rec.U8(2) & 0x0F, rec.U8(3), text);
    case 0x80: shell->CmdTypingSettings(*this); return 0;
    default: shell->CmdSoundSettings(*this); return 0;
    }
}

}  // namespace qen
