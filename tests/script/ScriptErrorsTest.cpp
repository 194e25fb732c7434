#include <gtest/gtest.h>

#include "platform/headless/HeadlessMessageDlg.h"
#include "script/QenScriptUnit.h"

namespace qen {
namespace {

class ScriptErrorsTest : public ::testing::Test {
protected:
    HeadlessMessageDlg boxes;
    ScopedMessageDlgBackend use{boxes};
    std::unique_ptr<QENScript> script = std::make_unique<QENScript>();
};

TEST_F(ScriptErrorsTest, ShowsAnErrorBoxWithOkAndLineBreaks) {
    struct Case { std::string text, shown; };
    const Case cases[] = {
        {"a\\nb", "a\r\nb"},
        // "表" is 0x95 0x5C: its trail byte is no backslash.
        {"\x95\x5cn", "\x95\x5cn"},
        {"\x95\x5c\\n", "\x95\x5c\r\n"},
        {"\\", "\\"},
        {"end\x95", "end\x95"},  // a cut character at the end is kept as it is
        {"", ""},
        // "ありえないコマンド情報を発見しました"
        {"\x82\xa0\x82\xe8\x82\xa6\x82\xc8\x82\xa2\x83\x52\x83\x7d\x83\x93\x83\x68\x8f\xee\x95\xf1"
         "\x82\xf0\x94\xad\x8c\xa9\x82\xb5\x82\xdc\x82\xb5\x82\xbd",
         "\x82\xa0\x82\xe8\x82\xa6\x82\xc8\x82\xa2\x83\x52\x83\x7d\x83\x93\x83\x68\x8f\xee\x95\xf1"
         "\x82\xf0\x94\xad\x8c\xa9\x82\xb5\x82\xdc\x82\xb5\x82\xbd"},
    };
    for (const auto& c : cases) {
        boxes.Clear();
        ShowScriptError(*script, c.text);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.shown);
        EXPECT_EQ(boxes.Shown()[0].kind, mtError);
        EXPECT_EQ(boxes.Shown()[0].buttons, MsgDlgButton(mbOK));
    }
}

TEST(ExpandMessageEscapes, StopsAtTheFirstZeroByte) {
    using namespace std::string_literals;
    EXPECT_EQ(ExpandMessageEscapes("ab\0\\n"s), "ab");
    // A lead byte right before the zero keeps the zero out of the character.
    EXPECT_EQ(ExpandMessageEscapes("\x82\0n"s), "\x82");
    EXPECT_EQ(ExpandMessageEscapes("\\\0n"s), "\\");
    // The length does not change: two characters become CR LF.
    const std::string in = "x\\ny\\z";
    EXPECT_EQ(ExpandMessageEscapes(in), "x\r\ny\\z");
    EXPECT_EQ(ExpandMessageEscapes(in).size(), in.size());
}

// The box runs with the idle step off and leaves the flag as it found it.
class IdleWatcher : public HeadlessMessageDlg {
public:
    ShellServices* shell = nullptr;
    int seenWhileOpen = -1;
    int Show(const MessageBoxRequest& r) override {
        seenWhileOpen = shell->IdleEnabled();
        return HeadlessMessageDlg::Show(r);
    }
};

TEST_F(ScriptErrorsTest, IdleFlagClearedWhileOpenAndRestoredAfter) {
    IdleWatcher watcher;
    ScopedMessageDlgBackend useWatcher(watcher);
    watcher.shell = script->shell;
    for (bool before : {true, false}) {
        script->shell->SetIdleEnabled(before);
        script->ReportError("x");
        EXPECT_EQ(watcher.seenWhileOpen, 0);
        EXPECT_EQ(script->shell->IdleEnabled(), before);
    }
}

}  // namespace
}  // namespace qen
