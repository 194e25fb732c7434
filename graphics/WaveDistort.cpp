#include "graphics/WaveDistort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace qen {

int32_t WaveDirection = 0;

namespace {

// amplitude * cos(...) in 16.16 fixed point, truncated toward zero. Values
// past the 32-bit range are held at its ends (a wave that wide wraps anyway),
// and a value that is not a number shifts nothing.
int32_t Fixed(double pixels) {
    const double v = pixels * 65536.0;
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

std::vector<int32_t> ShiftTable(int32_t count, double amplitude, double frequency, double phase, bool reversed) {
    std::vector<int32_t> table(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const double t = double(reversed ? count - i : i) / count;
        table[size_t(i)] = Fixed(amplitude * std::cos(frequency * (phase + std::numbers::pi * t)));
    }
    return table;
}

// v brought into 0 .. n - 1 by whole periods of n.
inline int64_t Wrap(int64_t v, int64_t n) {
    if (v >= 0 && v < n) return v;
    v %= n;
    return v < 0 ? v + n : v;
}

}  // namespace

bool WaveDistort(DirectBmpControl& d, const TRect& dr, const DirectBmpControl& s, const TRect& sr,
                 const WaveShape& shape) {
    if (d.BitsPerPixel() != 32 || s.BitsPerPixel() != 32) return false;
    if (s.Reachable() != s.Bounds()) return false;
    const int32_t w = s.Width(), h = s.Height();
    if (w <= 0 || h <= 0) return true;
    const bool columnsReversed = (WaveDirection & 1) != 0, rowsReversed = (WaveDirection & 2) != 0;
    const std::vector<int32_t> rowSideways =
        ShiftTable(h, shape.rowSidewaysAmplitude, shape.rowSidewaysFrequency, shape.phase1, rowsReversed);
    const std::vector<int32_t> columnVertical =
        ShiftTable(w, shape.columnVerticalAmplitude, shape.columnVerticalFrequency, shape.phase1, columnsReversed);
    const std::vector<int32_t> rowVertical =
        ShiftTable(h, shape.rowVerticalAmplitude, shape.rowVerticalFrequency, shape.phase2, rowsReversed);
    const std::vector<int32_t> columnSideways =
        ShiftTable(w, shape.columnSidewaysAmplitude, shape.columnSidewaysFrequency, shape.phase2, columnsReversed);

    // Only the destination pixels inside its attached rows are written.
    const TRect& reach = d.Reachable();
    const int64_t xFirst = std::max<int64_t>(0, int64_t(reach.Left) - dr.Left);
    const int64_t xEnd = std::min<int64_t>(w, int64_t(reach.Right) - dr.Left);
    const int64_t yFirst = std::max<int64_t>(0, int64_t(reach.Top) - dr.Top);
    const int64_t yEnd = std::min<int64_t>(h, int64_t(reach.Bottom) - dr.Top);
    for (int64_t y = yFirst; y < yEnd; ++y) {
        uint8_t* out = d.Row(int32_t(dr.Top + y));
        for (int64_t x = xFirst; x < xEnd; ++x) {
            // The sums and the shifts in 64 bits: two tables near their
            // limits still add exactly, and >> rounds toward minus infinity.
            // The rectangle's corner folds into the same wrap: the picture
            // repeats with the view's size either way.
            const int64_t sideways = (int64_t(rowSideways[size_t(y)]) + columnSideways[size_t(x)]) >> 16;
            const int64_t vertical = (int64_t(columnVertical[size_t(x)]) + rowVertical[size_t(y)]) >> 16;
            const int64_t sx = Wrap(sr.Left + x + sideways, w), sy = Wrap(sr.Top + y + vertical, h);
            const uint8_t* in = s.Row(int32_t(sy)) + 4 * size_t(sx);
            std::memcpy(out + 4 * size_t(dr.Left + x), in, 4);
        }
    }
    return true;
}

}  // namespace qen
