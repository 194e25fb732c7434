#pragma once
// Modal message boxes: a text (Shift-JIS bytes), a kind that picks the icon
// and, unless one is given, the caption, and a set of buttons; the call
// returns when the player has answered, with the modal result of the button
// pressed. mtCustom is a plain box without icon.
//
// A backend converts the Shift-JIS text and caption for display itself and
// plays the kind's alert sound with the box, as the system's boxes do.
//
// The boxes go to the program's one backend: the SDL box when a window
// exists, the headless one (answers from a test queue, every box recorded)
// otherwise. Tests install their own for the length of a test.
#include <cstdint>
#include <string>
#include <string_view>

namespace qen {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll };

// A set of TMsgDlgBtn as bits (1 << button).
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons MsgDlgButton(TMsgDlgBtn b) { return TMsgDlgButtons(1) << b; }
constexpr TMsgDlgButtons mbOKCancel = MsgDlgButton(mbOK) | MsgDlgButton(mbCancel);
constexpr TMsgDlgButtons mbYesNoCancel = MsgDlgButton(mbYes) | MsgDlgButton(mbNo) | MsgDlgButton(mbCancel);

// Modal results; mrNone when the box was closed without a button.
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8,
};
// The modal result a button gives.
int ModalResultOf(TMsgDlgBtn b);

struct MessageBoxRequest {
    TMsgDlgType kind = mtInformation;
    std::string text;     // Shift-JIS, lines separated by CR LF
    std::string caption;  // Shift-JIS; empty: the kind's own caption
    TMsgDlgButtons buttons = 0;
    int helpContext = 0;
    // The button Enter answers (and a box that cannot be shown gives); -1:
    // the first of the buttons.
    int defaultButton = -1;
};

enum class BeepKind { Default, Error, Warning, Information, Question };

class MessageDlgBackend {
public:
    virtual ~MessageDlgBackend() = default;
    // Shows the box modally; returns a modal result.
    virtual int Show(const MessageBoxRequest& request) = 0;
    virtual void Beep(BeepKind kind) = 0;
};

// Shows a modal box through the installed backend, with the kind's caption.
int MessageDlg(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons, int helpContext = 0);
// The same with a caption of the caller's (the game title, say).
int MessageBoxWithCaption(std::string_view text, std::string_view caption, TMsgDlgType kind,
                          TMsgDlgButtons buttons);
// The same with the button Enter answers chosen by the caller, for a
// question whose first button does something that cannot be undone.
int MessageDlgWithDefault(std::string_view text, TMsgDlgType kind, TMsgDlgButtons buttons,
                          TMsgDlgBtn defaultButton);
// The system's alert sound for a kind.
void MessageBeep(BeepKind kind = BeepKind::Default);

// The backend in use (the headless one until another is installed).
MessageDlgBackend& MessageDlgs();
// Installs a backend (nullptr restores the default); returns the previous one.
MessageDlgBackend* SetMessageDlgBackend(MessageDlgBackend* backend);

class ScopedMessageDlgBackend {
public:
    explicit ScopedMessageDlgBackend(MessageDlgBackend& b) : previous_(SetMessageDlgBackend(&b)) {}
    ~ScopedMessageDlgBackend() { SetMessageDlgBackend(previous_); }
    ScopedMessageDlgBackend(const ScopedMessageDlgBackend&) = delete;
    ScopedMessageDlgBackend& operator=(const ScopedMessageDlgBackend&) = delete;

private:
    MessageDlgBackend* previous_;
};

}  // namespace qen
