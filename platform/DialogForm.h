#pragma once
// A small modal dialog as the engine builds one: a caption, a client size and
// named controls (labels, group boxes, check boxes, radio groups, drop-down
// lists, buttons) with their places, and what the player does to them. The
// backend that shows the dialog draws the controls and turns the player's
// mouse and keys into the actions below; the headless backend performs
// actions that tests queue by control name.
//
// The controls behave like the classic form controls: a button's click
// handler runs before its modal result closes the dialog; setting a check
// box's state from code runs its click handler when the state changes; Enter
// presses the default button (or the button that has the focus), Escape the
// cancel button, and the close box answers Cancel. Texts are UTF-8.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageDlg.h"
#include "platform/TColor.h"
#include "platform/TRect.h"

namespace qen {

enum class ControlKind : uint8_t { Label, GroupBox, CheckBox, RadioGroup, ComboBox, Button, QuestionIcon };

struct DialogControl {
    ControlKind kind = ControlKind::Label;
    std::string name{};
    std::string caption{};
    std::vector<std::string> items{};  // radio group, drop-down list
    int itemIndex = -1;              // -1: nothing chosen
    bool checked = false;
    bool visible = true;
    bool enabled = true;
    TRect bounds{};                  // client coordinates
    TColor colour = 0;               // text colour, 0x00BBGGRR
    int32_t fontHeight = 12;
    int modalResult = mrNone;        // a button's result
    std::function<void()> onClick{};  // check box and button
};

class DialogForm {
public:
    std::string name;
    std::string caption;
    int32_t width = 0;
    int32_t height = 0;
    std::string defaultButton;  // Enter
    std::string cancelButton;   // Escape
    std::vector<DialogControl> controls;
    // Runs as the dialog is shown; it may close the dialog at once.
    std::function<void()> onShow;

    // The form itself: its name, caption, client size and the buttons that
    // Enter and Escape press.
    void Define(std::string formName, std::string formCaption, int32_t clientWidth, int32_t clientHeight,
                std::string enterButton, std::string escapeButton);
    DialogControl& Add(DialogControl control);
    DialogControl* Find(std::string_view controlName);
    const DialogControl* Find(std::string_view controlName) const;
    DialogControl& Get(std::string_view controlName);

    int ModalResult() const { return modalResult_; }
    // Closes the dialog with a result (mrNone keeps it open).
    void SetModalResult(int result) { modalResult_ = result; }

    // A check box's state set from code: its click handler runs when the
    // state changes.
    void SetChecked(std::string_view controlName, bool on);

    // The player's actions. Each is refused (false) for a control that is
    // missing, hidden or disabled or of a kind the action does not fit.
    // A button: its click handler, then its modal result. A check box: the
    // state flips, then its click handler.
    bool Click(std::string_view controlName);
    // An item of a radio group or drop-down list (-1: none).
    bool Choose(std::string_view controlName, int index);
    // A virtual key: Tab (Shift for backwards) moves the focus, Space clicks
    // the focused check box or button, the arrow keys step the focused radio
    // group or list, Enter and Escape as above.
    bool Key(uint16_t virtualKey, bool shift = false);
    // The close box.
    void Close() { modalResult_ = mrCancel; }

    // The control with the keyboard focus ("" when none can have it).
    std::string FocusedControl() const;
    bool SetFocus(std::string_view controlName);
    // Called as the dialog opens: the default button, else the first
    // control that takes the focus.
    void ResetFocus();

private:
    bool TakesFocus(const DialogControl& c) const;
    bool Usable(const DialogControl* c) const { return c && c->visible && c->enabled; }
    void MoveFocus(int step);

    int modalResult_ = mrNone;
    int focus_ = -1;
};

}  // namespace qen
