/*
 * Drives scripts that interrupt one another: menu items, message body items, called system scripts
 * and jumps to a new main script. The first nested start parks the main script's wait and outcome
 * references, and the return puts them back; a jump drops the parked wait. Tests load the side
 * scripts, queue the wait codes that msgclear will give, step the script, then compare its state
 * and the log of layout, menu and button calls. A menu or body item starts with wait state 1, so
 * it takes two steps: one clears the wait, the next runs the item.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "data/Journal.h"
#include "script/ScriptMessages.h"
#include "tests/script/NestingRig.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::NestingRig;
using Calls = std::vector<std::string>;

// Wait codes that the tests queue as msgclear results. Having two of them shows whose wait is in
// force: after a return the main script must have its own code, not the nested script's.
constexpr int32_t kClickWait = 0x100000E;
constexpr int32_t kAnyClickWait = 0x100000F;

// An item's commands run up to the next menuitem line, which ends it, so item 1 sets g1 and
// returns without reaching the callfile of item 2. The bare menuitem closes the last item.
const char kMenu[] = R"(
    menuitem "Game"      ; the title, item 0
    menuitem "Note"      ; item 1
    let g1 7
    menuitem "Load"      ; item 2
    callfile "Sys" 4
    menuitem "Title"     ; item 3
    gotofile "Title"
    menuitem
)";

// Logged when the main script is parked and when it is resumed. A second nested start over the
// first logs nothing, so one pair covers the whole nesting.
const Calls kEnter = {"layout push", "menu lock timer", "buttons off"};
const Calls kLeave = {"layout pop", "menus on", "buttons on"};

// A main script that waits for a click (the first message-clear command gives
// the click wait), with the menus loaded.
void StartWaitingMain(NestingRig& rig) {
    rig.AddScript("GameMenu", kMenu);
    ASSERT_EQ(rig.script->LoadMenuScript(0), 0) << rig.LastBox();
    rig.StartMain("Main", R"(
        let g0 1
        msgclear
        let g0 2
        msgclear
        end
    )");
    // Queued before the step, as the msgclear it runs takes the first code; the second is left for
    // the msgclear after let g0 2.
    rig.nestingMessages.results = {kClickWait, kAnyClickWait};
    rig.Steps(1);
    ASSERT_EQ(rig.script->waitState, kClickWait);
    ASSERT_EQ(rig.nestingMessages.clickIcons, 1);
}

TEST(NestedScripts, MenuItemDuringAClickWait) {
    NestingRig rig;
    StartWaitingMain(rig);
    QENScript& s = *rig.script;
    // Three different values, overwritten with 99 while the item is nested, so the final check
    // shows that each came back to its own place.
    s.choiceOutcomeRef = 11;
    s.layoutButtonOutcomeRef = 12;
    s.timedWaitOutcomeRef = 13;

    // Item 0 is the menu's title; items and menus that do not exist.
    for (auto [menu, item] : {std::pair{0, 0}, {0, 5}, {0, -1}, {1, 1}, {4, 1}, {-1, 1}})
        EXPECT_FALSE(s.RunMenuItem(menu, item)) << menu << " " << item;
    // A refused start must be turned down before the parking, as no return would follow to undo
    // it.
    EXPECT_EQ(s.params.nestingCount, 0);
    EXPECT_TRUE(rig.log.Take().empty());

    ASSERT_TRUE(s.RunMenuItem(0, 1));
    EXPECT_EQ(rig.log.Take(), kEnter);
    EXPECT_EQ(s.params.nestingCount, 1);
    EXPECT_EQ(s.params.parkedWait, kClickWait);
    EXPECT_EQ(s.waitState, 1);
    EXPECT_EQ(s.currentCursor, &s.menuCursors[0]);
    EXPECT_EQ(s.currentScriptName, "GameMenu");
    EXPECT_EQ(s.previousScriptName, "Main");
    // What the item's waits would do to the outcome references.
    s.choiceOutcomeRef = s.layoutButtonOutcomeRef = s.timedWaitOutcomeRef = 99;

    // The first step only clears the 1; the item runs in the next one and its
    // end gives the main script its click wait back.
    rig.Steps(1);
    EXPECT_EQ(rig.Global(1), 0);
    rig.Steps(1);
    EXPECT_EQ(rig.Global(1), 7);
    EXPECT_EQ(s.waitState, kClickWait);
    EXPECT_EQ(rig.nestingMessages.clickIcons, 2) << "the click-wait icon again";
    EXPECT_EQ(rig.log.Take(), kLeave);
    EXPECT_EQ(s.params.nestingCount, 0);
    EXPECT_EQ(s.currentCursor, &s.mainCursor);
    EXPECT_EQ(s.currentCallStack, &s.mainCallStack());
    EXPECT_EQ(s.currentScriptName, "Main");
    EXPECT_EQ((std::array<uint32_t, 3>{s.choiceOutcomeRef, s.layoutButtonOutcomeRef, s.timedWaitOutcomeRef}),
              (std::array<uint32_t, 3>{11, 12, 13}));

    // The click ends the main script's wait; it goes on where it waited.
    s.waitState = 0;
    rig.Steps(1);
    EXPECT_EQ(rig.Global(0), 2);
    EXPECT_EQ(s.waitState, kAnyClickWait);
    EXPECT_TRUE(rig.Boxes().empty());
}

// The item ends with its own call still open, so the return has to restore the call depth the main
// script had (1), not step back by one frame. Otherwise the main script's return could land behind
// call @bsub and set g2.
TEST(NestedScripts, BodyItemEndingInsideASubroutine) {
    NestingRig rig;
    rig.AddScript("GameBodyScript", R"(
        msgdef b:6 b:3       ; body item 0
        call @bsub
        let g2 1             ; never reached
    bsub:
        let g1 5
        msgdef b:6 b:11      ; the item ends here, one call deeper
        end
    )");
    ASSERT_EQ(rig.script->LoadBodyScript(), 0) << rig.LastBox();
    rig.StartMain("Main", R"(
        call @sub
        let g5 1
        end
    sub:
        msgclear             ; waits inside the main script's own subroutine
        return
    )");
    QENScript& s = *rig.script;
    rig.nestingMessages.results = {kAnyClickWait};
    rig.Steps(1);
    ASSERT_EQ(s.waitState, kAnyClickWait);
    ASSERT_EQ(s.mainCallStack().depth, 1);

    // RunBodyItem answers 1 for a started item, 0 for a request it ignores and -1 for a special
    // item that is not defined. The last msgdef byte names the item: 3 is item 0, 4 item 1, 5 item
    // 2, while 11 here both ends item 0 and defines the special one.
    ASSERT_EQ(s.RunBodyItem(0, false), 1);
    EXPECT_EQ(s.currentScriptName, "GameBodyScript");
    // Nothing else starts over a running body item.
    EXPECT_EQ(s.RunBodyItem(0, false), 0);
    EXPECT_EQ(s.RunBodyItem(0, true), 0) << "the special item is defined";
    rig.Steps(2);
    EXPECT_EQ(rig.Global(1), 5);
    EXPECT_EQ(s.waitState, kAnyClickWait);
    EXPECT_EQ(s.mainCallStack().depth, 1) << "the depth from before the item";
    EXPECT_EQ(s.currentScriptName, "Main");

    // The main script's return goes back behind its own call.
    s.waitState = 0;
    rig.Steps(1);
    EXPECT_EQ(rig.Global(5), 1);
    EXPECT_EQ(rig.Global(2), 0);
    EXPECT_TRUE(rig.nestingShell.QuitFlag()) << "ended by its end command";
    EXPECT_TRUE(rig.Boxes().empty()) << rig.LastBox();
}

TEST(NestedScripts, WhichBodyItemsStart) {
    NestingRig rig;
    rig.AddScript("GameBodyScript", "msgdef b:6 b:4\nend\n");  // body item 1 only
    ASSERT_EQ(rig.script->LoadBodyScript(), 0);
    rig.StartMain("Main", "msgclear\nend");
    QENScript& s = *rig.script;
    struct Case {
        int index;
        bool special;
        int want;
    };
    // The special item goes by index 0: with the flag set, -1 and 1 are ignored, while 0 gives -1
    // because this script defines no special item.
    const Case idle[] = {{-1, false, 0}, {0, false, 0}, {8, false, 0}, {-1, true, 0}, {1, true, 0}, {0, true, -1}};
    for (const auto& c : idle) EXPECT_EQ(s.RunBodyItem(c.index, c.special), c.want) << c.index << " " << c.special;
    EXPECT_EQ(s.params.nestingCount, 0);
    EXPECT_TRUE(rig.log.Take().empty()) << "items that do not start change nothing";

    ASSERT_EQ(s.RunBodyItem(1, false), 1);
    // While nested, an undefined special item still answers -1 (the close
    // request then ends the game).
    EXPECT_EQ(s.RunBodyItem(0, true), -1);
    EXPECT_EQ(s.RunBodyItem(1, false), 0);
}

// A start that fails must leave the running script as it was, so the new file has to be checked
// before its code, locals, arguments or names replace the old ones. The four file faults are tried
// once through callfile and once through gotofile.
TEST(NestedScripts, FailedStartsLeaveTheRunningScript) {
    struct Case {
        const char* what;
        bool exists;
        std::vector<uint8_t> bytes;
        // How many bytes the read falls short of the file's size; 1 makes it fail although the
        // file exists.
        int64_t readShortBy;
        const char* tail;
    };
    std::vector<uint8_t> badMagic = AssembleScript("end");
    badMagic[0] = 'x';
    const Case cases[] = {
        {"missing", false, {}, 0, kScriptOpenFailedTail},
        {"short read", true, AssembleScript("end"), 1, kScriptReadFailedTail},
        {"not a script", true, badMagic, 0, kScriptBadContentTail},
        {"shorter than a header", true, {'-', '-', 'S', 'C', 'R', '-', '-', 1}, 0, kScriptBadContentTail},
    };
    for (bool call : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.what) + (call ? ", call" : ", jump");
            NestingRig rig;
            rig.AddScript("Main", "let l0 41\nlet l63 42\nlet g9 1\n"
                                  "callfile \"Next\" 1 2\ngotofile \"Next\" 1 2\nend\n");
            // Main gets 9 and 8 while the failing command passes 1 and 2, so arguments[0] tells
            // whether the old set survived.
            const int32_t args[] = {9, 8};
            ASSERT_TRUE(rig.script->StartScript({0, 0, 0, 1}, "Main", args, 2, false));
            if (c.exists) rig.indexingFiles.Add("Next", c.bytes).readShortBy = c.readShortBy;
            QENScript& s = *rig.script;
            std::vector<uint8_t> code(s.mainCursor.codeBase, s.mainCursor.codeBase + s.mainCursor.codeSize);
            // Run up to the start that fails.
            for (int i = 0; i < 3; ++i) ASSERT_EQ(s.ExecuteCommand(), 0);
            // For the jump case the callfile is stepped over by hand. Byte 0 of the command is the
            // length of its fixed part and byte 3 the length of the text behind it, so their sum
            // leads to the gotofile.
            if (!call) s.mainCursor.currentOffset += code[s.mainCursor.currentOffset] + code[s.mainCursor.currentOffset + 3];
            rig.log.Take();

            EXPECT_EQ(s.ExecuteCommand(), 3) << what;
            EXPECT_EQ(rig.LastBox(), std::string(kScriptFileHeadText) + "Next" + c.tail) << what;
            EXPECT_EQ(s.mainCursor.locals[0], 41) << what;
            EXPECT_EQ(s.mainCursor.locals[63], 42) << what;
            EXPECT_EQ(s.currentCursor, &s.mainCursor) << what;
            EXPECT_EQ(s.params.nestingCount, 0) << what;
            EXPECT_EQ(s.currentScriptName, "Main") << what;
            EXPECT_EQ(s.previousScriptName, "") << what;
            EXPECT_EQ(s.params.current.argumentCount, 2) << what;
            EXPECT_EQ(s.params.current.arguments[0], 9) << what;
            EXPECT_EQ(GetRecordName(s.params.current.mainScript.name), "Main") << what;
            EXPECT_TRUE(std::equal(code.begin(), code.end(), s.mainCursor.codeBase)) << what << ": code intact";
            // Main was started by a direct StartScript call, which adds nothing here; the callfile
            // and gotofile commands add an entry when their start succeeds.
            EXPECT_TRUE(rig.host.accesses.empty()) << what;
            EXPECT_TRUE(rig.log.Take().empty()) << what << ": no nesting began";
        }
    }
}

TEST(NestedScripts, FailedStartInsideAMenuItem) {
    NestingRig rig;
    StartWaitingMain(rig);
    QENScript& s = *rig.script;
    ASSERT_TRUE(s.RunMenuItem(0, 2));  // calls "Sys", which does not exist
    rig.log.Take();
    rig.Steps(2);
    EXPECT_EQ(rig.LastBox(), std::string(kScriptFileHeadText) + "Sys" + kScriptOpenFailedTail);
    EXPECT_EQ(s.params.nestingCount, 1);
    EXPECT_EQ(s.currentCursor, &s.menuCursors[0]);
    EXPECT_EQ(s.currentScriptName, "GameMenu");
    EXPECT_EQ(s.previousScriptName, "Main");
}

TEST(NestedScripts, CallArgumentsAndReturn) {
    NestingRig rig;
    rig.StartMain("Main", R"(
        let g3 30
        let l2 20
        callfile "Sub" 1 g3 l2
        let g20 1
        end
    )");
    rig.AddScript("Sub", R"(
        copy g10 sys:0xC017
        copy g11 sys:0xC018
        copy g12 sys:0xC019
        copy g13 sys:0xC01A
        copy g14 sys:0xC01B
        copy g15 sys:0xC01C
        copy g16 l2          ; the system script's own locals, cleared
        let l2 5
        end
    )");
    QENScript& s = *rig.script;
    s.localBlocks[QENScript::kSystemLocals][2] = 77;
    rig.Steps(1);
    EXPECT_TRUE(rig.Boxes().empty()) << rig.LastBox();
    // The count, the five argument slots and Sub's l2. The arguments 1, g3 and l2 arrive as the
    // values 1, 30 and 20, and the unused slots read 0.
    const int32_t want[] = {3, 1, 30, 20, 0, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rig.Global(10 + i), want[i]) << "g" << 10 + i;
    EXPECT_EQ(rig.Global(20), 1) << "back in the main script";
    EXPECT_EQ(s.mainCursor.locals[2], 20);
    EXPECT_EQ(s.currentScriptName, "Main");
    Calls enterAndLeave = kEnter;
    enterAndLeave.insert(enterAndLeave.end(), kLeave.begin(), kLeave.end());
    EXPECT_EQ(rig.log.Take(), enterAndLeave);
    // The record's reference is counted, not the one the file layer filled in.
    ASSERT_EQ(rig.host.accesses.size(), 1u);
    EXPECT_EQ(rig.host.accesses[0].ref, (FileRefBytes{0, 0, 0, 1}));
    EXPECT_EQ(rig.host.accesses[0].name, "Sub");
    EXPECT_EQ(GetRecordName(s.params.current.mainScript.name), "Main") << "a call is not the main script";
}

// The flag byte holds the count in its low three bits and an immediate flag per argument in the
// upper five: 0xFF is count 7 with five flags. The count is cut to 5, so word 6 must not reach the
// slot after the arguments.
TEST(NestedScripts, ArgumentCountAboveFiveIsClamped) {
    NestingRig rig;
    // Count 7 with all five immediate flags set; the last two words are
    // never read.
    rig.StartMain("Main", "callfile b:0xFF b:len ref:1 l:1 l:2 l:3 l:4 l:5 l:6 l:7 | \"Sub\"\nend\n");
    rig.AddScript("Sub", "copy g10 sys:0xC017\ncopy g11 sys:0xC01C\ncopy g12 sys:0xC01D\nend\n");
    rig.Steps(1);
    EXPECT_TRUE(rig.Boxes().empty()) << rig.LastBox();
    EXPECT_EQ(rig.Global(10), 5);
    EXPECT_EQ(rig.Global(11), 5);
    EXPECT_EQ(rig.Global(12), 0) << "the word behind the arguments";
    EXPECT_EQ(rig.script->params.current.arguments, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
}

TEST(NestedScripts, JumpMakesTheNewMainScript) {
    NestingRig rig;
    // 30 bytes, then a double-byte character across the 31-byte limit of the
    // record's name field, then one more.
    const std::string longName = std::string(30, 'a') + "\x95\x5c" + "x";
    // The script text gives the character as Unicode, but the file is looked up by the two bytes
    // used in longName. The full name is kept as the current one; the record's copy stops at 30
    // bytes, as a 31st would be half a character.
    rig.StartMain("Main", "gotofile u:\"" + std::string(30, 'a') + "\u8868x\" 5\nend\n");
    rig.AddScript(longName, ".version 2\n.row 3\n.flags 3\nlet g1 1\nmsgclear\n");
    QENScript& s = *rig.script;
    // Values other than the reset ones, so that -1 and 256 below show that the jump starts them
    // afresh.
    s.lastMessageSerial = 12;
    s.lastMessageReadCount = 2;
    rig.nestingMessages.results = {kAnyClickWait};
    rig.Steps(1);
    ASSERT_TRUE(rig.Boxes().empty()) << rig.LastBox();
    EXPECT_EQ(rig.Global(1), 1);
    EXPECT_EQ(s.currentScriptName, longName);
    EXPECT_EQ(GetRecordName(s.params.current.mainScript.name), std::string(30, 'a')) << "cut before the character";
    EXPECT_EQ(s.params.current.mainScript.fileRef, (FileRefBytes{0, 0, 7, 1})) << "as the file layer left it";
    EXPECT_EQ(s.params.mainScriptFileName, longName + ".bsd");
    EXPECT_EQ(s.params.mainScriptFileRef, (FileRefBytes{0, 0, 7, 1}));
    EXPECT_EQ(s.params.current.argumentCount, 1);
    EXPECT_EQ(s.params.current.arguments[0], 5);
    EXPECT_EQ(s.mainReadFlagRow, 3);
    EXPECT_EQ(s.lastMessageSerial, -1);
    EXPECT_EQ(s.lastMessageReadCount, 256);
    EXPECT_EQ(s.settings.readSkipNoTransition, 1);
    EXPECT_EQ(s.settings.readSkipTestNext, 1);
    EXPECT_EQ(rig.log.Take(), (Calls{"read flags row 3"}));
    ASSERT_EQ(rig.host.accesses.size(), 1u);
    EXPECT_EQ(rig.host.accesses[0].ref, (FileRefBytes{0, 0, 0, 1}));

    // A version-1 script has no read flags; with option bit 1 set script
    // starts are not counted.
    s.optionBits = 2;
    rig.AddScript("Plain", "let g2 1\nend\n");
    ASSERT_TRUE(s.StartScript({0, 0, 0, 1}, "Plain", nullptr, 0, false));
    EXPECT_EQ(s.mainReadFlagRow, -1);
    EXPECT_EQ(s.messageChainStart, -1);
    EXPECT_EQ(s.settings.readSkipNoTransition, 0);
    EXPECT_EQ(rig.log.Take(), (Calls{"read flags flushed"}));
    rig.AddScript("Jumper", "gotofile \"Plain\"\n");
    ASSERT_TRUE(s.StartScript({0, 0, 0, 1}, "Jumper", nullptr, 0, false));
    s.waitState = 0;
    rig.Steps(1);
    EXPECT_EQ(rig.Global(2), 1);
    // Still the one entry from the first jump: Jumper's gotofile worked, as g2 shows, but was not
    // counted.
    EXPECT_EQ(rig.host.accesses.size(), 1u);
}

// The call does not stack on the menu item. When Sys ends, control goes to the parked main script,
// so one return undoes both nested starts and the count is 0.
TEST(NestedScripts, CallFromAMenuItemReturnsToTheMainScript) {
    NestingRig rig;
    StartWaitingMain(rig);
    rig.AddScript("Sys", "copy g7 sys:0xC018\nend\n");
    QENScript& s = *rig.script;
    ASSERT_TRUE(s.RunMenuItem(0, 2));
    rig.Steps(2);
    EXPECT_TRUE(rig.Boxes().empty()) << rig.LastBox();
    EXPECT_EQ(rig.Global(7), 4);
    EXPECT_EQ(s.waitState, kClickWait);
    EXPECT_EQ(s.currentCursor, &s.mainCursor);
    EXPECT_EQ(s.params.nestingCount, 0);
    EXPECT_EQ(s.currentScriptName, "Main") << "not the menu's name";
    // One parking, one return.
    Calls enterAndLeave = kEnter;
    enterAndLeave.insert(enterAndLeave.end(), kLeave.begin(), kLeave.end());
    EXPECT_EQ(rig.log.Take(), enterAndLeave);
}

TEST(NestedScripts, MenuItemWhileASystemScriptRuns) {
    NestingRig rig;
    StartWaitingMain(rig);
    rig.AddScript("Sys", "msgclear\nend\n");
    QENScript& s = *rig.script;
    ASSERT_TRUE(s.StartScript({0, 0, 0, 1}, "Sys", nullptr, 0, true));
    rig.nestingMessages.results = {kAnyClickWait};
    s.waitState = 0;
    rig.Steps(1);
    ASSERT_EQ(s.waitState, kAnyClickWait);
    EXPECT_EQ(s.currentScriptName, "Sys");
    rig.log.Take();

    // The menu item abandons the system script; its end returns to the main
    // script with the main script's wait and name.
    ASSERT_TRUE(s.RunMenuItem(0, 1));
    // nestingCount counts nested starts, not levels to return through: it is 2 here, yet the end
    // of the item leads straight to the main script.
    EXPECT_EQ(s.params.nestingCount, 2);
    EXPECT_TRUE(rig.log.Take().empty()) << "parked once only";
    rig.Steps(2);
    EXPECT_EQ(rig.Global(1), 7);
    EXPECT_EQ(s.waitState, kClickWait);
    EXPECT_EQ(s.currentScriptName, "Main");
    EXPECT_EQ(s.currentCursor, &s.mainCursor);
    EXPECT_EQ(rig.log.Take(), kLeave);
}

TEST(NestedScripts, JumpFromAMenuItemEndsTheNesting) {
    NestingRig rig;
    StartWaitingMain(rig);
    rig.AddScript("Title", "let g8 1\nmsgclear\nend\n");
    QENScript& s = *rig.script;
    ASSERT_TRUE(s.RunMenuItem(0, 3));
    rig.log.Take();
    rig.nestingMessages.results = {kAnyClickWait};
    rig.Steps(2);
    EXPECT_TRUE(rig.Boxes().empty()) << rig.LastBox();
    // The nesting is closed first, then the new main script is set up. Title has no read flag row,
    // which gives the flush entry.
    EXPECT_EQ(rig.log.Take(), (Calls{"layout pop", "menus on", "buttons on", "read flags flushed"}));
    EXPECT_EQ(rig.Global(8), 1) << "the new main script ran on in the same step";
    EXPECT_EQ(s.waitState, kAnyClickWait) << "the parked click wait is dropped";
    EXPECT_EQ(s.params.nestingCount, 0);
    EXPECT_EQ(s.currentCursor, &s.mainCursor);
    EXPECT_EQ(s.currentScriptName, "Title");
    EXPECT_EQ(GetRecordName(s.params.current.mainScript.name), "Title");
}

TEST(NestedScripts, ScriptFileCommandWithoutAName) {
    NestingRig rig;
    // An argument count of 0 and a text length of 0. The file reference does not stand in for the
    // name, so the start fails like one whose file cannot be opened.
    rig.StartMain("Main", "gotofile b:0 b:0 ref:1\nend\n");
    EXPECT_EQ(rig.script->ExecuteCommand(), 3);
    EXPECT_EQ(rig.LastBox(), std::string(kScriptFileHeadText) + kScriptOpenFailedTail);
    EXPECT_EQ(rig.script->currentScriptName, "Main");
}

// Compares the journal lines as one unbroken run, so their order, their line ends and the absence
// of lines in between count too. What is written before or after the run is not looked at.
TEST(NestedScripts, JournalLines) {
    test::TempFolder tmp;
    JournalOpen(tmp.path(), false);
    ASSERT_TRUE(JournalIsOn());
    {
        NestingRig rig;
        rig.AddScript("GameMenu", kMenu);
        rig.AddScript("GameBodyScript", "msgdef b:6 b:5\nend\n");
        ASSERT_EQ(rig.script->LoadMenuScript(0), 0);
        ASSERT_EQ(rig.script->LoadBodyScript(), 0);
        rig.StartMain("Main", "end\n");
        rig.AddScript("Sys", "end\n");
        EXPECT_FALSE(rig.script->StartScript({0, 0, 0, 1}, "Gone", nullptr, 0, false));
        EXPECT_TRUE(rig.script->StartScript({0, 0, 0, 1}, "Sys", nullptr, 0, true));
        EXPECT_FALSE(rig.script->StartScript({0, 0, 0, 1}, "Gone", nullptr, 0, true));
        rig.script->ReturnFromNested();
        // The item is started but not stepped, so its callfile adds no load line for Sys.
        EXPECT_TRUE(rig.script->RunMenuItem(0, 2));
        rig.script->ReturnFromNested();
        EXPECT_EQ(rig.script->RunBodyItem(2, false), 1);
    }
    // The inner block has ended the rig by now, so its teardown comes before the close. The path
    // is taken while the journal is open, and the file is read once it is closed.
    const std::string path = JournalCurrentPath();
    JournalClose();
    // Binary mode keeps the CR LF pairs that the expected text contains.
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_NE(all.str().find("[Script Load \"Main\" Success]\r\n"
                             "[Script Load \"Gone\" Failed!!]\r\n"
                             "[System Script Load \"Sys\" Success]\r\n"
                             "[System Script Load \"Gone\" Failed!!]\r\n"
                             "Menu Exec. 0 2\r\n"
                             "Message Body Exec. 2\r\n"),
              std::string::npos)
        << all.str();
}

}  // namespace
}  // namespace qen
