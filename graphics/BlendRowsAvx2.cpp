// AVX2 row cores of the blend kernels: the SSE2 cores' arithmetic on eight
// pixels at a time, so their bytes are the same. Compiled for AVX2 function
// by function; the SSE2 cores call them only where the processor has it.
#include <immintrin.h>

#include <cstring>

#include "graphics/BlendRows.h"

namespace qen {

bool Avx2Available = __builtin_cpu_supports("avx2");

#define QEN_AVX2 __attribute__((target("avx2")))

namespace {

QEN_AVX2 inline __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QEN_AVX2 inline void Store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// (x * w + y * (256 - w)) >> 8 in sixteen 16-bit lanes; exact, as no sum
// passes 255 * 256.
QEN_AVX2 inline __m256i MixLanes(__m256i x, __m256i y, __m256i w) {
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, w), _mm256_mullo_epi16(y, inverse)), 8);
}

// Eight pixels; within each 128-bit half, wLow weighs its first two pixels
// and wHigh its last two (the unpacks and the pack work per half).
QEN_AVX2 inline __m256i MixPixels(__m256i x, __m256i y, __m256i wLow, __m256i wHigh) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = MixLanes(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero), wLow);
    const __m256i high = MixLanes(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero), wHigh);
    return _mm256_packus_epi16(low, high);
}

QEN_AVX2 inline __m256i KeepFourth(__m256i mixed, __m256i kept) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    return _mm256_or_si256(_mm256_and_si256(mixed, colour), _mm256_andnot_si256(colour, kept));
}

// Eight weight bytes -> their mapped weights over each pixel's four lanes,
// laid out as MixPixels takes them.
QEN_AVX2 inline void SpreadWeights(const uint8_t* bytes, __m256i& low, __m256i& high) {
    const __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    const __m128i pairs = _mm_unpacklo_epi8(m, m);
    const __m256i spread = _mm256_set_m128i(_mm_unpackhi_epi16(pairs, pairs), _mm_unpacklo_epi16(pairs, pairs));
    const __m256i zero = _mm256_setzero_si256();
    low = _mm256_unpacklo_epi8(spread, zero);
    high = _mm256_unpackhi_epi8(spread, zero);
    low = _mm256_add_epi16(low, _mm256_srli_epi16(low, 7));  // w(a) = a + (a >> 7)
    high = _mm256_add_epi16(high, _mm256_srli_epi16(high, 7));
}

}  // namespace

QEN_AVX2 int CrossFadeRowAvx2(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const ChannelWeights& w,
                              bool mixFourth) {
    const __m256i weights = _mm256_setr_epi16(w.w[0], w.w[1], w.w[2], w.w[3], w.w[0], w.w[1], w.w[2], w.w[3],
                                              w.w[0], w.w[1], w.w[2], w.w[3], w.w[0], w.w[1], w.w[2], w.w[3]);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i mixed = MixPixels(Load(a + 4 * i), Load(b + 4 * i), weights, weights);
        Store(d + 4 * i, mixFourth ? mixed : KeepFourth(mixed, Load(d + 4 * i)));
    }
    return i;
}

QEN_AVX2 int MaskBlendRowAvx2(uint8_t* d, const uint8_t* s, const uint8_t* m, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i wLow, wHigh;
        SpreadWeights(m + i, wLow, wHigh);
        const __m256i old = Load(d + 4 * i);
        Store(d + 4 * i, KeepFourth(MixPixels(Load(s + 4 * i), old, wLow, wHigh), old));
    }
    return i;
}

QEN_AVX2 int TiledBlendRowAvx2(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const uint8_t* pattern,
                               int width, int& column) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint8_t bytes[8];
        if (column + 8 <= width) {
            std::memcpy(bytes, pattern + column, 8);
            column += 8;
        } else {
            for (uint8_t& byte : bytes) {
                byte = pattern[column];
                if (++column == width) column = 0;
            }
        }
        if (column == width) column = 0;
        __m256i wLow, wHigh;
        SpreadWeights(bytes, wLow, wHigh);
        const __m256i old = Load(d + 4 * i);
        Store(d + 4 * i, KeepFourth(MixPixels(Load(a + 4 * i), Load(b + 4 * i), wLow, wHigh), old));
    }
    return i;
}

}  // namespace qen
