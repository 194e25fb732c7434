// The typing settings dialog over a running exercise: OK puts the new
// spellings to work at once (the exercise starts again, typed input and
// counters afresh); Cancel leaves the exercise as it was.
#include <gtest/gtest.h>

#include "tests/ui/UiGame.h"

namespace qen::test {
namespace {

using namespace headless;

constexpr char kExercise[] =
    "typecaption b:1 b:7\n"
    "typeproblem b:len b:len b:0 | \"ツキ\" \"月\"\n"
    "poll: typequery v:g1 b:0 b:0\njeq g1 0 @poll";

std::string Caption(int id, int y) {
    return "layoutcaption b:16 b:18 w:10 w:" + std::to_string(y) + " w:200 w:20 w:" + std::to_string(id) +
           " b:0x1F b:0 b:0 b:255 b:0 b:0 b:0 b:255 b:0 b:0\n";
}

void Press(TForm1& f, std::string_view keys) {
    for (char c : keys) f.OnKeyPress(c);
}

TEST(TypingSettings, OkRestartsARunningExerciseOnTheNewSpellings) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        UiGame g(Caption(7, 10) + Caption(8, 40) + "typecaption b:2 b:8\n" + kExercise);
        g.rig.Run(50);
        TForm1& f = g.f();
        ASSERT_TRUE(f.TypingMode());
        EXPECT_EQ(f.typing.alternatives[0].romaji, "tuki");
        Press(f, "t");
        ASSERT_EQ(f.typing.keyCount, 1);
        g.rig.backend().QueueDialogAnswer({ChooseItem("TU", 1), ClickControl(ok ? "OK" : "Cancel")});
        f.CmdTypingSettings(f.script);
        EXPECT_TRUE(f.TypingMode());
        if (ok) {
            EXPECT_EQ(f.typing.alternatives[0].romaji, "tsuki");
            EXPECT_EQ(f.typing.keyCount, 0) << "typed input and counters start afresh";
            EXPECT_TRUE(f.typing.typedRomaji.empty());
        } else {
            EXPECT_EQ(f.typing.alternatives[0].romaji, "tuki");
            EXPECT_EQ(f.typing.keyCount, 1);
        }
    }
}

}  // namespace
}  // namespace qen::test
