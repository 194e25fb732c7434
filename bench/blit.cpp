// Masked blits and direct-view copies and blends of a stage frame, beside
// memcpy of the same bytes and beside pixman's closest operation. Bytes per
// second count the bytes an operation reads plus the bytes it writes, and a
// memcpy row moves as many (half read, half written), so the rates compare
// directly; Mpixel/s counts the frame's pixels.
#include "bench/BenchPictures.h"
#include "graphics/BlendTables.h"
#include "graphics/DirectBmpControl.h"
#include "graphics/MaskedBlit.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>

namespace qen {
namespace {

using bench::BM_Memcpy;
using bench::FastForm;
using bench::FillRandom;
using bench::OneSize;
using bench::Report;
using bench::ThreeSizes;

int32_t Width(const benchmark::State& state) { return int32_t(state.range(0)); }
int32_t Height(const benchmark::State& state) { return int32_t(state.range(1)); }

// Mask bytes: 0 all drawn; 1 a mix like a picture's, runs of opaque and
// transparent bytes and edges between them; 2 random throughout.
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

// ---- masked blit: reads the picture, writes the destination --------------

void BM_MaskedBlit(benchmark::State& state, bool fast, int maskKind) {
    const int32_t w = Width(state), h = Height(state);
    TBitmap dest(w, h, pf32bit), picture(w, h, pf32bit), mask(w, h, pf1bit);
    FillRandom(picture, 1);
    FillMask(mask, maskKind);
    FastForm form(MmxAvailable, fast);
    for (auto _ : state) {
        MaskedBlit(dest, 0, 0, Rect(0, 0, w, h), &mask, picture);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(w) * h, 8);
}

void BM_MaskedBlitNoMask(benchmark::State& state) {
    const int32_t w = Width(state), h = Height(state);
    TBitmap dest(w, h, pf32bit), picture(w, h, pf32bit);
    FillRandom(picture, 1);
    for (auto _ : state) {
        MaskedBlit(dest, 0, 0, Rect(0, 0, w, h), nullptr, picture);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(w) * h, 8);
}

// pixman's closest: an opaque source over the destination through a 1-bit
// mask (its bit order differs, which changes nothing in the cost).
void BM_PixmanMaskedBlit(benchmark::State& state) {
    const int32_t w = Width(state), h = Height(state);
    pixman_image_t* dest = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    pixman_image_t* picture = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, nullptr, 0);
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a1, w, h, nullptr, 0);
    std::mt19937 random(7);
    auto* maskBytes = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask));
    for (size_t i = 0; i < size_t(pixman_image_get_stride(mask)) * size_t(h); ++i) {
        const uint32_t r = random();
        maskBytes[i] = uint8_t(r % 3 == 0 ? 0x00 : r % 3 == 1 ? 0xFF : r >> 8);
    }
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, picture, mask, dest, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    pixman_image_unref(picture);
    pixman_image_unref(dest);
    Report(state, int64_t(w) * h, 8);
}

// ---- direct views ---------------------------------------------------------

struct Views {
    TBitmap dest, source;
    DirectBmpControl dv, sv;
    TRect all;
    Views(int32_t w, int32_t h, TPixelFormat destFormat, TPixelFormat sourceFormat)
        : dest(w, h, destFormat), source(w, h, sourceFormat), all(Rect(0, 0, w, h)) {
        FillRandom(dest, 3);
        FillRandom(source, 4);
        dv.Attach(dest, 0, h - 1);
        sv.Attach(source, 0, h - 1);
    }
};

// 32-bit copy: 4 bytes read, 4 written per pixel; from 24 bits 3 read, 4 written.
void BM_CopyFrom(benchmark::State& state, TPixelFormat sourceFormat, bool fast) {
    Views v(Width(state), Height(state), pf32bit, sourceFormat);
    FastForm form(DirectMmxAvailable, fast);
    for (auto _ : state) {
        v.dv.CopyFrom(v.all, v.sv, v.all);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(Width(state)) * Height(state), sourceFormat == pf24bit ? 7 : 8);
}

// Reads both pictures, writes the destination: 12 bytes per pixel.
void BM_BlendConstant(benchmark::State& state, bool fast) {
    Views v(Width(state), Height(state), pf32bit, pf32bit);
    FastForm form(DirectMmxAvailable, fast);
    for (auto _ : state) {
        v.dv.BlendConstant(v.all, v.sv, v.all, 100);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(Width(state)) * Height(state), 12);
}

// Into 24 bits: 4 + 3 read, 3 written; into 32 bits: 4 + 4 read, 4 written.
void BM_BlendAlpha(benchmark::State& state, TPixelFormat destFormat, bool fast) {
    Views v(Width(state), Height(state), destFormat, pf32bit);
    FastForm form(DirectMmxAvailable, fast);
    for (auto _ : state) {
        v.dv.BlendAlpha(v.all, v.sv, 255, false, v.all);
        benchmark::ClobberMemory();
    }
    Report(state, int64_t(Width(state)) * Height(state), destFormat == pf24bit ? 10 : 12);
}

BENCHMARK_CAPTURE(BM_Memcpy, blit_bytes, 8)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_MaskedBlit, fast_mixed, true, 1)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_MaskedBlit, plain_mixed, false, 1)->Apply(ThreeSizes);
BENCHMARK(BM_PixmanMaskedBlit)->Apply(ThreeSizes);
BENCHMARK_CAPTURE(BM_MaskedBlit, fast_opaque, true, 0)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_MaskedBlit, plain_opaque, false, 0)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_MaskedBlit, fast_random, true, 2)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_MaskedBlit, plain_random, false, 2)->Apply(OneSize);
BENCHMARK(BM_MaskedBlitNoMask)->Apply(OneSize);

BENCHMARK_CAPTURE(BM_CopyFrom, from32, pf32bit, true)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_CopyFrom, from24_fast, pf24bit, true)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_CopyFrom, from24_plain, pf24bit, false)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_Memcpy, blend_bytes, 12)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendConstant, fast, true)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendConstant, plain, false)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendAlpha, into24_fast, pf24bit, true)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendAlpha, into24_plain, pf24bit, false)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendAlpha, into32_fast, pf32bit, true)->Apply(OneSize);
BENCHMARK_CAPTURE(BM_BlendAlpha, into32_plain, pf32bit, false)->Apply(OneSize);

}  // namespace
}  // namespace qen
