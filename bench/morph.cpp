// The morph at 800 x 600: one frame body (two warps through the mesh and
// their mix, plain and over the background) beside the shortest step time
// of the morph's timing row ("budget_ms", 30 ms at speeds 3 and 4; the goal
// is a frame body under a quarter of it), and the building of both meshes,
// which runs once per transition.
#include "bench/TransitionBenchRig.h"
#include "effects/Morpher.h"

namespace qen {
namespace {

constexpr int32_t kShortestStepMs = 30;

// A half turn of the picture with a few free pairs, as a game might set it.
void AddPairs(CDrawMorph& morph) {
    const int32_t w = bench::kWidth, h = bench::kHeight;
    const TPoint from[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int k = 0; k < 4; ++k) morph.AddPair(from[k].x, from[k].y, from[3 - k].x, from[3 - k].y);
    morph.AddPair(200, 300, 600, 300);
    morph.AddPair(400, 150, 400, 450);
    morph.AddPair(600, 450, 200, 150);
}

void Build(CDrawMorph& morph, int32_t grid) {
    morph.SetClip(Rect(0, 0, bench::kWidth, bench::kHeight));
    AddPairs(morph);
    morph.Setup(bench::kWidth, bench::kHeight, grid, grid);
    morph.Build(false, false, 0);
}

void MorphFrame(benchmark::State& state, bool masked) {
    bench::Rig rig;
    StageSurfaces& s = rig.stage;
    s.BackDestRect = s.BackSourceRect = s.DispClientRect();
    s.BackImage->SetSize(bench::kWidth, bench::kHeight);
    bench::FillRandom(*s.BackImage, 5);
    CDrawMorph morph;
    Build(morph, int32_t(state.range(0)));
    const MorphBackground background{s.BackImage.get(), s.BackDestRect, s.BackSourceRect};
    for (auto _ : state) {
        if (masked) morph.DrawFrameOverBackground(*s.BaseStage, *s.OldStage, *s.NewStage, *s.WorkBitmap, 128, background);
        else morph.DrawFrame(*s.BaseStage, *s.OldStage, *s.NewStage, *s.WorkBitmap, 128);
        benchmark::DoNotOptimize(s.BaseStage->ScanLine(300));
    }
    state.counters["budget_ms"] = kShortestStepMs;
}

void BM_MorphFrame(benchmark::State& state) { MorphFrame(state, false); }
void BM_MorphFrameMasked(benchmark::State& state) { MorphFrame(state, true); }

void BM_MorphMeshBuild(benchmark::State& state) {
    for (auto _ : state) {
        CDrawMorph morph;
        Build(morph, int32_t(state.range(0)));
        benchmark::DoNotOptimize(morph.morpherA.Mapped().data());
    }
}

BENCHMARK(BM_MorphFrame)->Arg(10)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_MorphFrameMasked)->Arg(10)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_MorphMeshBuild)->Arg(10)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(0.2);

}  // namespace
}  // namespace qen
