// Jumps, subroutine calls and returns, conditional jumps and item ends.
#include "script/QenScriptUnit.h"

#include "script/ScriptMessages.h"

namespace qen {

CommandResult QENScript::JumpTo(uint32_t target) {
    ScriptCursor& c = *currentCursor;
    // A target past the end of the code cannot be reached; one at the very end
    // is the script's end, which the next fetch reports.
    if (target > c.codeSize) return StructureError();
    c.currentOffset = target;
    c.commandOffset = target;
    return 0;
}

CommandResult QENScript::CmdCall(const CommandRecord& rec) {
    CallStack& stack = *currentCallStack;
    // The depth of the main stack comes from the save file: anything outside
    // 0..62 cannot take another call.
    if (stack.depth < 0 || stack.depth >= CallStack::kCapacity) {
        ShowScriptError(*this, kCallTooDeepText);
        return 3;
    }
    const uint32_t returnOffset = currentCursor->currentOffset;
    const CommandResult r = JumpTo(rec.U32(4));
    if (r != 0) return r;
    stack.offsets[size_t(stack.depth)] = int32_t(returnOffset);
    ++stack.depth;
    return 0;
}

CommandResult QENScript::CmdReturn() {
    CallStack& stack = *currentCallStack;
    if (stack.depth <= 0 || stack.depth > CallStack::kCapacity) {
        ShowScriptError(*this, kBadReturnText);
        return 3;
    }
    --stack.depth;
    return JumpTo(uint32_t(stack.offsets[size_t(stack.depth)]));
}

CommandResult QENScript::CmdScriptFileCommand(const CommandRecord& rec) {
    if (resetPendingFlag) {
        resetPendingFlag = 0;
        if (!shell->PrepareGame(*this)) return 3;
    }
    return CmdScriptFile(rec, rec.Code() == 22);
}

CommandResult QENScript::CmdCompareJump(const CommandRecord& rec) {
    const int32_t a = LongOperand(rec, 4, rec.Bit(2, 0));
    const int32_t b = LongOperand(rec, 8, rec.Bit(2, 1));
    bool taken = false;
    switch (rec.Code()) {
    case 28: taken = a == b; break;
    case 29: taken = a != b; break;
    case 30: taken = a > b; break;
    case 31: taken = a < b; break;
    case 32: taken = a >= b; break;
    case 33: taken = a <= b; break;
    }
    return taken ? JumpTo(rec.U32(12)) : 0;
}

CommandResult QENScript::CmdEvaluateJump(const CommandRecord& rec) {
    // B is read before A.
    const int32_t b = LongOperand(rec, 8, rec.Bit(2, 1));
    const int32_t a = LongOperand(rec, 4, rec.Bit(2, 0));
    const bool value = ApplyOperator(a, rec.U8(3), b) != 0;
    const bool taken = rec.Code() == 34 ? value : !value;
    return taken ? JumpTo(rec.U32(12)) : 0;
}

CommandResult QENScript::CmdItemEnd(uint32_t captionLength) {
    const CommandResult r = SkipInline(captionLength);
    if (r != 0) return r;
    return params.nestingCount != 0 ? ReturnFromNested() : 0;
}

}  // namespace qen
