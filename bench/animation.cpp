// The part-animation player: one draw of four 256x256 slots onto an 800x600
// stage (alpha-tested copies), a tick that moves all four on by a frame and
// redraws them (the per-step cost beside a frame's time), and the LZSS
// decode of a 256-KB image.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/LzssCode.h"
#include "media/oFrameAnimation.h"
#include "platform/Clock.h"
#include "tests/support/LzssEncoder.h"
#include "tests/support/PanWriter.h"

namespace {

using namespace qen;

// 256x256 frames of four images, a soft-edged disc on a transparent field.
PanRecipe Recipe(bool compressed) {
    PanRecipe recipe;
    recipe.width = 256, recipe.height = 256;
    PanPartRecipe part;
    for (int f = 0; f < 4; ++f) {
        part.frames.push_back({uint16_t(f), 1, 1, false});
        PanImageRecipe image;
        image.compressed = compressed;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int dx = x - 128, dy = y - 128;
                const bool in = dx * dx + dy * dy < (90 + 8 * f) * (90 + 8 * f);
                image.pixels.insert(image.pixels.end(), {uint8_t(x), uint8_t(y), uint8_t(f * 60), uint8_t(in ? 255 : 0)});
            }
        recipe.images.push_back(std::move(image));
    }
    recipe.parts.push_back(std::move(part));
    return recipe;
}

struct Stage {
    ScopedManualClock clock{1000};
    std::vector<uint8_t> bytes;
    PanData pan;
    TBitmap target{800, 600, pf32bit};
    oFrameAnimation player;
    explicit Stage(bool compressed) : bytes(WritePan(Recipe(compressed))), pan(*PreparePan(bytes)) {
        player.target = &target;
        for (int i = 0; i < 4; ++i) {
            player.Start(0, &pan, false, -1, 40 + 120 * i, 20 + 180 * i);
            player.slots[size_t(i)].running = true;
        }
        player.playing = true;
        player.Draw(Rect(0, 0, 800, 600));
    }
};

void BM_DrawFourSlots256(benchmark::State& state) {
    Stage s(false);
    for (auto _ : state) {
        for (AnimationSlot& slot : s.player.slots) slot.redraw = true;
        s.player.Draw(TRect{});
        benchmark::DoNotOptimize(s.target.ScanLine(300)[400]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4 * 256 * 256 * 4);
}
BENCHMARK(BM_DrawFourSlots256);

// One animation step with compressed images: four frames change, each
// image decoded once and drawn. Compare with a 16 ms frame.
void BM_StepFourCompressedSlots(benchmark::State& state) {
    Stage s(true);
    for (auto _ : state) {
        Clock::Set(timeGetTime() + 67);
        s.player.Tick();
        s.player.Draw(TRect{});
    }
    state.counters["steps_per_16ms"] =
        benchmark::Counter(16e-3 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepFourCompressedSlots);

void BM_LzssDecode256K(benchmark::State& state) {
    const PanRecipe recipe = Recipe(false);
    const std::vector<uint8_t> packed = LzssCompress(recipe.images[0].pixels);
    std::vector<uint8_t> out(kPanImageBufferSize);
    for (auto _ : state) {
        const LzssResult r = LzssDecode(packed, out);
        benchmark::DoNotOptimize(r.length);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_LzssDecode256K);

}  // namespace
