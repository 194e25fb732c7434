/*
 * Drives a menu loop over whichever bar is shown, held as three indexes: the focused top item, the
 * open drop-down and the highlighted item, each -1 for none. Key and Pointer turn input into moves
 * of these indexes. Starting a loop and choosing an item queue events, which the caller collects
 * with TakeEvents. An open drop-down belongs to the focused top item, so one bounds check on the
 * focus covers both.
 */
#include "platform/MenuBarState.h"

namespace qen {

namespace {
constexpr uint16_t kF10 = VK_F1 + 9;
}  // namespace

void MenuBarState::SetWindowMenu(TMainMenu* menu) {
    window_ = menu;
    Validate();
}

// The indexes count items of the bar shown so far, so a change of bar ends the loop; passing the
// same menu again leaves it running.
void MenuBarState::ShowOverlay(TMainMenu* menu) {
    if (overlay_ != menu) Close();
    overlay_ = menu;
}

bool MenuBarState::WindowBarVisible() const { return window_ && window_->Items.Count() > 0; }

// A command may be looked up after the menu was rebuilt, so every index is checked against the
// present items.
TMenuItem* MenuBarState::ItemAt(int which, int top, int item) const {
    TMainMenu* menu = which == kOverlayBar ? overlay_ : window_;
    if (!menu || top < 0 || top >= menu->Items.Count()) return nullptr;
    TMenuItem& t = menu->Items.Items(top);
    if (item < 0 || item >= t.Count()) return nullptr;
    return &t.Items(item);
}

int MenuBarState::TopCount() const { return Shown() ? Shown()->Items.Count() : 0; }

// The range test comes first: with no bar TopCount is 0, so Shown() is not dereferenced when null.
bool MenuBarState::TopEnabled(int top) const {
    return top >= 0 && top < TopCount() && Shown()->Items.Items(top).Enabled;
}

bool MenuBarState::Selectable(int top, int item) const {
    if (!TopEnabled(top)) return false;
    const TMenuItem& t = Shown()->Items.Items(top);
    if (item < 0 || item >= t.Count()) return false;
    const TMenuItem& i = t.Items(item);
    return i.Enabled && !i.IsLine();
}

// A rebuilt menu may have fewer items than the loop points at.
void MenuBarState::Validate() {
    // Close also resets openTop_, which keeps the next line from indexing a top item that is gone.
    if (focusTop_ >= TopCount()) Close();
    if (openTop_ >= 0 && highlight_ >= Shown()->Items.Items(openTop_).Count()) highlight_ = -1;
}

// Queues MenuLoop only on the step from idle to active; moving between top items adds no further
// event.
void MenuBarState::Activate(int top) {
    if (focusTop_ < 0) {
        InputEvent e;
        e.type = InputEvent::Type::MenuLoop;
        pending_.push_back(e);
    }
    focusTop_ = top;
}

void MenuBarState::Focus() {
    if (TopCount() == 0) return;
    Activate(focusTop_ >= 0 ? focusTop_ : 0);
    openTop_ = -1;
    highlight_ = -1;
}

void MenuBarState::Close() {
    focusTop_ = openTop_ = highlight_ = -1;
    leaveKey_ = 0;
}

void MenuBarState::Open(int top, bool highlightLast) {
    Activate(top);
    if (!TopEnabled(top)) {  // a grey menu shows no drop-down
        openTop_ = -1;
        highlight_ = -1;
        return;
    }
    openTop_ = top;
    highlight_ = -1;
    if (highlightLast) {
        // Starting at 0 and stepping back wraps to the last item, then on upwards past lines and
        // disabled ones.
        highlight_ = 0;
        MoveItem(-1);
    } else {
        MoveItem(1);
    }
}

void MenuBarState::MoveTop(int step) {
    const int n = TopCount();
    if (n == 0) return;
    // The second % n brings a negative remainder into range: from 0 with step -1 and n = 5, -1
    // becomes 4.
    const int next = ((focusTop_ + step) % n + n) % n;
    if (openTop_ >= 0) Open(next, false);
    else focusTop_ = next;
}

void MenuBarState::MoveItem(int step) {
    if (openTop_ < 0) return;
    const int n = Shown()->Items.Items(openTop_).Count();
    // Without a highlight the first item tried is 0 going down and n - 1 going up.
    int at = highlight_ < 0 ? (step > 0 ? -1 : 0) : highlight_;
    // The n-th try lands on the starting item again, so a sole selectable item keeps its
    // highlight.
    for (int tries = 0; tries < n; ++tries) {
        at = ((at + step) % n + n) % n;
        if (Selectable(openTop_, at)) {
            highlight_ = at;
            return;
        }
    }
    highlight_ = -1;  // nothing in it can be chosen
}

void MenuBarState::Choose(int top, int item) {
    const int which = ShownWhich();
    Close();
    InputEvent e;
    e.type = InputEvent::Type::MenuCommand;
    // Bar, top and item travel in key, x and y, the three arguments ItemAt takes.
    e.key = uint16_t(which);
    e.x = top;
    e.y = item;
    pending_.push_back(e);
}

bool MenuBarState::Key(const InputEvent& e) {
    const bool down = e.type == InputEvent::Type::KeyDown;
    if (!Active()) {
        if (e.key == VK_MENU) {
            if (down) {
                altAlone_ = true;
                return false;
            }
            const bool tapped = altAlone_;
            altAlone_ = false;
            // The full-screen bar comes through the game's own Alt handling.
            if (tapped && !overlay_ && WindowBarVisible()) Focus();
            return false;
        }
        // Any other key event between Alt's press and release makes it a combination, not a tap.
        altAlone_ = false;
        // F10 reaches the game too; its release puts the keyboard on the bar.
        if (!down && e.key == kF10 && !overlay_ && WindowBarVisible()) Focus();
        return false;
    }
    if (!down) {
        // leaveKey_ is set only by a press inside the loop, so releasing an Alt held since before
        // a click opened the menu does not close it.
        if (e.key == leaveKey_) Close();  // Alt or F10 again leaves the bar
        return true;
    }
    switch (e.key) {
    case VK_MENU:
    case kF10: leaveKey_ = e.key; break;
    case VK_LEFT: MoveTop(-1); break;
    case VK_RIGHT: MoveTop(1); break;
    case VK_DOWN:
        if (openTop_ < 0) Open(focusTop_, false);
        else MoveItem(1);
        break;
    case VK_UP:
        if (openTop_ < 0) Open(focusTop_, true);
        else MoveItem(-1);
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (openTop_ < 0) Open(focusTop_, false);
        else if (Selectable(openTop_, highlight_)) Choose(openTop_, highlight_);
        break;
    case VK_ESCAPE:
        // The first Escape shuts the drop-down and keeps the focus on the bar; the next one ends
        // the loop.
        if (openTop_ >= 0) {
            openTop_ = highlight_ = -1;
        } else {
            Close();
        }
        break;
    default: break;
    }
    return true;
}

void MenuBarState::Pointer(int top, int item, bool press) {
    if (top >= TopCount()) top = -1;
    if (!press) {
        if (openTop_ < 0 || top < 0) return;
        // Open highlights the first selectable item, as the keyboard wants; the pointer is still
        // on the caption, so that is undone.
        if (top != openTop_) Open(top, false), highlight_ = -1;
        else if (item >= 0) highlight_ = Selectable(top, item) ? item : -1;
        return;
    }
    if (top < 0) {
        Close();
        return;
    }
    if (item < 0) {
        if (openTop_ == top) Close();
        else Open(top, false), highlight_ = -1;
        return;
    }
    // A press on a line or a disabled item does nothing and leaves the drop-down open.
    if (top == openTop_ && Selectable(top, item)) Choose(top, item);
}

void MenuBarState::TakeEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace qen
