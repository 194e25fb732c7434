#include "graphics/AntiJagBlend.h"

#include <emmintrin.h>

#include <algorithm>

#include "graphics/BlendTables.h"

namespace qen {

namespace {

// Where the operation starts in the destination (dx, dy) and in the mask's
// output pixels (sx, sy), and its size.
struct AntiJagSpan {
    int32_t dx, dy, sx, sy, width, height;
};

// One axis: both starts move on together until neither is below its low
// limit (0, or the first attached row), then the size is the nearest end.
bool ClipAxis(int64_t d, int64_t s, int64_t dEnd, int64_t sEnd, int64_t dLow, int64_t sLow, int64_t dLimit,
              int64_t sLimit, int32_t& dOut, int32_t& sOut, int32_t& size) {
    const int64_t shift = std::max({int64_t(0), dLow - d, sLow - s});
    d += shift;
    s += shift;
    const int64_t n = std::min({dEnd - d, sEnd - s, dLimit - d, sLimit - s});
    if (n < 0) return false;
    dOut = int32_t(d), sOut = int32_t(s), size = int32_t(n);
    return true;
}

// Clipped to the destination's width and attached rows and to the mask cells
// whose four bits lie inside the mask's width and attached rows.
bool ClipAntiJag(const DirectBmpControl& d, const TRect& rect, const DirectBmpControl& m, const TRect& half,
                 AntiJagSpan& out) {
    const TRect& dReach = d.Reachable();
    const TRect& mReach = m.Reachable();
    // A cell row y needs mask rows 2y and 2y + 1.
    const int64_t firstCellRow = (int64_t(mReach.Top) + 1) / 2, endCellRow = int64_t(mReach.Bottom) / 2;
    return ClipAxis(rect.Left, half.Left, rect.Right, half.Right, 0, 0, d.Width(), m.Width() / 2, out.dx, out.sx,
                    out.width) &&
           ClipAxis(rect.Top, half.Top, rect.Bottom, half.Bottom, dReach.Top, firstCellRow, dReach.Bottom, endCellRow,
                    out.dy, out.sy, out.height);
}

bool Formats(const DirectBmpControl& d, const DirectBmpControl& m) {
    return d.BitsPerPixel() == 32 && m.BitsPerPixel() == 1;
}

inline int Bit(const uint8_t* row, int64_t b) { return (row[b >> 3] >> (7 - (b & 7))) & 1; }

// The cell index of output column x: upper bits * 4 + lower bits, left bit first.
inline int CellIndex(const uint8_t* upper, const uint8_t* lower, int64_t x) {
    const int64_t b = 2 * x;
    return Bit(upper, b) << 3 | Bit(upper, b + 1) << 2 | Bit(lower, b) << 1 | Bit(lower, b + 1);
}

int32_t HeldWeight(int32_t c) { return std::clamp(c, 0, 256); }

// Per cell index, the multipliers of the pixel's four bytes and the colour
// products added to them; the fourth byte's are 256 and 0, so it stays.
struct CellLanes {
    alignas(16) uint16_t inverse[16][4];
    alignas(16) uint16_t product[16][4];
};

CellLanes MakeLanes(TColor colour, const CoverageTable& weights) {
    const uint32_t channel[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    CellLanes lanes{};
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = i == 15 ? 0 : uint32_t(HeldWeight(weights[size_t(i)]));
        for (int k = 0; k < 3; ++k) {
            lanes.inverse[i][k] = uint16_t(256 - c);
            lanes.product[i][k] = uint16_t(channel[k] * c);
        }
        lanes.inverse[i][3] = 256;
        lanes.product[i][3] = 0;
    }
    return lanes;
}

inline void BlendPixel(uint8_t* p, const CellLanes& lanes, int index) {
    for (int k = 0; k < 3; ++k) p[k] = uint8_t((p[k] * lanes.inverse[index][k] + lanes.product[index][k]) >> 8);
}

inline __m128i PairOf(const uint16_t (*table)[4], int first, int second) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(table[first])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(table[second])));
}

// Four output pixels from one byte of each mask row.
inline void BlendFour(uint8_t* p, const CellLanes& lanes, uint8_t upper, uint8_t lower) {
    int index[4];
    for (int k = 0; k < 4; ++k) {
        const int shift = 6 - 2 * k;
        index[k] = ((upper >> shift) & 3) << 2 | ((lower >> shift) & 3);
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i* at = reinterpret_cast<__m128i*>(p);
    const __m128i pixels = _mm_loadu_si128(at);
    auto mix = [&](__m128i wide, int a, int b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(wide, PairOf(lanes.inverse, a, b)),
                                            PairOf(lanes.product, a, b)), 8);
    };
    const __m128i low = mix(_mm_unpacklo_epi8(pixels, zero), index[0], index[1]);
    const __m128i high = mix(_mm_unpackhi_epi8(pixels, zero), index[2], index[3]);
    _mm_storeu_si128(at, _mm_packus_epi16(low, high));
}

// What both forms share: the checks, the clip, the lanes, and the walk down
// the rows; blendRow gets each destination row from its first clipped pixel
// and the two mask rows under it.
template <class BlendRow>
bool ForEachCellRow(DirectBmpControl& d, const TRect& rect, const DirectBmpControl& m, const TRect& half,
                    TColor colour, const CoverageTable& weights, BlendRow blendRow) {
    AntiJagSpan s;
    if (!Formats(d, m) || !ClipAntiJag(d, rect, m, half, s)) return false;
    const CellLanes lanes = MakeLanes(colour, weights);
    for (int32_t j = 0; j < s.height; ++j)
        blendRow(d.Row(s.dy + j) + 4 * size_t(s.dx), m.Row(2 * (s.sy + j)), m.Row(2 * (s.sy + j) + 1), s, lanes);
    return true;
}

}  // namespace

bool BlendAntiJagMaskPlain(DirectBmpControl& d, const TRect& rect, const DirectBmpControl& m, const TRect& half,
                           TColor colour, const CoverageTable& weights) {
    return ForEachCellRow(d, rect, m, half, colour, weights,
                          [](uint8_t* row, const uint8_t* upper, const uint8_t* lower, const AntiJagSpan& s,
                             const CellLanes& lanes) {
        for (int32_t i = 0; i < s.width; ++i) {
            // A whole mask byte pair of background is four pixels left alone.
            const int64_t x = int64_t(s.sx) + i;
            if ((x & 3) == 0 && i + 4 <= s.width && (upper[x >> 2] & lower[x >> 2]) == 0xFF) {
                i += 3;
                continue;
            }
            const int index = CellIndex(upper, lower, x);
            if (index != 15) BlendPixel(row + 4 * i, lanes, index);
        }
    });
}

bool BlendAntiJagMaskMmx(DirectBmpControl& d, const TRect& rect, const DirectBmpControl& m, const TRect& half,
                         TColor colour, const CoverageTable& weights) {
    return ForEachCellRow(d, rect, m, half, colour, weights,
                          [](uint8_t* row, const uint8_t* upper, const uint8_t* lower, const AntiJagSpan& s,
                             const CellLanes& lanes) {
        int32_t i = 0;
        // Columns before the first whole mask byte, one by one.
        for (; i < s.width && ((s.sx + i) & 3) != 0; ++i)
            BlendPixel(row + 4 * i, lanes, CellIndex(upper, lower, int64_t(s.sx) + i));
        for (; i + 4 <= s.width; i += 4) {
            const size_t byte = size_t(s.sx + i) >> 2;
            if ((upper[byte] & lower[byte]) != 0xFF) BlendFour(row + 4 * i, lanes, upper[byte], lower[byte]);
        }
        for (; i < s.width; ++i) BlendPixel(row + 4 * i, lanes, CellIndex(upper, lower, int64_t(s.sx) + i));
    });
}

bool BlendAntiJagMask(TBitmap& picture, const TRect& rect, TBitmap& mask, const TRect& maskRect, TColor colour) {
    if (picture.PixelFormat() != pf32bit || mask.PixelFormat() != pf1bit) return false;
    const CoverageTable weights = CoverageWeights;
    const TRect half{maskRect.Left >> 1, maskRect.Top >> 1, maskRect.Right >> 1, maskRect.Bottom >> 1};
    DirectBmpControl pictureView, maskView;
    if (!pictureView.Attach(picture, rect.Top, rect.Bottom) ||
        !maskView.Attach(mask, int32_t(std::clamp<int64_t>(2 * int64_t(half.Top), INT32_MIN, INT32_MAX)),
                         int32_t(std::clamp<int64_t>(2 * int64_t(half.Bottom), INT32_MIN, INT32_MAX))))
        return false;
    if (MmxAvailable) return BlendAntiJagMaskMmx(pictureView, rect, maskView, half, colour, weights);
    return BlendAntiJagMaskPlain(pictureView, rect, maskView, half, colour, weights);
}

}  // namespace qen
