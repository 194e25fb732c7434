// The window path: a whole 800 x 600 frame and small rectangles shown
// through the real SDL backend, beside memcpy of the same pixels. Needs a
// display (for example a virtual one: xvfb-run build/release/bench_present);
// without one every row is skipped.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchPictures.h"
#include "platform/Backend.h"
#include "platform/TBitmap.h"

namespace qen {
namespace {

constexpr int32_t kWidth = 800, kHeight = 600;

Backend* Window() {
    static std::unique_ptr<Backend> backend = [] {
        std::unique_ptr<Backend> b = MakeSdlBackend();
        if (b && !b->OpenWindow(kWidth, kHeight)) b.reset();
        return b;
    }();
    return backend.get();
}

// Presents a side x side square (the whole frame for side 0), moving over
// the frame so that every present shows new pixels.
void BM_SdlPresent(benchmark::State& state) {
    Backend* window = Window();
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    TBitmap frame(kWidth, kHeight, pf32bit);
    bench::FillRandom(frame, 1);
    const int32_t side = int32_t(state.range(0));
    const int32_t w = side ? side : kWidth, h = side ? side : kHeight;
    int32_t x = 0;
    std::vector<InputEvent> events;
    for (auto _ : state) {
        window->Present(frame, Bounds(x, 0, w, h));
        x = (x + w) % (kWidth - w + 1);
        events.clear();
        window->Poll(events);  // the display's replies do not pile up
    }
    bench::Report(state, int64_t(w) * h, 4);
}

void BM_MemcpyPixels(benchmark::State& state) {
    const int32_t side = int32_t(state.range(0));
    const size_t bytes = size_t(side ? side * side : kWidth * kHeight) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    bench::Report(state, int64_t(bytes / 4), 4);
}

BENCHMARK(BM_SdlPresent)->Arg(0)->Arg(256)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyPixels)->Arg(0)->Arg(256)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qen
