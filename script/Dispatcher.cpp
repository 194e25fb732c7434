// The command dispatcher: fetches one command record, checks it, traces it and
// routes its code to the inline operation or the handler of its family.
#include "script/QenScriptUnit.h"

#include "data/Journal.h"
#include "script/InlineData.h"
#include "script/ScriptMessages.h"

namespace qen {

namespace {

constexpr uint8_t kLastOperationCode = 181;

}  // namespace

CommandResult QENScript::StructureError() {
    ShowScriptError(*this, kStructureErrorText);
    return 3;
}

CommandResult QENScript::SkipInline(uint32_t n) {
    ScriptCursor& c = *currentCursor;
    if (!c.Holds(n)) return StructureError();
    c.currentOffset += n;
    return 0;
}

bool QENScript::TakeInlineText(uint32_t n, std::string_view& text) {
    const uint32_t start = currentCursor->currentOffset;
    if (SkipInline(n) != 0) return false;
    text = InlineText(currentCursor->codeBase + start, n);
    return true;
}

CommandResult QENScript::ExecuteCommand() {
    ScriptCursor& c = *currentCursor;
    // Outside nested scripts a save resumes at the command about to run.
    if (params.nestingCount == 0) params.current.resumeOffset = int32_t(c.currentOffset);

    const uint32_t offset = c.currentOffset;
    const CommandRecord rec = c.Record();
    const uint8_t length = rec.Length();
    const uint8_t code = rec.Code();
    c.commandOffset = offset;
    c.currentOffset = offset + length;
    failureDetail.clear();  // a detail belongs to the command that noted it
    if (JournalIsOn()) {
        const uint8_t head[2] = {length, code};
        JournalTrace(offset, head);
    }

    // A record must hold its own fixed part inside the code: a shorter one,
    // or one that runs past the end, cannot be a command.
    if (length < CommandRecord::kMinLength || length > rec.avail) {
        if (JournalIsOn()) JournalWriteLine("Script Command Structure Failed!!");
        return StructureError();
    }
    if (code > kLastOperationCode) return 0;
    return Dispatch(rec);
}

CommandResult QENScript::Dispatch(const CommandRecord& rec) {
    const uint8_t code = rec.Code();
    switch (code) {
    // Variables.
    case 0: return StoreVariable(rec.U16(2), rec.S32(4));
    case 1: return StoreVariable(rec.U16(2), ReadVariable(rec.U16(6)));
    case 2: return CmdArithmetic(rec);
    case 3: return CmdBitOperation(rec);
    case 4: return CmdFindExtreme(rec);
    case 5: return CmdIndexedVariable(rec);
    case 6: return CmdRandom(rec);
    case 134: return rec.Bit(2, 7) ? RunSaveCommand(rec) : CmdSetSlotInfo(rec);
    case 140: return CmdPackBytes(rec);

    // Control flow.
    case 18: return JumpTo(rec.U32(4));
    case 19: return CmdCall(rec);
    case 20: return CmdReturn();
    case 21: case 22: return CmdScriptFileCommand(rec);
    case 23: runThroughFlag = rec.U8(2) == 0; return 0;
    case 28: case 29: case 30: case 31: case 32: case 33: return CmdCompareJump(rec);
    case 34: case 35: return CmdEvaluateJump(rec);
    case 84: return SkipInline(rec.U32(4));
    case 122: return CmdItemEnd(rec.U8(2));
    case 127: return rec.U8(2) == 6 ? CmdItemEnd(0) : RunWindowCommand(rec);
    case 155: return params.nestingCount != 0 ? ReturnFromNested() : 2;
    case 156: return 2;
    case 181: ShowScriptError(*this, kNotAllowedText); return 3;

    // Message window, choices, layout layer: whole records to the windows.
    case 10: case 11: case 12: return message->CmdMessage(*this, rec, code);
    case 13: return message->CmdClearMessage(*this);
    case 38: return message->CmdChoiceClear(*this);
    case 41: return rec.U8(2) == 0 ? message->CmdChoiceColour(*this, rec) : message->CmdChoiceFont(*this, rec);
    case 96: return message->CmdLayoutBackground(*this, rec);
    case 97: return message->CmdLayoutPart(*this, rec);
    case 98: return message->CmdLayoutButton(*this, rec);
    case 99: return message->CmdLayoutCaption(*this, rec);
    case 100: return message->CmdLayoutFillArea(*this, rec);
    case 103: return message->CmdCaptionFont(*this, rec);
    case 110: return message->CmdMouse(*this, rec);
    case 39: case 40: case 42: return RunChoiceCommand(rec);
    case 75: case 94: case 95: case 102: case 105: case 106: case 107: case 108: case 109:
    case 112: case 113: case 114: case 117: case 123: case 125: case 126:
        return RunWindowCommand(rec);
    case 79: case 80: case 81: case 82: case 83: case 85: case 86: return RunTypingCommand(rec);
    case 77: case 111: return RunInputCommand(rec);

    // Pictures, layers and screen updates; effects.
    case 45: case 48: case 49: case 63: case 116: case 120: case 121: case 129:
        return RunPictureCommand(rec);
    case 50: case 52: case 61: case 62: case 64: case 65: case 66: case 67: case 68: case 69:
    case 70: case 71:
        return RunStageEffectCommand(rec);

    // Sound, CD audio, movies, part animation.
    case 59: return media->CmdLoadSystemSound(*this, rec);
    case 46: case 47: case 51: case 53: case 54: case 55: case 56: case 57: case 58: case 60:
    case 72: case 176:
        return RunSoundCommand(rec);

    // Strings, records, boxes, waits, saved state.
    case 88: case 89: case 90: case 91: case 92: case 93: return RunStringBufferCommand(rec);
    case 76: return RunRecordCommand(rec);
    case 74: return CmdResetPlayClock(rec);
    case 128: return RunMessageBoxCommand(rec);
    case 130: return RunWaitCommand(rec);
    case 73: case 104: case 132: case 133: case 168: return RunSaveCommand(rec);

    default: return 0;  // a code without an operation
    }
}

}  // namespace qen
