/*
 * Checks the pass that walks over a menu or body script without running it and records where each
 * item's commands start. The pass has to know how much inline data follows each record, so the
 * tests compare the place where it ends up with the place where the real command leaves the
 * cursor. Others check item limits, damaged records and the state left after a failed load.
 * Scripts are assembled from text or, for deliberately broken records, built byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "script/InlineData.h"
#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::PassAndRunEnd;
using test::RunAndPassOverFirstCommand;
using test::ScriptRig;

std::string Captions(int count) {
    std::string text;
    // The let gives each item a command of its own, so the pass must step over other commands
    // between captions.
    for (int i = 0; i < count; ++i) text += "menuitem b:len | \"item" + std::to_string(i) + "\"\nlet v:g0 l:1\n";
    return text;
}

TEST(DefinitionPass, MenuItems) {
    ScriptRig rig;
    rig.files.Add("GameMenu", AssembleScript(R"(
        menuitem b:len | "File"
        menuitem b:len | "Save"
        let v:g0 l:1
        msg w:0x4005 w:0                 ; text from a string buffer: nothing inline
        menuitem b:len | "-"
        skip w:0 l:6 | hex:0680000000FF  ; hidden from the pass: no item here
        menuitem b:len | "Quit"
)"));
    // Menu number 0 loads the file GameMenu; number 1, used further down, loads GameMenu1.
    ASSERT_EQ(rig.script->LoadMenuScript(0), 0);
    EXPECT_EQ(rig.script->menuItemCounts[0], 4);
    EXPECT_EQ(rig.shell.captions[0], (std::vector<std::string>{"File", "Save", "-", "Quit"}));
    // The caption "-" takes an index like the others but cannot be selected.
    EXPECT_EQ(std::vector<int>(rig.script->menuItemSelectable[0], rig.script->menuItemSelectable[0] + 4),
              (std::vector<int>{1, 1, 0, 1}));
    // An item starts behind its own caption. The record has 4 bytes and "File" with its terminator
    // 5, which gives 9; the next record and "Save" add another 9, which gives 18.
    EXPECT_EQ(rig.script->menuItemOffsets[0][0], 9u);   // just behind the first caption
    EXPECT_EQ(rig.script->menuItemOffsets[0][1], 18u);
    // The menu is rebuilt once for the whole script, not once for each item.
    EXPECT_EQ(rig.shell.rebuilds, 1);
    EXPECT_TRUE(rig.Boxes().empty());
}

TEST(DefinitionPass, FortySevenItemsAtMost) {
    // 47 is the last count that fits. One more makes the load fail with a single message.
    for (int count : {47, 48}) {
        ScriptRig rig;
        rig.files.Add("GameMenu1", AssembleScript(Captions(count)));
        EXPECT_EQ(rig.script->LoadMenuScript(1), count == 47 ? 0 : 1) << count;
        EXPECT_EQ(rig.Boxes().size(), count == 47 ? 0u : 1u) << count;
        // The pass works through the engine's current cursor, so that has to point back at the
        // main script after a failure as well. Otherwise the next command would be read from the
        // menu script.
        EXPECT_EQ(rig.script->currentCursor, &rig.script->mainCursor) << count;
    }
}

TEST(DefinitionPass, BodyItems) {
    ScriptRig rig;
    // Message parts 3 to 10 are body items 0 to 7, and part 11 is the special item. Offsets count
    // 4 bytes for each msgdef and 8 for let: the part 11 record ends at 16, and the second part 3
    // record ends at 20. The menu item defines nothing here, but its caption still has to be
    // stepped over.
    rig.files.Add("GameBodyScript", AssembleScript(R"(
        msgdef b:6 b:3
        let v:g0 l:1
        msgdef b:6 b:11
        msgdef b:6 b:3
        menuitem b:len | "ignored"
        msgdef b:6 b:10
)"));
    ASSERT_EQ(rig.script->LoadBodyScript(), 0);
    // Part 3 is defined twice but counted once, so items 0 and 7 make two.
    EXPECT_EQ(rig.script->bodyItemCount, 2);
    EXPECT_EQ(rig.script->bodyItemOffsets[0], 20u) << "the later definition wins";
    EXPECT_EQ(rig.script->bodyItemDefined[7], 1);
    EXPECT_EQ(rig.script->bodyItemEnabled[0], 1);
    EXPECT_EQ(rig.script->specialItemDefined, 1);
    EXPECT_EQ(rig.script->specialItemOffset, 16u);
}

TEST(DefinitionPass, BadCommands) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    // The first three cases need raw bytes. The record is shorter than a full one, the inline
    // length claims 40 bytes that are not there, and the skip of -8 leads back to the start of its
    // own 8-byte record, so following it would never end. Parts 2 and 12 lie just outside the
    // valid range of 3 to 11.
    const Case cases[] = {
        {"short record", ScriptBytes().Raw(3, 0, {0}).File()},
        {"inline data past the code", ScriptBytes().Cmd(122, {40, 0}).File()},
        {"skip past the code", ScriptBytes().Rec(84, {{0, 0}, ScriptBytes::Imm(-8)}).File()},
        {"body item of message part 2", AssembleScript("msgdef b:6 b:2")},
        {"body item of message part 12", AssembleScript("msgdef b:6 b:12")},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        rig.files.Add("GameBodyScript", c.file);
        EXPECT_EQ(rig.script->LoadBodyScript(), 1) << c.what;
        EXPECT_EQ(rig.Boxes(), std::vector<std::string>{kBodyBadCommandText}) << c.what;
        // A failed load must leave no item defined, since a leftover offset would point into a
        // script that was refused.
        EXPECT_EQ(rig.script->bodyItemCount, 0) << c.what;
        EXPECT_EQ(rig.script->specialItemDefined, 0) << c.what;
    }
}

// The pass steps over each command's inline data exactly as running the
// command consumes it.
TEST(DefinitionPass, AgreesWithTheDispatcher) {
    // The word len stands for the byte length of the text behind the bar, terminator included;
    // len(0) and len(1) pick the first or second of two texts. The lines cover forms with one
    // text, with two texts and with raw bytes.
    const char* forms[] = {
        "choiceadd b:3 b:len | \"abc\"",
        "choicearea b:2 b:0 w:0 b:len | \"chip\"",
        "alphafade b:0 b:len ref:7 | \"pat\"",
        "streamline b:3 b:len ref:7 | \"line\"",
        "discpath b:0 b:len | \"D:\"",
        "discpath b:1 b:len | \"mov\"",
        "typeproblem b:len(0) b:len(1) b:0 | \"a\" \"b\"",
        "typesound b:1 b:len ref:4 | \"key\"",
        "typedata b:0x20 b:len ref:1 l:0 | \"prob\"",
        "typephrase b:1 b:0 b:len(0) b:0 b:0 b:0 b:len(1) | \"r\" \"d\"",
        "nameplate b:2 b:len | \"name\"",
        "infoplate b:2 b:1 w:0 b:0 b:len | \"info\"",
        "captiontext b:1 b:0 w:1 w:len | \"cap\"",
        "backlog b:6 b:0x81 b:0 b:len w:0 | \"log\"",
        "sound b:0x41 b:len b:0 b:0 ref:3 | \"se\"",
        "callfile b:0 b:len b:0 b:0 b:0 b:1 | \"next\"",
        "menuitem b:len | \"cap\"",
        "skip w:0 l:3 | hex:010203",
    };
    for (const char* form : forms) {
        // The let gives both walks a valid record to stop at. The file named next has to exist so
        // that callfile can open it and run without a message.
        const PassAndRunEnd end = RunAndPassOverFirstCommand(AssembleScript(std::string(form) + "\nlet v:g0 l:1"),
                                                             {{"next", AssembleScript("end")}});
        // Both values are places in the same code. If they differed, the pass would read text as
        // commands or miss real ones.
        EXPECT_EQ(end.run, end.pass) << form;
        EXPECT_TRUE(end.boxes.empty()) << form;
    }
}

TEST(DefinitionPass, CaptionsEndWithTheirLength) {
    ScriptRig rig;
    // The first caption is stored with its terminator and the second without. Reading the second
    // up to a zero byte would run into the let record behind it, so the stored length of 3 has to
    // end it.
    rig.files.Add("GameMenu", AssembleScript(R"(
        menuitem b:len | "Game"
        menuitem b:3 | u:"abc"   ; no terminator: the caption ends with its length
        let v:g0 l:1
)"));
    ASSERT_EQ(rig.script->LoadMenuScript(0), 0) << rig.LastBox();
    EXPECT_EQ(rig.shell.captions[0], (std::vector<std::string>{"Game", "abc"}));
}

TEST(DefinitionPass, BadRecordsInMenuAndBodyScripts) {
    struct Case {
        const char* what;
        const char* code;
    };
    // Length bytes 0 and 3 are less than the 4 bytes of the shortest record, and with 0 the pass
    // would never move on. The third case claims 10 bytes where 2 are left. The others have a
    // complete record, but their data or target lies past the end: a caption of 200 bytes, a skip
    // of 5, and a message text of 256 bytes from the word 0x0100.
    const Case cases[] = {
        {"length byte 3", "let g1 1\ndata hex:03000000\nend"},
        {"length byte 0", "data hex:00000000\nend"},
        {"record past the end of the code", "let g1 1\ndata hex:0A00"},
        {"caption past the end of the code", "menuitem b:200"},
        {"skip past the end", "skip w:0 l:5\nend"},
        {"message text past the end", "op10 w:0x0100 w:0"},
    };
    for (const auto& c : cases) {
        // Menu and body scripts load through separate functions with separate messages, so each
        // damaged script goes through both.
        ScriptRig menu;
        menu.files.Add("GameMenu", AssembleScript(c.code));
        EXPECT_EQ(menu.script->LoadMenuScript(0), 1) << c.what;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the menu message may carry more text behind the fixed part. The body message is
        // compared whole.
        EXPECT_EQ(menu.LastBox().rfind(kMenuBadCommandText, 0), 0u) << c.what << ": " << menu.LastBox();
        EXPECT_EQ(menu.script->currentCursor, &menu.script->mainCursor) << c.what;

        ScriptRig body;
        body.files.Add("GameBodyScript", AssembleScript(c.code));
        EXPECT_EQ(body.script->LoadBodyScript(), 1) << c.what;
        EXPECT_EQ(body.LastBox(), kBodyBadCommandText) << c.what;
    }
}

// Every form with inline data in the pass's table (and its neighbours
// without), run through the engine's own command handlers with no neighbour
// services behind them.
TEST(DefinitionPass, EveryInlineFormAgreesWithTheCommands) {
    // Positions count from the start of the record, and bytes not listed stay zero. The last field
    // is the number of data bytes expected behind the record.
    struct Form {
        const char* what;
        uint8_t code;
        std::vector<std::pair<uint8_t, uint8_t>> bytes;  // record byte := value
        uint32_t inlineLength;
    };
    // Rows expecting 0 often still set a length byte, to show that the variant ignores it.
    // Two-byte lengths have the high byte first: 1 and 2 give 258. Several texts add up: "79 two
    // phrases" has 2 + 3 + 1 + 4 = 10, and 7 once the first phrase loses its text of 3. "90 both
    // inline, one length" uses the 3 twice and gives 6. In "92 text arguments" the format has 3
    // bytes and the inline argument 4; the buffer and the number add nothing.
    const Form forms[] = {
        {"10 inline text", 10, {{3, 5}}, 5},
        {"10 text from a buffer", 10, {{2, 0x40}, {3, 5}}, 0},
        {"11 inline text", 11, {{2, 0x01}, {3, 2}}, 258},
        {"12 inline text", 12, {{3, 4}}, 4},
        {"21 name", 21, {{3, 4}}, 4},
        {"22 name", 22, {{3, 4}}, 4},
        {"39", 39, {{3, 3}}, 3},
        {"39 from a buffer", 39, {{2, 0x80}, {3, 3}}, 0},
        {"48", 48, {{3, 3}}, 3},
        {"53", 53, {{3, 3}}, 3},
        {"59", 59, {{3, 3}}, 3},
        {"81", 81, {{3, 3}}, 3},
        {"88 inline text", 88, {{2, 0x41}, {3, 3}}, 3},
        {"88 buffer named directly", 88, {{2, 0x40}, {3, 3}}, 0},
        {"88 buffer by number", 88, {{2, 0x01}, {3, 3}}, 0},
        {"96", 96, {{3, 3}}, 3},
        {"42/2", 42, {{2, 2}, {6, 3}}, 3},
        {"42/1", 42, {{2, 1}, {6, 3}}, 0},
        {"46/0", 46, {{11, 3}}, 3},
        {"46/1", 46, {{2, 1}, {11, 3}}, 0},
        {"49/0x71", 49, {{2, 0x71}, {3, 3}}, 3},
        {"49/0x72", 49, {{2, 0x72}, {3, 3}}, 3},
        {"49/0x70", 49, {{2, 0x70}, {3, 3}}, 0},
        {"55/0", 55, {{4, 3}}, 3},
        {"55/1", 55, {{2, 1}, {4, 3}}, 0},
        {"63 named", 63, {{2, 0x80}, {7, 3}}, 3},
        {"63 unnamed", 63, {{7, 3}}, 0},
        {"70/3", 70, {{2, 3}, {3, 3}}, 3},
        {"71/0", 71, {{3, 3}}, 3},
        {"72/0", 72, {{3, 3}}, 3},
        {"72/1", 72, {{2, 1}, {3, 3}}, 3},
        {"72/2", 72, {{2, 2}, {3, 3}}, 0},
        {"73/0", 73, {{3, 3}}, 3},
        {"73/1", 73, {{2, 1}, {7, 3}}, 3},
        {"73/4", 73, {{2, 4}, {3, 3}}, 3},
        {"73/5", 73, {{2, 5}, {3, 3}}, 0},
        {"73/2", 73, {{2, 2}, {3, 3}}, 3},
        {"73/3", 73, {{2, 3}, {3, 3}}, 3},
        {"73/7 bit number", 73, {{2, 7}, {3, 3}}, 0},
        {"73/9", 73, {{2, 9}, {3, 3}}, 0},
        {"104/4", 104, {{2, 4}, {3, 3}, {5, 3}}, 0},
        {"75/6 inline text", 75, {{2, 6}, {3, 0x81}, {5, 3}}, 3},
        {"75/6 buffer named directly", 75, {{2, 6}, {3, 0x80}, {5, 3}}, 0},
        {"75/6 buffer by number", 75, {{2, 6}, {3, 0x01}, {5, 3}}, 0},
        {"75/18", 75, {{2, 18}, {3, 3}}, 3},
        {"75/7", 75, {{2, 7}, {3, 3}, {5, 3}}, 0},
        {"79 two phrases", 79, {{2, 2}, {4, 2}, {5, 3}, {8, 1}, {9, 4}}, 10},
        {"79 first phrase without text", 79, {{2, 2}, {3, 0x10}, {4, 2}, {5, 3}, {8, 1}, {9, 4}}, 7},
        {"79 five phrases", 79, {{2, 5}, {4, 2}}, 0},
        {"79 lines form", 79, {{2, 0x82}, {4, 2}}, 0},
        {"80 texts", 80, {{2, 2}, {3, 3}}, 5},
        {"80 numbered", 80, {{2, 2}, {3, 3}, {4, 1}}, 0},
        {"83 named", 83, {{3, 3}}, 3},
        {"83 numbered", 83, {{2, 0x80}, {3, 3}}, 0},
        {"84", 84, {{7, 9}}, 9},
        {"89 both inline", 89, {{2, 0x63}, {10, 2}, {11, 3}}, 5},
        {"89 A inline", 89, {{2, 0x41}, {10, 2}, {11, 3}}, 2},
        {"89 B inline", 89, {{2, 0x22}, {10, 2}, {11, 3}}, 3},
        {"89 buffers", 89, {{2, 0x03}, {10, 2}, {11, 3}}, 0},
        {"90 both inline, one length", 90, {{2, 0xC3}, {11, 3}}, 6},
        {"90 B inline", 90, {{2, 0x42}, {11, 3}}, 3},
        {"90 A inline", 90, {{2, 0x81}, {11, 3}}, 3},
        {"90 buffers", 90, {{2, 0x03}, {11, 3}}, 0},
        {"97", 97, {{11, 3}}, 3},
        {"92 format", 92, {{6, 1}, {7, 2}}, 258},
        // An inline text argument of 4 bytes, one from buffer 5, a number.
        {"92 text arguments", 92, {{3, 3}, {7, 3}, {9, 0xC1}, {11, 4}, {12, 0x41}, {14, 5}, {15, 0x01}, {17, 9}}, 7},
        {"93 bytes 8 and 9 are no length", 93, {{8, 3}, {9, 1}}, 0},
        // Operand 0 an inline text of 3 bytes, operand 1 buffer 0, operand 2 a number.
        {"93 inline text operand", 93, {{2, 0x05}, {3, 0x03}, {4, 0x03}, {6, 3}, {13, 3}, {17, 7}}, 3},
        {"98", 98, {{14, 3}}, 3},
        {"103", 103, {{6, 3}}, 3},
        {"105/7", 105, {{2, 7}, {19, 3}}, 3},
        {"105/6", 105, {{2, 6}, {19, 3}}, 0},
        {"106/2", 106, {{2, 2}, {3, 3}}, 3},
        {"107/2", 107, {{2, 2}, {7, 3}}, 3},
        {"114 inline", 114, {{6, 1}, {7, 0}}, 256},
        {"114 0x40", 114, {{2, 0x40}, {7, 3}}, 3},
        {"114 0x20", 114, {{2, 0x20}, {7, 3}}, 0},
        {"114 0x80", 114, {{2, 0x80}, {7, 3}}, 0},
        {"122", 122, {{2, 3}}, 3},
        {"127/0", 127, {{11, 3}}, 3},
        {"127/5", 127, {{2, 5}, {19, 3}}, 3},
        {"127/7", 127, {{2, 7}, {19, 3}}, 3},
        {"127/8", 127, {{2, 8}, {19, 3}}, 3},
        {"127/6", 127, {{2, 6}, {3, 3}, {11, 3}, {19, 3}}, 0},
        {"127/1", 127, {{2, 1}, {11, 3}}, 0},
        {"128 inline text", 128, {{3, 0x40}, {7, 3}}, 3},
        {"128 buffer named directly", 128, {{3, 0xC0}, {7, 3}}, 0},
        {"128 buffer by number", 128, {{7, 3}}, 0},
        {"128 0x40 inline text", 128, {{2, 0x50}, {7, 3}}, 3},
        {"128 0x40 buffer by number", 128, {{2, 0x40}, {7, 3}}, 0},
        {"128 0x40 buffer named directly", 128, {{2, 0x70}, {7, 3}}, 0},
        {"128 0x80", 128, {{2, 0x80}, {7, 3}}, 0},
        {"132/135", 132, {{2, 135}, {5, 3}}, 3},
        {"132/142", 132, {{2, 142}, {3, 3}}, 3},
        {"132/136", 132, {{2, 136}, {3, 3}, {5, 3}}, 0},
        {"132/141 title in the record", 132, {{2, 141}, {3, 3}, {5, 3}, {8, 'a'}}, 0},
        {"133", 133, {{3, 3}}, 0},
        {"134 slot info read", 134, {{2, 0x83}, {3, 3}}, 0},
        {"168/0 name in the record", 168, {{3, 3}, {6, 'a'}}, 0},
        {"168/4", 168, {{2, 4}, {3, 3}, {7, 3}}, 0},
        {"156 none", 156, {{3, 3}}, 0},
    };
    // The highest byte a row sets is 19, so 20 is the shortest length that holds them all.
    constexpr uint8_t kRecordLength = 20;
    // The engine's own command handlers, with no neighbours behind them.
    HeadlessMessageDlg dialogs;
    // Put in place before the engine is made and removed after it is destroyed, so messages go to
    // the headless dialogs for the engine's whole life.
    ScopedMessageDlgBackend dialogScope{dialogs};
    // One engine serves all rows. The buffer and the cursor are set up again for each row, but
    // other state left by earlier commands stays.
    QENScript script;
    for (const auto& f : forms) {
        std::vector<uint8_t> code(kRecordLength, 0);
        // Byte 0 holds the record's length and byte 1 the command code, which is why the rows
        // start at byte 2.
        code[0] = kRecordLength;
        code[1] = f.code;
        for (const auto& [at, value] : f.bytes) code[at] = value;
        // The data is a run of letters with a zero as its last byte, so it reads as a single
        // terminated text: a length of 5 gives "aaaa" and a terminator. A length of 0 adds
        // nothing.
        for (uint32_t i = 0; i < f.inlineLength; ++i) code.push_back(i + 1 == f.inlineLength ? 0 : 'a');
        // A complete 4-byte record without inline data follows, so a correct step lands on a valid
        // command and not on the end of the code.
        code.insert(code.end(), {4, 156, 0, 0});  // something to run into
        test::ScriptBytes bytes;
        for (uint8_t b : code) bytes.Bytes({b});

        // File wraps the code in the script file format, with the header that setting up the
        // cursor reads back.
        const std::vector<uint8_t> file = bytes.File();
        std::memcpy(script.mainScriptBuffer, file.data(), file.size());
        ScriptFileHeader header;
        // Everything below needs a valid cursor, so a failure here ends the test instead of moving
        // on to the next row.
        ASSERT_TRUE(script.SetUpSlotCursor(script.mainCursor, script.mainScriptBuffer, uint32_t(file.size()), header));

        EXPECT_NE(script.StepDefinition(nullptr, nullptr), QENScript::DefinitionStep::kBad) << f.what;
        const uint32_t passEnd = script.mainCursor.currentOffset;
        // Checked against the table as well as against the command, so both being wrong in the
        // same way would still show. For "92 format" the end is 20 + 258 = 278.
        EXPECT_EQ(passEnd, kRecordLength + f.inlineLength) << f.what;

        // The command must run over the same bytes the pass has just walked, so the cursor goes
        // back to the first record.
        script.mainCursor.currentOffset = 0;
        // The result is left unchecked because a command may fail without its services. What
        // counts is that it has consumed its inline data all the same.
        script.ExecuteCommand();
        EXPECT_EQ(script.mainCursor.currentOffset, passEnd) << f.what;
    }
}

}  // namespace
}  // namespace qen
