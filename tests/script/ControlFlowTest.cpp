#include <gtest/gtest.h>

#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::ScriptRig;

// A compare or evaluate command that jumps to "yes"; global 0 ends as 1 when
// the jump was taken and 2 when it was not.
int32_t Branch(uint8_t code, uint8_t op, int32_t a, int32_t b) {
    ScriptRig rig;
    ScriptBytes s;
    s.CompareTo(code, 3, op, a, b, "yes").Assign(0, 2).JumpTo(18, "end");
    s.Label("yes").Assign(0, 1).Label("end");
    rig.LoadMain(s);
    EXPECT_EQ(rig.Run(), 0);
    return rig.Global(0);
}

TEST(ControlFlow, CompareAndEvaluate) {
    struct Case {
        uint8_t code, op;
        int32_t a, b;
        bool jumps;
    };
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
    ScriptBytes s;
    // 31 with both operands as variables: global 1 < local 2.
    s.Rec(31, {{0, 0}, ScriptBytes::Var(1), ScriptBytes::Var(0x6002), ScriptBytes::Imm(0)});
    rig.LoadMain(s);
    rig.Global(1) = -3;
    rig.script->mainCursor.locals[2] = 4;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->mainCursor.currentOffset, 0u);
}

TEST(ControlFlow, CallsNestTo63) {
    ScriptRig rig;
    ScriptBytes s;
    s.Label("top").JumpTo(19, "top");  // calls itself for ever
    rig.LoadMain(s);
    for (int i = 0; i < 63; ++i) ASSERT_EQ(rig.script->ExecuteCommand(), 0) << i;
    EXPECT_EQ(rig.script->params.current.callStack.depth, 63);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    EXPECT_EQ(rig.LastBox(), kCallTooDeepText);
    EXPECT_EQ(rig.script->params.current.callStack.depth, 63);
    EXPECT_EQ(rig.script->mainCursor.currentOffset, 8u) << "behind the call";
}

TEST(ControlFlow, ReturnResumesBehindTheCall) {
    ScriptRig rig;
    ScriptBytes s;
    s.JumpTo(19, "sub").Assign(1, 11).Cmd(156, {0, 0});
    s.Label("sub").JumpTo(18, "far").Label("far").Assign(0, 10).Cmd(20, {0, 0});
    rig.LoadMain(s);
    EXPECT_EQ(rig.Run(), 2);
    EXPECT_EQ(rig.Global(0), 10);
    EXPECT_EQ(rig.Global(1), 11);
    EXPECT_EQ(rig.script->params.current.callStack.depth, 0);
    // A return with nothing to return to.
    EXPECT_EQ(rig.script->JumpTo(uint32_t(s.Code().size() - 4)), 0);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    EXPECT_EQ(rig.LastBox(), kBadReturnText);
}

TEST(ControlFlow, CallStackFromASaveIsChecked) {
    struct Case {
        int32_t depth;
        int32_t storedOffset;
        uint8_t code;
        CommandResult want;
    };
    const Case cases[] = {
        {-1, 0, 19, 3},       // a negative depth cannot take a call
        {100, 0, 19, 3},
        {100, 0, 20, 3},      // nor give a return
        {-5, 0, 20, 3},
        {1, 1 << 30, 20, 3},  // a return offset outside the code
        {1, -8, 20, 3},
        {1, 0, 20, 0},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        ScriptBytes s;
        s.Rec(c.code, {{0, 0}, ScriptBytes::Imm(0)});
        rig.LoadMain(s);
        auto& stack = rig.script->params.current.callStack;
        stack.depth = c.depth;
        stack.offsets[0] = c.storedOffset;
        EXPECT_EQ(rig.script->ExecuteCommand(), c.want) << c.depth << " " << c.storedOffset << " " << int(c.code);
    }
}

TEST(ControlFlow, TargetsOutsideTheCode) {
    for (uint8_t code : {18, 19}) {
        ScriptRig rig;
        ScriptBytes s;
        s.Rec(code, {{0, 0}, ScriptBytes::Imm(9)});  // the code is 8 bytes long
        rig.LoadMain(s);
        EXPECT_EQ(rig.script->ExecuteCommand(), 3) << int(code);
        EXPECT_EQ(rig.script->params.current.callStack.depth, 0) << int(code);
    }
    ScriptRig rig;
    ScriptBytes s;
    s.CompareTo(28, 3, 0, 1, 1, "x").Label("x");
    auto code = s.Code();
    code[15] = 0xFF;  // target 0x000000FF
    ScriptBytes raw;
    for (uint8_t v : code) raw.Bytes({v});
    rig.LoadMain(raw);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
}

TEST(ControlFlow, SkipRunThroughAndEnds) {
    {
        ScriptRig rig;
        ScriptBytes s;
        s.Rec(84, {{0, 0}, ScriptBytes::Imm(0)}).Assign(0, 1);
        s.Rec(84, {{0, 0}, ScriptBytes::Imm(3)}).Bytes({9, 9, 9}).Assign(1, 2);
        rig.LoadMain(s);
        EXPECT_EQ(rig.Run(), 0);
        EXPECT_EQ(rig.Global(0), 1);
        EXPECT_EQ(rig.Global(1), 2);
    }
    {
        ScriptRig rig;
        rig.LoadMain(ScriptBytes().Cmd(23, {0, 0}).Cmd(23, {1, 0}));
        rig.script->ExecuteCommand();
        EXPECT_EQ(rig.script->runThroughFlag, 1);
        rig.script->ExecuteCommand();
        EXPECT_EQ(rig.script->runThroughFlag, 0);
    }
    struct End {
        uint8_t code;
        CommandResult want;
    };
    for (const End e : {End{155, 2}, End{156, 2}, End{181, 3}}) {
        ScriptRig rig;
        rig.LoadMain(ScriptBytes().Cmd(e.code, {0, 0}));
        EXPECT_EQ(rig.script->ExecuteCommand(), e.want) << int(e.code);
        EXPECT_EQ(rig.LastBox(), e.code == 181 ? kNotAllowedText : "") << int(e.code);
    }
}

TEST(ControlFlow, ItemEndsOutsideNestedScripts) {
    ScriptRig rig;
    ScriptBytes s;
    s.Cmd(122, {5, 0}).Text("Menu").Cmd(127, {6, 3}).Assign(0, 7);
    rig.LoadMain(s);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.Global(0), 7);
}

TEST(ControlFlow, ScriptFileCommandsPrepareTheGameOnce) {
    ScriptRig rig;
    ScriptBytes s;
    s.Cmd(21, {0, 2, 0, 0, 0, 1}).Text("A");
    ScriptBytes a, b;
    a.Cmd(22, {0, 2, 0, 0, 0, 1}).Text("B");
    b.Assign(0, 1);
    rig.files.Add("A", a.File());
    rig.files.Add("B", b.File());
    rig.LoadMain(s);
    rig.script->resetPendingFlag = 1;
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.shell.prepareCalls, 1);
    EXPECT_EQ(rig.script->resetPendingFlag, 0);
    EXPECT_EQ(rig.Global(0), 1) << "both scripts ran";

    ScriptRig failing;
    failing.LoadMain(s);
    failing.script->resetPendingFlag = 1;
    failing.shell.prepareResult = false;
    EXPECT_EQ(failing.script->ExecuteCommand(), 3);
}

}  // namespace
}  // namespace qen
