#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/TTimer.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::ScriptRig;

// The main window's side of the waits: the wait timer and the auto-mode
// timer run on a headless message loop under the manual clock, and their
// handlers end the waits as the main window's do.
class TimerShell : public test::RecordingShell {
public:
    // Both timers are switched off first, so nothing fires until a command starts one. The
    // handlers use the script by reference, so it has to outlive this shell.
    explicit TimerShell(QENScript& s) : script(s) {
        waitTimer.SetEnabled(false);
        autoTimer.SetEnabled(false);
        // The timer works as a one-shot: it disables itself after firing, whatever the state was.
        // For a timed click wait the outcome 0, meaning no click, is stored before the state is
        // cleared. Other wait states are left alone, so a late tick cannot end a different wait.
        waitTimer.OnTimer = [this] {
            if (script.waitState == 0x1000014) script.waitState = 0;
            if (script.waitState == 0x1000010) {
                script.StoreVariable(uint16_t(script.timedWaitOutcomeRef), 0);
                script.waitState = 0;
            }
            waitTimer.SetEnabled(false);
        };
        // Auto mode ends the plain click wait only; a tick during another wait just switches the
        // timer off.
        autoTimer.OnTimer = [this] {
            if (script.waitState == 0x100000E) script.waitState = 0;
            autoTimer.SetEnabled(false);
        };
    }
    void StartWaitTimer(uint32_t ms) override {
        // Each start is recorded, so an empty list proves that no timer was armed.
        waitStarts.push_back(ms);
        waitTimer.SetInterval(ms);
        waitTimer.SetEnabled(true);
    }
    void StartAutoModeTimer(uint32_t ms) override {
        autoStarts.push_back(ms);
        autoTimer.SetInterval(ms);
        autoTimer.SetEnabled(true);
    }
    void SetPressedLayoutButton(int32_t id) override { pressedButton = id; }

    // Declaration order matters here: the manual clock is in place before the application is
    // built, and the timers need the application to exist.
    ScopedManualClock clock{5000};
    TApplication app{MakeHeadlessBackend()};
    QENScript& script;
    TTimer waitTimer{app};
    TTimer autoTimer{app};
    std::vector<uint32_t> waitStarts, autoStarts;
};

class LayoutMessages : public test::RecordingMessages {
public:
    bool clickable = false;
    bool AnyLayoutButtonClickable() override { return clickable; }
};

class RunOnEffects : public test::RecordingEffects {
public:
    void SetLayerMotionRunOn(bool on) override { runOn = on; }
};

// The rig member comes first because the shell and the reference s are both built from its script.
// The script is then given pointers to the other members, so a WaitRig has to stay where it was
// constructed.
struct WaitRig {
    ScriptRig rig;
    TimerShell shell{*rig.script};
    LayoutMessages messages;
    RunOnEffects effects;
    QENScript& s = *rig.script;

    WaitRig() {
        s.shell = &shell;
        s.message = &messages;
        // One object answers for both interfaces, so setting clickable on it decides what the
        // layout query returns.
        s.layout = &messages;
        s.effects = &effects;
    }
    // One run step from the idle pass over an assembled script.
    void Load(const std::string& text) { rig.LoadMain(AssembleScript(text)); }
};

TEST(WaitCommands, ResultsBySubCode) {
    struct Case {
        const char* text;
        CommandResult result;
    };
    // A wait with no duration must not start, since it would have nothing to wait for: it returns
    // 1 and yields once. Unknown sub-codes such as 11 and 255 return 0, so the script goes
    // straight on.
    const Case cases[] = {
        {"wait b:0", 0x100000E},
        {"wait b:1", 0x100000E},
        {"wait b:3", 0x100000F},
        {"wait b:4 b:0 w:0 w:3", 0x1000016},
        {"wait b:5", 1},
        {"wait b:6", 0x1000017},
        {"wait b:7", 0x1000011},
        {"wait b:8 b:0 w:0 w:2", 0x1000014},
        {"wait b:8 b:0 w:0 w:0", 1},                  // no time: yield once
        {"wait b:10 b:1 v:g1 w:5", 0x1000010},
        {"wait b:10 b:1 v:g1 w:0", 1},
        {"wait b:11 b:0 w:0 w:5", 0},                 // no such wait
        {"wait b:255", 0},
    };
    for (const auto& c : cases) {
        WaitRig w;
        w.Load(c.text);
        EXPECT_EQ(w.s.ExecuteCommand(), c.result) << c.text;
    }
}

TEST(WaitCommands, ClickWaitInSkipMode) {
    struct Case {
        const char* what;
        int sub;
        uint8_t skip, hidden, pauseWhileHidden, readSkip;
        int32_t autoInterval;
        CommandResult result;
        bool autoArmed;
        uint8_t skipAfter, pageAfter, forcedAfter;
    };
    // Skip mode passes sub-code 0 but not sub-code 1, and it holds while the message window is
    // hidden if pausing is set. A passing wait leaves the auto timer alone even with an interval
    // of 1500. In the last row the wait still passes, but the forced skip ends and the saved
    // settings return: skip mode goes from 1 to 0, page at once from 0 to 1.
    const Case cases[] = {
        {"no skip mode", 0, 0, 0, 1, 0, 0, 0x100000E, false, 0, 0, 0},
        {"auto mode arms its timer", 0, 0, 0, 1, 0, 1500, 0x100000E, true, 0, 0, 0},
        {"skip mode passes", 0, 1, 0, 1, 0, 1500, 0, false, 1, 0, 0},
        {"sub-code 1 waits in skip mode", 1, 1, 0, 1, 0, 0, 0x100000E, false, 1, 0, 0},
        {"hidden and paused while hidden", 0, 1, 1, 1, 0, 0, 0x100000E, false, 1, 0, 0},
        {"hidden but not paused", 0, 1, 1, 0, 0, 0, 0, false, 1, 0, 0},
        {"read skip gives the player's settings back", 0, 1, 0, 1, 1, 0, 0, false, 0, 1, 0},
    };
    for (const auto& c : cases) {
        WaitRig w;
        SystemSettings& set = w.s.settings;
        set.skipMode = c.skip;
        set.skipPageAtOnce = 0;
        set.messageWindowHidden = c.hidden;
        set.pauseAutoWhileHidden = c.pauseWhileHidden;
        set.readSkipForced = c.readSkip;
        set.savedSkipMode = 0;
        // The saved value differs from the current one set above, so a restore can be seen.
        set.savedSkipPageAtOnce = 1;
        set.autoModeInterval = c.autoInterval;
        w.Load("wait b:" + std::to_string(c.sub));
        EXPECT_EQ(w.s.ExecuteCommand(), c.result) << c.what;
        EXPECT_EQ(!w.shell.autoStarts.empty(), c.autoArmed) << c.what;
        EXPECT_EQ(set.skipMode, c.skipAfter) << c.what;
        EXPECT_EQ(set.skipPageAtOnce, c.pageAfter) << c.what;
        EXPECT_EQ(set.readSkipForced, c.forcedAfter) << c.what;
    }
}

TEST(WaitCommands, SecondsEndByTheWaitTimerOnly) {
    WaitRig w;
    w.Load("wait b:8 b:0 w:0 w:2\nlet g1 1");
    w.s.RunStep();
    ASSERT_EQ(w.s.waitState, 0x1000014);
    // The operand counts seconds, so 2 arms the timer with 2000 ms. The checks at 1999 and 2001 ms
    // bracket the end.
    EXPECT_EQ(w.shell.waitStarts, std::vector<uint32_t>{2000});
    w.shell.app.RunFor(1999);
    EXPECT_EQ(w.s.waitState, 0x1000014);
    w.shell.app.RunFor(2);
    EXPECT_EQ(w.s.waitState, 0);
    // The assignment behind the wait runs only in this next step; the timer clears the state but
    // does not run the script.
    w.s.RunStep();
    EXPECT_EQ(w.rig.Global(1), 1);
}

TEST(WaitCommands, TimedClickStoresTheOutcome) {
    // The time from a variable, the outcome into g2.
    WaitRig w;
    w.rig.Global(1) = 25;
    w.rig.Global(2) = 9;
    w.Load("wait b:10 b:0 v:g2 v:g1");
    w.s.RunStep();
    ASSERT_EQ(w.s.waitState, 0x1000010);
    // This duration counts in units of 10 ms, so the 25 in g1 becomes 250 ms.
    EXPECT_EQ(w.shell.waitStarts, std::vector<uint32_t>{250});
    w.shell.app.RunFor(249);
    // The 9 is still there just before the end, which shows that the outcome is stored by the
    // timer and not when the wait begins.
    EXPECT_EQ(w.rig.Global(2), 9);
    w.shell.app.RunFor(2);
    EXPECT_EQ(w.s.waitState, 0);
    EXPECT_EQ(w.rig.Global(2), 0);
}

TEST(WaitCommands, DurationsFromVariablesAreClamped) {
    struct Case {
        int32_t count;
        CommandResult result;
        std::vector<uint32_t> timer;
    };
    // Counts below 1 yield once without a timer. Larger ones are multiplied by 10 and held at
    // INT32_MAX: 300000000 would give 3,000,000,000, above the limit of 2,147,483,647.
    const Case cases[] = {
        {-5, 1, {}},
        {INT32_MIN, 1, {}},
        {INT32_MAX, 0x1000010, {uint32_t(INT32_MAX)}},   // not count x 10 wrapped
        {300000000, 0x1000010, {uint32_t(INT32_MAX)}},
        {1, 0x1000010, {10}},
    };
    for (const auto& c : cases) {
        WaitRig w;
        w.rig.Global(1) = c.count;
        w.rig.Global(2) = 9;
        w.Load("wait b:10 b:0 v:g2 v:g1");
        EXPECT_EQ(w.s.ExecuteCommand(), c.result) << c.count;
        EXPECT_EQ(w.shell.waitStarts, c.timer) << c.count;
        EXPECT_EQ(w.rig.Global(2), 9) << c.count << ": nothing stored yet";
    }
    // The longest seconds wait is 65,535 s, well inside the timer's range.
    WaitRig w;
    w.Load("wait b:8 b:0 w:0 w:0xFFFF");
    EXPECT_EQ(w.s.ExecuteCommand(), 0x1000014);
    EXPECT_EQ(w.shell.waitStarts, std::vector<uint32_t>{65535000u});
}

TEST(WaitCommands, AutoModeEndsTheClickWait) {
    WaitRig w;
    w.s.settings.autoModeInterval = 800;
    w.Load("wait b:0\nlet g1 1");
    // The click wait itself arms the auto timer with the 800 ms from the settings; no click is
    // sent in this test.
    w.s.RunStep();
    ASSERT_EQ(w.s.waitState, 0x100000E);
    w.shell.app.RunFor(799);
    EXPECT_EQ(w.s.waitState, 0x100000E);
    w.shell.app.RunFor(2);
    EXPECT_EQ(w.s.waitState, 0);
}

TEST(WaitCommands, LayoutButtonSoundAndRunOn) {
    {
        WaitRig w;  // no clickable button: -1 and on
        w.rig.Global(4) = 7;
        w.Load("wait b:2 b:0 w:0 v:g4");
        // With nothing to click the wait could not end, so the command stores -1 at once and lets
        // the script go on.
        EXPECT_EQ(w.s.ExecuteCommand(), 0);
        EXPECT_EQ(w.rig.Global(4), -1);
    }
    {
        WaitRig w;
        w.messages.clickable = true;
        // A press left from earlier is put here to show that starting the wait resets it to -1, so
        // it cannot count as the new answer.
        w.shell.pressedButton = 3;
        w.rig.Global(4) = 7;
        w.Load("wait b:2 b:0 w:0 v:g4");
        EXPECT_EQ(w.s.ExecuteCommand(), 0x1000012);
        // Only the reference is kept for now. g4 holds its 7 until the wait ends and an outcome
        // can be stored.
        EXPECT_EQ(w.s.layoutButtonOutcomeRef, 4u);
        EXPECT_EQ(w.shell.pressedButton, -1);
        EXPECT_EQ(w.rig.Global(4), 7);
    }
    {
        WaitRig w;
        w.Load("wait b:4 b:0 w:0 w:2");
        EXPECT_EQ(w.s.ExecuteCommand(), 0x1000016);
        EXPECT_EQ(w.s.waitedSoundChannel, 2);
    }
    {
        WaitRig w;  // sub-code 9 keeps the pending wait and ends the run-on
        w.effects.runOn = true;
        // The command returns whatever wait state it finds, so a pending state has to be set
        // before it runs.
        w.s.waitState = 0x100000C;
        w.Load("wait b:9");
        EXPECT_EQ(w.s.ExecuteCommand(), 0x100000C);
        EXPECT_FALSE(w.effects.runOn);
    }
}

TEST(WaitCommands, KeyHeld) {
    // The cast below is valid only for a headless backend, so any other one skips the test.
    if (Application().GetBackend().Name() != "headless") GTEST_SKIP() << "needs the headless backend";
    auto& keys = static_cast<HeadlessBackend&>(Application().GetBackend());
    struct Case {
        std::vector<uint16_t> held;
        int32_t want;
    };
    const Case cases[] = {
        {{}, 0},
        {{VK_LBUTTON}, 0},  // mouse buttons do not count
        {{VK_RBUTTON, VK_MBUTTON}, 0},
        {{VK_LWIN}, 0},
        {{0x2A}, 0},
        {{'A'}, 1},
        {{VK_SPACE}, 1},
        {{VK_F24}, 1},
        {{0xFF}, 1},
    };
    for (const auto& c : cases) {
        // Keys are held before the command, which samples them once, and released after the checks
        // so that the next row starts with none down.
        for (uint16_t k : c.held) keys.Hold(k);
        ScriptRig rig;
        // The 9 shows that "no key" is stored as 0 and not just left out.
        rig.Global(3) = 9;
        rig.LoadMain(AssembleScript("keyheld v:g3"));
        EXPECT_EQ(rig.script->ExecuteCommand(), 0);
        EXPECT_EQ(rig.Global(3), c.want) << ::testing::PrintToString(c.held);
        for (uint16_t k : c.held) keys.Hold(k, false);
    }
}

}  // namespace
}  // namespace qen
