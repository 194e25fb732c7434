#include "graphics/Blur.h"

#include <algorithm>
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

// Each kernel is a sum of square boxes of ones plus extra centre weight:
// 3x3 + centre = centre 2, others 1; 5x5 + centre likewise; 7x7 + 5x5 +
// 2 centre = centre 4, the 5x5 square 2, the outer ring 1.
struct Kernel {
    int inner;   // radius of a box, 0 for none
    int outer;   // radius of a second box, 0 for none
    int centre;  // extra weight of the centre pixel
    int divisor;
};

Kernel KernelFor(uint8_t type) {
    if (type == 6) return Kernel{1, 0, 1, 10};
    if (type == 7) return Kernel{2, 3, 2, 76};
    return Kernel{2, 0, 1, 26};
}

// Unblurred copies of the rows within three of the output row: row(k) is the
// row at offset k - 3, all zero outside the rectangle.
class RowRing {
public:
    explicit RowRing(int32_t pixels) : stride_(4 * size_t(pixels + 2 * kMargin)) {
        for (auto& row : rows_) row.assign(stride_, 0);
    }
    const uint8_t* Row(int offset) const { return rows_[size_t((first_ + offset + kMargin) % kRingRows)].data(); }
    // Fills the buffer of offset `offset` from a source row, or with zeros.
    void Load(int offset, const uint8_t* source, size_t bytes) {
        uint8_t* row = rows_[size_t((first_ + offset + kMargin) % kRingRows)].data();
        std::memset(row, 0, stride_);
        if (source) std::memcpy(row + 4 * kMargin, source, bytes);
    }
    void Advance() { first_ = (first_ + 1) % kRingRows; }
    size_t Stride() const { return stride_; }

private:
    size_t stride_;
    int first_ = 0;
    std::array<std::vector<uint8_t>, kRingRows> rows_;
};

// Adds the box of the given radius around every pixel of the row to sums.
void AddBox(const RowRing& ring, int radius, size_t stride, std::vector<uint16_t>& column, uint16_t* sums,
            size_t bytes) {
    std::fill(column.begin(), column.end(), uint16_t(0));
    for (int k = -radius; k <= radius; ++k) {
        const uint8_t* row = ring.Row(k);
        for (size_t j = 0; j < stride; ++j) column[j] = uint16_t(column[j] + row[j]);
    }
    const uint16_t* centre = column.data() + 4 * kMargin;
    for (int dx = -radius; dx <= radius; ++dx) {
        const uint16_t* shifted = centre + 4 * dx;
        for (size_t j = 0; j < bytes; ++j) sums[j] = uint16_t(sums[j] + shifted[j]);
    }
}

// out = (sums + centreWeight * centre) / Divisor for the colour bytes; the
// fourth bytes stay. A constant divisor lets the loop vectorise.
template <int Divisor>
void WriteRow(uint8_t* out, const uint16_t* sums, const uint8_t* centre, int centreWeight, size_t bytes) {
    for (size_t j = 0; j < bytes; ++j) {
        const uint8_t blurred = uint8_t(uint16_t(sums[j] + centreWeight * centre[j]) / Divisor);
        out[j] = (j & 3) == 3 ? out[j] : blurred;
    }
}

}  // namespace

bool BlurRect(TBitmap& bitmap, const TRect& rect, uint8_t type) {
    if (bitmap.PixelFormat() != pf32bit) return false;
    const TRect r = ClipToBitmap(rect, bitmap);
    const int32_t width = r.Right - r.Left, height = r.Bottom - r.Top;
    if (width <= 0 || height <= 0) return true;
    const Kernel kernel = KernelFor(type);
    const size_t bytes = 4 * size_t(width);
    RowRing ring(width);
    auto source = [&](int32_t i) { return bitmap.ScanLine(r.Top + i) + 4 * size_t(r.Left); };
    // Rows past the rectangle's bottom stay black, however few rows it has.
    for (int k = 0; k < kMargin; ++k) ring.Load(k, k < height ? source(k) : nullptr, bytes);
    std::vector<uint16_t> column(ring.Stride()), sums(bytes);
    for (int32_t i = 0; i < height; ++i) {
        ring.Load(kMargin, i + kMargin < height ? source(i + kMargin) : nullptr, bytes);
        std::fill(sums.begin(), sums.end(), uint16_t(0));
        AddBox(ring, kernel.inner, ring.Stride(), column, sums.data(), bytes);
        if (kernel.outer) AddBox(ring, kernel.outer, ring.Stride(), column, sums.data(), bytes);
        const uint8_t* centre = ring.Row(0) + 4 * kMargin;
        uint8_t* out = source(i);
        if (kernel.divisor == 10) WriteRow<10>(out, sums.data(), centre, kernel.centre, bytes);
        else if (kernel.divisor == 76) WriteRow<76>(out, sums.data(), centre, kernel.centre, bytes);
        else WriteRow<26>(out, sums.data(), centre, kernel.centre, bytes);
        ring.Advance();
    }
    return true;
}

}  // namespace qen
