// SSE2 row cores of the blend kernels. A pixel is unpacked into four 16-bit
// lanes; x * w + y * (256 - w) never exceeds 255 * 256, so every product and
// sum is exact in 16 bits and the results equal the plain cores' bytes.
#include <emmintrin.h>

#include <cstring>

#include "graphics/BlendRows.h"

namespace qen {

namespace {

inline __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Copies exactly four bytes with no alignment demand, so it can fetch the last group of a byte row
// without reading past its end; the upper twelve bytes of the register become 0.
inline __m128i Load32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}

// (x * w + y * (256 - w)) >> 8 in eight 16-bit lanes.
inline __m128i MixLanes(__m128i x, __m128i y, __m128i w) {
    // With w between 0 and 256 both factors stay non-negative. The largest sum, 255 * 256 = 65280,
    // has its top bit set, so the shift back must be the logical one; an arithmetic shift would
    // treat it as negative.
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, w), _mm_mullo_epi16(y, inverse)), 8);
}

// Mixes four pixels; wLow weighs pixels 0 and 1, wHigh pixels 2 and 3.
inline __m128i MixPixels(__m128i x, __m128i y, __m128i wLow, __m128i wHigh) {
    // Interleaving with zero widens bytes to 16-bit lanes. Every mixed lane is at most 255 again,
    // so the saturating pack only narrows and changes no value.
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = MixLanes(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero), wLow);
    const __m128i high = MixLanes(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero), wHigh);
    return _mm_packus_epi16(low, high);
}

// The colour bytes of `mixed` with the fourth bytes of `kept`.
inline __m128i KeepFourth(__m128i mixed, __m128i kept) {
    // Pixels are little-endian 32-bit lanes, so the top byte of each lane is the fourth byte.
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    return _mm_or_si128(_mm_and_si128(mixed, colour), _mm_andnot_si128(colour, kept));
}

// Four weight bytes -> their mapped weights, each repeated over a pixel's four lanes.
inline void SpreadWeights(__m128i bytes, __m128i& low, __m128i& high) {
    const __m128i zero = _mm_setzero_si128();
    __m128i spread = _mm_unpacklo_epi8(bytes, bytes);  // a0 a0 a1 a1 a2 a2 a3 a3
    spread = _mm_unpacklo_epi16(spread, spread);       // each byte four times
    low = _mm_unpacklo_epi8(spread, zero);
    high = _mm_unpackhi_epi8(spread, zero);
    // After the unpack each lane holds 0 to 255, so the shift gives 1 exactly from 128 on: 127
    // stays 127, 128 becomes 129, 255 becomes 256. This equals MapWeight, which the plain tail
    // uses on the same row.
    low = _mm_add_epi16(low, _mm_srli_epi16(low, 7));  // w(a) = a + (a >> 7)
    high = _mm_add_epi16(high, _mm_srli_epi16(high, 7));
}

}  // namespace

// The row is used up in falling group sizes: eights when AVX2 is on, then fours here, then the
// plain core for the last 0 to 3 pixels. For n = 15 that is 8 + 4 + 3 with AVX2 and 12 + 3
// without. All stages use the same arithmetic, so the seams do not show.
void CrossFadeRowFast(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const ChannelWeights& w, bool mixFourth) {
    const __m128i weights = _mm_setr_epi16(w.w[0], w.w[1], w.w[2], w.w[3], w.w[0], w.w[1], w.w[2], w.w[3]);
    int i = Avx2Available ? CrossFadeRowAvx2(d, a, b, n, w, mixFourth) : 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i mixed = MixPixels(Load(a + 4 * i), Load(b + 4 * i), weights, weights);
        // The fourth lane is mixed in either case; without mixFourth its result is thrown away and
        // d's own byte is put back, so w[3] then has no effect.
        Store(d + 4 * i, mixFourth ? mixed : KeepFourth(mixed, Load(d + 4 * i)));
    }
    CrossFadeRowPlain(d + 4 * i, a + 4 * i, b + 4 * i, n - i, w, mixFourth);
}

void MaskBlendRowFast(uint8_t* d, const uint8_t* s, const uint8_t* m, int n) {
    int i = Avx2Available ? MaskBlendRowAvx2(d, s, m, n) : 0;
    for (; i + 4 <= n; i += 4) {
        __m128i wLow, wHigh;
        // Four mask bytes serve four pixels; a full 16-byte load here could run beyond the end of
        // the mask row.
        SpreadWeights(Load32(m + i), wLow, wHigh);
        // The destination is both the second input of the mix and the source of the kept fourth
        // bytes, so it is read once before the store.
        const __m128i old = Load(d + 4 * i);
        Store(d + 4 * i, KeepFourth(MixPixels(Load(s + 4 * i), old, wLow, wHigh), old));
    }
    MaskBlendRowPlain(d + 4 * i, s + 4 * i, m + i, n - i);
}

// This core has no AVX2 stage, so it starts at pixel 0 with groups of four. It widens the source
// itself instead of calling MixPixels because the weights come out of the same widened lanes.
void SourceAlphaRowFast(uint8_t* d, const uint8_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i src = Load(s + 4 * i);
        const __m128i old = Load(d + 4 * i);
        const __m128i srcLow = _mm_unpacklo_epi8(src, zero);
        const __m128i srcHigh = _mm_unpackhi_epi8(src, zero);
        // Each pixel's fourth lane copied over its four lanes.
        __m128i wLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcLow, 0xFF), 0xFF);
        // Selector 0xFF picks lane 3 four times; the low shuffle serves the first pixel of the
        // half, the high shuffle the second.
        __m128i wHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(srcHigh, 0xFF), 0xFF);
        wLow = _mm_add_epi16(wLow, _mm_srli_epi16(wLow, 7));
        wHigh = _mm_add_epi16(wHigh, _mm_srli_epi16(wHigh, 7));
        const __m128i low = MixLanes(srcLow, _mm_unpacklo_epi8(old, zero), wLow);
        const __m128i high = MixLanes(srcHigh, _mm_unpackhi_epi8(old, zero), wHigh);
        Store(d + 4 * i, KeepFourth(_mm_packus_epi16(low, high), old));
    }
    SourceAlphaRowPlain(d + 4 * i, s + 4 * i, n - i);
}

void FillAlphaRowFast(uint8_t* d, int n, uint32_t colour, int w) {
    const __m128i zero = _mm_setzero_si128();
    // With w = 256 and a channel of 255 the product is 65280, which does not fit a signed 16-bit
    // value. The cast keeps the bit pattern, and the wrapping add and logical shift below read it
    // as unsigned.
    const int16_t blue = int16_t(((colour >> 16) & 0xFF) * w);
    const int16_t green = int16_t(((colour >> 8) & 0xFF) * w);
    const int16_t red = int16_t((colour & 0xFF) * w);
    // The colour's share is the same for every pixel, so it is multiplied once outside the loop.
    // The fourth lane's 0 is arbitrary, as KeepFourth restores that byte.
    const __m128i products = _mm_setr_epi16(blue, green, red, 0, blue, green, red, 0);
    const __m128i inverse = _mm_set1_epi16(int16_t(256 - w));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i old = Load(d + 4 * i);
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(old, zero), inverse), products), 8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(old, zero), inverse), products), 8);
        Store(d + 4 * i, KeepFourth(_mm_packus_epi16(low, high), old));
    }
    FillAlphaRowPlain(d + 4 * i, n - i, colour, w);
}

// One byte is one mask pixel, so a step covers sixteen. The raw s is both value and weight: s =
// 200 over d = 100 gives (40000 + 100 * 56) >> 8 = 178. The sum stays within 255 * 256, so 16 bits
// hold it.
void MergeMaskRowFast(uint8_t* d, const uint8_t* s, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i src = Load(s + i);
        const __m128i old = Load(d + i);
        const __m128i sLow = _mm_unpacklo_epi8(src, zero);
        const __m128i sHigh = _mm_unpackhi_epi8(src, zero);
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sLow, sLow),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(old, zero), _mm_sub_epi16(full, sLow))), 8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(sHigh, sHigh),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(old, zero), _mm_sub_epi16(full, sHigh))), 8);
        Store(d + i, _mm_packus_epi16(low, high));
    }
    // The tail must use the fast formula too. With MergeMaskRowPlain the last pixels of a row, up
    // to fifteen, could differ from the rest.
    for (; i < n; ++i) d[i] = MergeMaskByteFast(d[i], s[i]);
}

void TiledBlendRowFast(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const uint8_t* pattern, int width,
                       int column) {
    // The AVX2 part takes column by reference and leaves it at the weight for pixel i, so the
    // loops below carry on in the pattern without a jump.
    int i = Avx2Available ? TiledBlendRowAvx2(d, a, b, n, pattern, width, column) : 0;
    for (; i + 4 <= n; i += 4) {
        uint8_t bytes[4];
        // A group that fits before the pattern's end is copied whole; otherwise it is gathered
        // byte by byte with wrapping, which also covers patterns narrower than four. Width 3 from
        // column 2 reads columns 2, 0, 1, 2 and ends at 0.
        if (column + 4 <= width) {
            std::memcpy(bytes, pattern + column, 4);
            column += 4;
        } else {
            for (uint8_t& byte : bytes) {
                byte = pattern[column];
                if (++column == width) column = 0;
            }
        }
        // The copy can stop exactly at the end: width 8, column 4 gives 8. Left there, the next
        // read would fall outside the pattern row.
        if (column == width) column = 0;
        __m128i wLow, wHigh;
        SpreadWeights(Load32(bytes), wLow, wHigh);
        const __m128i old = Load(d + 4 * i);
        Store(d + 4 * i, KeepFourth(MixPixels(Load(a + 4 * i), Load(b + 4 * i), wLow, wHigh), old));
    }
    TiledBlendRowPlain(d + 4 * i, a + 4 * i, b + 4 * i, n - i, pattern, width, column);
}

void CycleTintRowFast(uint8_t* out, const uint8_t* a, int n, const int32_t* colour) {
    const __m128i zero = _mm_setzero_si128();
    // The fourth lane's colour is 0, which leaves that byte as it was.
    const __m128i g = _mm_setr_epi16(int16_t(colour[0]), int16_t(colour[1]), int16_t(colour[2]), 0,
                                     int16_t(colour[0]), int16_t(colour[1]), int16_t(colour[2]), 0);
    // Needs colour values of 0 to 255, so that c * g fits 16 bits and the shifted product never
    // exceeds c. For c = 100 and g = 64: 100 - 25 + 64 = 139.
    auto tint = [&](__m128i c) {
        return _mm_add_epi16(_mm_sub_epi16(c, _mm_srli_epi16(_mm_mullo_epi16(c, g), 8)), g);
    };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i pixels = Load(a + 4 * i);
        // At most 510 per lane; the saturating pack is the clamp to 255.
        const __m128i low = tint(_mm_unpacklo_epi8(pixels, zero)), high = tint(_mm_unpackhi_epi8(pixels, zero));
        Store(out + 4 * i, _mm_packus_epi16(low, high));
    }
    CycleTintRowPlain(out + 4 * i, a + 4 * i, n - i, colour);
}

}  // namespace qen
