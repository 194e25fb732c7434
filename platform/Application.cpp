#include "platform/Application.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/DialogForm.h"
#include "platform/MessageDlg.h"
#include "platform/QuitSignals.h"
#include "platform/TMainMenu.h"
#include "platform/TTimer.h"

namespace qen {
namespace {

constexpr uint32_t kPumpMarginMs = 100;   // a busy wait stops pumping this close to its deadline
constexpr uint32_t kLongestSleepMs = 250; // a real-clock wait with nothing due still looks up now and then

bool Reached(uint32_t now, uint32_t when) { return int32_t(now - when) >= 0; }

}  // namespace

TApplication::TApplication(std::unique_ptr<Backend> backend, bool programDialogs)
    : backend_(std::move(backend)), programDialogs_(programDialogs) {
    if (programDialogs_) SetMessageDlgBackend(&backend_->Dialogs());
}

TApplication::~TApplication() {
    if (programDialogs_) SetMessageDlgBackend(nullptr);
}

void TApplication::Reset(std::unique_ptr<Backend> backend) {
    backend_ = std::move(backend);
    if (programDialogs_) SetMessageDlgBackend(&backend_->Dialogs());
    queue_.clear();
    main_ = nullptr;
    OnIdle = nullptr;
    terminated_ = closed_ = stalled_ = inIdle_ = inCloseQuery_ = closeAgain_ = false;
    runLimit_.reset();
}

void TApplication::AddTimer(TTimer* timer) { timers_.push_back({timer, 0}); }

void TApplication::RemoveTimer(TTimer* timer) {
    std::erase_if(timers_, [timer](const TimerSlot& s) { return s.timer == timer; });
}

std::optional<uint32_t> TApplication::NextTimerDue() const {
    std::optional<uint32_t> best;
    const uint32_t now = Clock::Now();
    for (const TimerSlot& s : timers_) {
        if (!s.timer->Active()) continue;
        // Compared as distances from now, so that the clock's wrap does no harm.
        if (!best || int32_t(s.timer->Due() - now) < int32_t(*best - now)) best = s.timer->Due();
    }
    return best;
}

std::optional<uint32_t> TApplication::NextWake() const {
    std::optional<uint32_t> timer = NextTimerDue();
    std::optional<uint32_t> input = backend_->NextScheduledInput();
    if (!timer) return input;
    if (!input) return timer;
    const uint32_t now = Clock::Now();
    return int32_t(*timer - now) <= int32_t(*input - now) ? timer : input;
}

bool TApplication::TakeInput() {
    polled_.clear();
    backend_->Poll(polled_);
    queue_.insert(queue_.end(), polled_.begin(), polled_.end());
    return !queue_.empty();
}

bool TApplication::DispatchOne(uint64_t round) {
    // A quit signal comes before anything else, in modal loops too.
    if (const int sig = TakeQuitSignal()) {
        // An open dialog is answered with Cancel, so that the quit can go on.
        if (modalForm_) modalForm_->Close();
        if (OnQuitSignal) OnQuitSignal(sig);
        else Terminate();
        return true;
    }
    if (TakeInput()) {
        const InputEvent e = queue_.front();
        queue_.pop_front();
        Dispatch(e);
        return true;
    }
    // No input: the earliest due timer that has not fired in this round.
    const uint32_t now = Clock::Now();
    TimerSlot* due = nullptr;
    for (TimerSlot& s : timers_) {
        if (!s.timer->Active() || s.firedInRound == round || !Reached(now, s.timer->Due())) continue;
        if (!due || int32_t(s.timer->Due() - due->timer->Due()) < 0) due = &s;
    }
    if (!due) return false;
    due->firedInRound = round;
    due->timer->Fire();  // may add or remove timers: `due` is not used after this
    return true;
}

void TApplication::Dispatch(const InputEvent& e) {
    using T = InputEvent::Type;
    // A modal dialog has the player's attention: the main window, its close
    // box too, is out of reach until it is answered.
    if (modalForm_) return;
    if (e.type == T::Close) {
        CloseMainWindow();
        return;
    }
    if (!main_) return;
    switch (e.type) {
    case T::KeyDown: {
        uint16_t key = e.key;
        main_->OnKeyDown(key, e.shift);
        // Alt+F4 that the window left alone asks to close it, as the
        // system's own handling of the key does.
        if (key == VK_F1 + 3 && (e.shift & ssAlt)) CloseMainWindow();
        break;
    }
    case T::KeyUp: {
        uint16_t key = e.key;
        main_->OnKeyUp(key, e.shift);
        break;
    }
    case T::KeyPress: {
        char ch = e.ch;
        main_->OnKeyPress(ch);
        break;
    }
    case T::MouseDown: main_->OnMouseDown(e.button, e.shift, e.x, e.y); break;
    case T::MouseUp: main_->OnMouseUp(e.button, e.shift, e.x, e.y); break;
    case T::MouseMove: main_->OnMouseMove(e.shift, e.x, e.y); break;
    case T::DblClick: main_->OnDblClick(); break;
    case T::Wheel: {
        bool handled = false;
        main_->OnMouseWheel(e.shift, e.wheelDelta, TPoint{e.x, e.y}, handled);
        break;
    }
    case T::MenuLoop: RunMenuLoop(); break;
    case T::MenuCommand: RunMenuCommand(e); break;
    case T::Backdrop: main_->OnBackdropButton(e.button, e.key != 0); break;
    case T::Close:
    case T::MenuPointer: break;
    }
}

void TApplication::RunMenuLoop() {
    if (inMenuLoop_) return;
    inMenuLoop_ = true;
    // A test's run of clock time ends the loop's turn too; the idle handler
    // still waits while the bar keeps the loop.
    RunModal([this] { return !backend_->MenuLoopActive() || (runLimit_ && Reached(Clock::Now(), *runLimit_)); });
    inMenuLoop_ = false;
}

void TApplication::RunMenuCommand(const InputEvent& e) {
    TMenuItem* item = backend_->MenuItemAt(e.key, e.x, e.y);
    if (item && item->Enabled && item->OnClick) item->OnClick(*item);
}

void TApplication::CloseMainWindow() {
    if (inCloseQuery_) {
        closeAgain_ = true;
        return;
    }
    do {
        closeAgain_ = false;
        bool canClose = true;
        inCloseQuery_ = true;
        if (main_) main_->OnCloseQuery(canClose);
        inCloseQuery_ = false;
        if (canClose) {
            closed_ = true;
            terminated_ = true;
            return;
        }
    } while (closeAgain_);
}

void TApplication::Run() {
    if (main_) main_->OnShow();
    while (!terminated_) HandleMessage();
}

void TApplication::HandleMessage() {
    if (!DispatchOne(++round_)) Idle();
}

void TApplication::ProcessMessages() {
    const uint64_t round = ++round_;
    while (!terminated_ && DispatchOne(round)) {
    }
}

void TApplication::RunModal(const std::function<bool()>& finished) {
    while (!terminated_ && !finished()) {
        if (!DispatchOne(++round_)) WaitForWork();
    }
}

int TApplication::ShowModal(DialogForm& form) {
    form.SetModalResult(mrNone);
    form.ResetFocus();
    if (form.onShow) form.onShow();
    // After a request to quit no dialog is shown any more.
    if (form.ModalResult() == mrNone && !terminated_ && !QuitSignalReceived()) {
        DialogForm* outer = modalForm_;
        modalForm_ = &form;
        backend_->ShowDialog(&form);
        RunModal([&form] { return form.ModalResult() != mrNone; });
        backend_->ShowDialog(nullptr);
        modalForm_ = outer;
    }
    if (form.ModalResult() == mrNone) form.SetModalResult(mrCancel);
    return form.ModalResult();
}

void TApplication::Idle() {
    bool done = true;
    if (OnIdle && !inIdle_ && !backend_->MenuLoopActive()) {
        inIdle_ = true;
        const auto handler = OnIdle;  // the handler may install another
        try {
            handler(done);
        } catch (const std::exception& e) {
            // A failed step is shown and the loop goes on; the next step
            // waits for the next message.
            done = true;
            MessageDlg(Utf8ToCp932Lossy(e.what()), mtError, MsgDlgButton(mbOK));
        }
        inIdle_ = false;
    }
    if (terminated_) return;
    if (done) WaitForWork();
    else if (Clock::IsManual()) Clock::Advance(1);  // a spinning step takes time under the manual clock too
}

void TApplication::WaitForWork() {
    if (TakeInput()) return;
    const uint32_t now = Clock::Now();
    std::optional<uint32_t> wake = NextWake();
    if (runLimit_ && (!wake || int32_t(*wake - now) > int32_t(*runLimit_ - now))) wake = runLimit_;
    if (Clock::IsManual()) {
        if (!wake) {  // nothing can ever happen again
            stalled_ = true;
            terminated_ = true;
            return;
        }
        if (!Reached(now, *wake)) Clock::Set(*wake);
        return;
    }
    uint32_t timeout = kLongestSleepMs;
    if (wake) timeout = Reached(now, *wake) ? 0 : std::min<uint32_t>(*wake - now, kLongestSleepMs);
    if (timeout > 0) backend_->WaitForInput(timeout);
}

void TApplication::WaitUntil(uint32_t deadline) {
    const bool manual = Clock::IsManual();
    for (;;) {
        uint32_t now = Clock::Now();
        if (Reached(now, deadline)) return;
        if (uint32_t(deadline - now) <= kPumpMarginMs) {  // the last stretch only waits
            if (manual) Clock::Set(deadline);
            else std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ProcessMessages();
        if (!manual) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // Manual clock: on to the next timer deadline or scheduled input while
        // the wait still pumps, else straight to the deadline.
        now = Clock::Now();
        if (Reached(now, deadline)) return;
        const uint32_t lastPump = deadline - kPumpMarginMs - 1;
        const std::optional<uint32_t> wake = NextWake();
        if (wake && Reached(now, *wake)) continue;  // something became due meanwhile
        Clock::Set(wake && int32_t(lastPump - *wake) >= 0 ? *wake : deadline);
    }
}

int16_t TApplication::GetAsyncKeyState(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 0xFF) return 0;
    TakeInput();  // the queue keeps the events; the states follow them
    return backend_->IsDown(uint16_t(virtualKey)) ? int16_t(0x8000) : int16_t(0);
}

TPoint TApplication::CursorPos() {
    TakeInput();
    return backend_->CursorPos();
}

bool TApplication::RunFor(uint32_t ms) {
    const uint32_t end = Clock::Now() + ms;
    runLimit_ = end;
    while (!terminated_ && !Reached(Clock::Now(), end)) HandleMessage();
    runLimit_.reset();
    return !terminated_;
}

TApplication& Application() {
    static TApplication app(MakeBackend(), true);
    return app;
}

int16_t GetAsyncKeyState(int virtualKey) { return Application().GetAsyncKeyState(virtualKey); }

}  // namespace qen
