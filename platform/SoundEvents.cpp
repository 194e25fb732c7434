/*
 * Keeps the signals as bits of pending_, guarded by mutex_. The waiting thread and WaitQuiet share
 * one condition variable, so changes either may be waiting for use notify_all, and each waiter
 * tests its own condition again on waking.
 */
#include "platform/SoundEvents.h"

#include <chrono>

namespace qen {

void SoundEventSet::Set(int i) {
    if (i < 0 || i >= count_) return;
    {
        std::lock_guard lock(mutex_);
        pending_ |= 1u << i;
    }
    changed_.notify_all();
}

void SoundEventSet::ResetAll() {
    std::lock_guard lock(mutex_);
    pending_ = 0;
    gone_ = false;
}

bool SoundEventSet::IsSet(int i) const {
    std::lock_guard lock(mutex_);
    return i >= 0 && i < count_ && (pending_ >> i) & 1u;
}

int SoundEventSet::WaitAny() {
    std::unique_lock lock(mutex_);
    gone_ = false;
    waiting_ = true;
    // Wakes WaitQuiet, whose condition may have just come true through waiting_.
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending_ != 0; });
    waiting_ = false;
    int i = 0;
    while (!((pending_ >> i) & 1u)) ++i;
    // Clears the taken bit alone: with events 1 and 2 pending, this call returns 1 and the next
    // returns 2.
    pending_ &= ~(1u << i);
    return i;
}

void SoundEventSet::WaiterGone() {
    {
        std::lock_guard lock(mutex_);
        gone_ = true;
    }
    changed_.notify_all();
}

bool SoundEventSet::WaitQuiet(uint32_t timeoutMs) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return gone_ || (pending_ == 0 && waiting_); });
}

}  // namespace qen
