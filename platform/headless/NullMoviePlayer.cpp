// The null movie player: a movie of fixed length on the program's clock,
// with no picture and no sound. Headless runs and script tests use it.
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"

namespace qen {

namespace {

// Time is kept in two parts: shownMs_ holds what passed before the current Play, and startMs_
// marks when that Play began. Paused at 400 ms and then played for 100 more, Elapsed gives 500.
class NullMoviePlayer final : public MoviePlayer {
public:
    explicit NullMoviePlayer(uint32_t durationMs) : duration_(durationMs) {}

    MovieOpenResult Open(const MovieSource& source, std::string& error) override {
        Close();
        // Opened only to learn that the bytes can be read and are not empty; it is not kept.
        MovieByteWindow window;
        if (!window.Open(source)) {
            error = "the movie's bytes cannot be read";
            return MovieOpenResult::kUnreadable;
        }
        if (window.Size() == 0) {
            error = "the movie is empty";
            return MovieOpenResult::kUnplayable;
        }
        open_ = true;
        return MovieOpenResult::kOpened;
    }
    void Close() override { open_ = playing_ = paused_ = false, shownMs_ = 0; }
    bool IsOpen() const override { return open_; }
    void Play() override {
        // A second Play while running must not reset startMs_, or the time since the first would
        // be lost.
        if (!open_ || playing_) return;
        playing_ = true, paused_ = false;
        startMs_ = timeGetTime();
    }
    void Pause() override {
        if (!playing_) return;
        shownMs_ = Elapsed();
        playing_ = false, paused_ = true;
    }
    bool Playing() const override { return playing_; }
    bool Paused() const override { return paused_; }
    void Rewind() override { playing_ = paused_ = false, shownMs_ = 0; }
    void SetDisplaySize(int32_t, int32_t) override {}
    MovieStep Advance() override {
        MovieStep step;
        // The end is reported once, because playing_ is cleared with it. Playing on without a
        // Rewind ends again at the next Advance, as shownMs_ stays at duration_.
        if (!playing_ || Elapsed() < duration_) return step;
        shownMs_ = duration_;
        playing_ = false;
        step.ended = true;
        return step;
    }
    const TBitmap* Picture() const override { return nullptr; }
    uint32_t FrameRateMilli() const override { return 0; }

private:
    // Holds only while playing; the unsigned difference survives a wrap of the timer.
    uint32_t Elapsed() const { return shownMs_ + (timeGetTime() - startMs_); }

    const uint32_t duration_;
    bool open_ = false;
    bool playing_ = false;
    bool paused_ = false;
    uint32_t startMs_ = 0;
    uint32_t shownMs_ = 0;  // the time shown when not playing
};

}  // namespace

std::unique_ptr<MoviePlayer> MakeNullMoviePlayer(uint32_t durationMs) {
    return std::make_unique<NullMoviePlayer>(durationMs);
}

}  // namespace qen
