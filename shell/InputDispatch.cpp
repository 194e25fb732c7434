// Keys, mouse buttons, the wheel and the close request: which wait each input
// ends or changes, the presses and releases of message parts and layout
// buttons, the choice cursor and the counters scripts read.
#include <algorithm>
#include <cstdlib>

#include "platform/MessageDlg.h"
#include "script/SaveData.h"
#include "shell/QenEngineUnit.h"
#include "script/WaitCodes.h"

namespace qen {

namespace {

constexpr uint16_t kKeyF4 = 0x73;
// Indices into messageParts. Parts from kFirstSystemButton on run the body item of their index
// less 3, so part 3 runs item 0 and part 10 item 7.
constexpr int kMutePart = 2;
constexpr int kFirstSystemButton = 3;
constexpr int kLastMessagePart = 10;
constexpr int kWheelNotch = 120;

// Right and Bottom are outside: with Left 100 and Right 150, x = 149 is in and x = 150 is not. An
// empty rectangle holds no point.
bool Inside(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Where the release point passes a button's mask: the mask test turned off,
// or the mask hits there.
bool PassesMask(const ButtonRecord& b, int32_t x, int32_t y, bool noMaskTest) {
    return noMaskTest || b.MaskHits(x, y);
}

}  // namespace

// ---------------------------------------------------------------------------
// Choices
// ---------------------------------------------------------------------------

void TForm1::PickChoice() {
    // The caller has checked that selected lies in 0 to count - 1; it indexes the items here
    // without a test. It is reset last because the stored result and the chosen text are both read
    // through it.
    QENScript& s = script;
    s.StoreVariable(uint16_t(s.choiceOutcomeRef), choiceWindow.selected);
    choiceWindow.chosenText = choiceWindow.items[size_t(choiceWindow.selected)].text;
    if (s.settings.logChosenChoice) s.message->LogPlayerInput(s, 0);
    CloseChoiceWindow();
    s.waitState = 0;
    choiceWindow.selected = -1;
}

void TForm1::MoveChoiceCursor(int step) {
    if (script.waitState == kWaitChoice) choiceWindow.MoveCursor(step);
}

// ---------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------

void TForm1::FormKeyDown(uint16_t& key, TShiftState shift) {
    // The order of the tests decides who gets a key. Setting key to 0 marks it as used up; a plain
    // return leaves it as it came.
    QENScript& s = script;
    if (s.waitState == kWaitSeconds) return;
    const bool packed = PackMode();
    if (packed && (shift & ssAlt) && key == kKeyF4) {
        key = 0;  // a packed game closes only through its own quit
        return;
    }
    if (key == VK_PAUSE && !packed) {
        s.variableViewerOn = !s.variableViewerOn;
        if (!s.variableViewerOn && saveData) saveData->HideVariableViewer();
        key = 0;
        return;
    }
    if (display.IsFullScreen() && key == VK_MENU) {
        OpenMenuBar();
        return;
    }
    // In typing mode the remaining keys are left alone here; FormKeyPress has them judged.
    if (typingMode) return;
    if (IsShown() && s.waitState == kWaitAnyInput) {
        key = 0;
        s.waitState = 0;
        return;
    }
    // Only unfinished text is answered here. In other waits the key stays untouched, since
    // FormKeyPress handles Enter and Space for the page, click, choice and movie waits.
    if (key == VK_RETURN || key == VK_SPACE) {
        if (s.waitState == kWaitTyping) {
            key = 0;
            FinishPage(0);
        }
        return;
    }
    if (key >= VK_LEFT && key <= VK_DOWN) {
        // The arrows reach the key-press handler as the characters of the
        // same codes; Up and Down move the choice cursor there.
        char ch = char(key);
        FormKeyPress(ch);
        // Up comes back as 0 once the cursor handler took it, while Left, which FormKeyPress does
        // not use, comes back as 0x25.
        key = uint8_t(ch);
        return;
    }
    // The key becomes 0 when a message part claimed it and otherwise keeps its value.
    if (key >= VK_F1 && key <= VK_F24) key = HandleKeyButton(key);
}

uint16_t TForm1::HandleKeyButton(uint16_t key) {
    // The first visible part with this key code wins. It uses up the key even if the current wait
    // gives it nothing to do, as with part 0 when no text is being typed. A hidden message window
    // claims no keys.
    QENScript& s = script;
    if (!messageWindowShown || s.settings.messageWindowHidden) return key;
    for (int part = 0; part <= kLastMessagePart; ++part) {
        const ButtonRecord& b = messageParts[size_t(part)];
        if (!b.visible || b.keyCode != uint8_t(key)) continue;
        if (part == 0) {
            if (s.waitState == kWaitTyping) FinishPage(0);
        } else if (part == 1) {
            if (s.waitState == kWaitAnyInput) s.waitState = 0;
        } else if (part == kMutePart) {
            // Bit 1 of the frame number tells the mute state and bit 0 the hover: frames 0 and 1
            // switch the mute on, frames 2 and 3 switch it off.
            s.media->CmdSetMute(s, -2, (b.currentFrame & 2) == 0);
            UpdateMuteButton(false);
        } else {
            RunBodyItem(part - kFirstSystemButton, false);
        }
        return 0;
    }
    return key;
}

void TForm1::FormKeyPress(char& key) {
    // Typing mode comes before the any-input wait, so a typed character is judged and does not end
    // a wait. Past that, keys do nothing while the message window is hidden, unless scripts run on
    // while hidden.
    QENScript& s = script;
    if (s.waitState == kWaitSeconds) return;
    if (typingMode) {
        key = JudgeTypingKey(key);
        return;
    }
    const bool shown = IsShown();
    if (shown && s.waitState == kWaitAnyInput) {
        s.waitState = 0;
        return;
    }
    if (!shown) return;
    if (key == 0x0D || key == ' ') {
        switch (s.waitState) {
        case kWaitPage:
            HideClickWaitIcon(true);
            // A page wait goes back to typing, not to 0, because MessageStep still has the rest of
            // the message to go through; a click wait lets the script itself go on.
            s.waitState = kWaitTyping;
            break;
        case kWaitClick:
            HideClickWaitIcon(true);
            s.waitState = 0;
            break;
        case kWaitChoice:
            // With no item under the cursor selected is -1, and Enter must leave the choice open.
            if (choiceWindow.selected >= 0 && choiceWindow.selected < choiceWindow.count) PickChoice();
            break;
        case kWaitMovieEnd: s.waitState = 0; break;
        default: break;
        }
        key = 0;
        return;
    }
    if (key == 0x1B) {
        if (s.waitState == kWaitMovieEnd) s.waitState = 0;
        key = 0;
        return;
    }
    // '&' is 0x26, the code of VK_UP, and '(' is 0x28, the code of VK_DOWN, as passed on by
    // FormKeyDown.
    if (key == '&' || key == '(') {
        MoveChoiceCursor(key == '&' ? -1 : 1);
        key = 0;
    }
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

void TForm1::FormMouseDown(TMouseButton button, TShiftState /*shift*/, int32_t x, int32_t y) {
    QENScript& s = script;
    // The right button acts on its release alone.
    if (s.waitState == kWaitSeconds || button == mbRight) return;
    if (IsShown() && (s.waitState == kWaitAnyInput || s.waitState == kWaitAnyClick)) {
        s.waitState = 0;
        return;
    }
    if (s.waitState == kWaitTimedResult) return;  // the release decides
    // Forget a part left from an earlier press, or the next release would shift back a button that
    // this press never moved.
    pressedMessagePart = -1;
    if (s.settings.messageWindowDrawn && messageWindowShown && !s.settings.messageWindowHidden &&
        InButtonArea(x, y)) {
        pressedMessagePart = HitTestButtons(x, y, messageParts.data(), kLastMessagePart + 1);
        if (pressedMessagePart >= 0) {
            PressButton(messageParts[size_t(pressedMessagePart)]);
            return;
        }
    }
    // Layout buttons can be pressed only during the two layout waits. The hit test overwrites the
    // index each time, so a miss also clears an older press.
    if (s.waitState == kWaitLayoutPoll || s.waitState == kWaitLayoutButton) {
        pressedLayoutButton = HitTestButtons(x, y, LayoutButtons(), LayoutButtonCount());
        if (pressedLayoutButton >= 0) PressButton(LayoutButtons()[pressedLayoutButton]);
        return;
    }
    // A press on a picture choice only sounds; the choice is made on release.
    if (s.waitState == kWaitChoice && s.settings.pictureChoice && HitTestChoice(x, y) != -1 &&
        !s.mutes[QENScript::kMuteSystem] && choiceWindow.clickSound != 0)
        PlaySystemSound(choiceWindow.clickSound);
}

// Moves the button by its press offset until ReleaseButton moves it back, so the two calls must
// pair up: with an offset of 2, Left goes from 100 to 102 and back to 100. A press without its
// release would leave the button displaced. Click sounds outside 1 to 7 stay silent.
void TForm1::PressButton(ButtonRecord& b) {
    if (!script.mutes[QENScript::kMuteSystem] && b.clickSound >= 1 && b.clickSound <= 7)
        PlaySystemSound(b.clickSound);
    // The redraw area is worked out from the rectangle before the shift, so it has to come first;
    // ReleaseButton keeps the same order.
    const TRect redraw = PressRedrawRect(b.destination, b.pressOffset);
    ShiftRect(b.destination, b.pressOffset.x, b.pressOffset.y);
    RedrawRect(0, redraw);
}

void TForm1::ReleaseButton(ButtonRecord& b) {
    const TRect redraw = ReleaseRedrawRect(b.destination, b.pressOffset);
    ShiftRect(b.destination, -b.pressOffset.x, -b.pressOffset.y);
    RedrawRect(0, redraw);
}

void TForm1::FormMouseUp(TMouseButton button, TShiftState shift, int32_t /*x*/, int32_t /*y*/) {
    QENScript& s = script;
    // The release point is where the pointer is now, not where the event was.
    const TPoint at = app.GetBackend().CursorPos();
    const bool noMaskTest = s.settings.layoutHitByRect != 0;
    int32_t r = -1;
    if (button == mbRight) {
        // Clicks are counted before any wait is looked at, so scripts can read those made during a
        // timed pause too.
        ++rightClickCounter;
        if (s.waitState == kWaitSeconds) return;
        // A right click stands for the layout button with this id. Without such a button it only
        // hides or shows the message window and ends no wait; with one it goes on below much like
        // a left release.
        r = s.layout->FindLayoutButton(rightClickButtonId);
        if (r == -1) {
            ToggleMessageWindowHidden();
            return;
        }
    } else {
        ++leftClickCounter;
        if (s.waitState == kWaitSeconds) return;
    }
    if (s.waitState == kWaitTimedResult) {
        // The timer stops first, so that its tick cannot fall into a later wait. The result is 1
        // for a click; WaitTimerTimer stores 0 when time runs out.
        WaitTimer.SetEnabled(false);
        s.StoreVariable(uint16_t(s.timedWaitOutcomeRef), 1);
        s.waitState = 0;
        return;
    }
    if (IsShown() && (s.waitState == kWaitAnyInput || s.waitState == kWaitAnyClick)) {
        s.waitState = 0;
        return;
    }
    if (pressedMessagePart >= 0 && pressedMessagePart <= kLastMessagePart) {
        ButtonRecord& b = messageParts[size_t(pressedMessagePart)];
        bool handled = false;
        // Mute is tested while the button is still shifted, the system buttons after it has moved
        // back. For a button from 100 to 150 with an offset of 2, mute accepts x from 102 to 151
        // and a system button x from 100 to 149.
        if (pressedMessagePart == kMutePart && Inside(b.destination, at.x, at.y) &&
            PassesMask(b, at.x, at.y, noMaskTest)) {
            s.media->CmdSetMute(s, -2, (b.currentFrame & 2) == 0);
            UpdateMuteButton(false);
            handled = true;
        }
        // The button goes back before its item runs, since an item can run a nested script and the
        // button would look pressed all that time.
        ReleaseButton(b);
        if (pressedMessagePart >= kFirstSystemButton && Inside(b.destination, at.x, at.y) &&
            PassesMask(b, at.x, at.y, noMaskTest)) {
            RunBodyItem(pressedMessagePart - kFirstSystemButton, false);
            handled = true;
        }
        pressedMessagePart = -1;
        // Parts 0 and 1, and a release off the pressed button, are not handled above and go on to
        // the wait below as a plain click.
        if (handled) return;
    }
    switch (s.waitState) {
    case kWaitLayoutPoll:
    case kWaitLayoutButton: ReleaseLayoutButton(button, r, at); break;
    case kWaitTyping: FinishPage(0); break;
    case kWaitPage:
        HideClickWaitIcon(true);
        s.waitState = kWaitTyping;
        break;
    case kWaitClick:
        if (IsShown()) {
            HideClickWaitIcon(true);
            s.waitState = 0;
        }
        break;
    case kWaitChoice:
        // Take the item under the release point, not one the arrow keys chose; a release off the
        // items leaves the wait running with nothing selected.
        UpdateChoiceHover(shift, at.x, at.y);
        if (choiceWindow.selected >= 0 && choiceWindow.selected < choiceWindow.count) PickChoice();
        choiceWindow.selected = -1;
        break;
    case kWaitMovieEnd:
        if (IsShown()) s.waitState = 0;
        break;
    default: break;
    }
}

void TForm1::ReleaseLayoutButton(TMouseButton button, int32_t r, TPoint at) {
    QENScript& s = script;
    ButtonRecord* buttons = LayoutButtons();
    const int32_t count = LayoutButtonCount();
    // The right button needs no press or hit test: its designated button answers at once if
    // clickable. This holds only while no layout button is pressed.
    if (button == mbRight && pressedLayoutButton == -1 && r >= 0 && r < count) {
        if (buttons[r].clickable) {
            s.StoreVariable(uint16_t(s.layoutButtonOutcomeRef), buttons[r].id);
            s.waitState = 0;
        }
        return;
    }
    // The layout may have changed since the press, so the index is checked against the present
    // count.
    if (pressedLayoutButton < 0 || pressedLayoutButton >= count) return;
    ButtonRecord& b = buttons[pressedLayoutButton];
    ReleaseButton(b);
    if (Inside(b.destination, at.x, at.y) && PassesMask(b, at.x, at.y, s.settings.layoutHitByRect != 0)) {
        // Scripts get the button's id, not its index in the layout.
        s.StoreVariable(uint16_t(s.layoutButtonOutcomeRef), b.id);
        s.waitState = 0;
    }
    pressedLayoutButton = -1;
}

void TForm1::ToggleMessageWindowHidden() {
    SystemSettings& st = script.settings;
    const uint8_t before = st.messageWindowHidden;
    // Showing the window again needs no permission, while hiding it needs bit 0 of
    // rightClickOptions. The layout returns to its auto-show setting, which may keep it hidden.
    if (st.messageWindowHidden) {
        st.messageWindowHidden = 0;
        layoutShown = layoutAutoShow;
    } else if (st.rightClickOptions & 1) {
        st.messageWindowHidden = 1;
        layoutShown = 0;
    }
    // No redraw when hiding was not permitted and nothing changed.
    if (st.messageWindowHidden != before)
        RedrawRect(0, Bounds(0, 0, DispImageBounds.Width(), DispImageBounds.Height()));
}

void TForm1::FormMouseMove(TShiftState shift, int32_t x, int32_t y) {
    if (script.waitState == kWaitSeconds) return;
    HideMenuBar();
    UpdateButtonHover(x, y);
    if (layoutShown) {
        const int32_t h = HitTestButtons(x, y, LayoutButtons(), LayoutButtonCount());
        // Un-hovering clears the hovered index: redraw by the index it had.
        const int32_t old = hoveredLayoutButton;
        if (old != -1 && old != h) {
            HoverLayoutButton(old, false);
            // The old index can lie past the end if the layout has shrunk since the last move.
            if (old < LayoutButtonCount()) RedrawRect(0, LayoutButtons()[old].destination);
        }
        // Redraws only when the hover changed something, so moving about within one button costs
        // no painting.
        if (h != -1 && HoverLayoutButton(h, true)) RedrawRect(0, LayoutButtons()[h].destination);
        hoveredLayoutButton = h;
    }
    UpdateChoiceHover(shift, x, y);
}

void TForm1::FormMouseWheel(TShiftState /*shift*/, int32_t wheelDelta, TPoint /*pos*/, bool& handled) {
    // Counts notches whatever the direction, at least one per event: a delta of 30 gives 1, -120
    // gives 1 and 300 gives 2.
    wheelCounter += std::max(std::abs(wheelDelta), kWheelNotch) / kWheelNotch;
    handled = true;
}

// These two come on top of the one that FormMouseUp adds for each release.
void TForm1::FormDblClick() { leftClickCounter += 2; }

// ---------------------------------------------------------------------------
// Close request
// ---------------------------------------------------------------------------

void TForm1::FormCloseQuery(bool& canClose) {
    // A nonzero Tag lets the window close. Otherwise the request is refused and body item 0
    // decides: -1 ends the game, 0 only beeps, and other results leave the game running.
    if (Tag) {
        canClose = true;
        return;
    }
    canClose = false;
    const int r = RunBodyItem(0, true);
    if (r == 0) MessageBeep(BeepKind::Default);
    else if (r == -1) script.EndGame();
}

// Presses, releases and double clicks over the menu strip at the window's
// top stay with the strip; only its pointer moves reach the window.
bool TForm1::OverMenuStrip(int32_t x, int32_t y) const { return Inside(PaintBox1Bounds, x, y); }

// While the back-log view is open its own handlers take the keys, the mouse
// and the wheel; the close request and the double click keep theirs.
void TForm1::OnKeyDown(uint16_t& key, TShiftState shift) {
    if (LogViewActive()) LogFormKeyDown(key, shift);
    else FormKeyDown(key, shift);
}

void TForm1::OnKeyPress(char& key) {
    if (LogViewActive()) LogFormKeyPress(key);
    else FormKeyPress(key);
}

void TForm1::OnMouseWheel(TShiftState s, int32_t d, TPoint p, bool& h) {
    if (LogViewActive()) LogFormMouseWheel(s, d, p, h);
    else FormMouseWheel(s, d, p, h);
}

void TForm1::OnMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    // The strip is tested before the back-log view, so it keeps its presses while that view is
    // open.
    if (OverMenuStrip(x, y)) return;
    if (LogViewActive()) LogFormMouseDown(b, s, x, y);
    else FormMouseDown(b, s, x, y);
}

void TForm1::OnMouseUp(TMouseButton b, TShiftState s, int32_t x, int32_t y) {
    if (OverMenuStrip(x, y)) return;
    if (LogViewActive()) LogFormMouseUp(b, s, x, y);
    else FormMouseUp(b, s, x, y);
}

void TForm1::OnMouseMove(TShiftState s, int32_t x, int32_t y) {
    if (OverMenuStrip(x, y)) PaintBox1MouseMove(s, x, y);
    else if (LogViewActive()) LogFormMouseMove(s, x, y);
    else FormMouseMove(s, x, y);
}

void TForm1::OnDblClick() {
    // The event brings no position, so the pointer is asked for its own.
    const TPoint p = app.GetBackend().CursorPos();
    if (!OverMenuStrip(p.x, p.y)) FormDblClick();
}

}  // namespace qen
