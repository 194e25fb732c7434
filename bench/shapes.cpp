// The shape iris, tile break, mosaic and wave transitions at 800 x 600:
// whole transitions at speed 0 with a presenter that shows nothing, so each
// reports the time of its frame bodies. Counters: frames per transition, ms
// of work per frame and the step time the frame has ("budget_ms"); the goal
// is every frame body under a tenth of its step time.
#include "bench/BenchPictures.h"
#include "bench/SilentEffects.h"
#include "effects/StageEffects.h"
#include "graphics/BlendTables.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace qen {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

struct Rig {
    QENScript script;
    StageSurfaces stage;
    bench::SilentEffects effects{stage, script};
    Rig() {
        MmxAvailable = HasMmx();  // as the main window's creation sets it
        stage.CreateStage(nullptr, &script, kWidth, kHeight, kWidth, kHeight, nullptr);
        stage.DispImageBounds = Bounds(0, 0, kWidth, kHeight);
        stage.CreateStageBitmaps(kWidth, kHeight);
        bench::FillRandom(*stage.OldStage, 3);
        bench::FillRandom(*stage.NewStage, 4);
        bench::FillRandom(*stage.BaseStage, 3);
    }
    TransitionCall Call(int cls, uint32_t type, int variant = 0) {
        TransitionCall call;
        call.transitionClass = cls;
        call.type = type;
        call.variant = variant;
        call.timing = GetTransitionTiming(cls, type, 0);
        call.screen = stage.DispClientRect();
        return call;
    }
};

using Run = std::function<void(Rig&, const TransitionCall&)>;

void Measure(benchmark::State& state, int cls, uint32_t type, const Run& run) {
    Rig rig;
    const TransitionCall call = rig.Call(cls, type);
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        rig.effects.frames = 0;
        const auto start = std::chrono::steady_clock::now();
        run(rig, call);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames = rig.effects.frames;
    }
    state.counters["frames"] = frames;
    state.counters["ms_per_frame"] = frames ? seconds * 1000 / double(state.iterations()) / frames : 0;
    state.counters["budget_ms"] = call.timing.ms;
}

#define QEN_TRANSITION_BENCH(name, cls, type, body)                                               \
    void BM_##name(benchmark::State& state) {                                                     \
        Measure(state, cls, type, [](Rig& r, const TransitionCall& c) { body; });                 \
    }                                                                                             \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->Iterations(3)

QEN_TRANSITION_BENCH(IrisRectangle, kBlendClass, 18, r.effects.ShapeIrisWipe(c, 9, false));
QEN_TRANSITION_BENCH(IrisCircle, kBlendClass, 20, r.effects.ShapeIrisWipe(c, 10, false));
QEN_TRANSITION_BENCH(IrisTurningStar, kBlendClass, 26, r.effects.ShapeIrisWipe(c, 13, false));
QEN_TRANSITION_BENCH(TileBreakFalling, kTileBreakClass, 1, r.effects.TileBreakTransition(c));
QEN_TRANSITION_BENCH(TileBreakArriving, kTileBreakClass, 7, r.effects.TileBreakTransition(c));
QEN_TRANSITION_BENCH(MosaicOutAndIn, kBlendClass, 5, r.effects.MosaicTransition(c));
QEN_TRANSITION_BENCH(WaveSwap, kBlendClass, 11, r.effects.WaveSwap(c));

}  // namespace
}  // namespace qen
