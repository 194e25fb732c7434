// Every wait state against every input the window sees, as the message loop
// delivers them (whole keystrokes with their characters, whole clicks), plus
// the timers, one main step and the close box; then the presses of message
// parts, the keys of message parts, a close request while a body item runs,
// and the timers and fades on the message loop's clock.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"
#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;

constexpr uint16_t kTimedResultGlobal = 5;
constexpr size_t kCloseItemRan = 3;  // set by the game's close item
constexpr size_t kBodyItemRan = 4;   // set by body item 0

// The game's close item and body item 0 (which waits one second).
constexpr char kBodyScript[] =
    "msgdef b:6 b:3\nlet g4 1\nwait b:8 b:0 w:0 w:1\nend\n"
    "msgdef b:6 b:11\nlet g3 1\nend\n";

// Columns of the table, in this order.
constexpr std::array<int32_t, 13> kStates = {
    kWaitLayoutPoll, kWaitTyping, kWaitPage,        kWaitLayerMotion, kWaitClick,     kWaitAnyClick, kWaitTimedResult,
    kWaitAnyInput,   kWaitLayoutButton, kWaitChoice, kWaitSeconds,    kWaitSoundEnd, kWaitMovieEnd,
};
constexpr int32_t _ = -1;  // the wait goes on
constexpr int32_t A = kWaitTyping;
using Row = std::array<int32_t, kStates.size()>;

// The message window and the layout know a right-click button when asked to.
class RightClickButton : public MessageServices {
public:
    int32_t FindLayoutButton(int32_t) override { return defined ? 0 : -1; }
    bool defined = false;
};

struct TableRig {
    explicit TableRig(const std::string& body = kBodyScript) {
        game.scripts["GameInit"] = kIdleLoop;
        game.scripts["GameBodyScript"] = body;
        rig.WriteGame(game);
        rig.Start();
        rig.Run(20);
        neutral = f().script.message;
        f().script.message = &messages;
    }
    ~TableRig() {
        if (rig.form) rig.form->script.message = neutral;
    }
    TForm1& f() { return *rig.form; }
    int32_t Global(size_t n) { return f().script.globals()[n]; }
    void Send(const std::vector<InputEvent>& events) {
        rig.backend().Inject(events);
        rig.app().ProcessMessages();
    }
    void Step() {
        bool done = true;
        f().AppIdle(done);
    }
    // One row's start: the wait, the window hidden or shown, nothing pressed,
    // no timer armed but a timed wait's own, a choice of three with nothing
    // selected, counters read.
    void Reset(int32_t state, bool hidden) {
        TForm1& w = f();
        w.script.waitState = state;
        w.script.settings.messageWindowHidden = hidden ? 1 : 0;
        w.script.settings.runWhileHidden = 0;
        w.script.settings.pauseAutoWhileHidden = 1;
        w.script.settings.skipMode = 0;
        w.script.timedWaitOutcomeRef = kTimedResultGlobal;
        w.script.globals()[kTimedResultGlobal] = -1;
        // A timed wait runs with its timer armed, as its command leaves it.
        w.WaitTimer.SetInterval(60000);
        w.WaitTimer.SetEnabled(state == kWaitSeconds || state == kWaitTimedResult);
        w.AutoModeWaitTimer.SetEnabled(false);
        w.choice.count = 3;
        w.choice.enabled = {1, 1, 1};
        w.choice.selected = -1;
        w.pressedMessagePart = -1;
        w.pressedLayoutButton = -1;
        w.OMesStepAction.Start({}, false, false, true);
        messages.defined = false;
        w.TakeLeftClicks();
        w.TakeRightClicks();
        w.TakeWheelNotches();
    }
    ShellRig rig;
    FixtureGame game;
    RightClickButton messages;
    MessageServices* neutral = nullptr;
};

std::string Hex(int32_t state) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(state));
    return text;
}

std::vector<InputEvent> Stroke(uint16_t vk) { return headless::KeyStroke(vk); }

struct Input {
    const char* what;
    std::function<void(TableRig&)> act;
    Row shown, hidden;
    int32_t leftClicks = 0, rightClicks = 0, wheel = 0;
};

// Expectations by column: layout poll, typing, page, layer motion, click,
// any click, timed with result, any input, layout button, choice, seconds,
// sound end, movie end. The stepper holds an empty message: a completed page
// (a click, Enter or Space while typing) ends it at once, and so does a main
// step.
const Input kInputs[] = {
    {"left click", [](TableRig& t) { t.Send(headless::Click(300, 300)); },
     {_, 0, A, _, 0, 0, 0, 0, _, _, _, _, 0}, {_, 0, A, _, _, _, 0, _, _, _, _, _, _}, 1},
    {"middle click", [](TableRig& t) { t.Send(headless::Click(300, 300, mbMiddle)); },
     {_, 0, A, _, 0, 0, 0, 0, _, _, _, _, 0}, {_, 0, A, _, _, _, 0, _, _, _, _, _, _}, 1},
    {"double click", [](TableRig& t) { t.Send(headless::DoubleClick(300, 300)); },
     {_, 0, 0, _, 0, 0, 0, 0, _, _, _, _, 0}, {_, 0, 0, _, _, _, 0, _, _, _, _, _, _}, 4},
    {"left press", [](TableRig& t) {
         t.Send({headless::MouseDown(300, 300)});
         t.rig.backend().Hold(VK_LBUTTON, false);
     },
     {_, _, _, _, _, 0, _, 0, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"left release", [](TableRig& t) { t.Send({headless::MouseUp(300, 300)}); },
     {_, 0, A, _, 0, 0, 0, 0, _, _, _, _, 0}, {_, 0, A, _, _, _, 0, _, _, _, _, _, _}, 1},
    // Without a right-click button the right button only hides or shows the
    // message window.
    {"right click", [](TableRig& t) { t.Send(headless::Click(300, 300, mbRight)); },
     {_, _, _, _, _, _, _, _, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}, 0, 1},
    {"right click with a right-click button", [](TableRig& t) {
         t.messages.defined = true;
         t.Send(headless::Click(300, 300, mbRight));
     },
     {_, 0, A, _, 0, 0, 0, 0, _, _, _, _, 0}, {_, 0, A, _, _, _, 0, _, _, _, _, _, _}, 0, 1},
    {"click on the menu strip", [](TableRig& t) { t.Send(headless::Click(100, 10)); },
     {_, _, _, _, _, _, _, _, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"Enter", [](TableRig& t) { t.Send(Stroke(VK_RETURN)); },
     {_, 0, A, _, 0, _, _, 0, _, _, _, _, 0}, {_, 0, _, _, _, _, _, _, _, _, _, _, _}},
    {"Space", [](TableRig& t) { t.Send(Stroke(VK_SPACE)); },
     {_, 0, A, _, 0, _, _, 0, _, _, _, _, 0}, {_, 0, _, _, _, _, _, _, _, _, _, _, _}},
    {"Escape", [](TableRig& t) { t.Send(Stroke(VK_ESCAPE)); },
     {_, _, _, _, _, _, _, 0, _, _, _, _, 0}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    // Ctrl is no skip key: it is a key like any other.
    {"Ctrl", [](TableRig& t) { t.Send(Stroke(VK_CONTROL)); },
     {_, _, _, _, _, _, _, 0, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"letter", [](TableRig& t) { t.Send(Stroke('A')); },
     {_, _, _, _, _, _, _, 0, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"Up", [](TableRig& t) { t.Send(Stroke(VK_UP)); },
     {_, _, _, _, _, _, _, 0, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"F1 of no message part", [](TableRig& t) { t.Send(Stroke(VK_F1)); },
     {_, _, _, _, _, _, _, 0, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"wheel", [](TableRig& t) { t.Send({headless::Wheel(-240, 300, 300)}); },
     {_, _, _, _, _, _, _, _, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}, 0, 0, 2},
    {"wait timer tick", [](TableRig& t) { t.f().WaitTimerTimer(); },
     {_, _, _, _, _, _, 0, _, _, _, 0, _, _}, {_, _, _, _, _, _, 0, _, _, _, 0, _, _}},
    // The voice is silent; auto mode pauses while the window is hidden.
    {"auto-mode tick", [](TableRig& t) { t.f().AutoModeWaitTimerTimer(); },
     {_, _, A, _, 0, _, _, _, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    {"animation tick", [](TableRig& t) { t.f().AnimTimerTimer(); },
     {_, _, _, _, _, _, _, _, _, _, _, _, _}, {_, _, _, _, _, _, _, _, _, _, _, _, _}},
    // No sound plays and no movie is open.
    {"main step", [](TableRig& t) { t.Step(); },
     {0, 0, _, _, _, _, _, _, _, _, _, 0, 0}, {0, 0, _, _, _, _, _, _, _, _, _, _, _}},
};

TEST(WaitInputTable, EveryWaitAgainstEveryInput) {
    TableRig t;
    TForm1& f = t.f();
    for (const Input& in : kInputs) {
        for (const bool hidden : {false, true}) {
            const Row& want = hidden ? in.hidden : in.shown;
            for (size_t i = 0; i < kStates.size(); ++i) {
                const int32_t state = kStates[i];
                t.Reset(state, hidden);
                in.act(t);
                const int32_t expected = want[i] == _ ? state : want[i];
                const std::string where = std::string(in.what) + (hidden ? ", hidden, wait " : ", shown, wait ") +
                                          Hex(state);
                EXPECT_EQ(f.script.waitState, expected) << where;
                if (state == kWaitTimedResult && expected == 0) {
                    const int32_t result = std::string(in.what) == "wait timer tick" ? 0 : 1;
                    EXPECT_EQ(t.Global(kTimedResultGlobal), result) << where << ": the result";
                    EXPECT_FALSE(f.WaitTimer.Enabled()) << where;
                }
                // Counted in every wait, also in the timed wait that ignores them.
                EXPECT_EQ(f.TakeLeftClicks(), in.leftClicks) << where;
                EXPECT_EQ(f.TakeRightClicks(), in.rightClicks) << where;
                EXPECT_EQ(f.TakeWheelNotches(), in.wheel) << where;
                EXPECT_FALSE(t.rig.app().Terminated()) << where;
            }
        }
    }
}

// The right button hides and shows the window in every wait but the timed one.
TEST(WaitInputTable, RightClickTogglesTheWindowExceptInTheTimedWait) {
    TableRig t;
    for (const int32_t state : kStates) {
        for (const bool hidden : {false, true}) {
            t.Reset(state, hidden);
            t.Send(headless::Click(300, 300, mbRight));
            const bool toggled = state != kWaitSeconds;
            EXPECT_EQ(t.f().script.settings.messageWindowHidden != 0, hidden != toggled) << Hex(state);
        }
    }
}

// Keys as the handlers leave them: what reaches the focused control.
TEST(WaitInputTable, WhatTheKeyHandlersLeave) {
    struct Case {
        int32_t state;
        bool hidden;
        uint16_t key;      // key down: in, out
        uint16_t keyOut;
        char ch;           // key press: in, out
        char chOut;
    };
    const Case cases[] = {
        {kWaitSeconds, false, VK_RETURN, VK_RETURN, 0x0D, 0x0D},  // the timed wait leaves both untouched
        {kWaitTyping, false, VK_RETURN, 0, 0x0D, 0},
        {kWaitClick, false, VK_RETURN, VK_RETURN, 0x0D, 0},  // the character ends the click wait
        {kWaitClick, true, VK_RETURN, VK_RETURN, 0x0D, 0x0D},
        {kWaitClick, false, VK_ESCAPE, VK_ESCAPE, 0x1B, 0},  // consumed, ends nothing
        {kWaitSoundEnd, false, VK_SPACE, VK_SPACE, ' ', 0},
        {kWaitAnyInput, false, 'A', 0, 'a', 'a'},
        {kWaitAnyInput, true, 'A', 'A', 'a', 'a'},
        {kWaitChoice, false, VK_UP, 0, '&', 0},
        {kWaitChoice, false, VK_LEFT, VK_LEFT, '%', '%'},
        {kWaitChoice, true, VK_DOWN, VK_DOWN, '(', '('},
        {kWaitClick, false, VK_F1, VK_F1, 'x', 'x'},  // no message part has the key
    };
    TableRig t;
    TForm1& f = t.f();
    for (const Case& c : cases) {
        t.Reset(c.state, c.hidden);
        uint16_t key = c.key;
        f.FormKeyDown(key, 0);
        EXPECT_EQ(key, c.keyOut) << Hex(c.state) << " key " << c.key;
        t.Reset(c.state, c.hidden);
        char ch = c.ch;
        f.FormKeyPress(ch);
        EXPECT_EQ(ch, c.chOut) << Hex(c.state) << " char " << int(c.ch);
    }
}

// With the idle-enable flag clear (before the first script, during modal
// dialogs) the step does nothing, not even end a wait whose sound is over.
TEST(WaitInputTable, MainStepWithIdleDisabledDoesNothing) {
    TableRig t;
    TForm1& f = t.f();
    for (const int32_t state : {kWaitTyping, kWaitSoundEnd, kWaitMovieEnd, kWaitLayoutPoll}) {
        t.Reset(state, false);
        f.idleEnabled = 0;
        bool done = true;
        f.AppIdle(done);
        EXPECT_TRUE(done) << Hex(state);
        EXPECT_EQ(f.script.waitState, state) << Hex(state);
        f.idleEnabled = 1;
        f.AppIdle(done);
        // Typing and a sound or movie wait that just ended ask for the next
        // step at once; the poll ends in the run step and lets the loop sleep.
        EXPECT_EQ(done, state == kWaitLayoutPoll) << Hex(state);
        EXPECT_EQ(f.script.waitState, 0) << Hex(state);
    }
}

// Pause turns the variable viewer's trace on and off with loose data, in any
// wait but the timed one, and is used up either way.
TEST(WaitInputTable, PauseTogglesTheTrace) {
    TableRig t;
    TForm1& f = t.f();
    ASSERT_FALSE(f.PackMode());
    for (const int32_t state : kStates) {
        t.Reset(state, false);
        f.script.variableViewerOn = false;
        uint16_t key = VK_PAUSE;
        f.FormKeyDown(key, 0);
        const bool toggles = state != kWaitSeconds;
        EXPECT_EQ(f.script.variableViewerOn, toggles) << Hex(state);
        EXPECT_EQ(key, toggles ? 0 : VK_PAUSE) << Hex(state);
        EXPECT_EQ(f.script.waitState, state) << "Pause ends no wait, not even the any-input wait";
        key = VK_PAUSE;
        f.FormKeyDown(key, 0);
        EXPECT_FALSE(f.script.variableViewerOn) << Hex(state);
    }
}

// The choice cursor moves only while the window is shown, and Space picks.
TEST(WaitInputTable, ChoiceByArrowsAndSpace) {
    TableRig t;
    TForm1& f = t.f();
    t.Reset(kWaitChoice, true);
    t.Send(Stroke(VK_DOWN));
    EXPECT_EQ(f.choice.selected, -1) << "hidden: the cursor stays";
    t.Reset(kWaitChoice, false);
    f.script.choiceOutcomeRef = 7;
    f.choice.texts = {"a", "b", "c"};
    f.choice.enabled = {1, 0, 1};
    t.Send(Stroke(VK_DOWN));
    EXPECT_EQ(f.choice.selected, 0);
    t.Send(Stroke(VK_DOWN));
    EXPECT_EQ(f.choice.selected, 2) << "the disabled item is passed";
    t.Send(Stroke(VK_SPACE));
    EXPECT_EQ(f.script.waitState, 0);
    EXPECT_EQ(t.Global(7), 2);
    EXPECT_EQ(f.choice.lastChosenText, "c");
    EXPECT_EQ(f.choice.selected, -1);
}

// The close box in every wait: the game's close item runs as a nested script
// over the wait, and the wait goes on when the item ends.
TEST(WaitInputTable, CloseBoxRunsTheCloseItemOverEveryWait) {
    TableRig t;
    TForm1& f = t.f();
    const Input& step = kInputs[std::size(kInputs) - 1];
    ASSERT_STREQ(step.what, "main step");
    for (size_t i = 0; i < kStates.size(); ++i) {
        const int32_t state = kStates[i];
        t.Reset(state, false);
        f.script.globals()[kCloseItemRan] = 0;
        t.Send({headless::CloseRequest()});
        EXPECT_FALSE(t.rig.app().Terminated()) << Hex(state);
        EXPECT_EQ(f.script.waitState, 1) << Hex(state);
        for (int n = 0; n < 5 && f.script.params.nestingCount != 0; ++n) t.Step();
        EXPECT_EQ(f.script.params.nestingCount, 0) << Hex(state);
        EXPECT_EQ(t.Global(kCloseItemRan), 1) << Hex(state);
        // Back in the wait: one more step does what it does to that wait.
        t.Step();
        EXPECT_EQ(f.script.waitState, step.shown[i] == _ ? state : step.shown[i]) << Hex(state);
    }
    EXPECT_TRUE(t.rig.boxes().Beeps().empty());

    // Alt+F4 on loose data is a close request too.
    t.Reset(kWaitClick, false);
    f.script.globals()[kCloseItemRan] = 0;
    t.Send({headless::KeyDown(VK_F1 + 3, ssAlt), headless::KeyUp(VK_F1 + 3, ssAlt)});
    EXPECT_EQ(f.script.waitState, 1);
    for (int n = 0; n < 5 && f.script.params.nestingCount != 0; ++n) t.Step();
    EXPECT_EQ(t.Global(kCloseItemRan), 1);
    EXPECT_EQ(f.script.waitState, kWaitClick);
}

// Without a close item the close box ends the game in whatever wait it is.
TEST(WaitInputTable, CloseBoxWithoutACloseItemEndsTheGame) {
    for (const int32_t state : {kWaitClick, kWaitSeconds, kWaitChoice, kWaitTimedResult, kWaitMovieEnd}) {
        TableRig t("");
        t.Reset(state, false);
        t.Send({headless::CloseRequest()});
        EXPECT_TRUE(t.rig.app().Terminated()) << Hex(state);
        EXPECT_EQ(t.f().Tag, 1) << Hex(state);
    }
}

// A body item started by its key runs over the click wait; a close request
// while it runs only beeps, one after it ended runs the close item.
TEST(WaitInputTable, CloseBoxWhileABodyItemRuns) {
    TableRig t;
    TForm1& f = t.f();
    t.Reset(kWaitClick, false);
    f.messageWindowShown = 1;
    f.messageParts[3].visible = 1;
    f.messageParts[3].keyCode = uint8_t(VK_F1 + 2);
    t.Send(Stroke(VK_F1 + 2));
    EXPECT_EQ(f.script.waitState, 1);
    t.rig.Run(50);
    ASSERT_EQ(t.Global(kBodyItemRan), 1);
    ASSERT_EQ(f.script.waitState, kWaitSeconds) << "the item waits";
    t.Send({headless::CloseRequest()});
    EXPECT_FALSE(t.rig.app().Terminated());
    ASSERT_EQ(t.rig.boxes().Beeps().size(), 1u);
    EXPECT_EQ(t.rig.boxes().Beeps()[0], BeepKind::Default);
    EXPECT_EQ(t.Global(kCloseItemRan), 0);
    EXPECT_EQ(f.script.waitState, kWaitSeconds);
    t.rig.Run(1100);
    EXPECT_EQ(f.script.params.nestingCount, 0);
    EXPECT_EQ(f.script.waitState, kWaitClick) << "the click wait goes on";
    t.Send({headless::CloseRequest()});
    t.rig.Run(50);
    EXPECT_EQ(t.Global(kCloseItemRan), 1);
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_EQ(t.rig.boxes().Beeps().size(), 1u);
    f.messageParts[3] = ButtonRecord{};
}

// The keys of message parts: part 0 finishes typing, part 1 ends the
// any-input wait, a hidden part or a hidden window lets the key go on.
TEST(WaitInputTable, KeysOfMessageParts) {
    struct Case {
        const char* what;
        int part;
        bool partVisible, windowHidden;
        int32_t state;
        int32_t want;
        bool used;
    };
    const Case cases[] = {
        {"part 1 in any-input wait", 1, true, false, kWaitAnyInput, 0, true},
        {"part 1 in click wait", 1, true, false, kWaitClick, kWaitClick, true},
        {"hidden part 1", 1, false, false, kWaitClick, kWaitClick, false},
        {"part 1, window hidden", 1, true, true, kWaitClick, kWaitClick, false},
        {"part 0 in page wait", 0, true, false, kWaitPage, kWaitPage, true},
    };
    TableRig t;
    TForm1& f = t.f();
    for (const Case& c : cases) {
        t.Reset(c.state, c.windowHidden);
        f.messageWindowShown = 1;
        ButtonRecord& b = f.messageParts[size_t(c.part)];
        b.visible = c.partVisible;
        b.keyCode = uint8_t(VK_F1 + 1);
        uint16_t key = VK_F1 + 1;
        f.FormKeyDown(key, 0);
        EXPECT_EQ(f.script.waitState, c.want) << c.what;
        EXPECT_EQ(key, c.used ? 0 : VK_F1 + 1) << c.what;
        b = ButtonRecord{};
    }
    f.messageWindowShown = 0;
}

// A system button pressed and released on it runs its body item over the
// wait; pressed and released off it, the release goes on to end the wait.
TEST(WaitInputTable, SystemButtonPressAndRelease) {
    TableRig t;
    TForm1& f = t.f();
    ButtonRecord& b = f.messageParts[3];
    auto place = [&] {
        b = ButtonRecord{};
        b.visible = 1;
        b.clickable = 1;
        b.frameCount = 1;
        b.destination = Rect(100, 400, 160, 430);
        b.pressOffset = TPoint{2, 3};
        f.buttonArea = b.destination;  // presses are tested only inside it
    };
    f.messageWindowShown = 1;

    place();
    t.Reset(kWaitClick, false);
    t.Send({headless::MouseMove(110, 410), headless::MouseDown(110, 410)});
    EXPECT_EQ(f.pressedMessagePart, 3);
    EXPECT_EQ(b.destination, Rect(102, 403, 162, 433)) << "moved by the press offset";
    EXPECT_EQ(f.script.waitState, kWaitClick);
    t.Send({headless::MouseUp(110, 410)});
    EXPECT_EQ(b.destination, Rect(100, 400, 160, 430)) << "back in place";
    EXPECT_EQ(f.pressedMessagePart, -1);
    EXPECT_EQ(f.script.waitState, 1) << "body item 0 started";
    t.rig.Run(1200);
    EXPECT_EQ(t.Global(kBodyItemRan), 1);
    EXPECT_EQ(f.script.waitState, kWaitClick);

    place();
    t.Reset(kWaitClick, false);
    f.script.globals()[kBodyItemRan] = 0;
    t.Send({headless::MouseMove(110, 410), headless::MouseDown(110, 410), headless::MouseMove(300, 300),
            headless::MouseUp(300, 300)});
    EXPECT_EQ(b.destination, Rect(100, 400, 160, 430));
    EXPECT_EQ(f.script.waitState, 0) << "released off the button: the click wait ends";
    EXPECT_EQ(t.Global(kBodyItemRan), 0);

    b = ButtonRecord{};
    f.messageWindowShown = 0;
}


// A voice that sounds until a given clock time, and fades that record the
// order and the time they are stepped with.
class TimedMedia : public MediaServices {
public:
    int GetSoundState(QENScript&, int channel) override {
        return channel == 1 && int32_t(voiceUntil - Clock::Now()) > 0 ? 1 : 0;
    }
    uint32_t FadeMask() override { return mask; }
    void ClearFadeBit(uint32_t bit) override { mask &= ~bit; }
    bool StepSoundFade(int channel, uint32_t now) override {
        stepped.push_back({channel, now});
        return channel != 2;
    }
    void TickAnimation() override { ++animationTicks; }
    uint32_t voiceUntil = 0;
    int animationTicks = 0;
    uint32_t mask = 0;
    std::vector<std::pair<int, uint32_t>> stepped;
};

struct MediaGame {
    explicit MediaGame(const std::string& init) {
        game.scripts["GameInit"] = init + "\n" + kIdleLoop;
        rig.WriteGame(game);
        rig.Start();
        neutral = rig.form->script.media;
        rig.form->script.media = &media;
    }
    ~MediaGame() {
        if (rig.form) rig.form->script.media = neutral;
    }
    int32_t Global(size_t n) { return rig.form->script.globals()[n]; }
    ShellRig rig;
    FixtureGame game;
    TimedMedia media;
    MediaServices* neutral = nullptr;
};

// The window's timers as start-up leaves them: the animation timer ticks every
// 16 ms by itself, the wait timer is armed by a timed wait and the auto-mode
// timer by nothing yet, the menu lock and the notice wait with their periods.
TEST(WaitTimers, WindowTimersAtStart) {
    MediaGame g("wait b:8 b:0 w:0 w:2");
    TForm1& f = *g.rig.form;
    g.rig.Run(10);
    ASSERT_EQ(f.script.waitState, kWaitSeconds);
    EXPECT_TRUE(f.AnimTimer.Enabled());
    EXPECT_EQ(f.AnimTimer.Interval(), 16u);
    EXPECT_TRUE(f.WaitTimer.Enabled()) << "armed by the timed wait";
    EXPECT_EQ(f.WaitTimer.Interval(), 2000u);
    EXPECT_FALSE(f.AutoModeWaitTimer.Enabled());
    EXPECT_FALSE(f.MenuDisableTimer.Enabled());
    EXPECT_EQ(f.MenuDisableTimer.Interval(), 500u);
    EXPECT_FALSE(f.MatNotFoundTimer.Enabled());
    EXPECT_EQ(f.MatNotFoundTimer.Interval(), 5000u);
    f.idleEnabled = 0;  // only the timer ticks the animation now
    g.media.animationTicks = 0;
    g.rig.Run(160);
    EXPECT_GE(g.media.animationTicks, 9);
    EXPECT_LE(g.media.animationTicks, 11);
    f.idleEnabled = 1;
}

// Auto mode at 2 s over a voice of 5 s: the timer finds the voice at 2 s and
// 4 s and ends the click wait at 6 s.
TEST(WaitTimers, AutoModeOutwaitsTheVoice) {
    MediaGame g("let sys:0xE018 2000\nwait b:0\nlet g1 1");
    g.media.voiceUntil = Clock::Now() + 5000;
    const uint32_t start = Clock::Now();
    g.rig.Run(10);
    ASSERT_EQ(g.rig.form->script.waitState, kWaitClick);
    g.rig.Run(5950 - (Clock::Now() - start));
    EXPECT_EQ(g.Global(1), 0) << "still waiting just before 6 s";
    EXPECT_EQ(g.rig.form->script.waitState, kWaitClick);
    g.rig.Run(100);
    EXPECT_EQ(g.Global(1), 1) << "ended at 6 s";
}

// Hidden by the right button, the page wait stays through auto mode and skip
// mode; shown again, both let it go.
TEST(WaitTimers, HiddenWindowPausesAutoAndSkipMode) {
    MediaGame g("let sys:0xE018 500");
    TForm1& f = *g.rig.form;
    g.rig.Run(10);
    f.script.settings.skipMode = 1;
    f.script.waitState = kWaitPage;
    f.StartAutoModeTimer(500);
    g.rig.backend().Inject(headless::Click(300, 300, mbRight));
    g.rig.Run(2000);
    EXPECT_EQ(f.script.settings.messageWindowHidden, 1);
    EXPECT_EQ(f.script.waitState, kWaitPage);
    EXPECT_TRUE(f.AutoModeWaitTimer.Enabled()) << "the timer keeps ticking while paused";
    f.script.settings.skipMode = 0;
    g.rig.backend().Inject(headless::Click(300, 300, mbRight));
    g.rig.Run(600);
    EXPECT_EQ(f.script.settings.messageWindowHidden, 0);
    EXPECT_NE(f.script.waitState, kWaitPage) << "auto mode let the page go";
    f.script.waitState = kWaitPage;
    f.script.settings.skipMode = 1;
    f.OMesStepAction.Start({}, false, false, true);
    bool done = true;
    f.AppIdle(done);
    EXPECT_EQ(f.script.waitState, 0) << "skip mode typed on in the same step";
}

// The main step steps the fades of channels 1 to 4 in order with one time,
// and drops the bit of a fade that has ended.
TEST(WaitTimers, MainStepStepsTheFades) {
    MediaGame g("");
    TForm1& f = *g.rig.form;
    g.rig.Run(10);
    f.script.waitState = kWaitClick;  // no command runs, so only the step's own pass steps them
    g.media.mask = 1 | 2 | 8;
    g.media.stepped.clear();
    bool done = true;
    f.AppIdle(done);
    const uint32_t now = Clock::Now();
    const std::vector<std::pair<int, uint32_t>> want = {{1, now}, {2, now}, {4, now}};
    EXPECT_EQ(g.media.stepped, want);
    EXPECT_EQ(g.media.mask, 1u | 8u) << "channel 2's fade ended";
}


// The mute button by its key and by a click: the mute class -2 turns on when
// bit 1 of the button's frame is clear, off when it is set; a release off the
// button changes nothing and goes on to end the click wait.
class MuteRecorder : public MediaServices {
public:
    CommandResult CmdSetMute(QENScript&, int muteClass, bool on) override {
        calls.push_back({muteClass, on});
        return 0;
    }
    std::vector<std::pair<int, bool>> calls;
};

TEST(WaitInputTable, MuteButton) {
    TableRig t;
    TForm1& f = t.f();
    MuteRecorder media;
    MediaServices* const neutral = f.script.media;
    f.script.media = &media;
    f.messageWindowShown = 1;
    ButtonRecord& b = f.messageParts[2];
    b.visible = 1;
    b.clickable = 1;
    b.frameCount = 4;
    b.keyCode = uint8_t(VK_F1 + 4);
    b.destination = Rect(200, 400, 230, 430);
    f.buttonArea = b.destination;  // presses are tested only inside it

    t.Reset(kWaitClick, false);
    b.currentFrame = 0;
    t.Send(Stroke(VK_F1 + 4));
    b.currentFrame = 2;
    t.Send(Stroke(VK_F1 + 4));
    b.currentFrame = 1;  // hovered, not muted
    t.Send(headless::Click(210, 410));
    EXPECT_EQ(f.script.waitState, kWaitClick) << "a used mute button ends no wait";
    const std::vector<std::pair<int, bool>> want = {{-2, true}, {-2, false}, {-2, true}};
    EXPECT_EQ(media.calls, want);

    t.Send({headless::MouseMove(210, 410), headless::MouseDown(210, 410), headless::MouseMove(300, 300),
            headless::MouseUp(300, 300)});
    EXPECT_EQ(media.calls.size(), 3u);
    EXPECT_EQ(b.destination, Rect(200, 400, 230, 430));
    EXPECT_EQ(f.script.waitState, 0);

    b = ButtonRecord{};
    f.messageWindowShown = 0;
    f.script.media = neutral;
}


// A nested script that outlasts the main script's timed wait: the wait
// timer's tick comes while the nested script waits and finds nothing to end,
// so when the main script waits again its time is already over. The wait
// ends at once then, instead of lasting forever with every input ignored.
TEST(WaitTimers, TimedWaitOutlastedByTheCloseItemEnds) {
    struct Case {
        const char* what;
        const char* wait;
        int32_t result;  // g2 afterwards
    };
    const Case cases[] = {
        {"seconds", "wait b:8 b:0 w:0 w:1", 9},
        {"timed with result", "wait b:10 b:1 v:g2 w:100", 0},
    };
    for (const Case& c : cases) {
        ShellRig rig;
        FixtureGame game;
        game.scripts["GameInit"] = std::string("let g2 9\n") + c.wait + "\nlet g1 1\n" + kIdleLoop;
        game.scripts["GameBodyScript"] = "msgdef b:6 b:11\nwait b:7\nend\n";  // waits for any input
        rig.WriteGame(game);
        rig.Start();
        rig.Run(10);
        TForm1& f = *rig.form;
        ASSERT_NE(f.script.waitState, 0) << c.what;
        rig.backend().Inject(headless::CloseRequest());
        rig.Run(1500);
        ASSERT_EQ(f.script.waitState, kWaitAnyInput) << c.what << ": the close item waits";
        EXPECT_FALSE(f.WaitTimer.Enabled()) << c.what << ": the main wait's tick has come and gone";
        rig.backend().Inject(headless::KeyStroke('A'));
        rig.Run(100);
        EXPECT_EQ(f.script.params.nestingCount, 0) << c.what;
        EXPECT_EQ(f.script.globals()[1], 1) << c.what << ": the main script went on";
        EXPECT_EQ(f.script.globals()[2], c.result) << c.what;
    }
}

// While the timer still runs, the main script's timed wait goes on after a
// nested script as before.
TEST(WaitTimers, TimedWaitGoesOnAfterAShortCloseItem) {
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = std::string("wait b:8 b:0 w:0 w:2\nlet g1 1\n") + kIdleLoop;
    game.scripts["GameBodyScript"] = "msgdef b:6 b:11\nlet g3 1\nend\n";
    rig.WriteGame(game);
    rig.Start();
    rig.Run(10);
    rig.backend().Inject(headless::CloseRequest());
    rig.Run(500);
    TForm1& f = *rig.form;
    EXPECT_EQ(f.script.globals()[3], 1);
    EXPECT_EQ(f.script.waitState, kWaitSeconds);
    EXPECT_EQ(f.script.globals()[1], 0);
    rig.Run(1600);
    EXPECT_EQ(f.script.globals()[1], 1);
}

}  // namespace
}  // namespace qen
