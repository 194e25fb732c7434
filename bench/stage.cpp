// Composing and presenting a full 800 x 600 stage: the stage picture copied
// into the work surface, the (empty) upper layers, and the copy of the screen
// rectangle to the headless screen; beside memcpy of the bytes a redraw moves
// (the whole work surface, then the screen rectangle).
#include "bench/BenchPictures.h"
#include "graphics/StageSurfaces.h"
#include "platform/Application.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace qen {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

struct Stage {
    TApplication app{MakeHeadlessBackend()};
    StageSurfaces stage;
    Stage() {
        app.GetBackend().OpenWindow(kWidth, kHeight);
        stage.CreateStage(&app, nullptr, kWidth, kHeight, kWidth, kHeight, nullptr);
        stage.DispImageBounds = Bounds(0, 0, kWidth, kHeight);
        stage.CreateStageBitmaps(kWidth, kHeight);
        bench::FillRandom(*stage.BaseStage, 3);
        bench::FillRandom(*stage.NewStage, 4);
    }
};

void BM_RedrawWholeScreen(benchmark::State& state) {
    Stage s;
    const TRect all = Rect(0, 0, kWidth, kHeight);
    for (auto _ : state) s.stage.RedrawRect(0, all);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedrawWholeScreen)->Unit(benchmark::kMicrosecond);

void BM_DispImagePaint(benchmark::State& state) {
    Stage s;
    for (auto _ : state) s.stage.DispImagePaint();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispImagePaint)->Unit(benchmark::kMicrosecond);

// A transition frame: the upper layers drawn into the stage itself, no copy.
void BM_PresentFrameInPlace(benchmark::State& state) {
    Stage s;
    const TRect all = Rect(0, 0, kWidth, kHeight);
    for (auto _ : state) benchmark::DoNotOptimize(s.stage.PresentFrame(false, all, 0, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PresentFrameInPlace)->Unit(benchmark::kMicrosecond);

void BM_MemcpyReference(benchmark::State& state) {
    const size_t work = size_t(kWorkSurfaceSide) * kWorkSurfaceSide * 4;
    const size_t screen = size_t(kWidth) * kHeight * 4;
    std::vector<uint8_t> a(work, 1), b(work), c(screen), d(screen);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), work);
        std::memcpy(d.data(), b.data(), screen);
        std::memcpy(c.data(), d.data(), screen);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qen
