#pragma once
// The one seam between the program and the system it runs on: a window of
// the stage's size that shows presented frames, and the input that arrives
// for it. Two backends implement it: the SDL one (a real window) and the
// headless one (tests inject input and read the presented frame back).
// TApplication runs the message loop on top of whichever was chosen.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/FolderChooser.h"
#include "platform/TRect.h"
#include "platform/ToolWindow.h"
#include "platform/VirtualKeys.h"

namespace qen {

class DialogForm;
class MessageDlgBackend;
class TBitmap;
class TMainMenu;
class TMenuItem;

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

struct InputEvent {
    enum class Type : uint8_t {
        KeyDown, KeyUp,   // key: virtual key
        KeyPress,         // ch: the character
        MouseDown, MouseUp, MouseMove, DblClick,
        Wheel,            // wheelDelta: 120 per notch, positive away from the user
        Close,            // the window's close box (or the system asks to quit)
        // The menu bar took the keyboard or opened a drop-down: the menu loop
        // runs (timers tick, the idle handler waits) until it lets go.
        MenuLoop,
        // An item was chosen: key = which bar (MenuBarState::Which), x = top
        // item, y = item below it (from 0).
        MenuCommand,
        // For the headless backend's tests: a pointer action on the shown
        // bar (MenuBarState::Pointer): x = top, y = item (-1 the caption),
        // key = 1 a press, 0 a move.
        MenuPointer,
        // A mouse button went down (key = 1) or up (key = 0) on the backdrop
        // around the stage.
        Backdrop,
    };
    Type type = Type::MouseMove;
    uint16_t key = 0;
    char ch = 0;
    TMouseButton button = mbLeft;
    TShiftState shift = 0;
    int32_t x = 0;  // client coordinates
    int32_t y = 0;
    int32_t wheelDelta = 0;
};

// The events of one button press as the main window receives them: a second
// press of the left button within the double-click time (clicks == 2) arrives
// as DblClick and then a MouseDown with ssDouble, so that a double click reads
// Down, Up, DblClick, Down, Up.
void AppendMousePress(std::vector<InputEvent>& out, TMouseButton button, int clicks, int32_t x, int32_t y,
                      TShiftState shift);

// The shift-state bit of a mouse button (ssLeft, ssRight, ssMiddle).
TShiftState ShiftOfButton(TMouseButton button);

struct ScreenInfo {
    int32_t width = 0;
    int32_t height = 0;
    int bitsPerPixel = 32;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual std::string_view Name() const = 0;

    // Creates the main window (or resizes it) with a client area of this size.
    virtual bool OpenWindow(int32_t width, int32_t height) = 0;
    virtual void SetCaption(std::string_view cp932) = 0;
    // The window's place on the screen (its client area's top-left corner):
    // set from the stored position at start, read back at quit so that where
    // the player moved the window is kept.
    virtual void MoveWindow(int32_t left, int32_t top) = 0;
    virtual TPoint WindowPosition() const = 0;

    // Appends what the system has received to out, without waiting. Key and
    // button states (IsDown) and the pointer position follow the events as
    // they are taken here, before any handler sees them.
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // Real clock only: blocks until the system has input or timeoutMs passed.
    virtual void WaitForInput(uint32_t timeoutMs) = 0;
    // The time of the next input the backend will produce by itself (the
    // headless backend's scheduled input), for the manual clock.
    virtual std::optional<uint32_t> NextScheduledInput() const { return std::nullopt; }

    // Shows area (client coordinates) of frame, a 32- or 24-bit bitmap of the
    // client's size, in the window.
    virtual void Present(const TBitmap& frame, const TRect& area) = 0;
    // Several areas of one frame, shown together.
    virtual void PresentAreas(const TBitmap& frame, std::span<const TRect> areas) {
        for (const TRect& a : areas) Present(frame, a);
    }

    // Whether a key or mouse button (virtual key) is down now.
    virtual bool IsDown(uint16_t virtualKey) const = 0;
    // The pointer in client coordinates.
    virtual TPoint CursorPos() const = 0;
    // Moves the pointer to a client position.
    virtual void WarpCursor(TPoint /*client*/) {}
    virtual ScreenInfo Screen() const = 0;

    // The message boxes and beeps that go with this backend.
    virtual MessageDlgBackend& Dialogs() = 0;

    // The window's menu bar, drawn in a strip above the client area while it
    // has top items (the client keeps its size); nullptr for none.
    virtual void SetMenuBar(TMainMenu* /*menu*/) {}
    // The stay-on-top menu bar of full screen, over the top of the screen;
    // nullptr hides it.
    virtual void ShowMenuOverlay(TMainMenu* /*menu*/) {}
    virtual bool MenuOverlayShown() const { return false; }
    // The keyboard onto the shown bar (Alt handed to its shortcut check).
    virtual void FocusMenuBar() {}
    // The bar has the keyboard or a drop-down is open.
    virtual bool MenuLoopActive() const { return false; }
    // The item a MenuCommand names, nullptr when it is gone.
    virtual TMenuItem* MenuItemAt(int /*which*/, int /*top*/, int /*item*/) { return nullptr; }

    // Desktop full screen: the stage scaled to fit with its aspect kept, the
    // rest of the screen the backdrop. False when the switch failed.
    virtual bool SetFullScreen(bool on) { return !on; }
    // The backdrop's picture (a 32-bit bitmap, copied), stretched over the
    // area around the stage; nullptr hides it.
    virtual void ShowBackdrop(const TBitmap* /*picture*/) {}

    // A modal dialog: shown with a form (the backend draws it and performs
    // the player's actions on it until its modal result is set), taken down
    // with none. The main window gets no input meanwhile.
    virtual void ShowDialog(DialogForm* /*form*/) {}

    // The tool window: shown (or brought up to date) with content, hidden
    // with none. Edits the author made in it since the last call.
    virtual void ShowToolWindow(const ToolWindowContent* /*content*/) {}
    virtual std::vector<ToolWindowEdit> TakeToolWindowEdits() { return {}; }

    // The folder choice as a modal window over the game's; returns when the
    // player has chosen (chooser.Result()) or cancelled.
    virtual void ChooseFolder(FolderChooser& chooser) { chooser.Cancel(); }
};

std::unique_ptr<Backend> MakeHeadlessBackend();   // platform/headless/
std::unique_ptr<Backend> MakeSdlBackend();        // platform/sdl/; nullptr when no display opens

// QEN_BACKEND=sdl or headless chooses; without it the SDL backend when a
// display is available, else the headless one. A requested SDL backend that
// cannot open falls back to headless (the reason goes to stderr).
std::unique_ptr<Backend> MakeBackend();

}  // namespace qen
