// Block codecs on a picture-sized payload, each beside its reference in the
// same run: LZSS decoding against memcpy of the output size, the engine's zlib
// codec against a raw one-shot inflate of the same bytes.
#include "data/LzssCode.h"
#include "data/ZlibCode.h"
#include "tests/support/LzssEncoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// 800×600 24-bit rows with flat areas and noise, like a painted background.
const Bytes& Payload() {
    static const Bytes bytes = [] {
        Bytes b(800 * 600 * 3);
        std::mt19937 rng(7);
        for (size_t i = 0; i < b.size(); ++i)
            b[i] = uint8_t((i / 2400 + (i % 3) * 40) + ((rng() & 7) == 0 ? rng() & 15 : 0));
        return b;
    }();
    return bytes;
}

const Bytes& LzssPacked() {
    static const Bytes packed = qen::LzssCompress(Payload(), 16);
    return packed;
}

const Bytes& ZlibPacked() {
    static const Bytes packed = [] {
        // On entry size is the capacity, here zlib's worst case for this input; compress2 replaces
        // it with the length written, to which the buffer is then cut.
        uLongf size = compressBound(uLong(Payload().size()));
        Bytes out(size);
        compress2(out.data(), &size, Payload().data(), uLong(Payload().size()), 6);
        out.resize(size);
        return out;
    }();
    return packed;
}

void BM_Memcpy(benchmark::State& state) {
    Bytes out(Payload().size());
    for (auto _ : state) {
        std::memcpy(out.data(), Payload().data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the 1,440,000 output bytes once, as the decoders below do, and not reads plus writes
    // as bench::Report counts them.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void BM_LzssDecode(benchmark::State& state) {
    Bytes out(Payload().size());
    for (auto _ : state) {
        const qen::LzssResult r = qen::LzssDecode(LzssPacked(), out);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void BM_RawInflate(benchmark::State& state) {
    Bytes out(Payload().size());
    for (auto _ : state) {
        // uncompress reads size as the room in out and overwrites it with the length produced, so
        // it is set again for each call.
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, ZlibPacked().data(), uLong(ZlibPacked().size()));
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

void BM_ZlibCode(benchmark::State& state) {
    Bytes out(Payload().size());
    // Called ahead of the loop, so the work it does is not part of the timing.
    qen::ZlibReserveBuffers();
    for (auto _ : state) {
        size_t length = ZlibPacked().size();
        const bool ok = qen::ZlibCode('d', out.size(), out.data(), ZlibPacked().data(), length);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_LzssDecode);
BENCHMARK(BM_RawInflate);
BENCHMARK(BM_ZlibCode);

}  // namespace
