// The message window on the real main window (headless, 800 x 600): typing
// in skip mode with anti-jagged text, characters per second; the worst single
// step while a page types, beside the 16.7 ms frame of a 60 Hz display; and
// the memo's line breaking of a 1,000-character page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/MemoWordWrap.h"
#include "script/WaitCodes.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

// A sentence of 40 characters of kanji, kana, ASCII and punctuation.
std::string Sentence() { return Utf8ToCp932Lossy("吾輩は猫である。名前はまだ無い。QenEngineはどこで生れたかとんと見当がつかぬ。"); }

struct Window {
    Window() {
        game.config.stageWidth = 800;
        game.config.stageHeight = 600;
        game.scripts["GameInit"] = test::kIdleLoop;
        rig.WriteGame(game);
        rig.Start();
        rig.Run(20);
        TForm1& f = *rig.form;
        f.messageWindowShown = 1;
        f.messageWindow.area = Rect(40, 400, 760, 590);
        f.messageWindow.textInset = {16, 16, 16, 16};
        f.messageWindow.fillColour = 0xB0200C0C;
        TFont font;
        font.Height = -22;
        f.SetMessageFont(font);
        f.SelectSmoothedMemo(true);
        f.LayoutMessageWindow();
        f.messageWindow.linePitch = 30;
        f.script.settings.typingDelay = 0;
        f.script.settings.skipMode = 1;
        f.script.settings.skipPageAtOnce = 1;  // skip types character by character
    }
    // Four lines of the sentence, a page.
    void StartPage() {
        const std::string s = Sentence();
        rig.form->OMesStepAction.Start({s.substr(0, 40), s.substr(20, 40), s.substr(40), s.substr(0, 30)}, false,
                                       false, true);
    }
    test::ShellRig rig;
    test::FixtureGame game;
};

void BM_SkipModeCharactersAntiJag(benchmark::State& state) {
    Window w;
    TForm1& f = *w.rig.form;
    w.StartPage();
    int64_t characters = 0;
    for (auto _ : state) {
        const int32_t r = f.MessageStep();
        if (f.OMesStepAction.state == MesStepAction::kTyping) ++characters;
        if (r == 0) w.StartPage();
    }
    state.counters["chars_per_s"] = benchmark::Counter(double(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SkipModeCharactersAntiJag)->Unit(benchmark::kMicrosecond);

// The slowest main-step share of typing one page (no delays, skip mode off):
// each step measured on its own.
void BM_WorstStepWhileAPageTypes(benchmark::State& state) {
    Window w;
    TForm1& f = *w.rig.form;
    f.script.settings.skipMode = 0;
    double worst = 0;
    for (auto _ : state) {
        w.StartPage();
        for (int i = 0; i < 1000; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const int32_t r = f.MessageStep();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            worst = std::max(worst, ms);
            if (r == 0) break;
        }
    }
    state.counters["worst_step_ms"] = worst;
    state.counters["frame_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_WorstStepWhileAPageTypes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WrapThousandCharacterPage(benchmark::State& state) {
    std::string page;
    while (page.size() < 2000) page += Sentence();
    page.resize(2000);  // 1,000 two-byte characters, more or less
    TFont font;
    font.Height = -22;
    for (auto _ : state) {
        std::vector<std::string> lines = WrapMemoParagraph(font, page, 688);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_WrapThousandCharacterPage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qen
