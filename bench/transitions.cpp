// The blend transitions frame by frame at 640 x 480 and 800 x 600: each
// transition runs whole with a presenter that shows nothing and waits for
// nothing, so the time per frame is its frame body. Each row reports the
// frame time beside its step time (the timing table's milliseconds at speed
// 0) as "budget%"; the memcpy rows move the bytes a cross-fade frame touches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "bench/BenchPictures.h"
#include "data/QenFileReadUnit.h"
#include "effects/StageEffects.h"
#include "graphics/BlendTables.h"
#include "graphics/StageSurfaces.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PatternWriters.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using bench::BM_Memcpy;

class SilentEffects : public StageEffects {
public:
    using StageEffects::StageEffects;
    int frames = 0;

protected:
    bool PresentFrame(bool, const TRect&, uint32_t, const TRect*) override {
        ++frames;
        return false;
    }
    void DispImagePaint() override {}
};

// A stage of the size with random old and new pictures, the built-in dissolve
// patterns and a loaded 16-frame alpha fade pattern.
struct Stage {
    ScopedManualClock clock{0};  // no frame is ever late
    test::TempFolder root;
    ConfigBlock config = SampleConfig();
    std::unique_ptr<QENFileEng> files;
    QENScript script;
    StageSurfaces stage;
    SilentEffects effects{stage, script};

    Stage(int32_t w, int32_t h) {
        MmxAvailable = HasMmx();  // as the main window's creation sets it
        stage.CreateStage(nullptr, &script, w, h, w, h, nullptr);
        stage.DispImageBounds = Rect(0, 0, w, h);
        stage.CreateStageBitmaps(w, h);
        bench::FillRandom(*stage.OldStage, 1);
        bench::FillRandom(*stage.NewStage, 2);
        for (const char* f : {"game", "game/Top", "game/Top/pattern"}) root.MakeFolder(f);
        config.stageWidth = uint16_t(w);
        config.stageHeight = uint16_t(h);
        std::array<uint8_t, kConfigBlockSize> stored{};
        WriteConfigBlock(config, FormatSettings{}, stored);
        root.WriteFile("game/Top/Config.bin", std::string(stored.begin(), stored.end()));
        root.WriteFile("game/Top/dissNames.tbl", Text(test::WriteDissNames({"a", "b", "c", "d"})));
        root.WriteFile("game/Top/pattern/sweep.afb", Text(test::WriteAfb(test::SweepAfb(uint16_t(w / 2), uint16_t(h / 2), 16))));
        NoteFileSystemChange();
        files = std::make_unique<QENFileEng>(root / "game/Top");
        ConfigBlock mounted;
        files->Mount(root / "game", mounted, kMountDefault);
        script.configBlock = &config;
        effects.BuildDissolvePatterns(*files);
        effects.AllocAlphaFadeBuffer(script);
        effects.CmdLoadAlphaFadePattern(script, resource_type::kFadePatterns, "sweep");
    }
    static std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
};

enum Kind { kCrossFade, kAlphaPattern, kCycle, kDissolveFade, kBlockDissolve, kDissolveWipe };

void BM_Transition(benchmark::State& state, Kind kind) {
    Stage s(int32_t(state.range(0)), int32_t(state.range(1)));
    TransitionCall call;
    call.transitionClass = kind == kDissolveWipe ? kWipeClass : kBlendClass;
    call.screen = s.stage.DispClientRect();
    const uint32_t types[] = {0, 1, 2, 0x7000, 4, 7};
    call.type = types[kind];
    call.timing = GetTransitionTiming(call.transitionClass, call.type, 0);
    int frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.effects.frames = 0;
        switch (kind) {
        case kCrossFade: s.effects.CrossFade(call); break;
        case kAlphaPattern: s.effects.AlphaPatternFade(call); break;
        case kCycle: s.effects.AlphaPatternCycleFade(call, 1, false); break;
        case kDissolveFade: s.effects.DissolvePatternFade(call, 0); break;
        case kBlockDissolve: s.effects.RandomBlockDissolve(call); break;
        case kDissolveWipe: s.effects.DissolvePatternWipe(call, 1, 0); break;
        }
        frames = s.effects.frames;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double msPerFrame = 1e3 * seconds / double(state.iterations()) / std::max(frames, 1);
    state.counters["frames"] = frames;
    state.counters["ms/frame"] = msPerFrame;
    // The frame body's share of its step time, in percent.
    state.counters["budget%"] = 100.0 * msPerFrame / call.timing.ms;
    state.counters["step_ms"] = call.timing.ms;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMillisecond)->MinTime(0.2);
}

// A cross-fade frame reads two pictures and writes one: 12 bytes a pixel.
BENCHMARK_CAPTURE(BM_Memcpy, crossfade_frame_bytes, 12)->Args({640, 480})->Args({800, 600})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Transition, crossfade, kCrossFade)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Transition, alpha_pattern_fade, kAlphaPattern)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Transition, cycle_fade, kCycle)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Transition, dissolve_pattern_fade, kDissolveFade)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Transition, block_dissolve, kBlockDissolve)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_Transition, dissolve_pattern_wipe, kDissolveWipe)->Apply(Sizes);

}  // namespace
}  // namespace qen
