// Opening the back-log view wraps every entry of the store: a full store of
// 1 MiB of Japanese message text wrapped for a 600-pixel text rectangle on
// the installed font, beside the plain walk of the same text to its LFs (the
// part of the work that is not measuring) in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "platform/FontRenderer.h"
#include "script/BackLogStore.h"
#include "ui/LogLineTable.h"

namespace qen {
namespace {

constexpr uint32_t kStoreSize = 1 << 20;

BackLogStore& FullStore() {
    static BackLogStore store = [] {
        BackLogStore s;
        s.InitBackLog(kStoreSize, kStoreSize / 4);
        const std::string text = Utf8ToCp932("ミナ\n吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
                                             "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\r\n")
                                     .value();
        while (s.used + 8 + text.size() + 8 < kStoreSize) s.AppendLogEntry(text);
        return s;
    }();
    return store;
}

void WrapFullLogMeasuringEachTime(benchmark::State& state) {
    BackLogStore& store = FullStore();
    TFont font;
    font.Height = -20;
    const LogTextFit fit = [&](std::string_view t, int32_t w) { return FitLogText(font, t, w); };
    LogLineTable table;
    for (auto _ : state) {
        table.Build(store, 600, fit);
        benchmark::DoNotOptimize(table.TotalLines());
    }
    state.counters["entries"] = double(store.count);
    state.counters["lines"] = double(table.TotalLines());
}
BENCHMARK(WrapFullLogMeasuringEachTime)->Unit(benchmark::kMillisecond)->Iterations(3);

// As the view opens it: each character measured once per opening.
void WrapFullLog(benchmark::State& state) {
    BackLogStore& store = FullStore();
    TFont font;
    font.Height = -20;
    LogLineTable table;
    for (auto _ : state) {
        LogTextMeasure measure(font);
        const LogTextFit fit = [&](std::string_view t, int32_t w) { return measure.Fit(t, w); };
        table.Build(store, 600, fit);
        benchmark::DoNotOptimize(table.TotalLines());
    }
    state.counters["entries"] = double(store.count);
    state.counters["lines"] = double(table.TotalLines());
}
BENCHMARK(WrapFullLog)->Unit(benchmark::kMillisecond)->Iterations(3);

void ScanFullLogToNewlines(benchmark::State& state) {
    BackLogStore& store = FullStore();
    std::vector<uint32_t> offsets(store.count);
    store.ListLogEntryOffsets(offsets.data(), store.count);
    for (auto _ : state) {
        size_t lines = 0;
        for (const uint32_t offset : offsets) {
            const std::string_view text = BackLogStore::EntryText(store.buffer.data() + offset);
            for (size_t at = 0; at < text.size(); ++lines) at += ScanToNewline(text, at).withNewline;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(ScanFullLogToNewlines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qen
