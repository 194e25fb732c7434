// Which wait each input, timer and main step ends: one table over wait state
// and input, and the rules of the choice cursor, the wheel, the click-wait
// icon's beat and the auto-mode timer.
#include <gtest/gtest.h>

#include <functional>

#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;

// Tests seed this global with -1, so both possible outcomes, 0 from the timer and 1 from a click,
// show up as a real write.
constexpr uint16_t kTimedResultGlobal = 5;

// A started main window on an idle game, stopped between main steps.
struct InputRig {
    // The idle script has to be in the game before WriteGame stores it and Start loads it. The
    // outcome reference is set last, through f(), which dereferences rig.form.
    InputRig() {
        game.scripts["GameInit"] = kIdleLoop;
        rig.WriteGame(game);
        rig.Start();
        rig.Run(20);
        f().script.timedWaitOutcomeRef = kTimedResultGlobal;
    }
    // Valid only while rig.form is set; the reference lives no longer than the rig.
    TForm1& f() { return *rig.form; }
    ShellRig rig;
    FixtureGame game;
};

// The handler takes its key by reference and may change it, so it gets a local copy and the change
// is dropped. Tests that care about the key afterwards call OnKeyDown themselves.
void KeyDown(TForm1& f, uint16_t key) {
    uint16_t k = key;
    f.OnKeyDown(k, 0);
}
void Press(TForm1& f, char ch) { f.OnKeyPress(ch); }
// The point (300, 300) lies off the menu strip, which the tests hit at (100, 10); there a release
// is ignored.
void Down(TForm1& f, TMouseButton b) { f.OnMouseDown(b, 0, 300, 300); }
void Up(TForm1& f, TMouseButton b) { f.OnMouseUp(b, 0, 300, 300); }

// Each row forces a wait state, feeds one input straight to a form handler and compares the state
// left behind. No main step runs in between, so the result is the handler's work alone.
TEST(WaitStates, InputEndsWaits) {
    struct Case {
        const char* what;
        int32_t state;
        bool hidden;
        std::function<void(TForm1&)> input;
        // 0 lets the script go on, kWaitTyping means the page wait hands over to typing, and a
        // value equal to state means the input was ignored.
        int32_t want;
    };
    // The rows come in contrasting pairs: the same input with the window shown and hidden, or left
    // against right button. Any-input and any-click waits already end on the press, while page,
    // click and movie waits are tried with the release. For example, a left release turns
    // kWaitPage into kWaitTyping but kWaitClick into 0, and with the window hidden kWaitClick
    // stays.
    const Case cases[] = {
        {"Enter in the timed wait", kWaitSeconds, false, [](TForm1& f) { Press(f, 0x0D); }, kWaitSeconds},
        {"click in the timed wait", kWaitSeconds, false, [](TForm1& f) { Up(f, mbLeft); }, kWaitSeconds},
        {"key in any-input wait", kWaitAnyInput, false, [](TForm1& f) { KeyDown(f, 'A'); }, 0},
        {"key in any-input wait, hidden", kWaitAnyInput, true, [](TForm1& f) { KeyDown(f, 'A'); }, kWaitAnyInput},
        {"press in any-input wait", kWaitAnyInput, false, [](TForm1& f) { Down(f, mbLeft); }, 0},
        {"press in any-click wait", kWaitAnyClick, false, [](TForm1& f) { Down(f, mbLeft); }, 0},
        {"right press in any-click wait", kWaitAnyClick, false, [](TForm1& f) { Down(f, mbRight); }, kWaitAnyClick},
        {"release in any-click wait", kWaitAnyClick, false, [](TForm1& f) { Up(f, mbLeft); }, 0},
        {"Enter in page wait", kWaitPage, false, [](TForm1& f) { Press(f, 0x0D); }, kWaitTyping},
        {"release in page wait", kWaitPage, false, [](TForm1& f) { Up(f, mbLeft); }, kWaitTyping},
        {"Space in click wait", kWaitClick, false, [](TForm1& f) { Press(f, ' '); }, 0},
        {"Space in click wait, hidden", kWaitClick, true, [](TForm1& f) { Press(f, ' '); }, kWaitClick},
        {"Escape in click wait", kWaitClick, false, [](TForm1& f) { Press(f, 0x1B); }, kWaitClick},
        {"release in click wait", kWaitClick, false, [](TForm1& f) { Up(f, mbLeft); }, 0},
        {"middle release in click wait", kWaitClick, false, [](TForm1& f) { Up(f, mbMiddle); }, 0},
        {"release in click wait, hidden", kWaitClick, true, [](TForm1& f) { Up(f, mbLeft); }, kWaitClick},
        {"right release in click wait", kWaitClick, false, [](TForm1& f) { Up(f, mbRight); }, kWaitClick},
        {"release on the menu strip", kWaitClick, false, [](TForm1& f) { f.OnMouseUp(mbLeft, 0, 100, 10); },
         kWaitClick},
        {"Escape in movie wait", kWaitMovieEnd, false, [](TForm1& f) { Press(f, 0x1B); }, 0},
        {"Enter in movie wait", kWaitMovieEnd, false, [](TForm1& f) { Press(f, 0x0D); }, 0},
        {"release in movie wait", kWaitMovieEnd, false, [](TForm1& f) { Up(f, mbLeft); }, 0},
        {"press in the timed wait with result", kWaitTimedResult, false, [](TForm1& f) { Down(f, mbLeft); },
         kWaitTimedResult},
        {"Enter in sound wait", kWaitSoundEnd, false, [](TForm1& f) { Press(f, 0x0D); }, kWaitSoundEnd},
    };
    InputRig r;
    TForm1& f = r.f();
    // All rows share one form, so the state and the hidden flag are written anew for each row; the
    // row before may have left the state at 0.
    for (const Case& c : cases) {
        f.script.waitState = c.state;
        f.script.settings.messageWindowHidden = c.hidden ? 1 : 0;
        c.input(f);
        EXPECT_EQ(f.script.waitState, c.want) << c.what;
    }
}

// A click that ends this wait must also stop the timer, or its tick could arrive later during some
// other wait. The stored 1 tells the script that the click came before the time ran out.
TEST(WaitStates, ReleaseInTimedWaitStoresOne) {
    InputRig r;
    TForm1& f = r.f();
    f.script.globals()[kTimedResultGlobal] = -1;
    f.script.waitState = kWaitTimedResult;
    f.WaitTimer.SetInterval(500);
    f.WaitTimer.SetEnabled(true);
    Up(f, mbLeft);
    EXPECT_EQ(f.script.waitState, 0);
    EXPECT_EQ(f.script.globals()[kTimedResultGlobal], 1);
    EXPECT_FALSE(f.WaitTimer.Enabled());
}

// The tick handler is called directly, so no time has to pass. The three parts run on one form:
// the wait with a result stores 0, the plain timed wait just ends, and a click wait is left alone.
TEST(WaitStates, WaitTimerEndsTimedWaits) {
    InputRig r;
    TForm1& f = r.f();
    f.script.globals()[kTimedResultGlobal] = -1;
    f.script.waitState = kWaitTimedResult;
    f.WaitTimerTimer();
    EXPECT_EQ(f.script.waitState, 0);
    EXPECT_EQ(f.script.globals()[kTimedResultGlobal], 0);
    f.script.waitState = kWaitSeconds;
    f.WaitTimerTimer();
    EXPECT_EQ(f.script.waitState, 0);
    f.script.waitState = kWaitClick;  // ended by input before: the late tick does nothing
    f.WaitTimerTimer();
    EXPECT_EQ(f.script.waitState, kWaitClick);
}

// Clicks are counted apart from the waits, so a script can read them later whatever the wait did
// with the input.
TEST(WaitStates, CountersAndTheirReads) {
    InputRig r;
    TForm1& f = r.f();
    f.script.waitState = kWaitSeconds;
    Up(f, mbLeft);  // counted even while the timed wait ignores it
    Up(f, mbRight);
    f.OnMouseUp(mbLeft, 0, 100, 10);  // on the menu strip: not counted
    // OnDblClick gets no coordinates, so the pointer is first moved off the menu strip through the
    // message queue.
    r.rig.backend().Inject(headless::MouseMove(300, 300));
    r.rig.app().ProcessMessages();
    f.OnDblClick();
    // The release at (300, 300) gives one and the double click the other two; the release on the
    // strip adds nothing.
    EXPECT_EQ(f.TakeLeftClicks(), 3);
    // Reading takes the count and leaves zero, so a click is reported once.
    EXPECT_EQ(f.TakeLeftClicks(), 0);
    EXPECT_EQ(f.TakeRightClicks(), 1);
}

// A notch is 120 units of delta, counted without its sign and never as less than one: -360 gives
// 3, while 60 and even 0 give 1.
TEST(WaitStates, WheelNotches) {
    struct Case {
        int32_t delta, notches;
    };
    const Case cases[] = {{60, 1}, {120, 1}, {240, 2}, {-360, 3}, {0, 1}};
    InputRig r;
    for (const Case& c : cases) {
        bool handled = false;
        r.f().OnMouseWheel(0, c.delta, {}, handled);
        EXPECT_TRUE(handled);
        // Each row expects just its own notches, so nothing may carry over from the row before.
        EXPECT_EQ(r.f().TakeWheelNotches(), c.notches) << c.delta;
    }
}

// A right release works as a toggle while the script waits for a click, and the layout follows the
// message window because layoutAutoShow is set. The wait itself must survive both toggles, or
// hiding the window would also skip the text.
TEST(WaitStates, RightClickHidesAndShowsTheWindow) {
    InputRig r;
    TForm1& f = r.f();
    f.script.waitState = kWaitClick;
    f.layoutAutoShow = 1;
    f.layoutShown = 1;
    f.script.settings.rightClickOptions = 0;
    Up(f, mbRight);
    EXPECT_EQ(f.script.settings.messageWindowHidden, 0) << "option bit 0 clear: nothing hides";
    EXPECT_EQ(f.layoutShown, 1);
    // Bit 0 enables hiding; from here the first release hides and the second shows again.
    f.script.settings.rightClickOptions = 1;
    Up(f, mbRight);
    EXPECT_EQ(f.script.settings.messageWindowHidden, 1);
    EXPECT_EQ(f.layoutShown, 0);
    Up(f, mbRight);
    EXPECT_EQ(f.script.settings.messageWindowHidden, 0);
    EXPECT_EQ(f.layoutShown, 1);
    EXPECT_EQ(f.script.waitState, kWaitClick);
}

// The cursor moves to the next enabled row in the key's direction and wraps at both ends. It
// becomes -1 when no row can be selected.
TEST(WaitStates, ChoiceCursor) {
    struct Case {
        int32_t count;
        // Only the first count entries matter; the rest of the array is zero.
        std::array<uint8_t, 8> enabled;
        // -1 means that nothing is selected yet.
        int32_t start;
        // These characters have the same codes as VK_UP (0x26) and VK_DOWN (0x28), but here they
        // arrive through OnKeyPress.
        char key;  // '&' up, '(' down
        int32_t want;
    };
    // From row 2 of three, down wraps to 0. From -1, down enters at the first row and up at the
    // last, 2. With every row disabled, the search ends with -1 instead of going round for ever.
    const Case cases[] = {
        {3, {1, 0, 1}, 0, '&', 2},  // up past a disabled item wraps to the last
        {3, {1, 0, 1}, 0, '(', 2},  // down skips the disabled item
        {3, {1, 1, 1}, 2, '(', 0},
        {3, {1, 1, 1}, -1, '(', 0},
        {3, {1, 1, 1}, -1, '&', 2},
        {3, {0, 0, 0}, 1, '(', -1},  // nothing enabled
        {1, {0}, 0, '(', -1},
        {0, {}, -1, '&', -1},  // no items
    };
    InputRig r;
    TForm1& f = r.f();
    for (const Case& c : cases) {
        f.script.waitState = kWaitChoice;
        f.choiceWindow.count = c.count;
        test::SetChoiceRows(f.choiceWindow, c.enabled);
        f.choiceWindow.selected = c.start;
        // The handler writes to the key, and the table is const, so it needs a copy.
        char key = c.key;
        f.OnKeyPress(key);
        // The key is consumed in each case, even when there is no row to move to.
        EXPECT_EQ(key, 0);
        EXPECT_EQ(f.choiceWindow.selected, c.want) << c.count << " items from " << c.start << " " << c.key;
    }
}

// Follows a choice from the cursor to its result: Enter ends the wait, writes the selected index
// to the global that choiceOutcomeRef names, keeps the row's text and clears the selection for the
// next choice.
TEST(WaitStates, ArrowKeysMoveTheChoiceAndEnterPicks) {
    InputRig r;
    TForm1& f = r.f();
    f.script.choiceOutcomeRef = 7;
    f.script.waitState = kWaitChoice;
    f.choiceWindow.count = 3;
    test::SetChoiceRows(f.choiceWindow, std::vector<uint8_t>{1, 1, 1});
    // The empty flag list goes with a call that sets the texts; the moves below rely on the rows
    // still being enabled from the call before.
    test::SetChoiceRows(f.choiceWindow, std::vector<uint8_t>{}, {"a", "b", "c"});
    f.choiceWindow.selected = 0;
    // From row 0, two steps down give row 2, whose text is "c".
    KeyDown(f, VK_DOWN);
    KeyDown(f, VK_DOWN);
    EXPECT_EQ(f.choiceWindow.selected, 2);
    Press(f, 0x0D);
    EXPECT_EQ(f.script.waitState, 0);
    EXPECT_EQ(f.script.globals()[7], 2);
    EXPECT_EQ(f.choiceWindow.chosenText, "c");
    EXPECT_EQ(f.choiceWindow.selected, -1);
}

// 0x73 is VK_F4. The loose game gets the key straight through the handler, and an unchanged key
// means that the handler did not swallow it. The packed game gets it through the backend's queue,
// so the whole path from message to closing is covered.
TEST(WaitStates, AltF4IsRefusedOnlyForPackedData) {
    {
        InputRig r;  // loose data: the key goes on and closes
        uint16_t key = 0x73;
        r.f().OnKeyDown(key, ssAlt);
        EXPECT_EQ(key, 0x73);
    }
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = kIdleLoop;
    rig.WriteGame(game);
    const std::string packed = rig.PackGame();
    // An empty result would mean that nothing was packed, and the rest of the test would prove
    // nothing.
    ASSERT_FALSE(packed.empty());
    rig.Start({}, packed);
    // Run returns false while the application is still going; the same check after the key press
    // shows that the game did not close.
    EXPECT_FALSE(rig.Run(50));
    ASSERT_TRUE(rig.form->PackMode());
    EXPECT_EQ(rig.backend().Caption(), game.config.gameTitle) << "a packed game's caption is its title alone";
    rig.backend().Inject(headless::KeyDown(0x73, ssAlt));
    EXPECT_FALSE(rig.Run(50)) << "a packed game closes only through its own quit";
}

// A sound channel and a movie the test turns on and off.
class FakeMedia : public MediaServices {
public:
    // Channel 1 reads voice and any other channel reads other, so a test can let one sound while
    // the other is silent.
    int GetSoundState(QENScript&, int channel) override { return channel == 1 ? voice : other; }
    int32_t IsMovieOpen(QENScript&) override { return movie; }
    int voice = 0;
    int other = 0;
    int32_t movie = 0;
};

// The main step polls the media and ends the wait once the sound or movie is over. While the
// window is hidden the wait is held even if the media has ended, except in the row where
// runWhileHidden lets a sound wait end.
TEST(MainStep, SoundAndMovieWaitsEndWhenShown) {
    struct Case {
        int32_t state;
        bool hidden, runWhileHidden, busy;
        int32_t want;
    };
    const Case cases[] = {
        {kWaitSoundEnd, false, false, true, kWaitSoundEnd},
        {kWaitSoundEnd, false, false, false, 0},
        {kWaitSoundEnd, true, false, false, kWaitSoundEnd},
        {kWaitSoundEnd, true, true, false, 0},
        {kWaitMovieEnd, false, false, true, kWaitMovieEnd},
        {kWaitMovieEnd, true, false, false, kWaitMovieEnd},
        {kWaitMovieEnd, false, false, false, 0},
    };
    InputRig r;
    TForm1& f = r.f();
    FakeMedia media;
    // The fake is destroyed before the form, since it is declared after the rig, so the form must
    // get its own media pointer back before the test ends.
    MediaServices* const neutral = f.script.media;
    f.script.media = &media;
    // Any channel but 1 makes the fake answer with other, which the loop sets from busy.
    f.script.waitedSoundChannel = 2;
    for (const Case& c : cases) {
        media.other = c.busy ? 1 : 0;
        media.movie = c.busy ? 1 : 0;
        f.script.settings.messageWindowHidden = c.hidden;
        f.script.settings.runWhileHidden = c.runWhileHidden;
        f.script.waitState = c.state;
        bool done = true;
        f.AppIdle(done);
        EXPECT_EQ(f.script.waitState, c.want) << std::hex << c.state << " hidden " << c.hidden;
    }
    f.script.media = neutral;
}

// Skip mode needs no input for a page wait: one AppIdle call moves it on to typing and runs the
// stepper, which ends the typing as well.
TEST(MainStep, PageWaitInSkipModeTypesOnInTheSameStep) {
    InputRig r;
    TForm1& f = r.f();
    f.script.settings.skipMode = 1;
    f.script.waitState = kWaitPage;
    // Started with empty content, so the stepper is finished at once and the state can reach 0
    // within this one step.
    f.OMesStepAction.Start({}, false, false, true);
    bool done = true;
    f.AppIdle(done);
    // The stepper has nothing more to type: the wait is over.
    EXPECT_EQ(f.script.waitState, 0);
    // With done false, the application calls the idle handler again without waiting for a message.
    EXPECT_FALSE(done);
    f.script.settings.messageWindowHidden = 1;  // paused while hidden
    f.script.waitState = kWaitPage;
    f.AppIdle(done);
    EXPECT_EQ(f.script.waitState, kWaitPage);
}

// Auto mode stands in for the reader's click, but not while channel 1 still sounds. The handler is
// called directly, and the timer's enabled flag shows whether it will try again.
TEST(MainStep, AutoModeWaitsForTheVoice) {
    InputRig r;
    TForm1& f = r.f();
    FakeMedia media;
    MediaServices* const neutral = f.script.media;
    f.script.media = &media;
    f.script.waitState = kWaitClick;
    media.voice = 1;
    f.AutoModeWaitTimerTimer();
    EXPECT_EQ(f.script.waitState, kWaitClick);
    EXPECT_TRUE(f.AutoModeWaitTimer.Enabled()) << "armed again while the voice sounds";
    media.voice = 0;
    f.AutoModeWaitTimerTimer();
    EXPECT_EQ(f.script.waitState, 0);
    EXPECT_FALSE(f.AutoModeWaitTimer.Enabled());
    f.script.waitState = kWaitPage;
    f.script.settings.messageWindowHidden = 1;
    // The tick before switched the timer off; switching it on here gives the later check that it
    // stays on a meaning.
    f.AutoModeWaitTimer.SetEnabled(true);
    f.AutoModeWaitTimerTimer();
    EXPECT_EQ(f.script.waitState, kWaitPage) << "paused while hidden";
    EXPECT_TRUE(f.AutoModeWaitTimer.Enabled());
    f.script.settings.messageWindowHidden = 0;
    f.AutoModeWaitTimerTimer();
    // As with a click, a page wait goes on to typing and not to 0.
    EXPECT_EQ(f.script.waitState, kWaitTyping);
    f.script.media = neutral;
}

// Bit 0 of the frame number marks the hovered picture and the other bits choose the pair, so each
// beat adds 2 and keeps the hover bit.
TEST(MainStep, ClickWaitIconBeat) {
    struct Case {
        int32_t frameCount;
        int32_t frame;
        std::vector<int32_t> want;  // frames after each beat
    };
    // With 5 frames the last is 4. Plain: 0, 2, 4, 0. Hovered: 1, 3, then 5 would be past the end,
    // so the icon returns to 1.
    const Case cases[] = {
        {6, 0, {2, 4, 0, 2}},
        {6, 1, {3, 5, 1, 3}},  // the hover bit stays
        {5, 0, {2, 4, 0, 2}},
        {5, 1, {3, 1, 3, 1}},  // no hovered frame 5: back to the first pair
    };
    InputRig r;
    TForm1& f = r.f();
    TBitmap picture(8, 8, pf32bit);
    ButtonRecord& icon = f.messageParts[0];
    icon.picture = &picture;
    icon.frameCount = 6;
    f.script.settings.clickWaitFirstFrames = 400;
    f.script.settings.clickWaitLaterFrames = 200;
    for (const Case& c : cases) {
        icon.frameCount = c.frameCount;
        icon.currentFrame = c.frame;
        icon.startTime = Clock::Now();
        std::vector<int32_t> seen;
        for (size_t beat = 0; beat < c.want.size(); ++beat) {
            // The first pair, frames 0 and 1, stays for 400 ms and each later pair for 200,
            // matching the two settings above.
            const uint32_t wait = (icon.currentFrame & ~1) == 0 ? 400 : 200;
            // One millisecond short of the wait the pair must not change; the next millisecond
            // must change it. This pins the limit exactly.
            Clock::Advance(wait - 1);
            f.StepClickWaitIcon();
            EXPECT_EQ(icon.currentFrame & ~1, seen.empty() ? c.frame & ~1 : seen.back() & ~1) << "not yet";
            Clock::Advance(1);
            f.StepClickWaitIcon();
            seen.push_back(icon.currentFrame);
        }
        EXPECT_EQ(seen, c.want) << c.frameCount << " frames from frame " << c.frame;
    }
    // Far behind: the beat starts over from now.
    icon.currentFrame = 0;
    icon.startTime = Clock::Now();
    // 400 * 33 puts the icon 13200 ms behind. Moving the start by one wait would leave 12800 ms to
    // catch up in a burst of beats, so the start must jump to the present.
    Clock::Advance(400 * 33);
    f.StepClickWaitIcon();
    EXPECT_EQ(icon.startTime, Clock::Now());
    // The icon only points at the local bitmap, which is destroyed before the form.
    icon.picture = nullptr;
}

// Counts the main steps by wrapping the idle handler. A second holds about 62 ticks of 16 ms; the
// wide limits of 20 and 200 allow for a slow machine but still catch a loop that spins.
TEST(MainStep, IdleLoopSleepsBetweenAnimationTicks) {
    InputRig r;
    int steps = 0;
    // The application's own handler is kept and called from the wrapper, so the real main step
    // still runs.
    auto inner = r.rig.app().OnIdle;
    r.rig.app().OnIdle = [&](bool& done) {
        ++steps;
        inner(done);
    };
    r.rig.app().RunFor(1000);
    // About one step per 16 ms tick, not a spin.
    EXPECT_GT(steps, 20);
    EXPECT_LT(steps, 200);
}

}  // namespace
}  // namespace qen
