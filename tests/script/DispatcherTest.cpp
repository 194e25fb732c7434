/*
 * Feeds hand-built byte records to ExecuteCommand and checks its result, the message boxes and the
 * cursor. A ScriptBytes chain lays out the code, ScriptRig loads it as the main script, and each
 * ExecuteCommand call runs the record at the cursor, so calls in a row walk through the code. A
 * broken record is answered with result 3 and the structure error box. The last test reads the
 * journal file back to see the trace of two commands.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/Journal.h"
#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::ScriptRig;

TEST(ExecuteCommand, RecordsShorterThanFourBytes) {
    for (uint8_t length : {0, 1, 2, 3}) {
        ScriptRig rig;
        ScriptBytes b;
        b.Raw(length, 0, {0, 0, 0, 0, 0, 0});
        rig.LoadMain(b);
        EXPECT_EQ(rig.script->ExecuteCommand(), 3) << int(length);
        EXPECT_EQ(rig.Boxes(), std::vector<std::string>{kStructureErrorText}) << int(length);
        // The cursor moves even for a refused record: length 3 leaves it at 3, length 0 leaves it
        // at 0.
        EXPECT_EQ(rig.script->mainCursor.currentOffset, length) << "advanced by the length byte";
    }
}

TEST(ExecuteCommand, RecordsThatLeaveTheCode) {
    struct Case {
        const char* what;
        ScriptBytes bytes;
    };
    // Each record claims more than the code holds: the first states 40 bytes with 8 present, the
    // skip asks for 1000 behind an 8-byte record.
    std::vector<Case> cases;
    // The fixed part runs past the end of the code.
    cases.push_back({"fixed part", ScriptBytes().Raw(40, 0, {0, 1, 0, 0, 0, 5})});
    // Inline data whose stated length runs past the end (code 39: byte 3).
    cases.push_back({"inline text", ScriptBytes().Cmd(39, {0, 200, 0, 0})});
    // A skip past the end (code 84).
    cases.push_back({"skip", ScriptBytes().Rec(84, {{0, 0}, ScriptBytes::Imm(1000)})});
    // A script-file command's inline name (byte 3).
    cases.push_back({"script-file name", ScriptBytes().Cmd(21, {0, 50, 0, 0, 0, 1})});
    for (auto& c : cases) {
        ScriptRig rig;
        rig.LoadMain(c.bytes);
        EXPECT_EQ(rig.script->ExecuteCommand(), 3) << c.what;
        EXPECT_EQ(rig.Boxes(), std::vector<std::string>{kStructureErrorText}) << c.what;
    }
    // Running off the end of the code is a structure error too.
    ScriptRig rig;
    // The assignment takes 8 bytes, so after the first call the cursor stands at the end, where
    // there is no length byte left to read.
    rig.LoadMain(ScriptBytes().Assign(0, 1));
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
}

TEST(ExecuteCommand, CodesWithoutOperation) {
    // 182, 200 and 255 lie above the last code, 181, and must be stepped over like the gaps below
    // it.
    std::vector<int> codes = {7, 8, 9, 14, 15, 16, 17, 24, 25, 26, 27, 36, 37, 43, 44, 78, 87, 101, 115, 118,
                              119, 124, 131, 182, 200, 255};
    for (int c = 135; c <= 139; ++c) codes.push_back(c);
    for (int c = 141; c <= 154; ++c) codes.push_back(c);
    for (int c = 157; c <= 167; ++c) codes.push_back(c);
    for (int c = 169; c <= 175; ++c) codes.push_back(c);
    for (int c = 177; c <= 180; ++c) codes.push_back(c);
    for (int code : codes) {
        ScriptRig rig;
        ScriptBytes b;
        // The assignment behind the tested record shows that the step was right: global 0 becomes
        // 5 only if the next command starts at offset 8.
        b.Cmd(uint8_t(code), {1, 2, 3, 4, 5, 6}).Assign(0, 5);
        rig.LoadMain(b);
        EXPECT_EQ(rig.script->ExecuteCommand(), 0) << code;
        EXPECT_EQ(rig.script->mainCursor.currentOffset, 8u) << code;
        EXPECT_EQ(rig.Run(), 0) << code;
        EXPECT_EQ(rig.Global(0), 5) << code;
    }
}

TEST(ExecuteCommand, ResumeOffsetOnlyOutsideNestedScripts) {
    ScriptRig rig;
    rig.LoadMain(ScriptBytes().Assign(0, 1).Assign(0, 2).Assign(0, 3));
    rig.script->ExecuteCommand();
    rig.script->ExecuteCommand();
    EXPECT_EQ(rig.script->params.current.resumeOffset, 8);
    // The third command starts at 16, and commandOffset follows it. The resume offset stays at 8,
    // the start of the second command, because the nesting count is no longer 0.
    rig.script->params.nestingCount = 1;
    rig.script->ExecuteCommand();
    EXPECT_EQ(rig.script->params.current.resumeOffset, 8);
    EXPECT_EQ(rig.script->mainCursor.commandOffset, 16u);
}

TEST(ExecuteCommand, OperandForms) {
    ScriptRig rig;
    // A long operand naming a variable reads only its last two bytes; a
    // short immediate 0xFFFF is 65535.
    ScriptBytes b;
    // The upper half 0xABCD is ignored and the lower half 0x0007 selects global 7, whose 42 lands
    // in global 2.
    b.Rec(1, {ScriptBytes::Ref(2), {0xAB, 0xCD, 0x00, 0x07}});
    rig.LoadMain(b);
    rig.Global(7) = 42;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.Global(2), 42);
    const uint8_t bytes[] = {4, 0, 0xFF, 0xFF};
    EXPECT_EQ(rig.script->ShortOperand(CommandRecord{bytes, 4}, 2, true), 65535);
    // Operands past the loaded code read as 0 and never leave it.
    EXPECT_EQ((CommandRecord{bytes, 3}).U16(2), 0xFF00);
    // Bytes 4 and 5 are missing and count as 0, which gives FF FF 00 00.
    EXPECT_EQ((CommandRecord{bytes, 4}).U32(2), 0xFFFF0000u);
}

TEST(ExecuteCommand, JournalTrace) {
    test::TempFolder tmp;
    JournalOpen(tmp.path(), false);
    ASSERT_TRUE(JournalIsOn());
    ScriptRig rig;
    ScriptBytes b;
    for (int i = 0; i < 0x1A2; ++i) b.Bytes({0});
    b.JumpTo(18, "next").Label("next");  // 0x1A2: jump, length 8
    b.Raw(3, 0, {0});                     // 0x1AA: a broken record
    rig.LoadMain(b);
    rig.script->mainCursor.currentOffset = 0x1A2;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    const std::string path = JournalCurrentPath();
    JournalClose();
    // The path is asked for while the journal is open, and the file is read after it is closed.
    // Binary mode keeps the CR LF pairs that the expected text contains.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("01A2 {$12:  8}\r\n01AA {$00:  3}\r\nScript Command Structure Failed!!\r\n"),
              std::string::npos)
        << all.str();
}

}  // namespace
}  // namespace qen
