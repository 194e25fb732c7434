/*
 * Runs one assembled msgbox command at a time against recording fakes and checks the box it shows,
 * the value it returns and what it stores. A BoxRig loads the text as the main script,
 * ExecuteCommand carries it out, and the dialog recorder and the shell keep what happened. In the
 * commands used here the top two bits of the first operand pick the form: 0 a notice, 1 a question
 * that stores its answer, 2 and 3 the settings dialogs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// Counts the two settings requests in place of opening a dialog, so a test can tell which one the
// command asked for.
class DialogShell : public test::RecordingShell {
public:
    std::vector<bool> idleDuringBox;
    int typingDialogs = 0, soundDialogs = 0;
    void CmdTypingSettings(QENScript&) override { ++typingDialogs; }
    void CmdSoundSettings(QENScript&) override { ++soundDialogs; }
};

// The script keeps a plain pointer to the shell member, so a rig must stay where it was built; a
// copy would still point into the first one. Idle starts enabled so that a command that leaves it
// off is noticed.
struct BoxRig {
    ScriptRig rig;
    DialogShell shell;
    BoxRig() {
        rig.script->shell = &shell;
        shell.SetIdleEnabled(true);
    }
    CommandResult Run(const std::string& text) {
        rig.LoadMain(AssembleScript(text));
        return rig.script->ExecuteCommand();
    }
    // at() throws when fewer boxes were shown, which fails the test instead of reading past the
    // end.
    const MessageBoxRequest& Box(size_t i = 0) const { return rig.dialogs.Shown().at(i); }
};

TEST(MessageBoxCommand, NoticeKindsAndTexts) {
    struct Case {
        const char* what;
        std::string text;
        TMsgDlgType kind;
        std::string shown;
    };
    // Two rounds of escaping come before the command sees a text: four backslashes and n in C++
    // are two and n for the assembler, which leaves one and n. The command turns that pair into CR
    // LF.
    const Case cases[] = {
        {"warning, inline", "msgbox b:0x00 b:0x40 w:0 b:0 b:len | \"a\\\\nb\"", mtWarning, "a\r\nb"},
        {"error", "msgbox b:0x01 b:0x40 w:0 b:0 b:len | \"x\"", mtError, "x"},
        {"information", "msgbox b:0x02 b:0x40 w:0 b:0 b:len | \"x\"", mtInformation, "x"},
        {"confirmation", "msgbox b:0x03 b:0x40 w:0 b:0 b:len | \"x\"", mtConfirmation, "x"},
        {"box type 9 has no icon", "msgbox b:0x09 b:0x40 w:0 b:0 b:len | \"x\"", mtCustom, "x"},
        {"another escape stays", "msgbox b:0x02 b:0x40 w:0 b:0 b:len | \"a\\\\tb\"", mtInformation, "a\\tb"},
        // 表 is 0x95 0x5C: its trail byte is a backslash, followed by "n".
        {"a trail byte 0x5C does not start an escape", "msgbox b:0x02 b:0x40 w:0 b:0 b:len | \"\\x95\\\\n\"",
         mtInformation, "\x95\\n"},
        {"a text from a buffer", "msgbox b:0x02 b:0xC0 w:3 b:0 b:0", mtInformation, "from buffer"},
    };
    for (const auto& c : cases) {
        BoxRig b;
        b.rig.script->SetStringBuffer(3, "from buffer");
        EXPECT_EQ(b.Run(c.text), 1) << c.what << ": the script yields after the box";
        ASSERT_EQ(b.rig.dialogs.Shown().size(), 1u) << c.what;
        EXPECT_EQ(b.Box().kind, c.kind) << c.what;
        EXPECT_EQ(b.Box().text, c.shown) << c.what;
        EXPECT_EQ(b.Box().buttons, MsgDlgButton(mbOK)) << c.what;
        EXPECT_TRUE(b.shell.IdleEnabled()) << c.what << ": the idle flag is back";
    }
}

TEST(MessageBoxCommand, InvalidBufferShowsItsErrorThenAnEmptyBox) {
    BoxRig b;
    EXPECT_EQ(b.Run("msgbox b:0x02 b:0xC0 w:99 b:0 b:0"), 1);
    ASSERT_EQ(b.rig.dialogs.Shown().size(), 2u);
    EXPECT_EQ(b.Box(0).kind, mtError);
    EXPECT_EQ(b.Box(1).text, "");
}

TEST(MessageBoxCommand, QuestionAnswers) {
    struct Case {
        uint8_t buttons;
        int answer;  // the modal result the player gives; -1: none queued
        TMsgDlgButtons shown;
        // Yes stores 1 and No 0; OK, Cancel, Abort, Retry, Ignore and All follow from 4096 to
        // 4101.
        int32_t stored;
    };
    const Case cases[] = {
        {0x03, mrYes, MsgDlgButton(mbYes) | MsgDlgButton(mbNo), 1},
        {0x03, mrNo, MsgDlgButton(mbYes) | MsgDlgButton(mbNo), 0},
        {0x0C, mrOk, mbOKCancel, 4096},
        {0x0C, mrCancel, mbOKCancel, 4097},
        {0x70, mrAbort, MsgDlgButton(mbAbort) | MsgDlgButton(mbRetry) | MsgDlgButton(mbIgnore), 4098},
        {0x70, mrRetry, MsgDlgButton(mbAbort) | MsgDlgButton(mbRetry) | MsgDlgButton(mbIgnore), 4099},
        {0x70, mrIgnore, MsgDlgButton(mbAbort) | MsgDlgButton(mbRetry) | MsgDlgButton(mbIgnore), 4100},
        {0x80, mrAll, MsgDlgButton(mbAll), 4101},
        {0x03, mrNone, MsgDlgButton(mbYes) | MsgDlgButton(mbNo), 0},  // closed otherwise
        // No buttons asked for: one button to close the box with, answering 0.
        {0x00, -1, MsgDlgButton(mbOK), 0},
    };
    for (const auto& c : cases) {
        BoxRig b;
        // A value that no row stores, so a result of 0 proves that the command wrote it.
        b.rig.Global(5) = 77;
        if (c.answer >= 0) b.rig.dialogs.QueueAnswer(c.answer);
        // Question, type 3, text inline (D bit 4, immediate: bit 5 clear).
        const std::string line = "msgbox b:0x53 b:" + std::to_string(c.buttons) + " v:g5 b:0 b:len | \"q?\"";
        EXPECT_EQ(b.Run(line), 1);
        ASSERT_EQ(b.rig.dialogs.Shown().size(), 1u);
        EXPECT_EQ(b.Box().kind, mtConfirmation);
        EXPECT_EQ(b.Box().text, "q?");
        EXPECT_EQ(b.Box().buttons, c.shown) << int(c.buttons);
        EXPECT_EQ(b.rig.Global(5), c.stored) << int(c.buttons) << " answer " << c.answer;
    }
}

TEST(MessageBoxCommand, QuestionTextFromABuffer) {
    BoxRig b;
    b.rig.script->SetStringBuffer(2, "buffer text");
    // Bit 5 set: the 16-bit field at 6 (bytes 6 and 7) names the buffer directly.
    EXPECT_EQ(b.Run("msgbox b:0x72 b:0x04 v:g5 w:2"), 1);
    ASSERT_EQ(b.rig.dialogs.Shown().size(), 1u);
    EXPECT_EQ(b.Box().text, "buffer text");
    EXPECT_EQ(b.Box().kind, mtInformation);
    // No answer was queued, so the recorder's own reply counts here, and it is stored like OK.
    EXPECT_EQ(b.rig.Global(5), 4096);
}

TEST(MessageBoxCommand, SettingsDialogs) {
    BoxRig b;
    // 0x80 and 0xC0 return 0, not 1: the script does not yield after a settings dialog.
    EXPECT_EQ(b.Run("msgbox b:0x80"), 0);
    EXPECT_EQ(b.shell.typingDialogs, 1);
    BoxRig c;
    EXPECT_EQ(c.Run("msgbox b:0xC0"), 0);
    EXPECT_EQ(c.shell.soundDialogs, 1);
    EXPECT_TRUE(c.rig.dialogs.Shown().empty());
}

}  // namespace
}  // namespace qen
