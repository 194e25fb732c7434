// The typing game on the main window: a script sets a problem, the player's
// keys reach the judge, and the script polls until the phrase is typed.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "tests/ui/UiGame.h"
#include "tests/ui/UiRig.h"
#include "ui/OKana.h"

namespace qen::test {
namespace {

// Plain mode: the romaji of サクラ, polled with its miss count.
constexpr char kProblemLoop[] =
    "typeproblem b:len b:len b:0 | \"サクラ\" \"桜\"\n"
    "poll: typequery v:g1 b:0 b:1 v:g2\n"
    "jeq g1 0 @poll\n"
    "let g3 1\n"
    "typeend b:0\n"
    "idle: let sys:0xE001 0\njump @idle";

void Press(TForm1& f, std::string_view keys) {
    for (char k : keys) {
        char c = k;
        f.OnKeyPress(c);
    }
}

TEST(TypingGame, PlainProblemIsTypedToItsEnd) {
    UiRig u(kProblemLoop);
    TForm1& f = u.Start();
    u.rig.Run(50);
    ASSERT_TRUE(f.TypingMode());
    EXPECT_EQ(f.typing.alternatives[0].romaji, "sakura");
    EXPECT_EQ(f.TypingCaptionText(kShowDisplay, 0, false), Sjis("桜"));
    Press(f, "sax");
    EXPECT_EQ(f.Typing().wrongKeys, 1);
    EXPECT_EQ(f.Typing().typedCorrectly, 2);
    u.rig.Run(50);
    EXPECT_EQ(u.Global(1), 0);
    Press(f, "KU.");  // "." erases when no full stop is due
    EXPECT_EQ(f.Typing().typedCorrectly, 4);
    Press(f, "RA");
    EXPECT_FALSE(f.TypingMode());
    u.rig.Run(50);
    EXPECT_EQ(u.Global(1), 1);
    EXPECT_EQ(u.Global(2), 1);
    EXPECT_EQ(u.Global(3), 1);
    EXPECT_EQ(f.typing.resultReading, Sjis("サクラ"));
}

TEST(TypingGame, KanaModeAcceptsOtherSpellings) {
    UiRig u(std::string("let sys:0xE00D 1\n") + kProblemLoop);
    TForm1& f = u.Start();
    u.rig.Run(50);
    ASSERT_TRUE(f.TypingMode());
    EXPECT_TRUE(TheKana().AllEnabled());
    Press(f, "sakura");
    EXPECT_FALSE(f.TypingMode());
    EXPECT_EQ(f.TypingCaptionText(kShowTypedKana, 0, true), Sjis("サクラ"));
    u.rig.Run(50);
    EXPECT_EQ(u.Global(1), 1);
    EXPECT_EQ(u.Global(2), 0);
}

}  // namespace
}  // namespace qen::test

namespace qen::test {
namespace {

// The typing game's error boxes carry their texts in the game's code page,
// like every other box.
TEST(TypingGame, ProblemFileErrorsAreShiftJisTexts) {
    UiGame g("let g1 1");
    g.rig.Run(50);
    EXPECT_EQ(g.f().FetchTypingProblem(g.f().script, 0, 0, ""), -1) << "no problem file was read yet";
    ASSERT_EQ(g.Boxes().size(), 1u);
    EXPECT_EQ(g.Boxes()[0], Utf8ToCp932Lossy("未キャッシュの問題データファイルにアクセスしようとした"));
}

}  // namespace
}  // namespace qen::test
