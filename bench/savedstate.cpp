// Saving into a save file of 30 slots (through its journal: the journal
// committed, the file written in place and committed in the background) and
// reading a slot back, beside a plain write and commit of a whole file of the
// same size as the reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "data/ConfigBlock.h"
#include "platform/FileSystem.h"
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"
#include "script/SaveFileFormat.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace qen;

struct SaveBench {
    test::TempFolder folder;
    ConfigBlock config;
    std::unique_ptr<QENScript> script = std::make_unique<QENScript>();
    std::unique_ptr<SaveData> save;

    SaveBench() {
        config.saveSlotCount = 30;
        config.gameDataId = 7;
        config.gameKey = "bench";
        script->configBlock = &config;
        script->params.savePath = folder / "bench.dat";
        save = std::make_unique<SaveData>(*script, SaveDataEnvironment{});
        script->savedState = save.get();
        save->CreateSaveFile(folder.path());
        save->InitSaveData();
        for (int i = 0; i < 64; ++i) script->SetStringBuffer(i, "a line of text in a string buffer");
    }
};

void BM_WriteAndFlushReference(benchmark::State& state) {
    SaveBench b;
    const std::vector<uint8_t> bytes(SaveFileLength(31), 1);
    for (auto _ : state) benchmark::DoNotOptimize(WriteFileAtomic(b.folder / "ref.dat", bytes.data(), bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_WriteAndFlushReference)->Unit(benchmark::kMillisecond)->Iterations(40);

// Each save timed on its own; the counters give the median and the 95th
// percentile of the single saves (a mean would hide the slow ones).
void SaveLatency(benchmark::State& state, std::chrono::milliseconds pause) {
    SaveBench b;
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        b.script->globals()[0] = n;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.save->WriteSlot(n++ % 30, false));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        ms.push_back(took.count() * 1000);
        if (pause.count()) std::this_thread::sleep_for(pause);
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[size_t(double(ms.size() - 1) * 0.95)];
}

// Saves one after another: each waits for the file commit of the one before.
void BM_SaveSlotOf30(benchmark::State& state) { SaveLatency(state, std::chrono::milliseconds(0)); }
BENCHMARK(BM_SaveSlotOf30)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

// Saves as a player makes them, with time between them (here 50 ms).
void BM_SaveSlotOf30Spaced(benchmark::State& state) { SaveLatency(state, std::chrono::milliseconds(50)); }
BENCHMARK(BM_SaveSlotOf30Spaced)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

void BM_ReadSlotOf30(benchmark::State& state) {
    SaveBench b;
    b.save->WriteSlot(12, false);
    for (auto _ : state) benchmark::DoNotOptimize(b.save->ReadSlot(12));
}
BENCHMARK(BM_ReadSlotOf30)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
