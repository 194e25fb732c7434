/*
 * Runs assembled script commands for saving, loading, access counts, thumbnails and user data
 * files, and checks how their operands are decoded. A recording service stands in for the save
 * system: it turns each call into a line of text and answers with preset values, so a test can
 * compare both what the engine asked for and what it stored afterwards. One test takes a fresh
 * script per command, one steps through a single script whose commands build on each other, and
 * the last uses the script object's default service.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// Prints the four bytes in stored order as eight hex digits, so the operand ref:3/2 appears as
// 00000302. The buffer needs nine characters with the terminator.
std::string Ref(const FileRefBytes& r) {
    char s[12];
    std::snprintf(s, sizeof s, "%02X%02X%02X%02X", r[0], r[1], r[2], r[3]);
    return s;
}
// Keeps the low 13 bits of each variable reference, which is the number the expected texts show:
// g1 prints as 1. Each number has a leading space, so the result can be appended directly to a
// call's text.
std::string Refs(const uint16_t* refs, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += " " + std::to_string(refs[i] & 0x1FFF);
    return s;
}

// Logs every call as "name operands"; queries answer from its fields.
class RecordingSavedState : public SavedStateServices {
public:
    std::vector<std::string> calls;
    // The three query answers 7, 5 and 30 differ from each other and from the -5 that the table
    // puts in g1, so the value found there tells which answer was stored, or that none was.
    int32_t accessCount = 7;
    int32_t saveMask = 5;
    CommandResult result = 0;  // what the command handlers give
    uint32_t status = 30;

    int32_t GetAccessCount(QENScript&, const AccessCountOperands& op) override {
        Log("get " + Ref(op.fileRef) + " " + std::string(op.name));
        return accessCount;
    }
    void IncrementAccessCount(QENScript&, const AccessCountOperands& op) override {
        Log("inc " + Ref(op.fileRef) + " " + std::string(op.name));
    }
    void ClearAccessCount(QENScript&, const AccessCountOperands& op) override {
        Log("clear " + Ref(op.fileRef) + " " + std::string(op.name));
    }
    void TouchAccessCount(QENScript&, const AccessCountOperands& op) override {
        Log("touch " + Ref(op.fileRef) + " " + std::string(op.name));
    }
    void SetNoNewAccessRows(QENScript&, bool on) override { Log("norows " + std::to_string(on)); }
    bool AccessCountTableHasRows(QENScript&) override { Log("rows?"); return true; }

    bool SetSnapshotBitmap(QENScript&, bool create) override { Log("bitmap " + std::to_string(create)); return true; }
    bool CaptureSnapshot(QENScript&, bool capture) override { Log("capture " + std::to_string(capture)); return true; }
    CommandResult WriteSnapshot(QENScript&, int32_t slot, bool quiet) override {
        return Log("snap " + std::to_string(slot) + " " + std::to_string(quiet));
    }
    CommandResult CmdSnapshotFolio(QENScript&, const SnapshotFolioOperands& op) override {
        return Log(std::string("folio ") + (op.isButton ? "button " : "part ") + std::to_string(op.id) + " " +
                   std::to_string(op.slot));
    }
    CommandResult CmdSnapshotTint(QENScript&, int mode) override { return Log("tint " + std::to_string(mode)); }

    CommandResult LoadSlot(QENScript&, const LoadSlotOperands& op) override {
        return Log("load " + std::to_string(op.slot) + " " + Ref(op.followUpRef) + " '" +
                   std::string(op.followUpName) + "'");
    }
    CommandResult CmdSaveSlot(QENScript&, int32_t slot) override { return Log("save " + std::to_string(slot)); }
    CommandResult CmdCommonData(QENScript&, const CommonDataOperands& op) override {
        // The read form logs the destination but stores nothing in it. That is why the table's
        // read row expects g1 to stay at -5: storing the value is the handler's part, not the
        // decoder's.
        return Log(op.write ? "common w " + std::to_string(op.index) + " " + std::to_string(op.value)
                            : "common r " + std::to_string(op.index) + " ->" + Refs(&op.dest, 1));
    }
    CommandResult CmdSlotDate(QENScript&, const SlotDateOperands& op) override {
        return Log("date " + std::to_string(op.slot) + Refs(op.dests.data(), op.dests.size()));
    }
    CommandResult CmdPlayTime(QENScript&, const PlayTimeOperands& op) override {
        return Log("playtime " + std::to_string(op.slot) + " ->" + Refs(&op.dest, 1));
    }
    CommandResult CmdPlayTimeCounter(QENScript&, int kind) override { return Log("counter " + std::to_string(kind)); }
    CommandResult CmdReadSlotInfo(QENScript&, const SlotInfoOperands& op) override {
        // Takes the decoded count rather than the size of the destination array, so the log shows
        // where the engine limits it: a first byte of 0xFF must arrive here as 8.
        return Log("slotinfo " + std::to_string(op.slot) + " " + std::to_string(op.count) +
                   Refs(op.dests.data(), size_t(op.count)));
    }
    int32_t OpenSaveData(QENScript&) override { Log("opensave"); return saveMask; }

    uint32_t CreateUserDataFile(QENScript&, std::string_view name) override {
        return Status("ucreate '" + std::string(name) + "'");
    }
    uint32_t OpenUserDataFile(QENScript&, std::string_view name) override {
        return Status("uopen '" + std::string(name) + "'");
    }
    uint32_t WriteUserDataInts(QENScript&, const UserDataIntsOperands& op) override {
        return Status("uints w" + Refs(op.refs.data(), size_t(op.count)));
    }
    uint32_t ReadUserDataInts(QENScript&, const UserDataIntsOperands& op) override {
        return Status("uints r" + Refs(op.refs.data(), size_t(op.count)));
    }
    uint32_t WriteUserDataText(QENScript&, std::string_view text) override {
        return Status("utext w '" + std::string(text) + "'");
    }
    uint32_t ReadUserDataText(QENScript&, int buffer) override { return Status("utext r " + std::to_string(buffer)); }

private:
    // Returns the preset result so that a command handler can log and answer in one expression.
    // Methods with another return type ignore it and answer by themselves.
    CommandResult Log(std::string call) {
        calls.push_back(std::move(call));
        return result;
    }
    // The counterpart of Log for user data operations, whose answer is a status number that the
    // engine keeps and a later command can read back.
    uint32_t Status(std::string call) {
        calls.push_back(std::move(call));
        return status;
    }
};

// One command (with its inline data) per row: the service call it makes, its
// result, the variables it stored, and the cursor behind its inline data.
TEST(SavedStateOperands, DecodeTable) {
    // One row of the table. An empty call list means that the service must not be reached at all,
    // and a g1 of -5 means that the command left the variable alone.
    struct Case {
        const char* text;
        std::vector<std::string> calls;
        CommandResult want;
        int32_t g1 = 0;  // afterwards (-5 before)
    };
    // Many commands appear both with a literal operand (w: or l:) and with a variable (v: or lv:),
    // chosen by a flag byte before it. In "snapshot b:4 b:1 w:0 w:3" bit 0 is set and the slot is
    // the literal 3; with b:0 and v:g2 the slot is the content of g2, 11. Where there are two such
    // operands, bit 1 belongs to the second: "save b:139 b:0 b:1 b:3 w:5 l:123" takes both as
    // literals, while b:1 with lv:g2 takes the value from the variable.
    const Case cases[] = {
        // Access counts: the name follows the record (length byte 3).
        {"accesscount b:0 b:len v:g1 w:0 ref:3/2 | \"bg01\"", {"get 00000302 bg01"}, 0, 7},
        {"accesscount b:2 b:len ref:9/3 | u:\"se\"", {"inc 00000903 se"}, 0, -5},
        {"accesscount b:3 b:0 ref:1/2", {"clear 00000102 "}, 0, -5},
        {"accesscount b:4 b:len ref:0/5 | \"anim\"", {"touch 00000005 anim"}, 0, -5},
        {"accesscount b:5", {"norows 1"}, 0, -5},
        {"accesscount b:6", {"norows 0"}, 0, -5},
        {"accesscount b:9 b:0 w:0 v:g1", {"rows?"}, 0, 1},
        {"accesscount b:1 b:3 w:0 b:0 b:len | \"skip\"", {}, 0, -5},  // nothing, steps over its text
        {"accesscount b:10 b:3", {}, 0, -5},
        // Save thumbnails.
        {"snapshot b:0", {"bitmap 1"}, 0, -5},
        {"snapshot b:1", {"bitmap 0"}, 0, -5},
        {"snapshot b:2", {"capture 1"}, 0, -5},
        {"snapshot b:3", {"capture 0"}, 0, -5},
        {"snapshot b:4 b:1 w:0 w:3", {"snap 3 0"}, 0, -5},
        {"snapshot b:4 b:0 w:0 v:g2", {"snap 11 0"}, 0, -5},
        {"snapshot b:5 b:0x83 w:7 w:0xFFFE", {"folio part 7 -2"}, 0, -5},
        {"snapshot b:5 b:0x02 v:g2 w:0xFFFF", {"folio button 11 -1"}, 0, -5},
        {"snapshot b:6 b:2", {"tint 2"}, 0, -5},
        {"snapshot b:7", {}, 0, -5},
        // Saving and loading.
        {"save b:135 b:1 b:0 b:len w:4 ref:2/1 | \"after\"", {"load 4 00000201 'after'"}, 0, -5},
        {"save b:135 b:0 b:0 b:0 v:g2 ref:0", {"load 11 00000000 ''"}, 0, -5},
        {"save b:136 b:1 b:0 b:0 w:2", {"save 2"}, 0, -5},
        {"save b:136 b:0 b:0 b:0 v:g3", {"save -3"}, 0, -5},  // the handler decides
        {"save b:144", {"save -1"}, 0, -5},
        {"save b:137", {}, 2, -5},
        {"save b:139 b:0 b:1 b:3 w:5 l:123", {"common w 5 123"}, 0, -5},
        {"save b:139 b:0 b:1 b:1 w:63 lv:g2", {"common w 63 11"}, 0, -5},
        {"save b:139 b:0 b:0 b:1 w:6 lv:g1", {"common r 6 -> 1"}, 0, -5},
        {"save b:140 b:1 w:2 w:0 v:g1 v:g2 v:g3 v:g4 v:g5 v:g6", {"date 2 1 2 3 4 5 6"}, 0, -5},
        {"save b:142 b:len | \"xx\"", {}, 0, -5},  // nothing, steps over its text
        {"save b:143", {}, 0, -5},
        {"save b:146 b:1 w:0xFFFF w:0 lv:g4", {"playtime -1 -> 4"}, 0, -5},
        {"save b:146 b:0 v:g3 w:0 lv:g4", {"playtime -3 -> 4"}, 0, -5},
        {"save b:147 b:2", {"counter 2"}, 0, -5},
        {"save b:200", {}, 0, -5},
        {"opensave v:g1", {"opensave"}, 0, 5},
        {"slotinfo b:0x83 b:1 w:0 w:2 v:g1 v:g2 v:g3", {"slotinfo 2 3 1 2 3"}, 0, -5},
        {"slotinfo b:0xFF b:0 w:0 v:g2", {"slotinfo 11 8 0 0 0 0 0 0 0 0"}, 0, -5},  // eight words at most
        // User data files.
        {"userdata b:0 b:0 v:g1 \"diary.dat\"", {"ucreate 'diary.dat'"}, 0, 30},
        {"userdata b:1 b:0 v:g1 \"diary.dat\"", {"uopen 'diary.dat'"}, 0, 30},
        {"userdata b:2 b:2 v:g1 v:g2", {"uints w 1 2"}, 0, -5},
        {"userdata b:3 b:8 v:g1 v:g2 v:g3 v:g4 v:g5 v:g6 v:g7 v:g8", {"uints r 1 2 3 4 5 6 7 8"}, 0, -5},
        {"userdata b:3 b:9 v:g1", {}, 0, -5},  // more than eight: refused
        {"userdata b:2 b:0 v:g1", {}, 0, -5},
        {"userdata b:2 b:3 v:g1 v:g2", {}, 0, -5},  // the third reference would lie behind the record
        {"userdata b:4 b:1 w:0 w:5", {"utext w 'diary'"}, 0, -5},
        {"userdata b:4 b:0 w:0 v:g2", {"utext w 'eleven'"}, 0, -5},  // the buffer g2 names (11)
        {"userdata b:5 b:0 w:0 w:63", {"utext r 63"}, 0, -5},
        {"userdata b:5 b:0 w:0 w:64", {}, 0, -5},  // no such buffer: refused
        {"userdata b:254 b:0 w:0 v:g1", {}, 0, 0},  // the status word, 0 before any operation
        {"userdata b:6", {}, 0, -5},
    };
    for (const auto& c : cases) {
        // A new script object for each row keeps rows independent. The row that expects status 0
        // before any operation needs this, as earlier rows have already received status 30.
        ScriptRig rig;
        RecordingSavedState saved;
        rig.script->savedState = &saved;
        rig.LoadMain(AssembleScript(c.text));
        // These seeds are what the expected texts rely on: 11 and -3 show that a variable was
        // read, and -5 marks g1 as untouched. String buffer 11 below matches the content of g2, so
        // the same number also selects the text "eleven".
        rig.Global(1) = -5;
        rig.Global(2) = 11;
        rig.Global(3) = -3;
        rig.script->SetStringBuffer(5, "diary");
        rig.script->SetStringBuffer(11, "eleven");
        EXPECT_EQ(rig.script->ExecuteCommand(), c.want) << c.text;
        EXPECT_EQ(saved.calls, c.calls) << c.text;
        EXPECT_EQ(rig.Global(1), c.g1) << c.text;
        // The cursor must end behind the inline text even for commands that do nothing, such as
        // the row with "skip"; otherwise the text bytes would be run as the next command.
        EXPECT_TRUE(rig.script->mainCursor.RunOut()) << c.text << ": stopped at " << rig.script->mainCursor.currentOffset;
        // Refused operands, such as nine integers or string buffer 64, are passed over without a
        // message box.
        EXPECT_TRUE(rig.Boxes().empty()) << c.text;
    }
}

// What the commands do themselves: option bits, clearing variables, the
// title, the memory slot, the save-data mask, the common-data index and the
// user data status word.
TEST(SavedStateOperands, EngineSideEffects) {
    ScriptRig rig;
    RecordingSavedState saved;
    rig.script->savedState = &saved;
    // The checks below execute these commands one at a time in this order. Adding, removing or
    // moving a command shifts all the checks after it.
    rig.LoadMain(AssembleScript(R"(
        accesscount b:7 b:3
        accesscount b:7 b:10
        accesscount b:7 b:11
        accesscount b:8 b:3
        save b:141 b:0 w:0 w:0 u:"Chapter 1"
        userdata b:0 b:0 v:g1 u:"notes"
        save b:145
        opensave v:g2
        opensave v:g3
        save b:139 b:0 b:0 b:0 v:g4 lv:g1
        save b:139 b:0 b:0 b:1 w:64 lv:g1
        userdata b:1 b:0 v:g1 "x"
        userdata b:255 b:0 w:0 v:g5
        save b:138
)"));
    // Points the cursor at the first block of locals before writing to it, so the 9 has storage
    // that the final command can be seen to clear.
    rig.script->mainCursor.locals = rig.script->localBlocks[0].data();
    rig.script->mainCursor.locals[3] = 9;
    rig.script->params.memorySlotFlag = 1;
    // Supplies the negative common-data index for the first of the two range checks.
    rig.Global(4) = -1;

    // The option word goes from 0x008 to 0x408, stays there for bit 11, and ends at 0x400 once bit
    // 3 is cleared.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->optionBits, 1u << 10) << "bit 3 set then cleared, bit 11 ignored";

    // A text to the end of the record, the next command's bytes not taken.
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(GetRecordName(rig.script->params.current.title), "Chapter 1");
    // The service reads its answer when it is called, so this has to be set before the command
    // runs.
    saved.status = 12546;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(saved.calls.back(), "ucreate 'notes'");
    EXPECT_EQ(rig.Global(1), 12546);

    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->params.memorySlotFlag, 0);

    // Only the error -1 reads as no slot; a mask with the extra slot's bit stays.
    saved.saveMask = -1;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.Global(2), 0);
    // As a signed number this mask is negative too, so a test for values below zero would wrongly
    // turn it into 0; the engine has to compare with -1 exactly.
    saved.saveMask = int32_t(0x80000003u);
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.Global(3), int32_t(0x80000003u));

    // Common-data indexes outside 0..63 (a negative one from a variable too)
    // show the range box and give 0 without a call.
    const size_t before = saved.calls.size();
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(saved.calls.size(), before);
    // The count covers the whole script so far, so it also shows that none of the earlier commands
    // opened a box.
    EXPECT_EQ(rig.Boxes().size(), 2u);

    // The status word is that of the last operation.
    saved.status = 12545;
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    // The earlier create operation left 12546, so finding 12545 here shows that the open operation
    // replaced it.
    EXPECT_EQ(rig.Global(5), 12545);

    // The last command clears globals and main script locals. Both places checked held other
    // values before it, 12545 and 9, so a zero can't be left over from the start.
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(rig.Global(5), 0);
    EXPECT_EQ(rig.script->mainCursor.locals[3], 0);
    EXPECT_TRUE(rig.script->mainCursor.RunOut());
}

// Without a save system: nothing is counted or saved, no slot is used, user
// data files cannot be made, and the game goes on.
TEST(SavedStateOperands, NeutralService) {
    // No service is assigned here, so the commands reach whatever the script object starts with.
    ScriptRig rig;
    rig.LoadMain(AssembleScript(R"(
        accesscount b:0 b:len v:g1 w:0 ref:3/2 | "bg01"
        opensave v:g2
        save b:135 b:1 b:0 b:len w:0 ref:0 | "next"
        save b:136 b:1 b:0 b:0 w:0
        userdata b:0 b:0 v:g3 "diary.dat"
        userdata b:2 b:1 v:g4
        userdata b:254 b:0 w:0 v:g5
        snapshot b:4 b:1 w:0 w:0
)"));
    // Starting from -5 shows that the zeros expected below were stored by the commands and were
    // not simply there.
    rig.Global(1) = rig.Global(2) = -5;
    // The load command stands in the middle of the script. Reaching the end, with g3 and g5 filled
    // by commands behind it, shows that a load without a save system neither stops nor replaces
    // the running script.
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_TRUE(rig.script->mainCursor.RunOut());
    EXPECT_EQ(rig.Global(1), 0);
    EXPECT_EQ(rig.Global(2), 0);
    EXPECT_EQ(rig.Global(3), int32_t(kUserDataNotCreated));
    // The status comes from the integer write just before the query. It has replaced the status of
    // the failed create, which g3 still holds.
    EXPECT_EQ(rig.Global(5), int32_t(kUserDataNotOpenInMode));
    EXPECT_TRUE(rig.Boxes().empty());
}

}  // namespace
}  // namespace qen
