#include <gtest/gtest.h>

#include "script/InlineData.h"
#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::ScriptRig;

std::string Captions(int count) {
    std::string text;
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
    ASSERT_EQ(rig.script->LoadMenuScript(0), 0);
    EXPECT_EQ(rig.script->menuItemCounts[0], 4);
    EXPECT_EQ(rig.shell.captions[0], (std::vector<std::string>{"File", "Save", "-", "Quit"}));
    EXPECT_EQ(std::vector<int>(rig.script->menuItemSelectable[0], rig.script->menuItemSelectable[0] + 4),
              (std::vector<int>{1, 1, 0, 1}));
    EXPECT_EQ(rig.script->menuItemOffsets[0][0], 9u);   // just behind the first caption
    EXPECT_EQ(rig.script->menuItemOffsets[0][1], 18u);
    EXPECT_EQ(rig.shell.rebuilds, 1);
    EXPECT_TRUE(rig.Boxes().empty());
}

TEST(DefinitionPass, FortySevenItemsAtMost) {
    for (int count : {47, 48}) {
        ScriptRig rig;
        rig.files.Add("GameMenu1", AssembleScript(Captions(count)));
        EXPECT_EQ(rig.script->LoadMenuScript(1), count == 47 ? 0 : 1) << count;
        EXPECT_EQ(rig.Boxes().size(), count == 47 ? 0u : 1u) << count;
        EXPECT_EQ(rig.script->currentCursor, &rig.script->mainCursor) << count;
    }
}

TEST(DefinitionPass, BodyItems) {
    ScriptRig rig;
    rig.files.Add("GameBodyScript", AssembleScript(R"(
        msgdef b:6 b:3
        let v:g0 l:1
        msgdef b:6 b:11
        msgdef b:6 b:3
        menuitem b:len | "ignored"
        msgdef b:6 b:10
)"));
    ASSERT_EQ(rig.script->LoadBodyScript(), 0);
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
    const Case cases[] = {
        {"short record", ScriptBytes().Raw(3, 0, {0}).File()},
        {"inline data past the code", ScriptBytes().Cmd(122, {40, 0}).File()},
        {"skip past the code", ScriptBytes().Rec(84, {{0, 0}, ScriptBytes::Imm(-8)}).File()},
        {"body item of part 2", AssembleScript("msgdef b:6 b:2")},
        {"body item of part 12", AssembleScript("msgdef b:6 b:12")},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        rig.files.Add("GameBodyScript", c.file);
        EXPECT_EQ(rig.script->LoadBodyScript(), 1) << c.what;
        EXPECT_EQ(rig.Boxes(), std::vector<std::string>{kBodyBadCommandText}) << c.what;
        EXPECT_EQ(rig.script->bodyItemCount, 0) << c.what;
        EXPECT_EQ(rig.script->specialItemDefined, 0) << c.what;
    }
}

// The pass steps over each command's inline data exactly as running the
// command consumes it.
TEST(DefinitionPass, AgreesWithTheDispatcher) {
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
        "gotofile b:0 b:len b:0 b:0 b:0 b:1 | \"next\"",
        "menuitem b:len | \"cap\"",
        "skip w:0 l:3 | hex:010203",
    };
    for (const char* form : forms) {
        const std::vector<uint8_t> file = AssembleScript(std::string(form) + "\nlet v:g0 l:1");
        ScriptRig run;
        run.LoadMain(file);
        run.script->ExecuteCommand();
        ScriptRig pass;
        pass.LoadMain(file);
        pass.script->StepDefinition(nullptr, nullptr);
        EXPECT_EQ(run.script->mainCursor.currentOffset, pass.script->mainCursor.currentOffset) << form;
        EXPECT_TRUE(run.Boxes().empty()) << form;
    }
}

}  // namespace
}  // namespace qen
