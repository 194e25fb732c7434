/*
 * Processes rows of pixels in blocks with SSE2, four at a time for blends and 24/32-bit
 * conversions and sixteen for alpha extraction. A blend widens bytes to 16-bit lanes, mixes them
 * in Mix16 and packs them back. Each loop moves its pointers along, so the plain function of the
 * same name without the suffix can take over at the first pixel left. Without SSE2 the same names
 * forward whole rows to the plain functions.
 */
#include "graphics/DirectBmpRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qen {

#if defined(__SSE2__)

namespace {

// Four 24-bit pixels (12 bytes, no byte more) spread into the four 32-bit
// lanes of a register; the fourth byte of each lane is whatever follows the
// pixel and is never written back.
__m128i LoadFour24(const uint8_t* p) {
    // The last four bytes are loaded separately because a 16-byte load would read past the end of
    // a row that stops after these pixels.
    int32_t last;
    std::memcpy(&last, p + 8, 4);
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_cvtsi32_si128(last));
    // Byte shifts of 0, 3, 6 and 9 bring each pixel to the bottom of a lane. Lane 0 thus holds
    // bytes 0 to 3, and its fourth byte is the blue of pixel 1.
    const __m128i ab = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
    const __m128i cd = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
    return _mm_unpacklo_epi64(ab, cd);
}

// The blue, green and red bytes of four 32-bit lanes packed into 12 bytes.
void StoreFour24(uint8_t* p, __m128i v) {
    const __m128i low24 = _mm_set1_epi64x(0x0000000000FFFFFF);
    const __m128i next24 = _mm_set1_epi64x(0x0000FFFFFF000000);
    // Two pixels per 64-bit half, six bytes each.
    const __m128i halves = _mm_or_si128(_mm_and_si128(v, low24), _mm_and_si128(_mm_srli_epi64(v, 8), next24));
    const __m128i lowHalf = _mm_set_epi64x(0, -1);
    // The upper half's six bytes move from 8 to 13 down to 6 to 11, directly behind the lower six.
    const __m128i packed =
        _mm_or_si128(_mm_and_si128(halves, lowHalf), _mm_srli_si128(_mm_andnot_si128(lowHalf, halves), 2));
    // Eight bytes and then four are written, so the pixel after these four is not touched.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
    std::memcpy(p + 8, &last, 4);
}

// (d * (256 - c) + s * c) >> 8 on eight 16-bit lanes; no product or sum
// passes 255 * 256, so 16-bit lanes hold them exactly.
__m128i Mix16(__m128i s, __m128i d, __m128i c) {
    // The shift must be the logical one: a sum such as 255 * 256 = 65280 has its top bit set, and
    // an arithmetic shift would treat it as negative.
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), c);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, c), _mm_mullo_epi16(d, inverse)), 8);
}

}  // namespace

void BlendAlphaRow24Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert) {
    const __m128i zero = _mm_setzero_si128();
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, dest += 12, source += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        // w(a) = a + (a >> 7) per pixel, or 256 - w(a); a weight of 0 leaves d
        // exactly as it was, so no pixel needs a test.
        const __m128i a = _mm_srli_epi32(s, 24);
        // Alpha 127 stays 127, 128 becomes 129 and 255 becomes 256, so full alpha replaces the
        // destination exactly. Inverted, 255 gives 0 and 0 gives 256.
        __m128i c = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
        if (invert) c = _mm_sub_epi32(_mm_set1_epi32(256), c);
        c = _mm_or_si128(c, _mm_slli_epi32(c, 16));  // the weight in both halves of each lane
        // Doubling each lane spreads a pixel's weight over its four channels: cLo serves pixels 0
        // and 1, cHi pixels 2 and 3, matching the byte unpacking below.
        const __m128i cLo = _mm_unpacklo_epi32(c, c);
        const __m128i cHi = _mm_unpackhi_epi32(c, c);
        const __m128i d = LoadFour24(dest);
        const __m128i lo = Mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), cLo);
        const __m128i hi = Mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), cHi);
        // Mixed values are at most 255, so the pack does not saturate. The fourth byte of each
        // lane was mixed too, but the store drops it.
        StoreFour24(dest, _mm_packus_epi16(lo, hi));
    }
    if (x < n) BlendAlphaRow24(dest, source, n - x, invert);
}

namespace {

// Each lane's 32-bit weight (at most 256) over the four 16-bit lanes of its
// pixel, for the low and the high two pixels.
void SpreadLaneWeights(__m128i c, __m128i& low, __m128i& high) {
    c = _mm_or_si128(c, _mm_slli_epi32(c, 16));
    low = _mm_unpacklo_epi32(c, c);
    high = _mm_unpackhi_epi32(c, c);
}

// Forces the fourth byte to 255 in all four pixels; a caller that must leave some pixels alone has
// to mask them afterwards.
__m128i MixFour32(__m128i s, __m128i d, __m128i cLow, __m128i cHigh) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = Mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), cLow);
    const __m128i hi = Mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), cHigh);
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int32_t(0xFF000000u)));
}

}  // namespace

void BlendAlphaRow32Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert, uint8_t globalAlpha) {
    // The same weight formula as for the pixels, so a global alpha of 255 would be 256 and the
    // product would give back c.
    const uint32_t g = uint32_t(globalAlpha) + (globalAlpha >> 7);
    const __m128i gLanes = _mm_set1_epi32(int32_t(g));
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, dest += 16, source += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
        const __m128i a = _mm_srli_epi32(s, 24);
        __m128i c = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
        if (invert) c = _mm_sub_epi32(_mm_set1_epi32(256), c);
        // All ones in the lanes of pixels to be written. A weight of 0 keeps the colours by
        // itself, but MixFour32 would still set the fourth byte to 255, so those lanes need the
        // mask.
        __m128i touched;
        if (globalAlpha != 255) {
            // Both factors fit 16 bits with the upper half 0: one multiply-add
            // gives the 32-bit product.
            const __m128i product = _mm_madd_epi16(c, gLanes);
            // Decided on the full product, as in the plain loop: 200 leaves the pixel alone, 256
            // gives it weight 1.
            touched = _mm_cmpgt_epi32(product, _mm_set1_epi32(255));
            c = _mm_srli_epi32(product, 8);
        } else {
            touched = _mm_xor_si128(_mm_cmpeq_epi32(c, _mm_setzero_si128()), _mm_set1_epi32(-1));
        }
        __m128i cLow, cHigh;
        SpreadLaneWeights(c, cLow, cHigh);
        const __m128i mixed = MixFour32(s, d, cLow, cHigh);
        // Untouched lanes get back the bytes just loaded, including their fourth byte.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                         _mm_or_si128(_mm_and_si128(touched, mixed), _mm_andnot_si128(touched, d)));
    }
    if (x < n) BlendAlphaRow32(dest, source, n - x, invert, globalAlpha);
}

void BlendConstantRow32Sse2(uint8_t* dest, const uint8_t* source, int32_t n, uint32_t c) {
    // The largest weight, 256, fits a signed 16-bit lane. As it is the same for each channel, one
    // register serves both pixel pairs.
    const __m128i weight = _mm_set1_epi16(int16_t(c));
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, dest += 16, source += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), MixFour32(s, d, weight, weight));
    }
    if (x < n) BlendConstantRow32(dest, source, n - x, c);
}

void CopyRow32To24Sse2(uint8_t* dest, const uint8_t* source, int32_t n) {
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, dest += 12, source += 16)
        StoreFour24(dest, _mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
    if (x < n) CopyRow32To24(dest, source, n - x);
}

void CopyRow24To32Sse2(uint8_t* dest, const uint8_t* source, int32_t n) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, dest += 16, source += 12) {
        // The destination is read first because its fourth bytes must survive; the mask also
        // discards the neighbouring byte that LoadFour24 leaves on top of each lane.
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
        const __m128i s = LoadFour24(source);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest),
                         _mm_or_si128(_mm_and_si128(s, colour), _mm_andnot_si128(colour, d)));
    }
    if (x < n) CopyRow24To32(dest, source, n - x);
}

void CopyRow32To8Sse2(uint8_t* dest, const uint8_t* source, int32_t n) {
    int32_t x = 0;
    for (; x + 16 <= n; x += 16, dest += 16, source += 64) {
        __m128i v[4];
        // The shift leaves 0 to 255 in each lane, so both signed packs below are exact and keep
        // the pixels in order.
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * k)), 24);
        const __m128i words = _mm_packs_epi32(v[0], v[1]), words2 = _mm_packs_epi32(v[2], v[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_packus_epi16(words, words2));
    }
    // Up to 15 pixels can remain here, against at most 3 in the other loops.
    if (x < n) CopyRow32To8(dest, source, n - x);
}

#else

// Keeps the fast names callable in a build without SSE2, where DirectMmxAvailable then makes no
// difference to the work done.
void BlendAlphaRow24Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert) {
    BlendAlphaRow24(dest, source, n, invert);
}
void BlendAlphaRow32Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert, uint8_t globalAlpha) {
    BlendAlphaRow32(dest, source, n, invert, globalAlpha);
}
void BlendConstantRow32Sse2(uint8_t* dest, const uint8_t* source, int32_t n, uint32_t c) {
    BlendConstantRow32(dest, source, n, c);
}
void CopyRow32To24Sse2(uint8_t* dest, const uint8_t* source, int32_t n) { CopyRow32To24(dest, source, n); }
void CopyRow24To32Sse2(uint8_t* dest, const uint8_t* source, int32_t n) { CopyRow24To32(dest, source, n); }
void CopyRow32To8Sse2(uint8_t* dest, const uint8_t* source, int32_t n) { CopyRow32To8(dest, source, n); }

#endif

}  // namespace qen
