#include "graphics/AreaResize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qen {

namespace {

constexpr int32_t kMaxDestination = 1024;
// Scales beyond these would overflow the hundredths below; no picture of the
// engine comes near them.
constexpr double kMaxScale = 1e4;
constexpr double kMinScale = 1e-6;

// The source columns (or rows) one destination column covers and the weight
// of each: `weight` for all but the last, `lastWeight` for the last.
struct Span {
    int64_t first;
    int64_t last;
    int64_t weight;
    int64_t lastWeight;
};

// Hundredths: each source pixel spans `spans` hundredths of a destination
// pixel (ex), each destination pixel `covers` hundredths of source pixels (ix).
std::vector<Span> Spans(int32_t count, int64_t spans, int64_t covers) {
    std::vector<Span> out(static_cast<size_t>(count));
    for (int32_t x = 0; x < count; ++x) {
        const int64_t first = (x * covers) / 100;
        const int64_t last = ((x + 1) * covers + 99) / 100 - 1;
        out[size_t(x)] = Span{first, last, spans, 100 * int64_t(x + 1) - last * spans};
    }
    return out;
}

int64_t WeightAt(const Span& s, int64_t i) { return i == s.last ? s.lastWeight : s.weight; }

bool UsableScale(double scale) { return std::isfinite(scale) && scale >= kMinScale && scale <= kMaxScale; }

// (int)(size * scale), truncated; sizes far past the 1,024 cap are held
// below the int range first.
int32_t ScaledSize(int32_t size, double scale) { return int32_t(std::min(size * scale, 1e9)); }

}  // namespace

bool ResizeAreaAverage(const TBitmap& source, TBitmap& destination, double horizontalScale, double verticalScale,
                       int32_t sourceWidth, int32_t sourceHeight, int32_t destinationWidth,
                       int32_t destinationHeight) {
    if (source.PixelFormat() != pf32bit || destination.PixelFormat() != pf32bit) return false;
    if (sourceWidth == -1) sourceWidth = source.Width();
    if (sourceHeight == -1) sourceHeight = source.Height();
    if (sourceWidth <= 0 || sourceHeight <= 0) return false;
    if (destinationWidth == -1) {
        if (!UsableScale(horizontalScale)) return false;
        destinationWidth = ScaledSize(sourceWidth, horizontalScale);
    } else {
        horizontalScale = double(destinationWidth) / sourceWidth;
    }
    if (destinationHeight == -1) {
        if (!UsableScale(verticalScale)) return false;
        destinationHeight = ScaledSize(sourceHeight, verticalScale);
    } else {
        verticalScale = double(destinationHeight) / sourceHeight;
    }
    if (!UsableScale(horizontalScale) || !UsableScale(verticalScale)) return false;
    const int64_t ex = int64_t(horizontalScale * 100), ey = int64_t(verticalScale * 100);
    const int64_t ix = int64_t(100 / horizontalScale), iy = int64_t(100 / verticalScale);
    destinationWidth = std::min({destinationWidth, kMaxDestination, destination.Width()});
    destinationHeight = std::min({destinationHeight, kMaxDestination, destination.Height()});
    if (destinationWidth <= 0 || destinationHeight <= 0) return true;

    // Source pixels outside the given size, or outside the bitmap, are left out.
    const int64_t usableWidth = std::min(sourceWidth, source.Width());
    const int64_t usableHeight = std::min(sourceHeight, source.Height());
    const std::vector<Span> columns = Spans(destinationWidth, ex, ix);
    const std::vector<Span> rows = Spans(destinationHeight, ey, iy);
    // The weights are a product of a column's and a row's, so each
    // destination row first sums its source rows per source column (weighted
    // by row), then each pixel sums its columns of that: the same integer
    // sums as pixel by pixel, with far fewer products.
    const int64_t columnEnd = std::min(columns.back().last + 1, usableWidth);
    std::vector<int64_t> weighted(3 * size_t(std::max<int64_t>(columnEnd, 0)));
    for (int32_t y = 0; y < destinationHeight; ++y) {
        const Span& rs = rows[size_t(y)];
        const int64_t lastRow = std::min(rs.last, usableHeight - 1);
        if (rs.first > lastRow) continue;  // nothing of the source under this row
        std::fill(weighted.begin(), weighted.end(), 0);
        int64_t rowTotal = 0;
        for (int64_t sy = rs.first; sy <= lastRow; ++sy) {
            const int64_t rowWeight = WeightAt(rs, sy);
            rowTotal += rowWeight;
            const uint8_t* in = source.ScanLine(int32_t(sy));
            for (int64_t sx = columns.front().first; sx < columnEnd; ++sx)
                for (int c = 0; c < 3; ++c) weighted[size_t(3 * sx + c)] += rowWeight * in[4 * sx + c];
        }
        uint8_t* out = destination.ScanLine(y);
        for (int32_t x = 0; x < destinationWidth; ++x) {
            const Span& cs = columns[size_t(x)];
            int64_t sum[3] = {0, 0, 0}, columnTotal = 0;
            for (int64_t sx = cs.first; sx <= std::min(cs.last, columnEnd - 1); ++sx) {
                const int64_t w = WeightAt(cs, sx);
                for (int c = 0; c < 3; ++c) sum[c] += w * weighted[size_t(3 * sx + c)];
                columnTotal += w;
            }
            // A pixel with nothing of the source under it keeps what it had.
            const int64_t total = columnTotal * rowTotal;
            if (total == 0) continue;
            for (int c = 0; c < 3; ++c) out[4 * x + c] = uint8_t(sum[c] / total);
        }
    }
    return true;
}

}  // namespace qen
