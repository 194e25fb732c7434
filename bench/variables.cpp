// Variable and system-value access as the command handlers use it, beside a
// plain array read of the same count as the reference.
#include "script/QenScriptUnit.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PlainArrayRead(benchmark::State& state) {
    std::array<int32_t, 512> values{};
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(values[i & 511]);
        ++i;
    }
}
BENCHMARK(BM_PlainArrayRead);

void BM_ReadGlobal(benchmark::State& state) {
    auto script = std::make_unique<qen::QENScript>();
    uint16_t ref = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(script->ReadVariable(ref));
        ref = uint16_t((ref + 1) & 511);
    }
}
BENCHMARK(BM_ReadGlobal);

void BM_StoreLocal(benchmark::State& state) {
    auto script = std::make_unique<qen::QENScript>();
    int32_t v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(script->StoreVariable(uint16_t(0x6000 | (v & 63)), v));
        ++v;
    }
}
BENCHMARK(BM_StoreLocal);

// Settings reads cycle through the whole table (layer positions included).
void BM_ReadSetting(benchmark::State& state) {
    auto script = std::make_unique<qen::QENScript>();
    uint16_t code = 0xE000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(script->ReadSystemValue(code));
        code = code == 0xE054 ? 0xE000 : uint16_t(code + 1);
    }
}
BENCHMARK(BM_ReadSetting);

void BM_ApplyOperator(benchmark::State& state) {
    int32_t a = 12345, op = 0;
    for (auto _ : state) {
        a = qen::QENScript::ApplyOperator(a, op, 7) | 1;
        op = op == 18 ? 0 : op + 1;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_ApplyOperator);

}  // namespace
