/*
 * Passes one job at a time from an owner to a worker thread through job_ and two flags. Start
 * stores the job and raises busy_ under the mutex; Loop moves the job out, runs it unlocked, then
 * lowers busy_, which releases Wait. Both sides poll the flags first and fall back to the
 * condition variables.
 */
#include "graphics/BlockWorker.h"

#include "data/LzssCode.h"
#include "data/ZlibCode.h"

#include <chrono>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qen {

template <class Ready>
bool BlockWorker::SpinUntil(Ready ready) {
    constexpr auto kSpin = std::chrono::microseconds(500);
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
#if defined(__SSE2__)
            _mm_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) return ready();
    }
}

BlockWorker::BlockWorker() : thread_([this] { Loop(); }) {}

BlockWorker::~BlockWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BlockWorker::Start(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    wake_.notify_one();
}

void BlockWorker::Wait() {
    // The acquire load pairs with the store in Loop, so the job's writes are visible even on this
    // path, which skips the mutex.
    if (SpinUntil([this] { return !busy_.load(std::memory_order_acquire); })) return;
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !busy_; });
}

void BlockWorker::Loop() {
    // The codecs keep their work sets per thread; this thread reuses its own.
    ZlibReserveBuffers();
    LzssReserveBuffers();
    std::unique_lock lock(mutex_, std::defer_lock);
    for (;;) {
        SpinUntil([this] { return busy_.load(std::memory_order_acquire) || quit_.load(std::memory_order_acquire); });
        lock.lock();
        wake_.wait(lock, [this] { return quit_ || busy_; });
        // Tested before quit_, so a job handed over just before destruction still runs.
        if (busy_) {
            std::function<void()> job = std::move(job_);
            lock.unlock();
            job();
            lock.lock();
            // Lowered under the mutex; otherwise Wait could miss the notification between its test
            // and its sleep.
            busy_ = false;
            lock.unlock();
            done_.notify_all();
            continue;
        }
        if (quit_) break;
        lock.unlock();
    }
    ZlibFreeReservedBuffers();
    LzssFreeReservedBuffers();
}

}  // namespace qen
