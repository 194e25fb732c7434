#include <gtest/gtest.h>

#include <cstring>

#include "script/ScriptMessages.h"
#include "tests/script/NestingRig.h"

namespace qen {
namespace {

using test::NestingRig;

// The code byte of the command at a code offset of a loaded cursor.
uint8_t CodeAt(const ScriptCursor& c, uint32_t offset) { return offset + 1 < c.codeSize ? c.codeBase[offset + 1] : 0; }

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

TEST(DefinitionPass, MenuCaptionsAndItems) {
    NestingRig rig;
    rig.AddScript("GameMenu", R"(
        menuitem "Game"
        menuitem "Open"
        let g1 1
        menuitem "-"
        menuitem b:3 | u:"abc"   ; a caption without a terminator ends with its length
        skip | hex:067A0278000000  ; a caption record hidden in skipped data is none
        msg buf:3                  ; text from a string buffer: nothing to step over
        end
    )");
    ASSERT_EQ(rig.script->LoadMenuScript(0), 0) << rig.LastBox();
    EXPECT_EQ(rig.script->menuItemCounts[0], 4);
    EXPECT_EQ(rig.nestingShell.captions[0], (std::vector<std::string>{"Game", "Open", "-", "abc"}));
    const uint8_t selectable[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rig.script->menuItemSelectable[0][i], selectable[i]) << i;
        EXPECT_EQ(rig.script->menuItemChecked[0][i], 0) << i;
    }
    // Each item begins behind its caption.
    const ScriptCursor& c = rig.script->menuCursors[0];
    EXPECT_EQ(CodeAt(c, rig.script->menuItemOffsets[0][1]), 0) << "let";
    EXPECT_EQ(CodeAt(c, rig.script->menuItemOffsets[0][2]), 122);
    EXPECT_EQ(CodeAt(c, rig.script->menuItemOffsets[0][3]), 84) << "skip";
    EXPECT_EQ(c.currentOffset, 0u);
    EXPECT_EQ(rig.script->currentCursor, &rig.script->mainCursor) << "restored";
    // Item 0, the title, never runs.
    EXPECT_FALSE(rig.script->RunMenuItem(0, 0));
    EXPECT_FALSE(rig.script->RunMenuItem(0, 4));
    EXPECT_FALSE(rig.script->RunMenuItem(4, 1));
    EXPECT_EQ(rig.script->params.nestingCount, 0);
}

TEST(DefinitionPass, AtMost47MenuItems) {
    for (int captions : {47, 48}) {
        NestingRig rig;
        std::string text;
        for (int i = 0; i < captions; ++i) text += "menuitem \"m" + std::to_string(i) + "\"\nlet g1 1\n";
        rig.AddScript("GameMenu", text + "end\n");
        EXPECT_EQ(rig.script->LoadMenuScript(0), captions == 47 ? 0 : 1) << captions;
        EXPECT_EQ(rig.script->menuItemCounts[0], captions) << captions;
        if (captions == 48) {
            EXPECT_TRUE(StartsWith(rig.LastBox(), kMenuTooManyItemsText)) << rig.LastBox();
        } else {
            EXPECT_TRUE(rig.Boxes().empty());
        }
    }
}

TEST(DefinitionPass, BodyAndSpecialItems) {
    NestingRig rig;
    rig.AddScript("GameBodyScript", R"(
        msgdef b:6 b:6      ; body item 3
        let g1 1
        msgdef b:6 b:6      ; body item 3 again: the later definition holds
        let g1 2
        msgdef b:6 b:11     ; the special item
        let g1 3
        msgdef b:6 b:2      ; parts outside 3 to 11 name no item
        msgdef b:6 b:12
        msgdef b:6 b:255
        msgdef b:6 b:10     ; body item 7
        menuitem "x"        ; captions in the body script are stepped over
        end
    )");
    ASSERT_EQ(rig.script->LoadBodyScript(), 0) << rig.LastBox();
    QENScript& s = *rig.script;
    EXPECT_EQ(s.bodyItemCount, 2);
    EXPECT_EQ(s.specialItemCount, 1);
    for (int i = 0; i < 8; ++i) {
        const bool defined = i == 3 || i == 7;
        EXPECT_EQ(s.bodyItemDefined[size_t(i)], defined) << i;
        EXPECT_EQ(s.bodyItemEnabled[i], defined) << i;
    }
    const ScriptCursor& c = s.bodyCursor;
    // The second definition of item 3 is followed by "let g1 2".
    const uint32_t item3 = s.bodyItemOffsets[3];
    EXPECT_EQ(CodeAt(c, item3), 0);
    EXPECT_EQ(c.codeBase[item3 + 7], 2) << "the later definition";
    EXPECT_TRUE(s.specialItemDefined);
    EXPECT_EQ(c.codeBase[s.specialItemOffset + 7], 3);
    EXPECT_EQ(CodeAt(c, s.bodyItemOffsets[7]), 122);
}

TEST(DefinitionPass, BadRecordsAreRefusedAndThePassEnds) {
    struct Case {
        const char* what;
        const char* code;
    };
    const Case cases[] = {
        {"length byte 3", "let g1 1\ndata hex:03000000\nend"},
        {"length byte 0", "data hex:00000000\nend"},
        {"record past the end of the code", "let g1 1\ndata hex:0A00"},
        {"caption past the end of the code", "menuitem b:200"},
        {"skip that would wrap the offset", "skip w:0 l:0xFFFFFFF8\nend"},
        {"skip past the end", "skip w:0 l:5\nend"},
        {"message text past the end", "op10 w:0x0100 w:0"},
        // An empty script is walked once: its first record lies outside the code.
        {"no code at all", ""},
    };
    for (const auto& c : cases) {
        NestingRig menu;
        menu.AddScript("GameMenu", c.code);
        EXPECT_EQ(menu.script->LoadMenuScript(0), 1) << c.what;
        EXPECT_TRUE(StartsWith(menu.LastBox(), kMenuBadCommandText)) << c.what << ": " << menu.LastBox();
        EXPECT_EQ(menu.script->currentCursor, &menu.script->mainCursor) << c.what;

        NestingRig body;
        body.AddScript("GameBodyScript", c.code);
        EXPECT_EQ(body.script->LoadBodyScript(), 1) << c.what;
        EXPECT_EQ(body.LastBox(), kBodyBadCommandText) << c.what;
    }
}

// The pass steps over each command's inline data by its own table; running
// the command must consume exactly as much, or items would begin in the
// middle of a command. Every form with inline data (and its neighbours
// without) goes through both walks.
TEST(DefinitionPass, StepsOverInlineDataAsTheCommandsConsumeIt) {
    struct Form {
        const char* what;
        uint8_t code;
        std::vector<std::pair<uint8_t, uint8_t>> bytes;  // record byte := value
        uint32_t inlineLength;
    };
    const Form forms[] = {
        {"10 inline text", 10, {{3, 5}}, 5},
        {"10 text from a buffer", 10, {{2, 0x40}, {3, 5}}, 0},
        {"11 inline text", 11, {{2, 0x01}, {3, 2}}, 258},
        {"12 inline text", 12, {{3, 4}}, 4},
        {"21 name", 21, {{3, 4}}, 4},
        {"22 name", 22, {{3, 4}}, 4},
        {"39", 39, {{3, 3}}, 3},
        {"48", 48, {{3, 3}}, 3},
        {"53", 53, {{3, 3}}, 3},
        {"59", 59, {{3, 3}}, 3},
        {"81", 81, {{3, 3}}, 3},
        {"88", 88, {{3, 3}}, 3},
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
        {"75/6", 75, {{2, 6}, {5, 3}}, 3},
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
        {"89", 89, {{10, 2}, {11, 3}}, 5},
        {"90", 90, {{11, 3}}, 3},
        {"97", 97, {{11, 3}}, 3},
        {"92", 92, {{6, 1}, {7, 2}}, 258},
        {"93 low byte first", 93, {{8, 3}, {9, 1}}, 259},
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
        {"128 inline text", 128, {{7, 3}}, 3},
        {"128 text from a buffer", 128, {{3, 0x80}, {7, 3}}, 0},
        {"128 0x40 inline text", 128, {{2, 0x40}, {7, 3}}, 3},
        {"128 0x40 without", 128, {{2, 0x60}, {7, 3}}, 0},
        {"128 0x80", 128, {{2, 0x80}, {7, 3}}, 0},
        {"132/135", 132, {{2, 135}, {5, 3}}, 3},
        {"132/142", 132, {{2, 142}, {3, 3}}, 3},
        {"132/136", 132, {{2, 136}, {3, 3}, {5, 3}}, 0},
        {"156 none", 156, {{3, 3}}, 0},
    };
    constexpr uint8_t kRecordLength = 20;
    // The engine's own command handlers, with no neighbours behind them.
    HeadlessMessageDlg dialogs;
    ScopedMessageDlgBackend dialogScope{dialogs};
    QENScript script;
    for (const auto& f : forms) {
        std::vector<uint8_t> code(kRecordLength, 0);
        code[0] = kRecordLength;
        code[1] = f.code;
        for (const auto& [at, value] : f.bytes) code[at] = value;
        for (uint32_t i = 0; i < f.inlineLength; ++i) code.push_back(i + 1 == f.inlineLength ? 0 : 'a');
        code.insert(code.end(), {4, 156, 0, 0});  // something to run into
        test::ScriptBytes bytes;
        for (uint8_t b : code) bytes.Bytes({b});

        const std::vector<uint8_t> file = bytes.File();
        std::memcpy(script.mainScriptBuffer, file.data(), file.size());
        ScriptFileHeader header;
        ASSERT_TRUE(script.SetUpSlotCursor(script.mainCursor, script.mainScriptBuffer, uint32_t(file.size()), header));

        EXPECT_NE(script.DefinitionStep(nullptr, nullptr), QENScript::kDefinitionBadCommand) << f.what;
        const uint32_t passEnd = script.mainCursor.currentOffset;
        EXPECT_EQ(passEnd, kRecordLength + f.inlineLength) << f.what;

        script.mainCursor.currentOffset = 0;
        script.ExecuteCommand();
        EXPECT_EQ(script.mainCursor.currentOffset, passEnd) << f.what;
    }
}

}  // namespace
}  // namespace qen
