/*
 * Keeps a window, its input and its dialogs in memory. Injected events wait in now_ for the next
 * poll or in scheduled_ until their time comes; Poll merges the two, updates the held keys and the
 * pointer, offers each event to the menu and passes on what the menu does not take. Present copies
 * rectangles into frame_, which PixelAt reads back. Dialogs and folder choices are played from
 * answers queued beforehand, and the functions at the end build the events and steps to queue.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace qen {

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

HeadlessBackend::HeadlessBackend() = default;

void HeadlessBackend::ChooseFolder(FolderChooser& chooser) {
    // Recorded before any answer runs, because an answer may move the chooser to another folder.
    folderChoices_.emplace_back(chooser.Caption(), chooser.Folder());
    while (chooser.GetState() == FolderChooser::State::Open) {
        if (folderAnswers_.empty()) {
            chooser.Cancel();
            break;
        }
        // The answer leaves the queue before it runs, so one that queues further answers does not
        // disturb the function being executed.
        const std::function<void(FolderChooser&)> answer = std::move(folderAnswers_.front());
        folderAnswers_.pop_front();
        answer(chooser);
    }
}

bool HeadlessBackend::OpenWindow(int32_t width, int32_t height) {
    // A refused size changes nothing, so an earlier window keeps its picture. A repeated call with
    // a good size resizes the same bitmap and blackens it, while the present count runs on.
    if (width <= 0 || height <= 0) return false;
    frame_.SetPixelFormat(pf32bit);
    frame_.SetSize(width, height);
    frame_.Canvas()->Brush.Color = clBlack;
    frame_.Canvas()->FillRect(Rect(0, 0, width, height));
    open_ = true;
    return true;
}

void HeadlessBackend::Hold(uint16_t vk, bool down) {
    if (vk < 256) down_[vk] = down;
}

void HeadlessBackend::Inject(const InputEvent& e) { now_.push_back(e); }

void HeadlessBackend::Inject(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) Inject(e);
}

void HeadlessBackend::InjectAt(uint32_t timeMs, const InputEvent& e) {
    // After every entry due no later than timeMs (distances from now, so the
    // clock's wrap keeps the order).
    const uint32_t base = Clock::Now();
    // With base 0xFFFFFFF0, an entry due at 0x10 is 32 ms away and a new one for 0xFFFFFFF8 only 8
    // ms, so the new one goes in front although its number is larger. The strict comparison puts
    // equal times behind those already queued.
    auto later = std::find_if(scheduled_.begin(), scheduled_.end(), [&](const Scheduled& s) {
        return int32_t(s.time - base) > int32_t(timeMs - base);
    });
    scheduled_.insert(later, Scheduled{timeMs, e});
}

void HeadlessBackend::InjectAt(uint32_t timeMs, const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) InjectAt(timeMs, e);
}

std::optional<uint32_t> HeadlessBackend::NextScheduledInput() const {
    if (!now_.empty()) return Clock::Now();
    if (scheduled_.empty()) return std::nullopt;
    // The queue is sorted, so its front is the earliest; the time may already have passed.
    return scheduled_.front().time;
}

void HeadlessBackend::Poll(std::vector<InputEvent>& out) {
    const uint32_t now = Clock::Now();
    // The signed difference also works across the clock's wrap. Due entries join behind the events
    // injected directly, which therefore come first in this poll.
    while (!scheduled_.empty() && int32_t(now - scheduled_.front().time) >= 0) {
        now_.push_back(scheduled_.front().event);
        scheduled_.pop_front();
    }
    menu_.Validate();
    // Nothing called in this loop may inject, since growing now_ would invalidate the iteration.
    for (const InputEvent& e : now_) {
        // Comes before the routing, so IsDown and CursorPos also follow events that the menu keeps
        // for itself.
        Apply(e);
        if (!RouteToMenu(e)) out.push_back(e);
        // Collected after each event, so what the menu produced stands in out ahead of the next
        // injected event.
        menu_.TakeEvents(out);
    }
    now_.clear();
    menu_.TakeEvents(out);  // a loop the engine began by focusing the bar
}

// True means the menu took the event and the program does not see it. While the menu is active it
// swallows characters and all stage mouse input, and a press there also closes it.
bool HeadlessBackend::RouteToMenu(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp: return menu_.Key(e);
    case T::KeyPress: return menu_.Active();
    // Here x and y are a top item and a drop-down item, not pixels, and a nonzero key marks a
    // press rather than a hover.
    case T::MenuPointer: menu_.Pointer(e.x, e.y, e.key != 0); return true;
    case T::MouseDown:
        if (!menu_.Active()) return false;
        menu_.Pointer(-1, -1, true);  // a press on the stage closes the menu
        return true;
    case T::MouseUp:
    case T::MouseMove:
    case T::DblClick:
    case T::Wheel: return menu_.Active();
    default: return false;
    }
}

bool HeadlessBackend::SetFullScreen(bool on) {
    // Only switching on can be made to fail; going back to a window succeeds even then.
    if (on && failFullScreen_) return false;
    fullScreen_ = on;
    return true;
}

void HeadlessBackend::ShowBackdrop(const TBitmap* picture) {
    backdropShown_ = picture != nullptr;
    if (picture) backdrop_.Assign(*picture);
}

void HeadlessBackend::WaitForInput(uint32_t timeoutMs) {
    if (!now_.empty()) return;
    uint32_t wait = timeoutMs;
    if (!scheduled_.empty()) {
        // The wait is cut at the next entry: with a timeout of 100 and an entry due in 30 ms it is
        // 30, and with one 5 ms overdue until is -5 and the wait 0.
        const int32_t until = int32_t(scheduled_.front().time - Clock::Now());
        wait = std::min<uint32_t>(wait, until > 0 ? uint32_t(until) : 0);
    }
    // A manual clock does not move with real time, so sleeping would bring no entry closer.
    if (wait > 0 && !Clock::IsManual()) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

void HeadlessBackend::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    auto buttonKey = [](TMouseButton b) {
        return b == mbLeft ? VK_LBUTTON : b == mbRight ? VK_RBUTTON : VK_MBUTTON;
    };
    switch (e.type) {
    case T::KeyDown: Hold(e.key, true); break;
    case T::KeyUp: Hold(e.key, false); break;
    case T::MouseDown: Hold(buttonKey(e.button), true); cursor_ = TPoint{e.x, e.y}; break;
    case T::MouseUp: Hold(buttonKey(e.button), false); cursor_ = TPoint{e.x, e.y}; break;
    case T::MouseMove: cursor_ = TPoint{e.x, e.y}; break;
    default: break;
    }
}

bool HeadlessBackend::IsDown(uint16_t vk) const { return vk < 256 && down_[vk]; }

void HeadlessBackend::Present(const TBitmap& frame, const TRect& area) {
    // Frames presented before a window was opened are dropped and not counted.
    if (!open_) return;
    frame_.Canvas()->CopyRect(area, *frame.Canvas(), area);  // cut to both bitmaps
    ++presents_;
    // Kept as passed in, not as cut by the copy.
    lastArea_ = area;
}

uint32_t HeadlessBackend::PixelAt(int32_t x, int32_t y) const {
    // The same value as a black pixel, so 0 alone does not tell that a point lies outside.
    if (x < 0 || y < 0 || x >= frame_.Width() || y >= frame_.Height()) return 0;
    // Four bytes a pixel, blue first: bytes 0x10, 0x20, 0x30 give 0x302010.
    const uint8_t* p = frame_.ScanLine(y) + size_t(x) * 4;
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

void HeadlessBackend::ShowDialog(DialogForm* form) {
    if (!form) return;
    // A copy taken before the first step, so the record does not show what the answer changes.
    dialogsShown_.push_back(*form);
    std::vector<DialogStep> steps;
    if (!dialogAnswers_.empty()) {
        // One queued answer serves one dialog; steps left over are discarded with it, not kept for
        // the next.
        steps = std::move(dialogAnswers_.front());
        dialogAnswers_.pop_front();
    }
    for (const DialogStep& step : steps) {
        // Steps after the one that closed the dialog are skipped and do not count as refused.
        if (form->ModalResult() != mrNone) break;
        bool done = true;
        switch (step.action) {
        case DialogStep::Action::Click: done = form->Click(step.control); break;
        case DialogStep::Action::Choose: done = form->Choose(step.control, step.value); break;
        case DialogStep::Action::Check: {
            const DialogControl* c = form->Find(step.control);
            // Clicks only when the state differs, since a click on a box already as wanted would
            // toggle it. A control that is not found counts as refused.
            done = c && (c->checked == (step.value != 0) || form->Click(step.control));
            break;
        }
        case DialogStep::Action::Key: done = form->Key(uint16_t(step.value), step.shift); break;
        case DialogStep::Action::Close: form->Close(); break;
        }
        if (!done) ++refusedDialogSteps_;
    }
    if (form->ModalResult() == mrNone) form->Close();
}

namespace headless {

InputEvent KeyDown(uint16_t vk, TShiftState shift) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = vk;
    e.shift = shift;
    return e;
}

InputEvent KeyUp(uint16_t vk, TShiftState shift) {
    InputEvent e = KeyDown(vk, shift);
    e.type = InputEvent::Type::KeyUp;
    return e;
}

InputEvent Char(char ch) {
    InputEvent e;
    e.type = InputEvent::Type::KeyPress;
    e.ch = ch;
    return e;
}

std::vector<InputEvent> KeyStroke(uint16_t vk, TShiftState shift) {
    std::vector<InputEvent> out{KeyDown(vk, shift)};
    if (const char ch = KeyPressCharFor(vk, shift)) out.push_back(Char(ch));
    out.push_back(KeyUp(vk, shift));
    return out;
}

InputEvent MouseMove(int32_t x, int32_t y, TShiftState shift) {
    InputEvent e;
    e.type = InputEvent::Type::MouseMove;
    e.x = x;
    e.y = y;
    e.shift = shift;
    return e;
}

InputEvent MouseDown(int32_t x, int32_t y, TMouseButton button) {
    std::vector<InputEvent> one;
    // Built by the helper that also makes the SDL backend's presses, so both describe a press
    // alike. One click is asked for, and the first event appended is returned.
    AppendMousePress(one, button, 1, x, y, 0);
    return one.front();
}

InputEvent MouseUp(int32_t x, int32_t y, TMouseButton button) {
    InputEvent e = MouseMove(x, y);
    e.type = InputEvent::Type::MouseUp;
    e.button = button;
    return e;
}

std::vector<InputEvent> Click(int32_t x, int32_t y, TMouseButton button) {
    return {MouseMove(x, y), MouseDown(x, y, button), MouseUp(x, y, button)};
}

std::vector<InputEvent> DoubleClick(int32_t x, int32_t y) {
    std::vector<InputEvent> out{MouseMove(x, y)};
    AppendMousePress(out, mbLeft, 1, x, y, 0);
    out.push_back(MouseUp(x, y));
    // The click count of 2 makes the helper add the double-click to the second press.
    AppendMousePress(out, mbLeft, 2, x, y, 0);
    out.push_back(MouseUp(x, y));
    return out;
}

InputEvent Wheel(int32_t delta, int32_t x, int32_t y) {
    InputEvent e = MouseMove(x, y);
    e.type = InputEvent::Type::Wheel;
    e.wheelDelta = delta;
    return e;
}

InputEvent MenuPress(int top, int item) {
    InputEvent e;
    e.type = InputEvent::Type::MenuPointer;
    // The indices travel in the coordinate fields, where RouteToMenu reads them back.
    e.x = top;
    e.y = item;
    e.key = 1;
    return e;
}

InputEvent MenuHover(int top, int item) {
    InputEvent e = MenuPress(top, item);
    e.key = 0;
    return e;
}

// The first press has item -1 and opens the drop-down, which the second needs open to choose from.
std::vector<InputEvent> ClickMenuItem(int top, int item) { return {MenuPress(top), MenuPress(top, item)}; }

std::vector<InputEvent> BackdropClick(TMouseButton button) {
    InputEvent e;
    e.type = InputEvent::Type::Backdrop;
    e.button = button;
    // For the backdrop, key tells a press (1) from a release (0).
    e.key = 1;
    InputEvent up = e;
    up.key = 0;
    return {e, up};
}

InputEvent CloseRequest() {
    InputEvent e;
    e.type = InputEvent::Type::Close;
    return e;
}

DialogStep ClickControl(std::string control) { return {DialogStep::Action::Click, std::move(control), 0, false}; }
DialogStep ChooseItem(std::string control, int index) {
    return {DialogStep::Action::Choose, std::move(control), index, false};
}
DialogStep SetCheck(std::string control, bool on) {
    return {DialogStep::Action::Check, std::move(control), on ? 1 : 0, false};
}
// The key code travels in value and names no control; ShowDialog narrows it back to 16 bits.
DialogStep PressKey(uint16_t virtualKey, bool shift) { return {DialogStep::Action::Key, {}, virtualKey, shift}; }
DialogStep CloseBox() { return {DialogStep::Action::Close, {}, 0, false}; }

}  // namespace headless
}  // namespace qen
