// Movie pictures decoded, stretched to an 800x600 stage and drawn over it,
// as the main loop does on each beat. The "realtime" counter is the pictures
// per second the player manages as a multiple of the movie's own rate (25
// pictures a second): above 1 the movie keeps pace, the goal is 5 or more.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/Clock.h"
#include "platform/MoviePlayer.h"
#include "tests/support/MovieWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace qen;

constexpr int kRate = 25;

void BM_MoviePicturesAt800x600(benchmark::State& state) {
    test::TempFolder dir;
    MovieRecipe recipe;
    recipe.width = int(state.range(0)), recipe.height = int(state.range(1));
    recipe.framesPerSecond = kRate, recipe.frames = 50, recipe.toneHz = 0;
    const std::string path = dir / "m.avi";
    if (!WriteMovie(path, recipe)) {
        state.SkipWithError("the movie could not be written");
        return;
    }
    ScopedManualClock clock{1000};
    auto player = MakeDecodingMoviePlayer(nullptr);
    std::string why;
    if (player->Open({path, 0, 0}, why) != MovieOpenResult::kOpened) {
        state.SkipWithError(why.c_str());
        return;
    }
    player->SetDisplaySize(800, 600);
    player->Play();
    TBitmap stage(800, 600, pf32bit);
    int64_t pictures = 0;
    for (auto _ : state) {
        Clock::Advance(1000 / kRate);
        const MovieStep step = player->Advance();
        if (step.newPicture) {
            const TBitmap* p = player->Picture();
            for (int32_t y = 0; y < 600; ++y) std::memcpy(stage.ScanLine(y), p->ScanLine(y), 800 * 4);
            ++pictures;
        }
        if (step.ended) {
            state.PauseTiming();
            player->Rewind();
            player->Play();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(stage.ScanLine(300));
    }
    state.counters["pictures/s"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
    state.counters["realtime"] = benchmark::Counter(double(pictures) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MoviePicturesAt800x600)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMillisecond);

}  // namespace
