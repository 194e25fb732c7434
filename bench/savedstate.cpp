// Saving into a save file of 30 slots (the file written beside the old one,
// flushed and renamed over) and loading a slot back to the replayed stage,
// beside a plain write and flush of the same bytes as the reference.
#include <benchmark/benchmark.h>

#include <memory>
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

void BM_SaveSlotOf30(benchmark::State& state) {
    SaveBench b;
    int n = 0;
    for (auto _ : state) {
        b.script->globals()[0] = n;
        benchmark::DoNotOptimize(b.save->WriteSlot(n++ % 30, false));
    }
}
BENCHMARK(BM_SaveSlotOf30)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ComputeStatistics(
    "p95", [](const std::vector<double>& v) {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[size_t(double(s.size() - 1) * 0.95)];
    });

void BM_ReadSlotOf30(benchmark::State& state) {
    SaveBench b;
    b.save->WriteSlot(12, false);
    for (auto _ : state) benchmark::DoNotOptimize(b.save->ReadSlot(12));
}
BENCHMARK(BM_ReadSlotOf30)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
