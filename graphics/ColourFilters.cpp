#include "graphics/ColourFilters.h"

#include <algorithm>
#include <array>

#include <emmintrin.h>

#include "graphics/KernelClip.h"

namespace qen {

namespace {

// Calls pixel(p) for the blue, green, red bytes of every pixel of r (already
// inside the bitmap).
template <class PixelFn>
void ForEachPixel(TBitmap& bitmap, const TRect& r, PixelFn pixel) {
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = bitmap.ScanLine(y) + 4 * size_t(r.Left);
        for (int32_t x = r.Left; x < r.Right; ++x, p += 4) pixel(p);
    }
}

using ByteTable = std::array<uint8_t, 256>;

constexpr ByteTable ContrastTable() {
    ByteTable t{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(i < 24 ? 0 : i > 231 ? 255 : ((i - 24) * 315) >> 8);
    return t;
}

// The negative, plain or of the contrast stretch.
constexpr ByteTable NegativeTable(bool stretch) {
    ByteTable t = stretch ? ContrastTable() : ByteTable{};
    for (int i = 0; i < 256; ++i) t[i] = uint8_t(255 - (stretch ? t[i] : i));
    return t;
}

constexpr ByteTable kContrast = ContrastTable();
constexpr ByteTable kNegative = NegativeTable(false);
constexpr ByteTable kNegativeStretched = NegativeTable(true);

void ApplyTable(TBitmap& bitmap, const TRect& r, const ByteTable& t) {
    ForEachPixel(bitmap, r, [&](uint8_t* p) {
        for (int c = 0; c < 3; ++c) p[c] = t[p[c]];
    });
}

// The cut rectangle of the negative and the contrast stretch; empty when it
// has less than one pixel either way.
bool ShortenedRect(const TBitmap& bitmap, const TRect& rect, TRect& out) {
    out = ClipToBitmap(rect, bitmap);
    return !out.IsEmpty();
}

// Grey level of one pixel: the luma (30 R + 59 G + 11 B) / 100, or with mix
// the mean of that and the plain average. Never above 255.
inline int GreyLevel(int b, int g, int r, bool mix) {
    if (!mix) return (30 * r + 59 * g + 11 * b) / 100;
    const int m = (b + g + r) / 3;
    return (30 * (r + m) + 59 * (g + m) + 11 * (b + m)) / 200;
}

void TintPixel(uint8_t* p, const int factor[3], bool mix) {
    const int y = std::min(GreyLevel(p[0], p[1], p[2], mix), 255);
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((y * factor[c]) >> 8);
}

void ScalePixel(uint8_t* p, const int factor[3], bool mix) {
    if (mix) {
        const int m = (p[0] + p[1] + p[2]) / 3;
        for (int c = 0; c < 3; ++c) p[c] = uint8_t(((p[c] + m) * factor[c]) >> 9);
    } else {
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * factor[c]) >> 8);
    }
}

// Four pixels at a time, one per 32-bit lane. Every value stays below 2^15,
// so madd against a lane constant is a 32-bit multiply. The divisions are
// float divisions truncated: for sums up to 51,000 and divisors 3, 100 and
// 200 a quotient's fraction is at least 1/200 from the next integer, far
// more than the rounding of a float, so they equal the integer divisions.
struct LaneFilter {
    __m128i low = _mm_set1_epi32(0xFF);
    __m128i factor[3];
    bool mix;

    LaneFilter(const int f[3], bool mixed) : mix(mixed) {
        for (int c = 0; c < 3; ++c) factor[c] = _mm_set1_epi32(f[c]);
    }
    __m128i Channel(__m128i v, int c) const { return _mm_and_si128(_mm_srli_epi32(v, 8 * c), low); }
    static __m128i Times(__m128i v, int k) { return _mm_madd_epi16(v, _mm_set1_epi32(k)); }
    static __m128i Divide(__m128i v, float d) { return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(d))); }
    __m128i Mean(const __m128i* c) const { return Divide(_mm_add_epi32(_mm_add_epi32(c[0], c[1]), c[2]), 3.0f); }
    // The channels back into the pixels, the fourth bytes as they were.
    static __m128i Pack(const __m128i* c, __m128i v) {
        const __m128i colour = _mm_or_si128(c[0], _mm_or_si128(_mm_slli_epi32(c[1], 8), _mm_slli_epi32(c[2], 16)));
        return _mm_or_si128(colour, _mm_and_si128(v, _mm_set1_epi32(int32_t(0xFF000000))));
    }
    __m128i Tint(__m128i v) const {
        __m128i c[3] = {Channel(v, 0), Channel(v, 1), Channel(v, 2)};
        __m128i luma = _mm_add_epi32(_mm_add_epi32(Times(c[0], 11), Times(c[1], 59)), Times(c[2], 30));
        const __m128i y = mix ? Divide(_mm_add_epi32(luma, Times(Mean(c), 100)), 200.0f) : Divide(luma, 100.0f);
        for (int k = 0; k < 3; ++k) c[k] = _mm_srli_epi32(_mm_madd_epi16(y, factor[k]), 8);
        return Pack(c, v);
    }
    __m128i Scale(__m128i v) const {
        __m128i c[3] = {Channel(v, 0), Channel(v, 1), Channel(v, 2)};
        if (mix) {
            const __m128i m = Mean(c);
            for (int k = 0; k < 3; ++k) c[k] = _mm_srli_epi32(_mm_madd_epi16(_mm_add_epi32(c[k], m), factor[k]), 9);
        } else {
            for (int k = 0; k < 3; ++k) c[k] = _mm_srli_epi32(_mm_madd_epi16(c[k], factor[k]), 8);
        }
        return Pack(c, v);
    }
};

// Runs lanes(v) over groups of four pixels and pixel(p) over the rest of
// every row of r.
template <class LanesFn, class PixelFn>
void ForEachRowOfPixels(TBitmap& bitmap, const TRect& r, LanesFn lanes, PixelFn pixel) {
    const int32_t n = r.Right - r.Left;
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = bitmap.ScanLine(y) + 4 * size_t(r.Left);
        int32_t x = 0;
        for (; x + 4 <= n; x += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(p + 4 * x);
            _mm_storeu_si128(at, lanes(_mm_loadu_si128(at)));
        }
        for (; x < n; ++x) pixel(p + 4 * x);
    }
}

}  // namespace

bool TintMonochrome(TBitmap& bitmap, const TRect& rect, uint8_t red, uint8_t green, uint8_t blue, bool mix) {
    if (bitmap.PixelFormat() != pf32bit) return false;
    const int factor[3] = {blue, green, red};
    const LaneFilter lanes(factor, mix);
    ForEachRowOfPixels(
        bitmap, ClipToBitmap(rect, bitmap), [&](__m128i v) { return lanes.Tint(v); },
        [&](uint8_t* p) { TintPixel(p, factor, mix); });
    return true;
}

bool ScaleColour(TBitmap& bitmap, const TRect& rect, uint8_t red, uint8_t green, uint8_t blue, bool mix) {
    if (bitmap.PixelFormat() != pf32bit) return false;
    const int factor[3] = {blue, green, red};
    const LaneFilter lanes(factor, mix);
    ForEachRowOfPixels(
        bitmap, ClipToBitmap(rect, bitmap), [&](__m128i v) { return lanes.Scale(v); },
        [&](uint8_t* p) { ScalePixel(p, factor, mix); });
    return true;
}

bool InvertColours(TBitmap& bitmap, const TRect& rect, bool stretch) {
    TRect r;
    if (bitmap.PixelFormat() != pf32bit || !ShortenedRect(bitmap, rect, r)) return false;
    ApplyTable(bitmap, r, stretch ? kNegativeStretched : kNegative);
    return true;
}

bool StretchContrast(TBitmap& bitmap, const TRect& rect) {
    TRect r;
    if (bitmap.PixelFormat() != pf32bit || !ShortenedRect(bitmap, rect, r)) return false;
    ApplyTable(bitmap, r, kContrast);
    return true;
}

}  // namespace qen
