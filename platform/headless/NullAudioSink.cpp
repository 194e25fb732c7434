#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/AudioSink.h"
#include "platform/Clock.h"

namespace qen {

// The paced sink's thread: every few milliseconds of real time it pulls as
// many frames as the program's clock has moved on. A clock that jumps far
// ahead (a manual clock in a test, a suspended machine) is not caught up
// beyond one second: the rest is dropped, as a real device would underrun.
struct NullAudioSink::Pacer {
    std::atomic<bool> running{true};
    std::mutex recordMutex;
    std::thread thread;
};

namespace {
constexpr uint32_t kChunkFrames = 1024;
}

NullAudioSink::NullAudioSink(bool paced) : paced_(paced) {}

NullAudioSink::~NullAudioSink() { Close(); }

bool NullAudioSink::Open(uint32_t rate, MixFunction mix) {
    Close();
    rate_ = rate ? rate : 44100;
    mix_ = std::move(mix);
    if (!paced_) return true;
    pacer_ = std::make_unique<Pacer>();
    pacer_->thread = std::thread([this] {
        uint32_t last = Clock::Now();
        uint64_t owedThousandths = 0;  // frames x 1000 not yet pulled
        while (pacer_->running.load(std::memory_order_acquire)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const uint32_t now = Clock::Now();
            const uint32_t elapsed = std::min<uint32_t>(now - last, 1000);
            last = now;
            owedThousandths += uint64_t(elapsed) * rate_;
            while (owedThousandths >= 1000 && pacer_->running.load(std::memory_order_acquire)) {
                const uint32_t frames = uint32_t(std::min<uint64_t>(owedThousandths / 1000, kChunkFrames));
                Pull(frames);
                owedThousandths -= uint64_t(frames) * 1000;
            }
        }
    });
    return true;
}

void NullAudioSink::Close() {
    if (pacer_) {
        pacer_->running.store(false, std::memory_order_release);
        if (pacer_->thread.joinable()) pacer_->thread.join();
        pacer_.reset();
    }
    mix_ = nullptr;
}

void NullAudioSink::Render(uint32_t frames) {
    while (frames > 0) {
        const uint32_t n = std::min(frames, kChunkFrames);
        Pull(n);
        frames -= n;
    }
}

void NullAudioSink::Pull(uint32_t frames) {
    if (!mix_) return;
    scratch_.resize(size_t(frames) * 2);
    mix_(scratch_.data(), frames);
    if (recording_) recorded_.insert(recorded_.end(), scratch_.begin(), scratch_.end());
}

std::vector<int16_t> NullAudioSink::TakeRecording() {
    std::vector<int16_t> out;
    out.swap(recorded_);
    return out;
}

}  // namespace qen
