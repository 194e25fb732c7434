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
    int32_t last;
    std::memcpy(&last, p + 8, 4);
    const __m128i v = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                         _mm_cvtsi32_si128(last));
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
    const __m128i packed =
        _mm_or_si128(_mm_and_si128(halves, lowHalf), _mm_srli_si128(_mm_andnot_si128(lowHalf, halves), 2));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
    std::memcpy(p + 8, &last, 4);
}

// (d * (256 - c) + s * c) >> 8 on eight 16-bit lanes; no product or sum
// passes 255 * 256, so 16-bit lanes hold them exactly.
__m128i Mix16(__m128i s, __m128i d, __m128i c) {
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
        __m128i c = _mm_add_epi32(a, _mm_srli_epi32(a, 7));
        if (invert) c = _mm_sub_epi32(_mm_set1_epi32(256), c);
        c = _mm_or_si128(c, _mm_slli_epi32(c, 16));  // the weight in both halves of each lane
        const __m128i cLo = _mm_unpacklo_epi32(c, c);
        const __m128i cHi = _mm_unpackhi_epi32(c, c);
        const __m128i d = LoadFour24(dest);
        const __m128i lo = Mix16(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), cLo);
        const __m128i hi = Mix16(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), cHi);
        StoreFour24(dest, _mm_packus_epi16(lo, hi));
    }
    if (x < n) BlendAlphaRow24(dest, source, n - x, invert);
}

#else

void BlendAlphaRow24Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert) {
    BlendAlphaRow24(dest, source, n, invert);
}

#endif

}  // namespace qen
