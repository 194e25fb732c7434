// Commands per second of the dispatcher on a tight arithmetic loop (an add
// and a compare-and-jump), with the debug journal off and on, and the cost of
// an idle pass while the script waits (it must run no command).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "data/Journal.h"
#include "script/QenScriptUnit.h"
#include "tests/support/ScriptAssembler.h"

namespace {

using qen::QENScript;

std::unique_ptr<QENScript> LoopScript() {
    auto script = std::make_unique<QENScript>();
    const std::vector<uint8_t> file = qen::AssembleScript(R"(
top:    calc b:0 b:0x82 v:g0 w:0 lv:g0 l:1
        jlt b:2 b:0 lv:g0 l:0x7FFFFFFF @top
)");
    std::memcpy(script->mainScriptBuffer, file.data(), file.size());
    qen::ScriptFileHeader header;
    script->SetUpSlotCursor(script->mainCursor, script->mainScriptBuffer, uint32_t(file.size()), header);
    return script;
}

void RunCommands(benchmark::State& state, QENScript& script) {
    int64_t commands = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(script.ExecuteCommand());
        commands += 1000;
        script.globals()[0] = 0;
    }
    state.counters["commands/s"] = benchmark::Counter(double(commands), benchmark::Counter::kIsRate);
}

void BM_TightLoopJournalOff(benchmark::State& state) {
    auto script = LoopScript();
    RunCommands(state, *script);
}
BENCHMARK(BM_TightLoopJournalOff);

void BM_TightLoopJournalOn(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qen-bench-journal-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    qen::JournalOpen(folder.string(), false);
    auto script = LoopScript();
    RunCommands(state, *script);
    qen::JournalClose();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TightLoopJournalOn)->Iterations(500);

void BM_IdlePassWhileWaiting(benchmark::State& state) {
    auto script = LoopScript();
    for (auto _ : state) {
        script->waitState = 0x100000E;  // a click wait
        script->RunStep();
        benchmark::DoNotOptimize(script->mainCursor.currentOffset);
    }
    if (script->mainCursor.currentOffset != 0) state.SkipWithError("a command ran while the script waited");
}
BENCHMARK(BM_IdlePassWhileWaiting);

}  // namespace
