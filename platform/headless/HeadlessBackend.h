#pragma once
// The backend without a display, for tests and for machines without one.
// Input is injected (at once or at a clock time), key and button states can be
// held from the start, every presented frame is kept in a client-sized 32-bit
// bitmap that tests read back, and message boxes are answered from a queue
// and recorded together with every beep.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/DialogForm.h"
#include "platform/MenuBarState.h"
#include "platform/TBitmap.h"
#include "platform/headless/HeadlessMessageDlg.h"

namespace qen {

// One thing the player does in a dialog, named by control.
struct DialogStep {
    enum class Action : uint8_t { Click, Choose, Check, Key, Close };
    Action action = Action::Click;
    std::string control;
    int value = 0;  // Choose: the item (-1 none); Check: 1 ticked, 0 not; Key: the virtual key
    bool shift = false;
};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend();
    // The headless backend behind b, or nullptr when b is another.
    static HeadlessBackend* Of(Backend& b) {
        return b.Name() == "headless" ? static_cast<HeadlessBackend*>(&b) : nullptr;
    }

    // The tool window as last shown (none while hidden), and edits a test
    // makes in it.
    void ShowToolWindow(const ToolWindowContent* content) override {
        toolWindow_ = content ? std::optional<ToolWindowContent>(*content) : std::nullopt;
    }
    std::vector<ToolWindowEdit> TakeToolWindowEdits() override { return std::exchange(toolEdits_, {}); }
    const std::optional<ToolWindowContent>& ToolWindow() const { return toolWindow_; }
    void InjectToolWindowEdit(ToolWindowEdit edit) { toolEdits_.push_back(std::move(edit)); }

    // Dialogs: each one that opens is recorded as it looks once shown, then
    // answered by the first queued answer, its steps in order; a dialog left
    // open by them (or with no answer queued) is closed with its close box.
    // A step the dialog refuses (a hidden control, say) is counted.
    void ShowDialog(DialogForm* form) override;
    void QueueDialogAnswer(std::vector<DialogStep> steps) { dialogAnswers_.push_back(std::move(steps)); }
    const std::vector<DialogForm>& DialogsShown() const { return dialogsShown_; }
    int RefusedDialogSteps() const { return refusedDialogSteps_; }

    // The folder choice: each queued answer acts on the chooser in turn (it
    // may move, accept or cancel) until the choice is made; with no answer
    // left the choice is cancelled. Every choice offered is recorded.
    void ChooseFolder(FolderChooser& chooser) override;
    void QueueFolderAnswer(std::function<void(FolderChooser&)> answer) { folderAnswers_.push_back(std::move(answer)); }
    // The choices offered: caption and first folder of each.
    const std::vector<std::pair<std::string, std::string>>& FolderChoices() const { return folderChoices_; }

    std::string_view Name() const override { return "headless"; }
    bool OpenWindow(int32_t width, int32_t height) override;
    void SetCaption(std::string_view cp932) override { caption_ = std::string(cp932); }
    void MoveWindow(int32_t left, int32_t top) override { windowPos_ = TPoint{left, top}; }
    TPoint WindowPosition() const override { return windowPos_; }
    void Poll(std::vector<InputEvent>& out) override;
    void WaitForInput(uint32_t timeoutMs) override;
    std::optional<uint32_t> NextScheduledInput() const override;
    void Present(const TBitmap& frame, const TRect& area) override;
    bool IsDown(uint16_t virtualKey) const override;
    TPoint CursorPos() const override { return cursor_; }
    void WarpCursor(TPoint client) override { cursor_ = client; }
    ScreenInfo Screen() const override { return screen_; }
    MessageDlgBackend& Dialogs() override { return dialogs_; }

    void SetMenuBar(TMainMenu* menu) override { menu_.SetWindowMenu(menu); }
    void ShowMenuOverlay(TMainMenu* menu) override { menu_.ShowOverlay(menu); }
    bool MenuOverlayShown() const override { return menu_.OverlayShown(); }
    void FocusMenuBar() override { menu_.Focus(); }
    bool MenuLoopActive() const override { return menu_.Active(); }
    TMenuItem* MenuItemAt(int which, int top, int item) override { return menu_.ItemAt(which, top, item); }
    bool SetFullScreen(bool on) override;
    void ShowBackdrop(const TBitmap* picture) override;

    // --- the harness ---
    void SetScreen(const ScreenInfo& screen) { screen_ = screen; }
    // A key or button down (or up) from now on without an event: keys held
    // when the program starts.
    void Hold(uint16_t virtualKey, bool down = true);
    // Queued for the next poll.
    void Inject(const InputEvent& e);
    void Inject(const std::vector<InputEvent>& events);
    // Released to the program once the clock reaches timeMs (in order of
    // time, then of injection).
    void InjectAt(uint32_t timeMs, const InputEvent& e);
    void InjectAt(uint32_t timeMs, const std::vector<InputEvent>& events);
    size_t PendingInput() const { return now_.size() + scheduled_.size(); }

    bool WindowOpen() const { return open_; }
    const std::string& Caption() const { return caption_; }  // Shift-JIS
    // What the window shows: black until the first frame is presented.
    const TBitmap& Frame() const { return frame_; }
    // 0x00RRGGBB of a shown pixel, 0 outside the window.
    uint32_t PixelAt(int32_t x, int32_t y) const;
    int PresentCount() const { return presents_; }
    TRect LastPresentedArea() const { return lastArea_; }
    HeadlessMessageDlg& Boxes() { return dialogs_; }
    // The menu bars and where the player is in them.
    const MenuBarState& Menus() const { return menu_; }
    // The next switches to full screen fail (a display that cannot).
    void FailFullScreen(bool fail) { failFullScreen_ = fail; }
    bool FullScreen() const { return fullScreen_; }
    // The backdrop as last shown; empty while hidden.
    bool BackdropShown() const { return backdropShown_; }
    const TBitmap& Backdrop() const { return backdrop_; }

private:
    void Apply(const InputEvent& e);  // key, button and pointer state
    bool RouteToMenu(const InputEvent& e);

    ScreenInfo screen_{1920, 1080, 32};
    bool open_ = false;
    TPoint windowPos_{0, 0};
    std::string caption_;
    TBitmap frame_;
    int presents_ = 0;
    TRect lastArea_;
    bool down_[256] = {};
    TPoint cursor_;
    std::deque<InputEvent> now_;
    struct Scheduled {
        uint32_t time;
        InputEvent event;
    };
    std::deque<Scheduled> scheduled_;  // in order of time, then of injection
    HeadlessMessageDlg dialogs_;
    MenuBarState menu_;
    bool failFullScreen_ = false;
    bool fullScreen_ = false;
    bool backdropShown_ = false;
    TBitmap backdrop_;
    std::optional<ToolWindowContent> toolWindow_;
    std::deque<std::vector<DialogStep>> dialogAnswers_;
    std::vector<DialogForm> dialogsShown_;
    int refusedDialogSteps_ = 0;
    std::vector<ToolWindowEdit> toolEdits_;
    std::deque<std::function<void(FolderChooser&)>> folderAnswers_;
    std::vector<std::pair<std::string, std::string>> folderChoices_;
};

// Input a test injects: the events a person's action makes.
namespace headless {
// Down, the key-press character when the key makes one, Up.
std::vector<InputEvent> KeyStroke(uint16_t virtualKey, TShiftState shift = 0);
InputEvent KeyDown(uint16_t virtualKey, TShiftState shift = 0);
InputEvent KeyUp(uint16_t virtualKey, TShiftState shift = 0);
InputEvent Char(char ch);
InputEvent MouseMove(int32_t x, int32_t y, TShiftState shift = 0);
// Move there, Down, Up.
std::vector<InputEvent> Click(int32_t x, int32_t y, TMouseButton button = mbLeft);
// Move there, Down, Up, DblClick, Down (ssDouble), Up.
std::vector<InputEvent> DoubleClick(int32_t x, int32_t y);
InputEvent MouseDown(int32_t x, int32_t y, TMouseButton button = mbLeft);
InputEvent MouseUp(int32_t x, int32_t y, TMouseButton button = mbLeft);
// delta in 120ths of a notch, at the pointer (x, y).
InputEvent Wheel(int32_t delta, int32_t x = 0, int32_t y = 0);
InputEvent CloseRequest();
// A press on top item `top` of the shown menu bar, or on item `item` of its
// open drop-down; top -1 presses outside the bar.
InputEvent MenuPress(int top, int item = -1);
InputEvent MenuHover(int top, int item = -1);
// Opens the drop-down of `top` and chooses `item` in it.
std::vector<InputEvent> ClickMenuItem(int top, int item);
// Down and up on the backdrop.
std::vector<InputEvent> BackdropClick(TMouseButton button = mbLeft);
// Dialog steps.
DialogStep ClickControl(std::string control);
DialogStep ChooseItem(std::string control, int index);
DialogStep SetCheck(std::string control, bool on);  // a click when the state differs
DialogStep PressKey(uint16_t virtualKey, bool shift = false);
DialogStep CloseBox();
}  // namespace headless

}  // namespace qen
