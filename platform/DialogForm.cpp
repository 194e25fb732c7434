/*
 * Runs the state of a modal dialog without drawing it: callers fill a list of controls, and player
 * actions change that list, the focus and the modal result. Key turns a virtual key into
 * MoveFocus, Click, Choose or Close, using whichever control FocusedControl names. Controls are
 * looked up by name through Find, while the focus is kept as an index into the list, with -1 for
 * none. The dialog counts as answered once the modal result differs from mrNone, so whoever shows
 * it has to check that after an action.
 */
#include "platform/DialogForm.h"

#include <stdexcept>

#include "platform/VirtualKeys.h"

namespace qen {

void DialogForm::Define(std::string formName, std::string formCaption, int32_t clientWidth, int32_t clientHeight,
                        std::string enterButton, std::string escapeButton) {
    name = std::move(formName);
    caption = std::move(formCaption);
    width = clientWidth;
    height = clientHeight;
    defaultButton = std::move(enterButton);
    cancelButton = std::move(escapeButton);
}

// The reference points into the vector, so a later Add may reallocate and leave it dangling;
// finish using it before adding another control.
DialogControl& DialogForm::Add(DialogControl control) {
    controls.push_back(std::move(control));
    return controls.back();
}

DialogControl* DialogForm::Find(std::string_view controlName) {
    for (DialogControl& c : controls)
        if (c.name == controlName) return &c;
    return nullptr;
}

const DialogControl* DialogForm::Find(std::string_view controlName) const {
    for (const DialogControl& c : controls)
        if (c.name == controlName) return &c;
    return nullptr;
}

DialogControl& DialogForm::Get(std::string_view controlName) {
    DialogControl* c = Find(controlName);
    if (!c) throw std::logic_error("dialog has no control " + std::string(controlName));
    return *c;
}

// Unlike Click, this also works on hidden or disabled controls, and a missing name is ignored. The
// new state is stored before the handler runs, so a handler that sets the same state again returns
// early instead of recursing.
void DialogForm::SetChecked(std::string_view controlName, bool on) {
    DialogControl* c = Find(controlName);
    if (!c || c->checked == on) return;
    c->checked = on;
    if (c->onClick) c->onClick();
}

bool DialogForm::Click(std::string_view controlName) {
    DialogControl* c = Find(controlName);
    if (!Usable(c)) return false;
    if (c->kind == ControlKind::CheckBox) {
        c->checked = !c->checked;
        if (c->onClick) c->onClick();
        return true;
    }
    if (c->kind != ControlKind::Button) return false;
    // Read before the handler runs, since the handler may alter the control. A result other than
    // mrNone then overrides one the handler set, while mrNone leaves the handler's choice
    // standing.
    const int result = c->modalResult;
    if (c->onClick) c->onClick();
    if (result != mrNone) modalResult_ = result;
    return true;
}

bool DialogForm::Choose(std::string_view controlName, int index) {
    DialogControl* c = Find(controlName);
    if (!Usable(c) || (c->kind != ControlKind::RadioGroup && c->kind != ControlKind::ComboBox)) return false;
    if (index < -1 || index >= int(c->items.size())) return false;
    c->itemIndex = index;
    return true;
}

bool DialogForm::TakesFocus(const DialogControl& c) const {
    return c.visible && c.enabled &&
           (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioGroup ||
            c.kind == ControlKind::ComboBox || c.kind == ControlKind::Button);
}

void DialogForm::MoveFocus(int step) {
    const int n = int(controls.size());
    if (n == 0) return;
    int i = focus_;
    for (int tries = 0; tries < n; ++tries) {
        // Adding n keeps the remainder non-negative when stepping back. With no focus and 4
        // controls, a step of 1 gives (-1 + 1 + 4) % 4 = 0 and a step of -1 gives (0 - 1 + 4) % 4
        // = 3.
        i = ((i < 0 ? (step > 0 ? -1 : 0) : i) + step + n) % n;
        if (TakesFocus(controls[size_t(i)])) {
            focus_ = i;
            return;
        }
    }
    focus_ = -1;
}

std::string DialogForm::FocusedControl() const {
    // Checked again at each call because a handler may have hidden or disabled the control since
    // it got the focus.
    if (focus_ < 0 || focus_ >= int(controls.size()) || !TakesFocus(controls[size_t(focus_)])) return {};
    return controls[size_t(focus_)].name;
}

bool DialogForm::SetFocus(std::string_view controlName) {
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == controlName && TakesFocus(controls[i])) {
            focus_ = int(i);
            return true;
        }
    return false;
}

void DialogForm::ResetFocus() {
    focus_ = -1;
    if (!defaultButton.empty() && SetFocus(defaultButton)) return;
    MoveFocus(1);
}

bool DialogForm::Key(uint16_t virtualKey, bool shift) {
    const std::string focused = FocusedControl();
    DialogControl* c = focused.empty() ? nullptr : Find(focused);
    switch (virtualKey) {
    case VK_TAB:
        MoveFocus(shift ? -1 : 1);
        return true;
    case VK_RETURN:
        // A button the player moved to answers for itself; otherwise the
        // default button does.
        if (c && c->kind == ControlKind::Button) return Click(c->name);
        return !defaultButton.empty() && Click(defaultButton);
    case VK_ESCAPE:
        // A missing, hidden or disabled cancel button refuses the click, and Escape then closes
        // the dialog directly.
        if (!cancelButton.empty() && Click(cancelButton)) return true;
        Close();
        return true;
    case VK_SPACE:
        return c && (c->kind == ControlKind::CheckBox || c->kind == ControlKind::Button) && Click(c->name);
    case VK_UP: case VK_LEFT: case VK_DOWN: case VK_RIGHT: {
        if (!c || (c->kind != ControlKind::RadioGroup && c->kind != ControlKind::ComboBox) || c->items.empty())
            return false;
        const int step = (virtualKey == VK_UP || virtualKey == VK_LEFT) ? -1 : 1;
        const int last = int(c->items.size()) - 1;
        int next = c->itemIndex < 0 ? 0 : c->itemIndex + step;
        // Stops at the ends instead of wrapping: with 3 items, Down on index 2 gives 3, cut back
        // to 2. With nothing chosen, any arrow picks item 0.
        next = next < 0 ? 0 : next > last ? last : next;
        return Choose(c->name, next);
    }
    default:
        return false;
    }
}

}  // namespace qen
