/*
 * Drives the application loop against a headless backend and a manual clock, so that each run
 * gives the same event log and the same millisecond stamps. Events injected into the backend pass
 * through the application to a main window that logs them, while timers and idle handlers add
 * their own entries or counts. All of them share one clock, which moves when a test advances it,
 * when the loop sleeps to a deadline or when a wait runs. A run ends by Terminate, by closing the
 * window, by a time limit, or by a stall when nothing is left to wake the clock. The last test
 * uses the backend alone and checks which pixels a present changes.
 */
#include "platform/Application.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageDlg.h"
#include "platform/TTimer.h"
#include "platform/headless/HeadlessBackend.h"

namespace qen {
namespace {

namespace hl = headless;

// The main window of these tests: writes what reaches it into a log.
struct LoggingWindow : WindowEvents {
    // Entries are compared as whole strings, so a change of wording here breaks the expected logs
    // below.
    std::vector<std::string> log;
    std::function<void()> onShow;
    // When this is unset, canClose keeps the value the application passed in, and the close then
    // goes through.
    std::function<void(bool&)> onCloseQuery;
    void OnShow() override {
        log.push_back("show");
        if (onShow) onShow();
    }
    // Gives the key code and the shift set as numbers: a plain A is "down 65/0".
    void OnKeyDown(uint16_t& key, TShiftState s) override { log.push_back("down " + std::to_string(key) + "/" + std::to_string(s)); }
    void OnKeyUp(uint16_t& key, TShiftState) override { log.push_back("up " + std::to_string(key)); }
    void OnKeyPress(char& ch) override { log.push_back(std::string("char ") + ch); }
    void OnMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override {
        // A press that belongs to a double click carries " dbl" after the button number, as in
        // "mdown 0 dbl 7,8".
        log.push_back("mdown " + std::to_string(b) + (s & ssDouble ? " dbl" : "") + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseUp(TMouseButton b, TShiftState, int32_t, int32_t) override { log.push_back("mup " + std::to_string(b)); }
    void OnMouseMove(TShiftState, int32_t x, int32_t y) override { log.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void OnMouseWheel(TShiftState, int32_t delta, TPoint, bool& handled) override {
        log.push_back("wheel " + std::to_string(delta));
        handled = true;
    }
    void OnDblClick() override { log.push_back("dblclick"); }
    void OnCloseQuery(bool& canClose) override {
        log.push_back("closequery");
        if (onCloseQuery) onCloseQuery(canClose);
    }
};

// Opens a 64 by 48 headless window with the logging window as receiver. Time starts at 1000, so an
// expected stamp such as 1032 means 32 ms into the test.
class ApplicationTest : public ::testing::Test {
protected:
    ApplicationTest() : app(std::make_unique<HeadlessBackend>()) {
        app.SetMainWindow(&window);
        headless().OpenWindow(64, 48);
    }
    // The cast holds because the constructor hands the application a HeadlessBackend.
    HeadlessBackend& headless() { return static_cast<HeadlessBackend&>(app.GetBackend()); }
    // Stamps an entry with the current time, giving for example "tick@1020".
    std::string Log(const char* what) { return std::string(what) + "@" + std::to_string(Clock::Now()); }

    // Declared before the application, so manual time is in force while the application is built
    // and until after it is destroyed.
    ScopedManualClock clock{1000};
    TApplication app;
    LoggingWindow window;
};

// The timer is due at 1016 but is first served at 1020. Being less than one period late, it keeps
// its beat: the next deadline is 1016 + 16 = 1032, not 1036. Each idle call leaves done set, so
// the loop sleeps straight to the next deadline and the stamps jump from 1020 to 1032 and 1048.
TEST_F(ApplicationTest, InputBeforeTimersBeforeIdleAndIdleSleepsToTheNextDeadline) {
    TTimer timer(app);
    timer.SetInterval(16);
    timer.OnTimer = [&] { window.log.push_back(Log("tick")); };
    int idles = 0;
    app.OnIdle = [&](bool& done) {
        window.log.push_back(Log("idle"));
        EXPECT_TRUE(done);  // preset
        // Ends the run on the third idle call, which is why the log stops at idle@1048.
        if (++idles == 3) app.Terminate();
    };
    Clock::Advance(20);  // the timer is due and input is queued: input goes first
    headless().Inject(hl::KeyStroke('A'));
    app.Run();
    const std::vector<std::string> want = {
        "show", "down 65/0", "char a", "up 65", "tick@1020", "idle@1020",  // next due 1032
        "tick@1032", "idle@1032", "tick@1048", "idle@1048",
    };
    EXPECT_EQ(window.log, want);
}

// Started at 1000 with a period of 10, the timer was due at 1010. At 1055 that beat is more than a
// period behind, so the missed ticks are dropped and the next one is due at 1055 + 10 = 1065.
TEST_F(ApplicationTest, TimerTicksCoalesceAndEnablingRestartsThePeriod) {
    TTimer timer(app);
    timer.SetInterval(10);
    std::vector<uint32_t> ticks;
    timer.OnTimer = [&] { ticks.push_back(Clock::Now()); };
    Clock::Advance(55);  // five periods late: one tick, and the beat starts again from now
    app.ProcessMessages();
    EXPECT_EQ(ticks, (std::vector<uint32_t>{1055}));
    EXPECT_EQ(timer.Due(), 1065u);
    Clock::Advance(5);
    timer.SetEnabled(true);  // already enabled: still a new period
    // The clock stands at 1060, so enabling again moves the deadline from 1065 to 1060 + 10 =
    // 1070.
    EXPECT_EQ(timer.Due(), 1070u);
    timer.SetEnabled(false);
    EXPECT_FALSE(app.NextTimerDue());
    TTimer silent(app);  // no handler: never due
    silent.SetInterval(5);
    EXPECT_FALSE(app.NextTimerDue());
}

TEST_F(ApplicationTest, AutoModeTimerReArmedWhileTheVoicePlays) {
    // A 2,000 ms timer that re-arms itself while a 5 s voice plays ends the
    // wait at 6 s: ticks at 2 s and 4 s find the voice still playing.
    const uint32_t start = Clock::Now();
    TTimer autoMode(app);
    autoMode.SetEnabled(false);
    autoMode.SetInterval(2000);
    std::vector<uint32_t> ticks;
    autoMode.OnTimer = [&] {
        ticks.push_back(Clock::Now() - start);
        // Disabling first makes each tick a single shot; the next line decides whether there is
        // another. At 2000 and 4000 the timer is armed again, and at 6000 the loop is ended
        // instead.
        autoMode.SetEnabled(false);
        if (Clock::Now() - start < 5000) autoMode.SetEnabled(true);
        else app.Terminate();
    };
    autoMode.SetEnabled(true);
    app.Run();
    EXPECT_EQ(ticks, (std::vector<uint32_t>{2000, 4000, 6000}));
}

TEST_F(ApplicationTest, ProcessMessagesNeverIdlesAndFiresEachTimerOncePerCall) {
    TTimer timer(app);
    timer.SetInterval(1);
    int ticks = 0;
    timer.OnTimer = [&] {
        ++ticks;
        // When the handler returns, the timer is due again. A call that kept firing until no timer
        // was due would not come back, so one tick per timer is what lets ProcessMessages end.
        Clock::Advance(5);  // a handler slower than its period
    };
    bool idled = false;
    app.OnIdle = [&](bool&) { idled = true; };
    headless().Inject(hl::Wheel(-240));
    Clock::Advance(1);
    app.ProcessMessages();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(idled);
    EXPECT_EQ(window.log.back(), "wheel -240");
}

// Both WaitUntil and ProcessMessages pump events from inside the idle handler. The depth counter
// would reach 2 if either of them called the handler again, while timers must still fire there.
TEST_F(ApplicationTest, IdleHandlerIsNotReenteredFromNestedLoops) {
    TTimer timer(app);
    timer.SetInterval(30);
    int ticks = 0, depth = 0, deepest = 0;
    timer.OnTimer = [&] { ++ticks; };
    app.OnIdle = [&](bool& done) {
        deepest = std::max(deepest, ++depth);
        app.WaitUntil(Clock::Now() + 250);  // a paced effect inside the main step
        app.ProcessMessages();
        --depth;
        app.Terminate();
        // Asks for another step at once, yet the Terminate before it wins and Run returns.
        done = false;
    };
    app.Run();
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(ticks, 5);  // 30..120 during the wait's pumping stretch, 150 by the last ProcessMessages
}

// A wait handles events until 100 ms before its end and then lets time pass without pumping. For a
// wait of 250 ms the pumping stops at 150, so the tick due at 150 and the move at 200 stay pending
// until the next ProcessMessages.
TEST_F(ApplicationTest, BusyWaitUnderTheManualClockFiresTimersAndInputInOrder) {
    const uint32_t start = Clock::Now();
    TTimer timer(app);
    timer.SetInterval(30);
    timer.OnTimer = [&] { window.log.push_back("tick " + std::to_string(Clock::Now() - start)); };
    headless().InjectAt(start + 100, hl::MouseMove(3, 4));
    headless().InjectAt(start + 200, hl::MouseMove(5, 6));  // inside the last 100 ms: waits for later
    app.WaitUntil(start + 250);
    EXPECT_EQ(Clock::Now(), start + 250);
    const std::vector<std::string> want = {"tick 30", "tick 60", "tick 90", "move 3,4", "tick 120"};
    EXPECT_EQ(window.log, want);
    app.ProcessMessages();
    EXPECT_EQ(window.log.back(), "tick 250");
    // The move comes just before the late tick, since input is handled ahead of timers here too.
    EXPECT_EQ(window.log[window.log.size() - 2], "move 5,6");
    app.WaitUntil(start + 100);  // already past: returns at once
    EXPECT_EQ(Clock::Now(), start + 250);
}

// The first query refuses, but before it returns it asks to close again. That nested query finds
// quitFlag set and agrees, so the window ends up closed although the outer query comes back with
// canClose false.
TEST_F(ApplicationTest, CloseAskedAgainFromInsideTheQueryAndFromShow) {
    bool quitFlag = false;
    window.onCloseQuery = [&](bool& canClose) {
        canClose = quitFlag;
        if (!quitFlag) {  // the game's quit sequence runs inside the query and closes
            quitFlag = true;
            app.CloseMainWindow();
        }
    };
    headless().Inject(hl::CloseRequest());
    TTimer keepAlive(app);
    keepAlive.OnTimer = [] {};
    app.Run();
    EXPECT_TRUE(app.MainWindowClosed());
    EXPECT_EQ(std::count(window.log.begin(), window.log.end(), "closequery"), 2);

    TApplication second(std::make_unique<HeadlessBackend>());
    LoggingWindow refused;
    // Closing from the show handler ends the run before the first idle call; with no query handler
    // set, nothing refuses the close.
    refused.onShow = [&] { second.CloseMainWindow(); };
    second.SetMainWindow(&refused);
    bool idled = false;
    second.OnIdle = [&](bool&) { idled = true; };
    second.Run();
    EXPECT_TRUE(second.MainWindowClosed());
    EXPECT_FALSE(idled);
    EXPECT_EQ(refused.log, (std::vector<std::string>{"show", "closequery"}));
}

TEST_F(ApplicationTest, RefusedCloseKeepsTheLoopRunning) {
    window.onCloseQuery = [](bool& canClose) { canClose = false; };
    TTimer keepAlive(app);
    keepAlive.SetInterval(16);
    keepAlive.OnTimer = [] {};
    headless().Inject(hl::CloseRequest());
    // RunFor returns true because the application is still running when the 100 ms are over. The
    // 16 ms timer gives the loop deadlines to sleep to.
    EXPECT_TRUE(app.RunFor(100));
    EXPECT_FALSE(app.MainWindowClosed());
    EXPECT_EQ(window.log.back(), "closequery");
}

// The window sees the key first, and a handler that sets it to 0 keeps the close from happening.
// VK_F1 + 3 is F4.
TEST_F(ApplicationTest, AltF4ClosesUnlessTheKeyHandlerTakesIt) {
    struct BlockingWindow : LoggingWindow {
        bool block = true;
        void OnKeyDown(uint16_t& key, TShiftState s) override {
            LoggingWindow::OnKeyDown(key, s);
            if (block && key == VK_F1 + 3) key = 0;
        }
    } w;
    // Takes the place of the fixture's window, so the entries are found in w.log.
    app.SetMainWindow(&w);
    headless().Inject(hl::KeyDown(VK_F1 + 3, ssAlt));
    app.ProcessMessages();
    EXPECT_FALSE(app.MainWindowClosed());
    w.block = false;
    headless().Inject(hl::KeyDown(VK_F1 + 3));  // F4 without Alt
    app.ProcessMessages();
    EXPECT_FALSE(app.MainWindowClosed());
    headless().Inject(hl::KeyDown(VK_F1 + 3, ssAlt));
    app.ProcessMessages();
    EXPECT_TRUE(app.MainWindowClosed());
    EXPECT_EQ(w.log.back(), "closequery");
}

// Key and button state follows an event as soon as it is queued, while the window hears of it on
// dispatch. Code that polls for a release can therefore see it without pumping.
TEST_F(ApplicationTest, KeysHeldAtStartAndButtonStateFollowsTheQueue) {
    headless().Hold(VK_SHIFT);
    headless().Hold(VK_CONTROL);
    EXPECT_EQ(app.GetAsyncKeyState(VK_SHIFT), int16_t(0x8000));
    EXPECT_EQ(app.GetAsyncKeyState(VK_CONTROL), int16_t(0x8000));
    EXPECT_EQ(app.GetAsyncKeyState(VK_MENU), 0);
    headless().Inject(hl::MouseDown(1, 1));
    EXPECT_NE(app.GetAsyncKeyState(VK_LBUTTON), 0);
    // A handler waiting for the release sees it although the event is not
    // dispatched yet.
    headless().Inject(hl::MouseUp(1, 1));
    EXPECT_EQ(app.GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_TRUE(window.log.empty());
    app.ProcessMessages();
    EXPECT_EQ(window.log, (std::vector<std::string>{"mdown 0 1,1", "mup 0"}));
    // A code beyond the 256 virtual keys reads as not pressed.
    EXPECT_EQ(app.GetAsyncKeyState(0x1FF), 0);
    headless().Inject(hl::MouseMove(30, 20));
    EXPECT_EQ(app.CursorPos(), (TPoint{30, 20}));  // where the pointer is, before the move is dispatched
    EXPECT_EQ(HeadlessBackend::Of(app.GetBackend()), &headless());
}

// OnDblClick comes before the second press, and that press is marked with ssDouble.
TEST_F(ApplicationTest, DoubleClickArrivesAsDownUpDblClickDownUp) {
    headless().Inject(hl::DoubleClick(7, 8));
    app.ProcessMessages();
    const std::vector<std::string> want = {"move 7,8", "mdown 0 7,8", "mup 0", "dblclick", "mdown 0 dbl 7,8", "mup 0"};
    EXPECT_EQ(window.log, want);
}

// A step that throws is shown in an error box, and the loop goes on stepping.
TEST_F(ApplicationTest, IdleHandlerFailureIsShownAndTheLoopGoesOn) {
    // Collects the error boxes in a list while the scoped object below is alive, so the run does
    // not wait for anyone to answer.
    HeadlessMessageDlg boxes;
    ScopedMessageDlgBackend use(boxes);
    TTimer timer(app);
    timer.SetInterval(16);
    timer.OnTimer = [] {};
    int steps = 0;
    app.OnIdle = [&](bool& done) {
        done = false;  // what the step asked for before it failed
        // The exception leaves the handler after done was set to false, so the loop steps again;
        // the text of the exception becomes the text of the box.
        if (++steps == 1) throw std::runtime_error("out of memory");
        if (steps == 3) app.Terminate();
    };
    app.Run();
    EXPECT_EQ(steps, 3);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].kind, mtError);
    EXPECT_EQ(boxes.Shown()[0].text, "out of memory");
}

// The first ten calls leave done false and cost 1 ms each, which keeps a spinning loop from
// standing still in manual time. The eleventh sets done, and with no timer and no input the loop
// has no deadline to sleep to, so Run returns stalled.
TEST_F(ApplicationTest, StallsWhenNothingCanWakeTheManualClockAndSpinningCostsTime) {
    int spins = 0;
    app.OnIdle = [&](bool& done) { done = ++spins > 10; };
    const uint32_t start = Clock::Now();
    app.Run();
    EXPECT_TRUE(app.Stalled());
    EXPECT_EQ(Clock::Now() - start, 10u);  // ten steps that asked to run again
}

// PixelAt gives red in the high byte, so RGB(10, 20, 30) reads as 0x0A141E. The area (2,1)-(20,20)
// is cut to the 6 by 4 window: (5,3) is the last pixel painted and (1,1) stays black.
TEST(HeadlessBackend, PresentsFramesOf32And24BitsAndCutsTheArea) {
    HeadlessBackend h;
    TBitmap frame(8, 4, pf24bit);
    frame.Canvas()->Brush.Color = RGB(10, 20, 30);
    frame.Canvas()->FillRect(Rect(0, 0, 8, 4));
    h.Present(frame, Rect(0, 0, 8, 4));  // no window yet: nothing shown
    EXPECT_EQ(h.PresentCount(), 0);
    ASSERT_TRUE(h.OpenWindow(6, 4));
    EXPECT_EQ(h.PixelAt(0, 0), 0u);
    h.Present(frame, Rect(2, 1, 20, 20));
    EXPECT_EQ(h.PixelAt(1, 1), 0u);
    EXPECT_EQ(h.PixelAt(2, 1), 0x0A141Eu);
    EXPECT_EQ(h.PixelAt(5, 3), 0x0A141Eu);
    EXPECT_EQ(h.PixelAt(6, 3), 0u);  // outside the window
    TBitmap frame32(6, 4, pf32bit);
    frame32.Canvas()->SetPixel(0, 0, RGB(255, 0, 1));
    h.Present(frame32, Rect(0, 0, 1, 1));
    EXPECT_EQ(h.PixelAt(0, 0), 0xFF0001u);
    // The present made before the window was opened is not counted.
    EXPECT_EQ(h.PresentCount(), 2);
    EXPECT_EQ(h.LastPresentedArea(), Rect(0, 0, 1, 1));
    EXPECT_FALSE(h.OpenWindow(0, 10));
}

}  // namespace
}  // namespace qen
