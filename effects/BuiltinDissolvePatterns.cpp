// The four dissolve patterns built into the program, generated at compile
// time. Each pixel of a cell gets a rank; frame f keeps the old picture where
// the rank is below that frame's count of kept pixels, so every pattern
// shows more of the new picture from frame to frame, and frame 31 shows only
// the new one.
#include <array>
#include <cstdint>
#include <span>

#include "effects/DissolvePatternTable.h"

namespace qen {

namespace {

constexpr int kFrames = 32;

template <int Side>
using Ranks = std::array<int, Side * Side>;

// A fixed shuffle of 0 .. n - 1 (the run-time library's generator, seed 1).
template <int N>
constexpr std::array<int, N> Shuffled(uint32_t seed) {
    std::array<int, N> a{};
    for (int i = 0; i < N; ++i) a[size_t(i)] = i;
    uint32_t state = seed;
    for (int i = N - 1; i > 0; --i) {
        state = state * 214013u + 2531011u;
        const int j = int((state >> 16) & 0x7FFF) % (i + 1);
        const int t = a[size_t(i)];
        a[size_t(i)] = a[size_t(j)];
        a[size_t(j)] = t;
    }
    return a;
}

// Kept pixels per frame falling evenly from first (frame 0) to last
// (frame 30); none in frame 31.
constexpr std::array<int, kFrames> EvenFall(int first, int last) {
    std::array<int, kFrames> kept{};
    for (int f = 0; f < kFrames - 1; ++f) kept[size_t(f)] = first - ((first - last) * f + 15) / 30;
    kept[kFrames - 1] = 0;
    return kept;
}

// "Dissolve": noise; ranks are a shuffle of the cell.
constexpr Ranks<32> NoiseRanks() { return Shuffled<1024>(1); }

// "DitherDissolve": the ordered-dither matrix; pixels leave in pairs of
// matrix values, so frame f keeps 62 - 2f pixels.
constexpr Ranks<8> DitherRanks() {
    Ranks<8> r{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int v = 0;
            // Two bits per level: (x, y) in the level's 2 x 2 block gives
            // 0, 2 / 3, 1, the finest level most significant.
            for (int bit = 0; bit < 3; ++bit) {
                const int bx = (x >> bit) & 1, by = (y >> bit) & 1;
                v = v * 4 + (by ? (bx ? 1 : 3) : (bx ? 2 : 0));
            }
            // A kept rank is a high matrix value.
            r[size_t(y * 8 + x)] = 63 - v;
        }
    return r;
}

// "ShutterDissolve": diagonals (x + y) mod 16, each 16 pixels, running down
// and to the left; the band narrows from both sides.
constexpr Ranks<16> ShutterRanks() {
    Ranks<16> r{};
    // Order of leaving: the outermost diagonals first.
    constexpr int kOrder[16] = {0, 1, 2, 3, 4, 5, 15, 6, 14, 7, 13, 8, 12, 9, 10, 11};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int d = (x + y) & 15;
            int pos = 0;
            while (kOrder[pos] != d) ++pos;
            r[size_t(y * 16 + x)] = (15 - pos) * 16 + x;  // kept rank: the last to leave is lowest
        }
    return r;
}

constexpr std::array<int, kFrames> ShutterKept() {
    std::array<int, kFrames> kept{};
    for (int f = 0; f < kFrames; ++f)
        kept[size_t(f)] = f < 8 ? 176 : f < 16 ? 144 : f < 24 ? 112 : f < 28 ? 80 : f < 30 ? 48 : f < 31 ? 32 : 0;
    return kept;
}

// "ScanDissolve": whole rows leave in an interleaved scan order; inside the
// row that is leaving, scattered pixels go first.
constexpr Ranks<32> ScanRanks() {
    Ranks<32> r{};
    for (int y = 0; y < 32; ++y) {
        // Bit-reversed row order spreads the leaving rows over the cell.
        int rev = 0;
        for (int b = 0; b < 5; ++b) rev |= ((y >> b) & 1) << (4 - b);
        const std::array<int, 32> inRow = Shuffled<32>(uint32_t(7 + y));
        for (int x = 0; x < 32; ++x) r[size_t(y * 32 + x)] = (31 - rev) * 32 + inRow[size_t(x)];
    }
    return r;
}

template <int Side, int BytesPerRow>
constexpr std::array<uint8_t, kDissolveHeadSize + kFrames * Side * BytesPerRow> MakePattern(
    const Ranks<Side>& ranks, const std::array<int, kFrames>& kept, const char* name, const char* id) {
    std::array<uint8_t, kDissolveHeadSize + kFrames * Side * BytesPerRow> out{};
    out[0] = 1;
    out[1] = kDissolveMaskMode;
    for (int i = 0; name[i] && i < 31; ++i) out[size_t(12 + i)] = uint8_t(name[i]);
    for (int i = 0; id[i] && i < 31; ++i) out[size_t(44 + i)] = uint8_t(id[i]);
    out[76] = Side;
    out[77] = BytesPerRow;
    out[78] = kFrames;  // little-endian
    for (int f = 0; f < kFrames; ++f)
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                if (ranks[size_t(y * Side + x)] < kept[size_t(f)])
                    out[size_t(kDissolveHeadSize + (f * Side + y) * BytesPerRow + x / 8)] |= uint8_t(0x80 >> (x % 8));
    return out;
}

// 砂嵐, ディザー, シャッター, スキャン
constexpr auto kDissolve = MakePattern<32, 4>(NoiseRanks(), EvenFall(971, 46), "\x8d\xbb\x97\x92", "Dissolve");
constexpr auto kDither = MakePattern<8, 1>(DitherRanks(), [] {
    std::array<int, kFrames> kept{};
    for (int f = 0; f < kFrames; ++f) kept[size_t(f)] = 62 - 2 * f;
    return kept;
}(), "\x83" "f\x83" "B\x83U\x81[", "DitherDissolve");
constexpr auto kShutter = MakePattern<16, 2>(ShutterRanks(), ShutterKept(), "\x83V\x83\x83\x83" "b\x83^\x81[",
                                             "ShutterDissolve");
constexpr auto kScan = MakePattern<32, 4>(ScanRanks(), EvenFall(960, 67), "\x83X\x83L\x83\x83\x83\x93", "ScanDissolve");

static_assert(kDissolve.size() == 4176 && kDither.size() == 336 && kShutter.size() == 1104 && kScan.size() == 4176);

}  // namespace

std::span<const uint8_t> BuiltinDissolvePattern(int n) {
    switch (n) {
    case 0: return kDissolve;
    case 1: return kDither;
    case 2: return kShutter;
    case 3: return kScan;
    default: return {};
    }
}

}  // namespace qen
