#pragma once
// What the picture benchmarks share: random pictures, the frame sizes, the
// counters of a run and the memcpy row each kernel is compared against.
#include "platform/TBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace qen::bench {

// Random bytes in every row; the same seed gives the same picture.
inline void FillRandom(TBitmap& b, uint32_t seed) {
    std::mt19937 random(seed);
    for (int32_t y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.ScanLine(y);
        for (size_t i = 0; i < b.RowBytes(); ++i) row[i] = uint8_t(random());
    }
}

// Items and bytes per second for a run that handles `pixels` pixels each
// time, reading plus writing bytesPerPixel bytes for each; Mpixel/s beside.
inline void Report(benchmark::State& state, int64_t pixels, int64_t bytesPerPixel) {
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetBytesProcessed(state.iterations() * pixels * bytesPerPixel);
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(pixels) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// Sets a kernel family's fast-form flag for the life of a run.
class FastForm {
public:
    FastForm(bool& flag, bool fast) : flag_(flag), saved_(flag) { flag = fast; }
    ~FastForm() { flag_ = saved_; }
    FastForm(const FastForm&) = delete;
    FastForm& operator=(const FastForm&) = delete;

private:
    bool& flag_;
    bool saved_;
};

// Three frame sizes for the hot operations; the rest at 800 x 600.
inline void ThreeSizes(benchmark::internal::Benchmark* b) {
    b->Args({640, 480})->Args({800, 600})->Args({1152, 864})->Unit(benchmark::kMicrosecond);
}
inline void OneSize(benchmark::internal::Benchmark* b) { b->Args({800, 600})->Unit(benchmark::kMicrosecond); }

// memcpy of half the bytes an operation of bytesPerPixel moves over a
// range(0) x range(1) frame, so that its reads plus writes equal the
// operation's count.
inline void BM_Memcpy(benchmark::State& state, int64_t bytesPerPixel) {
    const int64_t pixels = state.range(0) * state.range(1);
    const size_t bytes = size_t(pixels * bytesPerPixel / 2);
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Report(state, pixels, bytesPerPixel);
}

}  // namespace qen::bench
