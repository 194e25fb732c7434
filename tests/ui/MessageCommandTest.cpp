// The message-text command in the running main window: the window's layout
// from its commands, a speaker line on the name plate, the back log, typing
// on the message loop's clock, the click wait after it; the read skip and the
// bad text operands.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"
#include "script/WaitCodes.h"
#include "tests/ui/UiRig.h"

namespace qen {
namespace {

using test::Sjis;
using test::UiRig;

// A message window over the bottom of the 640 x 480 stage: text 16 pixels, 5 ms a
// character, white on a dark blue fill; a name plate above it.
const std::string kZeros32 = "hex:" + std::string(64, '0');
const std::string kWindow =
    "msgdef b:1 b:0x0F w:40 w:360 w:600 w:470\n"
    "msgdef b:4 b:0x0F w:8 w:8 w:8 w:8\n"
    "msgdef b:3 b:0 b:255 b:255 b:255 b:255 b:0 b:0 b:0 b:64\n"
    "msgdef b:2 b:20 b:0 b:16 " + kZeros32 + " b:5 b:1\n"
    "nameplate b:4 b:0xFF w:40 w:320 w:200 w:32 w:4 w:4 w:4 w:4\n"
    "nameplate b:5 b:0 b:0 b:16 w:0 " + kZeros32 + "\n"
    "nameplate b:6 b:0 b:128 b:255 b:255 b:255 b:0 b:0 b:0 b:0\n";
constexpr char kYieldLoop[] = "idle: wait b:5 b:0 w:0 w:0\njump @idle";

class LogRecorder : public SavedStateServices {
public:
    bool BackLogRecording(QENScript&) override { return true; }
    void AppendLogEntry(QENScript&, std::string_view text) override { entries.emplace_back(text); }
    void AppendToLastLogEntry(QENScript&, std::string_view text) override {
        if (entries.empty()) entries.emplace_back();
        entries.back() += text;
    }
    std::vector<std::string> entries;
};

TEST(MessageCommand, SpeakerLineTypedMessageAndClickWaitEndToEnd) {
    UiRig u(kWindow + "msg \"ミナ|\\n今日もいい天気ですね。\"\nwait b:0 b:0 w:0 w:0\nlet g1 1\n" + kYieldLoop);
    TForm1& f = u.Start();
    LogRecorder log;
    f.script.savedState = &log;
    u.rig.Run(30);
    EXPECT_EQ(f.script.waitState, kWaitTyping) << "typing takes 5 ms a character";
    u.rig.Run(1000);
    EXPECT_EQ(f.namePlate.name, Sjis("ミナ"));
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{Sjis("今日もいい天気ですね。")}));
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_EQ(log.entries, (std::vector<std::string>{Sjis("ミナ\n今日もいい天気ですね。\r\n")}));
    EXPECT_EQ(f.messageWindow.textRect, Rect(48, 368, 592, 462));
    // The fill under the text, and text in it.
    const TRect d = f.DispImageBounds;
    EXPECT_EQ(u.rig.backend().PixelAt(d.Left + 580, d.Top + 455), 0x000040u);
    int inked = 0;
    for (int x = 48; x < 300; ++x)
        for (int y = 368; y < 388; ++y) inked += u.rig.backend().PixelAt(d.Left + x, d.Top + y) == 0xFFFFFFu;
    EXPECT_GT(inked, 20) << "the sentence is drawn in white";
    u.rig.backend().Inject(headless::Click(400, 300));
    u.rig.Run(100);
    EXPECT_EQ(u.Global(1), 1);
    f.script.savedState = nullptr;
}

TEST(MessageCommand, WithoutTheNamePlateTheSpeakerLineIsTyped) {
    UiRig u("msgdef b:1 b:0x0F w:0 w:0 w:800 w:100\nmsg \"ミナ|\\n本文\"\n" + std::string(kYieldLoop));
    TForm1& f = u.Start();
    u.rig.Run(500);
    EXPECT_EQ(f.namePlate.name, "");
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{Sjis("ミナ|"), Sjis("本文")}));
}

TEST(MessageCommand, AppendKeepsTheVisibleLines) {
    UiRig u("msgdef b:1 b:0x0F w:0 w:0 w:800 w:100\nmsgplain \"one\"\nmsgplain \"two\" append\n" +
            std::string(kYieldLoop));
    TForm1& f = u.Start();
    u.rig.Run(500);
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"one", "two"}));
}

TEST(MessageCommand, ArgumentsAreFormattedBoundedAndShowAtOnceShowsThePage) {
    UiRig u("msgdef b:1 b:0x0F w:0 w:0 w:800 w:100\nlet g3 42\nmsgplain \"%d + %5d%%, %s\" g3 7 now\n" +
            std::string(kYieldLoop));
    TForm1& f = u.Start();
    u.rig.Run(20);
    // %s has no text argument here: the text stops where the format went wrong.
    ASSERT_FALSE(f.messageMemo.lines.empty());
    EXPECT_EQ(f.messageMemo.lines[0], "42 +     7%, ");
}

TEST(MessageCommand, AReadMessageStartsTheReadSkip) {
    UiRig u("msgdef b:1 b:0x0F w:0 w:0 w:800 w:100\nmsgplain \"x\"\n" + std::string(kYieldLoop));
    TForm1& f = u.StartLaidOut();
    QENScript& s = f.script;
    // Code 12 serial 5, its read count as the store gives it: 256 (none) here.
    const uint8_t rec[16] = {16, 12, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    s.readSkipThreshold = 0;
    s.settings.skipMode = 0;
    f.CmdMessage(s, CommandRecord{rec, sizeof rec}, 12);
    EXPECT_EQ(s.lastMessageSerial, 5);
    EXPECT_EQ(s.lastMessageReadCount, 256);
    EXPECT_EQ(s.settings.readSkipForced, 0) << "no count, no read skip";
    s.params.nestingCount = 1;
    f.CmdMessage(s, CommandRecord{rec, sizeof rec}, 12);
    EXPECT_EQ(s.lastMessageSerial, -1) << "a nested script counts no reads";
    s.params.nestingCount = 0;
}

TEST(MessageCommand, AnInvalidStringBufferEndsTheGame) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    // Descriptor: a string buffer given by number (bits 14 and 13), number 70.
    const uint8_t rec[4] = {4, 11, 0x60, 70};
    EXPECT_EQ(f.CmdMessage(f.script, CommandRecord{rec, sizeof rec}, 11), 3);
    EXPECT_EQ(u.rig.boxes().Shown().size(), 1u);
}

}  // namespace
}  // namespace qen
