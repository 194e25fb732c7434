#pragma once
// The message loop of the program's main window, on top of a Backend.
//
// Rules of the loop:
//  - queued input is dispatched first, in the order it arrived;
//  - then at most one due timer tick (the earliest first);
//  - only when neither is left, and not from inside a running idle handler,
//    OnIdle runs with done preset to true. done = true lets the loop sleep
//    until the next input or the next timer deadline; false calls it again
//    once the queue is empty again.
//  - ProcessMessages dispatches what is pending (input, and each due timer
//    at most once per call) and never runs the idle handler. Modal loops keep
//    timers running and do not run it either.
//  - While the menu bar has the keyboard or a drop-down open, the menu loop
//    runs as a modal loop (timers tick, the idle handler does not run); a
//    chosen item's OnClick runs after it has closed.
//  - Under the manual clock (tests) every wait advances the clock instead of
//    sleeping: to the next timer deadline or scheduled input; an idle handler
//    that asks to run again at once (done = false) costs 1 ms.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace qen {

class DialogForm;
class TTimer;

// What the main window does with its input. Coordinates are client
// coordinates (the wheel's position too). The defaults ignore everything and
// allow a close. A key down of Alt+F4 that OnKeyDown leaves non-zero closes
// the window (through OnCloseQuery); setting it to 0 keeps the window open.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void OnShow() {}
    virtual void OnKeyDown(uint16_t& /*key*/, TShiftState) {}
    virtual void OnKeyUp(uint16_t& /*key*/, TShiftState) {}
    virtual void OnKeyPress(char& /*key*/) {}
    virtual void OnMouseDown(TMouseButton, TShiftState, int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnMouseUp(TMouseButton, TShiftState, int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnMouseMove(TShiftState, int32_t /*x*/, int32_t /*y*/) {}
    virtual void OnMouseWheel(TShiftState, int32_t /*delta*/, TPoint /*pos*/, bool& /*handled*/) {}
    virtual void OnDblClick() {}
    virtual void OnCloseQuery(bool& canClose) { canClose = true; }
    // A button down or up on the backdrop around the stage.
    virtual void OnBackdropButton(TMouseButton, bool /*down*/) {}
};

class TApplication {
public:
    // programDialogs: the backend's message boxes become the program's
    // (MessageDlg) for as long as this application lives.
    explicit TApplication(std::unique_ptr<Backend> backend, bool programDialogs = false);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    Backend& GetBackend() { return *backend_; }
    // Starts over on another backend: queue, flags and handlers cleared
    // (timers stay registered). For tests of the program-wide instance.
    void Reset(std::unique_ptr<Backend> backend);

    std::string Title = "QenEngine";
    std::function<void(bool& done)> OnIdle;
    // A quit signal (SIGTERM, SIGINT, SIGHUP) taken by the loop; without a
    // handler the loop ends.
    std::function<void(int signal)> OnQuitSignal;
    void SetMainWindow(WindowEvents* window) { main_ = window; }
    WindowEvents* MainWindow() const { return main_; }

    // Shows the main window (its OnShow runs) and loops until it closes or
    // Terminate is called.
    void Run();
    // One turn of the loop: one event or tick, or else the idle handler and
    // the wait it asks for.
    void HandleMessage();
    void ProcessMessages();
    // A modal loop: dispatches input and timers (no idle handler) until
    // finished() is true or the program terminates.
    void RunModal(const std::function<bool()>& finished);
    // Shows a dialog modally: its show handler first (which may already
    // close it), then a modal loop until it has a result. The main window
    // gets no input meanwhile. The result; mrCancel when the program ends
    // first.
    int ShowModal(DialogForm& form);
    bool ModalDialogOpen() const { return modalForm_ != nullptr; }

    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // The main window's Close: asks OnCloseQuery and, when allowed, ends the
    // loop. It may be called from inside OnShow and OnCloseQuery (a close asked
    // during the query is asked again when the query returns).
    void CloseMainWindow();
    bool MainWindowClosed() const { return closed_; }

    // The busy wait of paced effects: until the clock reaches deadline, pumps
    // messages while more than 100 ms remain. Under the manual clock it moves
    // the clock forward instead of spinning: through each timer deadline and
    // scheduled input while pumping would go on, then to the deadline.
    void WaitUntil(uint32_t deadline);

    // 0x8000 while the key or button is down. Takes the system's pending
    // events first, so a wait for a button's release sees the release.
    int16_t GetAsyncKeyState(int virtualKey);
    // The pointer in client coordinates now (pending events taken first).
    TPoint CursorPos();

    // For tests under the manual clock: runs the loop for ms of clock time (or
    // until it terminates). False when it ended early.
    bool RunFor(uint32_t ms);
    // True when a manual-clock wait found nothing that could ever wake it
    // (no timer, no scheduled input); the loop then terminates.
    bool Stalled() const { return stalled_; }

    // Timers register themselves.
    void AddTimer(TTimer* timer);
    void RemoveTimer(TTimer* timer);
    std::optional<uint32_t> NextTimerDue() const;

private:
    bool TakeInput();                 // polls the backend into the queue
    bool DispatchOne(uint64_t round);  // one event, else one due timer not yet fired in round
    void Dispatch(const InputEvent& e);
    void RunMenuLoop();
    void RunMenuCommand(const InputEvent& e);
    void Idle();
    void WaitForWork();
    std::optional<uint32_t> NextWake() const;

    std::unique_ptr<Backend> backend_;
    WindowEvents* main_ = nullptr;
    DialogForm* modalForm_ = nullptr;
    std::deque<InputEvent> queue_;
    std::vector<InputEvent> polled_;
    struct TimerSlot {
        TTimer* timer;
        uint64_t firedInRound;  // a timer fires at most once per round
    };
    std::vector<TimerSlot> timers_;
    uint64_t round_ = 0;
    bool programDialogs_ = false;
    bool terminated_ = false;
    bool closed_ = false;
    bool stalled_ = false;
    bool inIdle_ = false;
    bool inCloseQuery_ = false;
    bool inMenuLoop_ = false;
    bool closeAgain_ = false;
    std::optional<uint32_t> runLimit_;  // RunFor's end: manual waits stop there
};

// The program's one application, made on first use with MakeBackend(); its
// backend's message boxes become the program's.
TApplication& Application();

int16_t GetAsyncKeyState(int virtualKey);

}  // namespace qen
