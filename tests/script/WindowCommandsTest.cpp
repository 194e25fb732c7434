#include <gtest/gtest.h>

#include <cstring>

#include "data/LittleString.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

void SetBuffer(QENScript& script, int n, const char* text) {
    LittleString& s = *script.stringBuffers[size_t(n)];
    std::strcpy(s.text(), text);
    s.setLength(uint32_t(std::strlen(text)));
}

TEST(WindowOperands, TextsAndFamilies) {
    struct Case {
        const char* text;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"choiceadd b:0x85 b:0 w:7 b:0x80", {"choice 5 \"seven\""}},   // buffer 7, taken unchanged
        {"choiceadd b:0x85 b:0 w:3 b:0", {"choice 5 \"three\""}},      // buffer (value of global 3) AND 63
        {"choiceadd b:0x05 b:0", {"choice 5 none"}},
        {"choiceadd b:0x02 b:len | \"yes\"", {"choice 2 \"yes\""}},
        {"choicearea b:1 b:0x0F w:1 w:2 w:3 w:4", {"inset 1 1 2 3 4"}},
        {"infoplate b:4 b:0x03 w:2 w:0 w:-12", {"info 2 \"-12\""}},
        {"infoplate b:5 b:0x01 w:300", {"info 44 \"\""}},              // the slot is byte-valued
        {"backlog b:6 b:0x81 b:0 b:len w:0 | \"said\"", {"log \"said\""}},
        {"msgdef b:10", {}},
        // Fill area, flags in byte 2: id and rectangle immediate, colour bytes and alpha.
        {"fillarea b:0x1F b:1 w:4 w:0 b:0x11 b:0x22 b:0x33 b:0x80 w:1 w:2 w:3 w:4",
         {"fillarea 4 1 2 3 4 1 128 112233 31"}},
        // The colour from a variable (global 5: alpha on top), rectangle at 8.
        {"fillarea b:0x3F b:0 w:4 v:g5 w:1 w:2 w:3 w:4", {"fillarea 4 1 2 3 4 0 255 ABCDEF 63"}},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        SetBuffer(*rig.script, 7, "seven");
        SetBuffer(*rig.script, 3, "three");
        rig.Global(3) = 64 + 3;
        rig.Global(5) = int32_t(0xFFABCDEF);
        rig.LoadMain(AssembleScript(c.text));
        EXPECT_EQ(rig.Run(), 0) << c.text;
        EXPECT_EQ(rig.messages.calls, c.calls) << c.text;
        EXPECT_TRUE(rig.Boxes().empty()) << c.text;
    }
}

// One rule for every text handed to the windows: only an inline text of
// length 0 is none; an empty buffer and an inline text that starts with a
// zero byte are the empty text.
TEST(WindowOperands, NoTextOnlyForAnEmptyInlineText) {
    struct Case {
        const char* text;
        std::string call;
    };
    const Case cases[] = {
        {"choiceadd b:0x05 b:0", "choice 5 none"},
        {"choiceadd b:0x05 b:2 | hex:0041", "choice 5 \"\""},
        {"choiceadd b:0x85 b:0 w:9 b:0x80", "choice 5 \"\""},           // buffer 9 is empty
        {"nameplate b:2 b:0", "name none"},
        {"nameplate b:3 b:0 w:9", "name \"\""},
        {"infoplate b:2 b:0x01 w:2 b:0 b:0", "info 2 none"},
        {"infoplate b:3 b:0x01 w:2 w:9", "info 2 \"\""},
        {"infoplate b:5 b:0x01 w:2", "info 2 \"\""},
        {"captiontext b:0x81 b:0 w:9 w:9", "caption 9 0"},
    };
    for (const auto& c : cases) {
        ScriptRig rig;
        rig.LoadMain(AssembleScript(c.text));
        EXPECT_EQ(rig.Run(), 0) << c.text;
        EXPECT_EQ(rig.messages.calls, std::vector<std::string>{c.call}) << c.text;
    }
}

TEST(WindowOperands, CaptionTextLongerThan255Bytes) {
    ScriptRig rig;
    const std::string text(300, 'x');
    rig.LoadMain(AssembleScript("captiontext b:1 b:0 w:9 w:len | \"" + text + "\"\nlet v:g0 l:1"));
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.messages.calls, (std::vector<std::string>{"caption 9 300"}));
    EXPECT_EQ(rig.Global(0), 1) << "the next command starts behind the text";
}

TEST(WindowOperands, BadBufferNumberShowsItsBoxAndGoesOn) {
    ScriptRig rig;
    rig.LoadMain(AssembleScript("choiceadd b:0x81 b:0 w:64 b:0x80"));
    EXPECT_EQ(rig.script->ExecuteCommand(), 0);
    // A buffer's text is a text even when the number was refused: empty.
    EXPECT_EQ(rig.messages.calls, (std::vector<std::string>{"choice 1 \"\""}));
    EXPECT_EQ(rig.Boxes().size(), 1u);
    EXPECT_EQ(rig.script->waitState, 3);
}

TEST(WindowOperands, NamePlateAndMenuState) {
    ScriptRig rig;
    rig.LoadMain(AssembleScript(R"(
        nameplate b:1 b:0
        menustate b:7 b:0 w:3 w:4
        menustate b:7 b:0 w:3 w:4 w:2 w:0
)"));
    EXPECT_EQ(rig.script->ExecuteCommand(), 0) << "a hidden plate gives 0";
    rig.messages.namePlateShown = true;
    rig.script->mainCursor.currentOffset = 0;
    EXPECT_EQ(rig.script->ExecuteCommand(), 1);
    EXPECT_FALSE(rig.messages.namePlateShown);
    EXPECT_EQ(rig.Run(), 0);
    EXPECT_EQ(rig.shell.menuStates, (std::vector<std::string>{"0 3 4", "2 3 4"}));
}

}  // namespace
}  // namespace qen
