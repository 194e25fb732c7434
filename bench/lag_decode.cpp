// Decoding an 800×600 24-bit ".lag" picture with its mask plane, beside a raw
// zlib inflate of the same compressed blocks in the same run: the inflate is
// the floor the decoder's row work adds to.
#include "data/Endian.h"
#include "graphics/GraphUncompressUnit.h"
#include "tests/support/LagEncoder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A painted-looking background: gradients, flat areas, a little noise, and a
// mask with an opaque body, soft edges and transparent corners.
qen::LagImage StagePicture() {
    qen::LagImage image;
    image.depth = 24;
    image.width = 800;
    image.height = 600;
    image.pixels.resize(size_t(800) * 600 * 3);
    image.mask.resize(size_t(800) * 600);
    std::mt19937 rng(5);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            uint8_t* p = &image.pixels[(size_t(y) * 800 + x) * 3];
            const uint8_t noise = (rng() & 15) == 0 ? uint8_t(rng() & 7) : 0;
            p[0] = uint8_t(x / 4 + noise);
            p[1] = uint8_t((x + y) / 6 + noise);
            p[2] = uint8_t(y / 3 + ((x / 64) % 2) * 40);
            const int edge = std::min(std::min(x, 799 - x), std::min(y, 599 - y));
            image.mask[size_t(y) * 800 + x] = uint8_t(edge >= 32 ? 255 : edge * 8);
        }
    return image;
}

// Rows packed the shortest way (LZSS over packed differences, mostly), and
// rows of packed differences alone: the first puts most work in the rows, the
// second in zlib.
const Bytes& Picture(int form) {
    static const Bytes best = qen::EncodeLag(StagePicture());
    static const Bytes packed = [] {
        qen::LagOptions options;
        options.rows = qen::LagRows::SumPacked;
        return qen::EncodeLag(StagePicture(), options);
    }();
    return form == 0 ? best : packed;
}

void BM_LagDecode(benchmark::State& state) {
    qen::TLADGDecode decoder;
    qen::TBitmap image, mask;
    for (auto _ : state) {
        if (!decoder.DecodeBytes(Picture(int(state.range(0))), true, "", image, &mask)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.ScanLine(0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 5);
}
BENCHMARK(BM_LagDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same blocks through zlib alone, into one block-sized buffer.
void BM_RawInflateSameBlocks(benchmark::State& state) {
    const Bytes& file = Picture(int(state.range(0)));
    Bytes out(qen::kLadgBlockSize);
    size_t produced = 0;
    for (auto _ : state) {
        produced = 0;
        for (size_t at = qen::kLadgHeaderSize; at + 4 <= file.size();) {
            const uint32_t word = qen::ReadBE32(&file[at]);
            const size_t length = word & ~qen::kLadgDeflatedBit;
            uLongf size = uLongf(out.size());
            if (uncompress(out.data(), &size, &file[at + 4], uLong(length)) != Z_OK) state.SkipWithError("inflate");
            produced += size;
            at += 4 + length;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 5);
    state.counters["stream_bytes"] = double(produced);
    state.counters["file_bytes"] = double(file.size());
}
BENCHMARK(BM_RawInflateSameBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
