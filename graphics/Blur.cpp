#include "graphics/Blur.h"

#include <emmintrin.h>

#include <array>
#include <cstring>
#include <vector>

#include "graphics/KernelClip.h"

namespace qen {

namespace {

// Three pixels of zeros on either side of every buffered row, so the widest
// kernel reads black beyond the rectangle without tests.
constexpr int kMargin = 3;
constexpr int kRingRows = 2 * kMargin + 1;
constexpr size_t kLanes = 8;  // 16-bit lanes of one vector

// Each kernel is one or two square boxes of ones plus extra centre weight:
// 3x3 + centre = centre 2, others 1; 5x5 + centre likewise; 5x5 + 7x7 +
// 2 centre = centre 4, the 5x5 square 2, the outer ring 1.
struct Kernel {
    int inner;   // radius of the first box
    bool outer;  // a second box of radius 3 (the 7x7)
    int centre;  // extra weight of the centre pixel
    // sum / divisor as (mulhi(sum, multiplier) >> shift), exact for every
    // sum the kernel can reach (divisor x 255).
    uint16_t multiplier;
    int shift;
    int divisor;
};

constexpr bool DividesExactly(const Kernel& k) {
    for (uint32_t sum = 0; sum <= uint32_t(k.divisor) * 255; ++sum)
        if (((sum * k.multiplier) >> (16 + k.shift)) != sum / uint32_t(k.divisor)) return false;
    return true;
}

constexpr Kernel kSmall{1, false, 1, 52429, 3, 10};
constexpr Kernel kMedium{2, false, 1, 40331, 4, 26};
constexpr Kernel kLarge{2, true, 2, 55189, 6, 76};
static_assert(DividesExactly(kSmall) && DividesExactly(kMedium) && DividesExactly(kLarge));

const Kernel& KernelFor(uint8_t type) { return type == 6 ? kSmall : type == 7 ? kLarge : kMedium; }

// Unblurred copies of the rows within three of the output row: Row(k) is the
// row at offset k, all zero outside the rectangle. Rows are padded so that
// whole vectors can be read past the last pixel.
class RowRing {
public:
    explicit RowRing(size_t stride) : stride_(stride) {
        for (auto& row : rows_) row.assign(stride_, 0);
    }
    const uint8_t* Row(int offset) const { return rows_[Slot(offset)].data(); }
    // Fills the buffer of `offset` from a source row, or with zeros.
    void Load(int offset, const uint8_t* source, size_t bytes) {
        uint8_t* row = rows_[Slot(offset)].data();
        std::memset(row, 0, stride_);
        if (source) std::memcpy(row + 4 * kMargin, source, bytes);
    }
    void Advance() { first_ = (first_ + 1) % kRingRows; }

private:
    size_t Slot(int offset) const { return size_t((first_ + offset + kMargin) % kRingRows); }
    size_t stride_;
    int first_ = 0;
    std::array<std::vector<uint8_t>, kRingRows> rows_;
};

inline __m128i Widen(const uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}
inline __m128i Load16(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// column[j] = sum of rows -radius..radius at byte j, over the whole padded row.
void ColumnSums(const RowRing& ring, int radius, uint16_t* column, size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    for (size_t j = 0; j < stride; j += 2 * kLanes) {
        __m128i low = zero, high = zero;
        for (int k = -radius; k <= radius; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ring.Row(k) + j));
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(bytes, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(bytes, zero));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(column + j), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(column + j + kLanes), high);
    }
}

// Moves the column sums one row down: row +radius comes in, row
// -radius - 1 (still in the ring, as radius is at most 2) goes out.
void SlideColumns(const RowRing& ring, int radius, uint16_t* column, size_t stride) {
    const __m128i zero = _mm_setzero_si128();
    const uint8_t* in = ring.Row(radius);
    const uint8_t* out = ring.Row(-radius - 1);
    for (size_t j = 0; j < stride; j += 2 * kLanes) {
        const __m128i added = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
        const __m128i removed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + j));
        __m128i* low = reinterpret_cast<__m128i*>(column + j);
        __m128i* high = reinterpret_cast<__m128i*>(column + j + kLanes);
        _mm_storeu_si128(low, _mm_sub_epi16(_mm_add_epi16(_mm_loadu_si128(low), _mm_unpacklo_epi8(added, zero)),
                                            _mm_unpacklo_epi8(removed, zero)));
        _mm_storeu_si128(high, _mm_sub_epi16(_mm_add_epi16(_mm_loadu_si128(high), _mm_unpackhi_epi8(added, zero)),
                                             _mm_unpackhi_epi8(removed, zero)));
    }
}

// The 7x7 box's columns (the 5x5 box's plus rows -3 and +3) and the sum of
// both boxes' columns, which the inner 5 columns of the 7x7 kernel share.
void WidenColumns(const RowRing& ring, const uint16_t* inner, uint16_t* outer, uint16_t* both, size_t stride) {
    for (size_t j = 0; j < stride; j += kLanes) {
        const __m128i ends = _mm_add_epi16(Widen(ring.Row(-3) + j), Widen(ring.Row(3) + j));
        const __m128i wide = _mm_add_epi16(Load16(inner + j), ends);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outer + j), wide);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(both + j), _mm_add_epi16(Load16(inner + j), wide));
    }
}

// Sum of a box's columns around the pixel at byte j (columns hold the row's
// left margin first).
inline __m128i BoxAt(const uint16_t* column, size_t j, int radius) {
    __m128i sum = _mm_setzero_si128();
    for (int dx = -radius; dx <= radius; ++dx) sum = _mm_add_epi16(sum, Load16(column + j + 4 * (kMargin + dx)));
    return sum;
}

// One output row into out (bytes, padded): the boxes, the centre's extra
// weight and the exact division.
void BlurredRow(const Kernel& k, const RowRing& ring, const uint16_t* inner, const uint16_t* outer,
                const uint16_t* both, uint8_t* out, size_t bytes) {
    const __m128i multiplier = _mm_set1_epi16(int16_t(k.multiplier));
    const __m128i centreWeight = _mm_set1_epi16(int16_t(k.centre));
    const __m128i shift = _mm_cvtsi32_si128(k.shift);
    const uint8_t* centre = ring.Row(0) + 4 * kMargin;
    for (size_t j = 0; j < bytes; j += kLanes) {
        __m128i sum;
        if (k.outer) {
            // 5x5 and 7x7 boxes: both boxes' columns -2..2, the 7x7's -3 and +3.
            sum = _mm_add_epi16(BoxAt(both, j, k.inner),
                                _mm_add_epi16(Load16(outer + j), Load16(outer + j + 8 * kMargin)));
        } else {
            sum = BoxAt(inner, j, k.inner);
        }
        sum = _mm_add_epi16(sum, _mm_mullo_epi16(Widen(centre + j), centreWeight));
        const __m128i quotient = _mm_srl_epi16(_mm_mulhi_epu16(sum, multiplier), shift);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(quotient, quotient));
    }
}

// The blurred colour bytes into the picture's row; the fourth bytes stay.
void StoreColours(uint8_t* row, const uint8_t* blurred, int32_t pixels) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    int32_t x = 0;
    for (; x + 4 <= pixels; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(row + 4 * x);
        const __m128i mixed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blurred + 4 * x));
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mixed, colour), _mm_andnot_si128(colour, _mm_loadu_si128(at))));
    }
    for (; x < pixels; ++x) std::memcpy(row + 4 * x, blurred + 4 * x, 3);
}

}  // namespace

bool BlurRect(TBitmap& bitmap, const TRect& rect, uint8_t type) {
    if (bitmap.PixelFormat() != pf32bit) return false;
    const TRect r = ClipToBitmap(rect, bitmap);
    const int32_t width = r.Right - r.Left, height = r.Bottom - r.Top;
    if (width <= 0 || height <= 0) return true;
    const Kernel& kernel = KernelFor(type);
    const size_t bytes = 4 * size_t(width);
    // Room for the margins and for whole vectors read past the row's end.
    const size_t stride = (bytes + 8 * kMargin + 4 * kLanes + 2 * kLanes - 1) / (2 * kLanes) * (2 * kLanes);
    RowRing ring(stride);
    auto source = [&](int32_t i) { return bitmap.ScanLine(r.Top + i) + 4 * size_t(r.Left); };
    // Rows past the rectangle's bottom stay black, however few rows it has.
    for (int k = 0; k < kMargin; ++k) ring.Load(k, k < height ? source(k) : nullptr, bytes);
    std::vector<uint16_t> inner(stride), outer(stride), both(stride);
    std::vector<uint8_t> out(stride);
    for (int32_t i = 0; i < height; ++i) {
        ring.Load(kMargin, i + kMargin < height ? source(i + kMargin) : nullptr, bytes);
        if (i == 0)
            ColumnSums(ring, kernel.inner, inner.data(), stride);
        else
            SlideColumns(ring, kernel.inner, inner.data(), stride);
        if (kernel.outer) WidenColumns(ring, inner.data(), outer.data(), both.data(), stride);
        BlurredRow(kernel, ring, inner.data(), outer.data(), both.data(), out.data(), bytes);
        StoreColours(source(i), out.data(), width);
        ring.Advance();
    }
    return true;
}

}  // namespace qen
