/*
 * Runs a transition body against a freshly built stage and turns the wall time into a cost per
 * frame. QEN_TRANSITION_BENCH wraps a body in a captureless lambda and passes it to Measure, which
 * builds one Rig, asks it for a TransitionCall and times the body over the iterations. Frames are
 * counted through the SilentEffects member, whose count is reset before each run.
 */
#pragma once
// Whole transitions at 800 x 600 at speed 0, with a presenter that shows
// nothing: Measure reports frames per transition, ms of work per frame and
// the frame's step time ("budget_ms").
#include "bench/BenchPictures.h"
#include "bench/SilentEffects.h"
#include "effects/StageEffects.h"
#include "graphics/BlendTables.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace qen::bench {


constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

struct Rig {
    QENScript script;
    StageSurfaces stage;
    // Takes references to stage and script, so it must stay declared after both: members are built
    // in declaration order.
    SilentEffects effects{stage, script};
    Rig() {
        MmxAvailable = HasMmx();  // as the main window's creation sets it
        stage.CreateStage(nullptr, &script, kWidth, kHeight, kWidth, kHeight, nullptr);
        stage.DispImageBounds = Bounds(0, 0, kWidth, kHeight);
        stage.CreateStageBitmaps(kWidth, kHeight);
        FillRandom(*stage.OldStage, 3);
        FillRandom(*stage.NewStage, 4);
        // Same seed as OldStage, so bitmaps of equal size start with equal pictures; NewStage
        // differs.
        FillRandom(*stage.BaseStage, 3);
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

inline void Measure(benchmark::State& state, int cls, uint32_t type, const Run& run) {
    Rig rig;
    const TransitionCall call = rig.Call(cls, type);
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        // The rig outlives the iterations, so the count must restart here or it would add up
        // across runs.
        rig.effects.frames = 0;
        const auto start = std::chrono::steady_clock::now();
        run(rig, call);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames = rig.effects.frames;
    }
    state.counters["frames"] = frames;
    // Three runs taking 0.6 s in total with 40 frames in the last give 600 / 3 / 40 = 5 ms; a run
    // that presents no frame reports 0 instead of dividing by zero.
    state.counters["ms_per_frame"] = frames ? seconds * 1000 / double(state.iterations()) / frames : 0;
    state.counters["budget_ms"] = call.timing.ms;
}

// A comma in body outside parentheses would be read as a further macro argument. The lambda
// captures nothing, so body reaches the rig and the call through r and c.
#define QEN_TRANSITION_BENCH(name, cls, type, body)                                               \
    void BM_##name(benchmark::State& state) {                                                     \
        ::qen::bench::Measure(state, cls, type,                                                   \
                              [](::qen::bench::Rig& r, [[maybe_unused]] const TransitionCall& c) { body; }); \
    }                                                                                             \
    BENCHMARK(BM_##name)->Unit(benchmark::kMillisecond)->Iterations(3)

}  // namespace qen::bench
