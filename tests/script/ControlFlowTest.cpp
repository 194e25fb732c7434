/*
 * Runs small assembled scripts through the engine to check jumps, calls, returns, skips and the
 * commands that end a script. Tests either run a script to its end and read the global variables
 * it set, or execute single commands and look at the cursor, the call stack and the message shown.
 * In the results checked here, 0 means carry on, 2 means the script ended itself and 3 means the
 * command failed.
 */
#include <gtest/gtest.h>

#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

void Load(ScriptRig& rig, const std::string& text) { rig.LoadMain(AssembleScript(text)); }

// A compare or evaluate command that jumps to "yes"; global 0 ends as 1 when
// the jump was taken and 2 when it was not.
int32_t Branch(uint8_t code, uint8_t op, int32_t a, int32_t b) {
    ScriptRig rig;
    // The byte 3 marks both operands as plain numbers; OperandsFromVariables passes 0 there
    // instead. When the jump is not taken, global 0 gets 2 and the second jump hops over the yes
    // line, which would otherwise overwrite it with 1.
    Load(rig, std::to_string(code) + " b:3 b:" + std::to_string(op) + " l:" + std::to_string(a) + " l:" +
                  std::to_string(b) + R"( @yes
        let v:g0 l:2
        jump w:0 @end
yes:    let v:g0 l:1
end:    quit
)");
    // The result 2 proves that the script reached quit, so the global was set by one of the two
    // paths.
    EXPECT_EQ(rig.Run(), 2);
    return rig.Global(0);
}

TEST(ControlFlow, CompareAndEvaluate) {
    struct Case {
        uint8_t code, op;
        int32_t a, b;
        bool jumps;
    };
    // Codes 28 to 33 test equal, unequal, greater, less, at least and at most. The comparison is
    // signed: -1 is not greater than 1. Codes 34 and 35 work out an expression and jump on a
    // nonzero or a zero result, so 6 and 3 gives 2 and code 34 jumps, while 4 and 3 gives 0 and
    // code 35 jumps.
    const Case cases[] = {
        {28, 0, 5, 5, true},   {28, 0, 5, 6, false}, {29, 0, 5, 6, true},  {29, 0, 5, 5, false},
        {30, 0, -1, 1, false}, {31, 0, -1, 1, true}, {30, 0, 2, 1, true},  {32, 0, 1, 1, true},
        {32, 0, 0, 1, false},  {33, 0, 1, 1, true},  {33, 0, 2, 1, false},
        {34, kOpEq, 5, 5, true}, {34, kOpEq, 5, 6, false}, {35, kOpEq, 5, 6, true}, {35, kOpEq, 5, 5, false},
        {34, kOpSub, 5, 5, false}, {34, kOpAnd, 6, 3, true}, {35, kOpAnd, 4, 3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Branch(c.code, c.op, c.a, c.b), c.jumps ? 1 : 2)
            << "code " << int(c.code) << " op " << int(c.op) << " a " << c.a << " b " << c.b;
}

TEST(ControlFlow, OperandsFromVariables) {
    ScriptRig rig;
    Load(rig, "top: jlt b:0 b:0 lv:g1 lv:l2 @top");  // global 1 < local 2
    rig.Global(1) = -3;
    rig.script->mainCursor.locals[2] = 4;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    // The command jumps to itself, so offset 0 means the jump was taken; otherwise the cursor
    // would stand behind the command.
    EXPECT_EQ(rig.script->mainCursor.currentOffset, 0u);
}

TEST(ControlFlow, CallsNestTo63) {
    ScriptRig rig;
    // The call never returns, so each execution adds one level. The 64th must fail with a message,
    // leave the depth at 63 and not jump.
    Load(rig, "top: call w:0 @top");  // calls itself for ever
    for (int i = 0; i < 63; ++i) ASSERT_EQ(rig.script->ExecuteCommand(), 0) << i;
    EXPECT_EQ(rig.script->params.current.callStack.depth, 63);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    EXPECT_EQ(rig.LastBox(), kCallTooDeepText);
    EXPECT_EQ(rig.script->params.current.callStack.depth, 63);
    EXPECT_EQ(rig.script->mainCursor.currentOffset, 8u) << "behind the call";
}

TEST(ControlFlow, ReturnResumesBehindTheCall) {
    ScriptRig rig;
    // The subroutine jumps on before it returns. The return must still go to the line behind the
    // call, since a plain jump does not touch the call stack.
    Load(rig, R"(
        call w:0 @sub
        let v:g1 l:11
        quit
sub:    jump w:0 @far
far:    let v:g0 l:10
last:   return
)");
    EXPECT_EQ(rig.Run(), 2);
    EXPECT_EQ(rig.Global(0), 10);
    EXPECT_EQ(rig.Global(1), 11);
    EXPECT_EQ(rig.script->params.current.callStack.depth, 0);
    // A return with nothing to return to.
    EXPECT_EQ(rig.script->JumpTo(36), 0);
    // Offset 36 is the return at the label last: 8 for the call, 8 for let, 4 for quit, 8 for the
    // jump and 8 for the second let.
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    EXPECT_EQ(rig.LastBox(), kBadReturnText);
}

TEST(ControlFlow, CallStackFromASaveIsChecked) {
    struct Case {
        int32_t depth;
        int32_t storedOffset;
        const char* command;
        CommandResult want;
    };
    // The depth and offsets can come from stored data, so both have to be checked before they are
    // used as an index or a target. The last row is a valid entry, which shows that the check does
    // not refuse everything.
    const Case cases[] = {
        {-1, 0, "call w:0 l:0", 3},  // a negative depth cannot take a call
        {100, 0, "call w:0 l:0", 3},
        {100, 0, "return", 3},       // nor give a return
        {-5, 0, "return", 3},
        {1, 1 << 30, "return", 3},   // a return offset outside the code
        {1, -8, "return", 3},
        {1, 0, "return", 0},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        Load(rig, c.command);
        auto& stack = rig.script->params.current.callStack;
        stack.depth = c.depth;
        // With a depth of 1, entry 0 is the one a return takes.
        stack.offsets[0] = c.storedOffset;
        EXPECT_EQ(rig.script->ExecuteCommand(), c.want) << c.depth << " " << c.storedOffset << " " << c.command;
    }
}

TEST(ControlFlow, TargetsOutsideTheCode) {
    // The code of each is 8 or 16 bytes long.
    for (const char* command : {"jump w:0 l:9", "call w:0 l:9", "jeq b:3 b:0 l:1 l:1 l:255"}) {
        ScriptRig rig;
        Load(rig, command);
        EXPECT_EQ(rig.script->ExecuteCommand(), 3) << command;
        // A call with a bad target must not leave a return entry behind.
        EXPECT_EQ(rig.script->params.current.callStack.depth, 0) << command;
    }
}

TEST(ControlFlow, SkipRunThroughAndEnds) {
    {
        ScriptRig rig;
        // The three bytes 09 are data that must not run as commands. The first skip has a distance
        // of 0 and simply goes on to the next command.
        Load(rig, R"(
        skip w:0 l:0
        let v:g0 l:1
        skip w:0 l:3 | hex:090909
        let v:g1 l:2
)");
        // Running off the end of the code gives 0, unlike end and quit, which give 2.
        EXPECT_EQ(rig.Run(), 0);
        EXPECT_EQ(rig.Global(0), 1);
        EXPECT_EQ(rig.Global(1), 2);
    }
    {
        ScriptRig rig;
        // The operand works in reverse: 0 turns the flag on and 1 turns it off.
        Load(rig, "runthrough b:0\nrunthrough b:1");
        rig.script->ExecuteCommand();
        EXPECT_EQ(rig.script->runThroughFlag, 1);
        rig.script->ExecuteCommand();
        EXPECT_EQ(rig.script->runThroughFlag, 0);
    }
    struct End {
        const char* command;
        CommandResult want;
        std::string box;
    };
    for (const End& e : {End{"end", 2, ""}, End{"quit", 2, ""}, End{"forbidden", 3, kNotAllowedText}}) {
        ScriptRig rig;
        Load(rig, e.command);
        EXPECT_EQ(rig.script->ExecuteCommand(), e.want) << e.command;
        EXPECT_EQ(rig.LastBox(), e.box) << e.command;
    }
}

TEST(ControlFlow, ItemEndsOutsideNestedScripts) {
    ScriptRig rig;
    // Definition commands met in the main script have no effect on the flow. The caption is
    // stepped over as data, and the let behind them still runs.
    Load(rig, "menuitem b:len | \"Menu\"\nmsgdef b:6 b:3\nlet v:g0 l:7");
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(0), 7);
}

TEST(ControlFlow, ScriptFileCommandsPrepareTheGameOnce) {
    const std::string text = "gotofile b:0 b:len b:0 b:0 b:0 b:1 | \"A\"\ncallfile b:0 b:len b:0 b:0 b:0 b:1 | \"B\"";
    ScriptRig rig;
    Load(rig, text);
    // With the flag set, the first file command prepares the game and clears it, so the second
    // finds nothing to do and the count stays at 1.
    rig.script->resetPendingFlag = 1;
    rig.script->ExecuteCommand();
    rig.script->ExecuteCommand();
    EXPECT_EQ(rig.shell.prepareCalls, 1);
    EXPECT_EQ(rig.script->resetPendingFlag, 0);

    ScriptRig failing;
    Load(failing, text);
    failing.script->resetPendingFlag = 1;
    // When preparation fails, the file command fails too instead of going on to the file.
    failing.shell.prepareResult = false;
    EXPECT_EQ(failing.script->ExecuteCommand(), 3);
}

}  // namespace
}  // namespace qen
