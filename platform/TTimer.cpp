#include "platform/TTimer.h"

#include "platform/Application.h"
#include "platform/Clock.h"

namespace qen {

TTimer::TTimer(TApplication& app) : app_(app) {
    Restart();
    app_.AddTimer(this);
}

TTimer::~TTimer() { app_.RemoveTimer(this); }

void TTimer::SetInterval(uint32_t ms) {
    interval_ = ms;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled) Restart();
}

void TTimer::Restart() { due_ = Clock::Now() + interval_; }

void TTimer::Fire() {
    // The next period counts from this tick's due time, so a timer that fires
    // on time keeps its beat; one that fell a period behind counts from now
    // (no burst of make-up ticks). The handler may restart it.
    const uint32_t now = Clock::Now();
    due_ += interval_;
    if (int32_t(now - due_) >= 0) due_ = now + interval_;
    if (const auto handler = OnTimer) handler();  // a copy: the handler may replace OnTimer
}

}  // namespace qen
