// The message stepper's states against the manual clock, on the real main
// window: pages, page waits, scrolling, show-at-once, skip modes, a hidden
// window, two-byte characters and the clamps of a degenerate layout.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"
#include "script/WaitCodes.h"
#include "tests/ui/UiRig.h"

namespace qen {
namespace {

using test::Sjis;
using test::UiRig;

// Steps a message through to its end as the main step would, ending every
// page wait as a click does. The results in order.
std::vector<int32_t> RunOut(TForm1& f, int limit = 2000) {
    std::vector<int32_t> results;
    for (int i = 0; i < limit; ++i) {
        const int32_t r = f.MessageStep();
        results.push_back(r);
        if (r == 0) break;
        if (r == kWaitPage) f.HideClickWaitIcon(true);
    }
    return results;
}

int Count(const std::vector<int32_t>& v, int32_t x) { return int(std::count(v.begin(), v.end(), x)); }

TEST(MesStepAction, PageWaitsComeOnlyWhenAPageOverflows) {
    struct Case {
        int lines;
        int pageWaits;
    };
    // Three lines a page: a page wait before the 4th and the 7th line.
    const Case cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}};
    UiRig u;
    TForm1& f = u.StartLaidOut();
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        for (int i = 0; i < c.lines; ++i) lines.push_back(std::string(1, char('a' + i)));
        f.OMesStepAction.Start(lines, false, false, true);
        const std::vector<int32_t> r = RunOut(f);
        EXPECT_EQ(r.back(), 0) << c.lines << " lines";
        EXPECT_EQ(Count(r, kWaitPage), c.pageWaits) << c.lines << " lines";
        const size_t visible = size_t(std::min(c.lines, 3));
        ASSERT_EQ(f.messageMemo.lines.size(), visible) << c.lines << " lines";
        if (c.lines > 0) {
            EXPECT_EQ(f.messageMemo.lines.back(), std::string(1, char('a' + c.lines - 1)));
        }
    }
}

TEST(MesStepAction, SmoothScrollTakesLineHeightLessOneFrames) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    MesStepAction& m = f.OMesStepAction;
    m.Start({"a", "b", "c", "d"}, false, false, true);
    int32_t r = 0;
    while ((r = f.MessageStep()) != kWaitPage) ASSERT_NE(r, 0);
    EXPECT_EQ(m.state, MesStepAction::kPageFull) << "the wait leaves the page full";
    f.HideClickWaitIcon(true);
    EXPECT_EQ(f.MessageStep(), kWaitTyping);
    ASSERT_EQ(m.state, MesStepAction::kScrolling);
    int frames = 0;
    while (m.state == MesStepAction::kScrolling) {
        f.MessageStep();
        if (m.state == MesStepAction::kScrolling) ++frames;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(m.state, MesStepAction::kDropTopLine);
    f.MessageStep();
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"b", "c"}));
}

TEST(MesStepAction, TypingByCharactersAndBySkippedLines) {
    struct Case {
        const char* what;
        bool skip;
        bool byCharacters;
        std::vector<std::string> typedSteps;  // UTF-8: the typed line after each typing step
    };
    const Case cases[] = {
        {"typing", false, true, {"日", "日本", "日本a"}},
        {"skip by characters", true, true, {"日", "日本", "日本a"}},
        {"skip by lines", true, false, {"日本a"}},
    };
    UiRig u;
    TForm1& f = u.StartLaidOut();
    MesStepAction& m = f.OMesStepAction;
    for (const Case& c : cases) {
        f.script.settings.skipMode = c.skip;
        f.script.settings.skipPageAtOnce = c.byCharacters;
        m.Start({Sjis("日本a")}, false, false, true);
        f.MessageStep();  // fetches the line
        std::vector<std::string> typed;
        while (m.state == MesStepAction::kTyping && m.position <= m.lineLength) {
            f.MessageStep();
            typed.push_back(Cp932ToUtf8Lossy(f.messageMemo.lines.back()));
        }
        EXPECT_EQ(typed, c.typedSteps) << c.what;
        EXPECT_EQ(RunOut(f).back(), 0) << c.what;
    }
}

TEST(MesStepAction, EachCharacterWaitsItsTimeUnlessSkippedOrHidden) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    f.script.settings.typingDelay = 50;
    struct Case {
        const char* what;
        bool skip, hidden;
        uint32_t atLeast, atMost;
    };
    const Case cases[] = {
        {"typed", false, false, 150, 250},
        {"skip mode", true, false, 0, 0},
        {"hidden window", false, true, 0, 0},
    };
    for (const Case& c : cases) {
        f.script.settings.skipMode = c.skip;
        f.script.settings.messageWindowHidden = c.hidden;
        f.OMesStepAction.Start({"abc"}, false, false, true);
        const uint32_t start = Clock::Now();
        EXPECT_EQ(RunOut(f).back(), 0) << c.what;
        const uint32_t spent = Clock::Now() - start;
        EXPECT_GE(spent, c.atLeast) << c.what;
        EXPECT_LE(spent, c.atMost) << c.what;
        EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"abc"})) << c.what;
    }
}

// A click that comes while a character waits its time is handled inside the
// wait: it completes the page, and the step gives the wait state it left.
TEST(MesStepAction, AClickDuringACharactersWaitFinishesThePage) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    f.script.settings.typingDelay = 250;
    f.OMesStepAction.Start({"abc"}, false, false, true);
    f.script.waitState = kWaitTyping;
    EXPECT_EQ(f.MessageStep(), kWaitTyping);  // fetches the line
    u.rig.backend().InjectAt(Clock::Now() + 50, headless::Click(300, 300));
    EXPECT_EQ(f.MessageStep(), 0) << "the click ended the message during the wait";
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"abc"}));
    EXPECT_EQ(f.OMesStepAction.state, MesStepAction::kNextLine);
}

TEST(MesStepAction, FinishPageShowsThePageAtOnce) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    MesStepAction& m = f.OMesStepAction;

    // A message that fits: the click lets the script go on at once.
    m.Start({"one", "two"}, false, false, true);
    f.MessageStep();
    f.MessageStep();
    f.script.waitState = kWaitTyping;
    f.FinishPage(0);
    EXPECT_EQ(f.script.waitState, 0);
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"one", "two"}));

    // Longer than a page: the first page, then one page wait.
    m.Start({"a", "b", "c", "d", "e"}, false, false, true);
    f.MessageStep();
    f.FinishPage(1);
    EXPECT_EQ(f.script.waitState, kWaitTyping);
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(f.MessageStep(), kWaitPage);
    f.HideClickWaitIcon(true);
    EXPECT_EQ(RunOut(f).back(), 0);
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"c", "d", "e"}));
}

TEST(MesStepAction, AppendingToAFullPageScrollsFirst) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    MesStepAction& m = f.OMesStepAction;
    m.Start({"a", "b", "c"}, false, false, true);
    RunOut(f);
    m.Start({"d"}, true, false, true);
    EXPECT_EQ(m.state, MesStepAction::kPageFull);
    EXPECT_EQ(m.nextLine, 3);
    EXPECT_EQ(RunOut(f).back(), 0);
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"b", "c", "d"}));
}

TEST(MesStepAction, DegenerateLayoutsKeepOneLineAPage) {
    UiRig u;
    TForm1& f = u.StartLaidOut();
    // No pitch and a font without a height: still one pixel a line.
    f.messageWindow.linePitch = 0;
    f.messageMemo.font.Height = 0;
    EXPECT_GE(f.MessageLineHeight(), 1);
    // A text rect lower than a line: one line a page, a page wait per line.
    f.messageWindow.area = Rect(0, 0, 400, 5);
    f.LayoutMessageWindow();
    f.messageWindow.linePitch = 10;
    f.OMesStepAction.Start({"a", "b", "c"}, false, false, false);
    const std::vector<int32_t> r = RunOut(f);
    EXPECT_EQ(r.back(), 0);
    EXPECT_EQ(Count(r, kWaitPage), 2);
    EXPECT_EQ(f.messageMemo.lines, (std::vector<std::string>{"c"}));
}

}  // namespace
}  // namespace qen
