// The save and load commands run from a script: a load resumes after the
// save command with the saved values, by name; broken slots are refused.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "script/SavedStateMessages.h"
#include "script/ValueTable.h"
#include "script/services/EffectServices.h"
#include "script/services/LayoutServices.h"
#include "script/services/MessageServices.h"
#include "tests/script/SaveRig.h"

namespace qen::test {
namespace {

// g0 := 5; save into slot 1; g1 := 7; g0 := 9.
std::vector<uint8_t> SavingScript(std::vector<std::string> locals = {}) {
    // The values tell the stages apart. At the save g0 is 5 and g1 is still 0; after a full run g0
    // is 9 and g1 is 7. A test that reads 5 and 0 is therefore looking at the slot's state, not at
    // what the run left behind.
    return ScriptBytes()
        .Assign(0, 5)
        .Cmd(132, {136, 1, 0, 0, 0, 1})
        .Assign(1, 7)
        .Assign(0, 9)
        .File(1, std::move(locals));
}

TEST(SaveLoadCommands, LoadResumesAfterTheSaveCommand) {
    SaveRig r;
    r.StartMain(SavingScript());
    r.Init();
    r.rig.Run();
    ASSERT_TRUE(r.save->SlotTables()[1].used);
    EXPECT_EQ(r.s().globals()[0], 9);

    LoadSlotOperands op;
    op.slot = 1;
    // The tests here meet three results from LoadSlot: 1 when the load went through, 0 when it was
    // refused and the game goes on, and 3 when the game ends.
    const CommandResult result = r.save->LoadSlot(r.s(), op);
    EXPECT_EQ(result, 1);  // the replay's screen update yields
    EXPECT_EQ(r.s().globals()[0], 5);
    EXPECT_EQ(r.s().globals()[1], 0);
    // 16 is the offset just past the first assignment and the save command. Resuming any earlier
    // would run the save again.
    EXPECT_EQ(r.s().mainCursor.currentOffset, 16u);
    // The load restores values and places the cursor but runs none of the commands after the save.
    // This second run does, which takes g1 from 0 to 7 and g0 from 5 back to 9.
    r.rig.Run();
    EXPECT_EQ(r.s().globals()[0], 9);
    EXPECT_EQ(r.s().globals()[1], 7);
    EXPECT_TRUE(r.rig.Boxes().empty());
}

// A layout built since the last stage update does not outlive the load.
TEST(SaveLoadCommands, LoadClearsALayoutStillWaitingForItsUpdate) {
    struct PendingLayout : LayoutServices {
        int cleared = 0;
        void ClearPendingLayout() override { ++cleared; }
    } layout;
    SaveRig r;
    r.StartMain(SavingScript());
    r.Init();
    r.rig.Run();
    LayoutServices* before = r.s().layout;
    // Swapped in after the run that makes the save, so the count covers the load alone.
    r.s().layout = &layout;
    LoadSlotOperands op;
    op.slot = 1;
    EXPECT_EQ(r.save->LoadSlot(r.s(), op), 1);
    r.s().layout = before;
    EXPECT_EQ(layout.cleared, 2);  // before the repaint, and again in the replay
}

// The replayed stage records nothing again: the fill, the stream line and the
// filters run with the effects unit's restoring flag, so a fill does not
// clear the filter the slot recorded. The shown flags go first.
TEST(SaveLoadCommands, TheReplayRecordsNothingAgain) {
    // Logs the calls in order, each marked with the restoring state at that moment. SetRestoring
    // changes the flag before it notes the call, so switching on reads "on (restoring)" and
    // switching off reads plain "off".
    struct Effects : EffectServices {
        bool restoring = false;
        std::vector<std::string> calls;
        void Note(const std::string& what) { calls.push_back(what + (restoring ? " (restoring)" : "")); }
        void SetRestoring(bool on) override {
            restoring = on;
            Note(on ? "on" : "off");
        }
        CommandResult FillBackground(QENScript& s, int, int, int) override {
            Note("fill");
            // This is what makes the flag matter: a fill replayed without it would turn the
            // recorded filter from 3 to 0, and the last check of the test would fail.
            if (!restoring) s.params.current.backgroundFilter = 0;  // what a recorded fill does
            return 0;
        }
        CommandResult CmdColourFilter(QENScript&, int kind, int layers, const CommandRecord*) override {
            Note("filter " + std::to_string(kind) + " " + std::to_string(layers));
            return 0;
        }
        CommandResult CmdLoadStreamLine(QENScript&, uint32_t, std::string_view name) override {
            Note("stream " + std::string(name));
            return 0;
        }
        bool UpdateStage(uint32_t code, uint32_t, int, uint32_t, int) override {
            Note("update " + std::to_string(code));
            return true;
        }
    } effects;
    // Writes into the same list as Effects, so the order between the two services is checked too.
    // The calls pointer starts null and has to be set before a load reaches this object.
    struct Message : MessageServices {
        std::vector<std::string>* calls = nullptr;
        void ClearWindowShownFlags(bool choice) override { calls->push_back(choice ? "both hidden" : "message hidden"); }
    } message;
    message.calls = &effects.calls;
    SaveRig r;
    r.StartMain(SavingScript());
    r.Init();
    // A reference into the live record, filled in before the run so that the script's save command
    // stores these values in slot 1.
    SaveSlotRecord& rec = r.s().params.current;
    rec.colourFill = {1, 10, 20, 30};
    rec.backgroundFilter = 3;
    SetRecordName(rec.streamLineFile.name, "rain");
    rec.streamLineFile.fileRef = {0, 0, 0, 9};
    r.rig.Run();
    EffectServices* effectsBefore = r.s().effects;
    MessageServices* messageBefore = r.s().message;
    r.s().effects = &effects;
    r.s().message = &message;
    LoadSlotOperands op;
    op.slot = 1;
    EXPECT_EQ(r.save->LoadSlot(r.s(), op), 1);
    r.s().effects = effectsBefore;
    r.s().message = messageBefore;
    // The whole list is compared, so an extra call, a lost one or a changed order fails. The flags
    // are hidden before restoring goes on, and the stage update comes before it goes off.
    const std::vector<std::string> want = {
        "both hidden", "message hidden", "both hidden", "on (restoring)", "stream rain (restoring)",
        "fill (restoring)", "filter 2 1 (restoring)", "update 8 (restoring)", "off"};
    EXPECT_EQ(effects.calls, want);
    EXPECT_EQ(r.s().params.current.backgroundFilter, 3);
}

// The script is never run here, so no slot has been saved. Slot 0 lies inside the file but is
// unused, while -1, 3 and 40000 lie outside its three slots. All of them get the same box, and g0
// keeps its live value of 3.
TEST(SaveLoadCommands, FailedLoadsReportAndLeaveTheGame) {
    SaveRig r;
    r.StartMain(SavingScript());
    r.Init();
    r.s().globals()[0] = 3;
    LoadSlotOperands op;
    for (const int slot : {0, -1, 3, 40000}) {
        op.slot = slot;
        EXPECT_EQ(r.save->LoadSlot(r.s(), op), 0) << slot;
        EXPECT_EQ(r.rig.Boxes().back(), kLoadFailedText) << slot;
        EXPECT_EQ(r.s().globals()[0], 3) << slot;
    }
}

TEST(SaveLoadCommands, AResumeOffsetOutsideTheCodeEndsTheGame) {
    SaveRig r;
    r.StartMain(SavingScript());
    r.Init();
    r.rig.Run();
    std::vector<uint8_t> f = r.SaveBytes();
    // The resume offset sits 640 bytes into the slot's record. For slot 1 that is the 464-byte
    // header plus one whole slot of 87644 bytes plus 640, which gives 88748.
    const size_t at = 464 + 87644 + 640;
    for (const int32_t offset : {30, 32, 5000, -4}) {
        // Changes just these four bytes, so the slot still reads as a valid save and the load gets
        // as far as the offset. That is why the result is 3 and not the 0 of a refused slot. The
        // offset -4 is stored as 0xFFFFFFFC.
        WriteLE32(&f[at], uint32_t(offset));
        r.folder.WriteFile("demo.dat", std::string(f.begin(), f.end()));
        LoadSlotOperands op;
        op.slot = 1;
        EXPECT_EQ(r.save->LoadSlot(r.s(), op), 3) << offset;
        EXPECT_EQ(r.rig.Boxes().back(), kReplayDataText) << offset;
    }
}

TEST(SaveLoadCommands, ValuesFollowTheirNamesAcrossBuilds) {
    SaveRig r;
    r.topFiles["valuetable.vtb"] = {'a', '\n', 'B', '\n', 'c', '\n'};
    r.StartMain(SavingScript({"x", "y"}));
    r.Init();
    r.s().params.current.locals[0] = 10;
    r.s().params.current.locals[1] = 20;
    r.s().globals()[2] = 30;
    // The slot now holds a=5, B=0, c=30, x=10 and y=20. B is 0 because the script sets global 1 to
    // 7 after the save.
    r.rig.Run();
    // A later build: globals reordered and one renamed, locals swapped.
    r.topFiles["valuetable.vtb"] = {'b', '\n', 'z', '\n', 'a', '\n', 'C', '\n'};
    r.rig.files.Add("Main", SavingScript({"y", "x"}));
    LoadSlotOperands op;
    op.slot = 1;
    r.save->LoadSlot(r.s(), op);
    EXPECT_EQ(r.s().globals()[0], 0);   // "b" was global 1, never set
    EXPECT_EQ(r.s().globals()[1], 0);   // "z" is new
    EXPECT_EQ(r.s().globals()[2], 5);   // "a" was global 0
    EXPECT_EQ(r.s().globals()[3], 30);  // "C" matches "c"
    // Local 0 is now "y", which was saved in row 1 with 20, and local 1 is "x", saved in row 0
    // with 10.
    EXPECT_EQ(r.s().params.current.locals[0], 20);
    EXPECT_EQ(r.s().params.current.locals[1], 10);
    // The next save pairs the values with today's names.
    EXPECT_EQ(GlobalName(ConstValueTableSpan(r.s().params.valueTable.get(), 18440), 2), "a");
}

// Letter case is ignored for single-byte letters but not inside a two-byte character: 83 41 and 83
// 61 differ in a trail byte that merely looks like "A" and "a", so they must not match.
TEST(ValueTable, RemapByNameTable) {
    struct Case { std::vector<std::string> saved, current; std::vector<int32_t> values, want; };
    const Case cases[] = {
        {{"a", "b"}, {"b", "a"}, {1, 2}, {2, 1}},
        {{"Hp"}, {"hP"}, {4}, {4}},
        {{"\x83\x41"}, {"\x83\x61"}, {4}, {0}},          // ア is not チ
        {{"a", "a"}, {"a", "a"}, {1, 2}, {1, 2}},        // each current row takes one value
        {{"gone"}, {"new"}, {8}, {0}},
        {{}, {"a"}, {3}, {3}},                            // no saved names: by index
        {{"a"}, {}, {3}, {3}},                            // no current names: by index
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 18440> saved{}, current{};
        std::vector<uint8_t> text;
        auto vtb = [](const std::vector<std::string>& names) {
            std::vector<uint8_t> t;
            for (const auto& n : names) {
                t.insert(t.end(), n.begin(), n.end());
                t.push_back('\n');
            }
            return t;
        };
        LoadValueTableNames(saved, vtb(c.saved));
        LoadValueTableNames(current, vtb(c.current));
        std::vector<int32_t> values = c.values;
        // The values go in by saved row and come out by current row. With saved names a, b and
        // current names b, a, the values 1, 2 become 2, 1. A current name with no saved partner
        // gets 0, and a saved value whose name is gone is dropped.
        RemapByName(saved, current, true, values);
        EXPECT_EQ(values, c.want) << (c.saved.empty() ? "" : c.saved[0]);
    }
}

// A row is 32 bytes, so a 32-byte name leaves no room for its terminator. Cutting at 31 would
// split the last character, hence 30. The long name takes row 0, so n0 to n510 fill rows 1 to 511
// and the remaining 89 names are dropped.
TEST(ValueTable, LongNamesAreCutOnACharacterAndSurplusDropped) {
    std::string text;
    text += std::string(30, 'a') + "\x83\x41" + "\n";  // 32 bytes: the two-byte character goes
    for (int i = 0; i < 600; ++i) text += "n" + std::to_string(i) + "\n";
    std::array<uint8_t, 18440> t{};
    LoadValueTableNames(t, std::vector<uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(GlobalName(t, 0), std::string(30, 'a'));
    EXPECT_EQ(GlobalNamesInUse(t), 512);
    EXPECT_EQ(GlobalName(t, 511), "n510");
}

// A table is an 8-byte head of four counts, then 32-byte rows, the globals first and the locals
// right behind them. Growing from 100 to 512 global rows moves the first local from byte 3208 to
// byte 16392.
TEST(ValueTable, ShortStoredTablesMoveTheirLocalRows) {
    std::array<uint8_t, 18440> t{};
    WriteLE16(&t[0], 100);  // 100 global rows
    WriteLE16(&t[2], 64);
    WriteLE16(&t[4], 1);
    WriteLE16(&t[6], 2);
    std::copy_n("g0", 2, &t[8]);
    std::copy_n("l0", 2, &t[8 + 100 * 32]);
    std::copy_n("l1", 2, &t[8 + 101 * 32]);
    ASSERT_TRUE(NormaliseValueTable(t));
    EXPECT_EQ(ReadLE16(&t[0]), 512);
    EXPECT_EQ(GlobalName(t, 0), "g0");
    // Row 100 held "l0" before the move. It has to be emptied, or a local's name would turn up as
    // a global.
    EXPECT_EQ(GlobalName(t, 100), "");
    EXPECT_EQ(LocalName(t, 0), "l0");
    EXPECT_EQ(LocalName(t, 1), "l1");
    EXPECT_EQ(LocalNamesInUse(t), 2);
    // Counts the table cannot hold are refused.
    WriteLE16(&t[0], 100);
    // 165 rows would fit in the bytes, but 65 is above the limit of 64 local rows.
    WriteLE16(&t[2], 65);
    EXPECT_FALSE(NormaliseValueTable(t));
    // A full table stays as it is, its in-use counts clamped.
    std::array<uint8_t, 18440> full{};
    WriteLE16(&full[0], 512);
    WriteLE16(&full[2], 64);
    WriteLE16(&full[4], 9999);
    ASSERT_TRUE(NormaliseValueTable(full));
    EXPECT_EQ(GlobalNamesInUse(full), 512);
}

TEST(SaveLoadCommands, CommonDataSlotDatesInfoAndPlayTime) {
    SaveRig r;
    r.Init();
    QENScript& s = r.s();
    // With true the command stores the value -8 in word 63; with false it reads the word back into
    // global 4. Word 63 is the last one, at bytes 268 to 271 of the header, right before the size
    // fields.
    EXPECT_EQ(r.save->CmdCommonData(s, {true, 63, -8, 0}), 0);
    EXPECT_EQ(r.save->CmdCommonData(s, {false, 63, 0, 4}), 0);
    EXPECT_EQ(s.globals()[4], -8);
    const std::vector<uint8_t> f = r.SaveBytes();
    EXPECT_EQ(int32_t(ReadLE32(&f[16 + 4 * 63])), -8);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "QENe");

    s.params.current.slotInfo = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(r.save->WriteSlot(0, false));
    SlotInfoOperands info;
    info.slot = 0;
    info.count = 3;
    info.dests = {10, 11, 12};
    EXPECT_EQ(r.save->CmdReadSlotInfo(s, info), 0);
    // The first three info words, 1, 2 and 3, go to globals 10, 11 and 12.
    EXPECT_EQ(s.globals()[12], 3);
    SlotDateOperands date;
    date.slot = 0;
    date.dests = {20, 21, 22, 23, 24, 25};
    EXPECT_EQ(r.save->CmdSlotDate(s, date), 0);
    EXPECT_GE(s.globals()[20], 2000);
    for (const int bad : {-1, 3, 100}) {
        info.slot = bad;
        date.slot = bad;
        EXPECT_EQ(r.save->CmdReadSlotInfo(s, info), 3) << bad;
        EXPECT_EQ(r.save->CmdSlotDate(s, date), 3) << bad;
        // CmdPlayTime gets -2 in place of -1, so -1 is not claimed to be a bad slot for this
        // command.
        EXPECT_EQ(r.save->CmdPlayTime(s, {bad == -1 ? -2 : bad, 30}), 3) << bad;
        EXPECT_EQ(r.rig.Boxes().back(), kNoSuchSlotText);
    }
    EXPECT_EQ(r.save->CmdPlayTimeCounter(s, 5), 3);
    EXPECT_EQ(r.rig.Boxes().back(), kBadOperationText);
}

TEST(SaveLoadCommands, UserDataNamesStayInsideTheSaveFolder) {
    SaveRig r;
    r.Init();
    // The names cover parent and nested paths, the two dot names, an empty name, a drive prefix, a
    // backslash and a control byte. The backslash is refused even where the platform would accept
    // it in a file name.
    for (const char* name : {"../escape.dat", "a/b.dat", "..", ".", "", "c:x.dat", "a\\b.dat", "bad\x01.dat"})
        EXPECT_EQ(r.save->CreateUserDataFile(r.s(), name), kUserDataNotCreated) << name;
    EXPECT_FALSE(Files().Exists(r.folder.path() + "/../escape.dat"));
    // A trail byte that looks like a backslash belongs to its character.
    EXPECT_EQ(r.save->CreateUserDataFile(r.s(), "\x95\x5c.dat"), kUserDataSuccess);
    EXPECT_EQ(r.save->CreateUserDataFile(r.s(), "mine.dat"), kUserDataSuccess);
    EXPECT_TRUE(Files().IsFile(r.folder / "mine.dat"));
    EXPECT_EQ(r.save->OpenUserDataFile(r.s(), "../mine.dat"), kUserDataMissing);
}

}  // namespace
}  // namespace qen::test
