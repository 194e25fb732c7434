// Masked blits and direct-view copies and blends of an 800x600 frame, beside
// memcpy of the same picture bytes. Bytes per second count the picture's
// bytes (4 per pixel) for every operation, so the rates compare directly;
// items per second are pixels.
#include "graphics/BlendTables.h"
#include "graphics/DirectBmpControl.h"
#include "graphics/MaskedBlit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace qen {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

void FillRandom(TBitmap& b, uint32_t seed) {
    std::mt19937 random(seed);
    for (int32_t y = 0; y < b.Height(); ++y)
        for (size_t i = 0; i < b.RowBytes(); ++i) b.ScanLine(y)[i] = uint8_t(random());
}

// Every mask byte drawn from a mix like a picture's: whole runs of opaque and
// transparent bytes, and edges.
void FillMask(TBitmap& mask, int kind) {
    std::mt19937 random(7);
    for (int32_t y = 0; y < mask.Height(); ++y)
        for (size_t i = 0; i < mask.RowBytes(); ++i) {
            const uint32_t r = random();
            uint8_t v = 0x00;
            if (kind == 1) v = uint8_t(r % 3 == 0 ? 0x00 : r % 3 == 1 ? 0xFF : r >> 8);
            if (kind == 2) v = uint8_t(r >> 8);
            mask.ScanLine(y)[i] = v;
        }
}

void Count(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * 4);
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> a(size_t(kWidth) * kHeight * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_Memcpy);

// Arguments: the mask, 0 all-drawn bytes, 1 a mix of whole and partial bytes,
// 2 random bytes throughout; the form, 0 plain and 1 fast.
void BM_MaskedBlit(benchmark::State& state) {
    TBitmap dest(kWidth, kHeight, pf32bit), picture(kWidth, kHeight, pf32bit), mask(kWidth, kHeight, pf1bit);
    FillRandom(picture, 1);
    FillMask(mask, int(state.range(0)));
    const bool saved = MmxAvailable;
    MmxAvailable = state.range(1) == 1;
    for (auto _ : state) {
        MaskedBlit(dest, 0, 0, Rect(0, 0, kWidth, kHeight), &mask, picture);
        benchmark::ClobberMemory();
    }
    MmxAvailable = saved;
    Count(state);
}
BENCHMARK(BM_MaskedBlit)->ArgsProduct({{0, 1, 2}, {0, 1}});

void BM_MaskedBlitNoMask(benchmark::State& state) {
    TBitmap dest(kWidth, kHeight, pf32bit), picture(kWidth, kHeight, pf32bit);
    FillRandom(picture, 1);
    for (auto _ : state) {
        MaskedBlit(dest, 0, 0, Rect(0, 0, kWidth, kHeight), nullptr, picture);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_MaskedBlitNoMask);

// Argument: the source's bits per pixel; the destination is 32 bits.
void BM_CopyFrom(benchmark::State& state) {
    const TPixelFormat format = state.range(0) == 24 ? pf24bit : pf32bit;
    TBitmap dest(kWidth, kHeight, pf32bit), source(kWidth, kHeight, format);
    FillRandom(source, 2);
    DirectBmpControl dv, sv;
    dv.Attach(dest, 0, kHeight - 1);
    sv.Attach(source, 0, kHeight - 1);
    const TRect all = Rect(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        dv.CopyFrom(all, sv, all);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_CopyFrom)->Arg(32)->Arg(24);

void BM_BlendConstant(benchmark::State& state) {
    TBitmap dest(kWidth, kHeight, pf32bit), source(kWidth, kHeight, pf32bit);
    FillRandom(dest, 3);
    FillRandom(source, 4);
    DirectBmpControl dv, sv;
    dv.Attach(dest, 0, kHeight - 1);
    sv.Attach(source, 0, kHeight - 1);
    const TRect all = Rect(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        dv.BlendConstant(all, sv, all, 100);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_BlendConstant);

// Arguments: the destination's bits per pixel, and for 24 bits 0 the plain
// and 1 the fast form.
void BM_BlendAlpha(benchmark::State& state) {
    const bool deep = state.range(0) == 32;
    TBitmap dest(kWidth, kHeight, deep ? pf32bit : pf24bit), source(kWidth, kHeight, pf32bit);
    FillRandom(dest, 5);
    FillRandom(source, 6);
    DirectBmpControl dv, sv;
    dv.Attach(dest, 0, kHeight - 1);
    sv.Attach(source, 0, kHeight - 1);
    const TRect all = Rect(0, 0, kWidth, kHeight);
    const bool saved = DirectMmxAvailable;
    DirectMmxAvailable = state.range(1) == 1;
    for (auto _ : state) {
        dv.BlendAlpha(all, sv, 255, false, all);
        benchmark::ClobberMemory();
    }
    DirectMmxAvailable = saved;
    Count(state);
}
BENCHMARK(BM_BlendAlpha)->Args({24, 0})->Args({24, 1})->Args({32, 0});

}  // namespace
}  // namespace qen
