// A 40-character Japanese line drawn through the scratch mask into an
// 800x600 32-bit picture, plain and anti-jagged (plain and fast blend), beside
// the platform's own rendering of the same line into a 1-bit bitmap (what the
// mask path adds on top of it) in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "graphics/BlendTables.h"
#include "graphics/OrgFontDrawUnit.h"
#include "platform/Cp932.h"
#include "platform/TBitmap.h"

namespace qen {
namespace {

constexpr int32_t kStageWidth = 800, kStageHeight = 600;
constexpr int32_t kFontHeight = -18;

// 40 characters of kanji, kana and punctuation, 720 pixels at 18 pixels each.
std::string Line() {
    return Utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじ").value();
}

TFont Font() {
    TFont f;
    f.Name = Utf8ToCp932("ＭＳ ゴシック").value();
    f.Height = kFontHeight;
    return f;
}

struct Stage {
    std::unique_ptr<TBitmap> picture = std::make_unique<TBitmap>(kStageWidth, kStageHeight, pf32bit);
    std::unique_ptr<TBitmap> textMask = std::make_unique<TBitmap>(2 * kStageWidth, 2 * kStageHeight, pf1bit);
    std::string line = Line();
    TRect clip = Rect(40, 400, 40 + 760, 400 + 30);
    Stage() { picture->Canvas()->Font.Color = RGB(255, 255, 255); }
};

void BM_RenderOnly(benchmark::State& state) {
    Stage s;
    TBitmap mono(kStageWidth, 40, pf1bit);
    TCanvas& canvas = *mono.Canvas();
    canvas.Font = Font();
    for (auto _ : state) {
        canvas.TextOut(0, 2, s.line);
        benchmark::ClobberMemory();
    }
}

void BM_DrawTextMasked(benchmark::State& state) {
    Stage s;
    SetTextFont(*s.textMask, Font());
    for (auto _ : state) {
        DrawTextMasked(*s.textMask, *s.picture, s.clip, 50, 404, s.line);
        benchmark::ClobberMemory();
    }
}

void BM_DrawTextAntiJag(benchmark::State& state, bool fast) {
    Stage s;
    const bool saved = MmxAvailable;
    MmxAvailable = fast;
    SetTextFontDouble(*s.textMask, Font());
    for (auto _ : state) {
        DrawTextAntiJag(*s.textMask, *s.picture, s.clip, 50, 404, s.line);
        benchmark::ClobberMemory();
    }
    MmxAvailable = saved;
}

BENCHMARK(BM_RenderOnly);
BENCHMARK(BM_DrawTextMasked);
BENCHMARK_CAPTURE(BM_DrawTextAntiJag, plain, false);
BENCHMARK_CAPTURE(BM_DrawTextAntiJag, fast, true);

}  // namespace
}  // namespace qen
