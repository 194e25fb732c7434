#include "graphics/PatternFade.h"

#include <algorithm>
#include <cstring>

#include "graphics/BlendRows.h"
#include "graphics/BlendTables.h"
#include "graphics/KernelClip.h"

namespace qen {

namespace {

bool All32(const TBitmap& d, const TBitmap& a, const TBitmap& b) {
    return d.PixelFormat() == pf32bit && a.PixelFormat() == pf32bit && b.PixelFormat() == pf32bit;
}

// The rows of one operation row, each at the operation's first column.
struct RowSet {
    uint8_t* d;
    const uint8_t* a;
    const uint8_t* b;
};

// Clips the three rectangles and calls row(y, rows) for every operation row;
// y counts from the operation's first drawn row.
template <class RowFn>
void ForEachRow(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
                KernelSpan& s, RowFn row) {
    s = ClipAligned({AreaOf(dr, d), AreaOf(ar, a), AreaOf(br, b)});
    if (s.Empty()) return;
    const size_t dx = 4 * size_t(dr.Left + s.x0), ax = 4 * size_t(ar.Left + s.x0), bx = 4 * size_t(br.Left + s.x0);
    for (int32_t y = 0; y < s.height; ++y)
        row(y, RowSet{d.ScanLine(dr.Top + s.y0 + y) + dx, a.ScanLine(ar.Top + s.y0 + y) + ax,
                      b.ScanLine(br.Top + s.y0 + y) + bx});
}

// Columns [first, last) of an operation row whose cell bytes lie inside the
// pattern; `base` is the cell row's first byte, `left` A's column of the
// operation's first column.
struct CellColumns {
    int32_t first;
    int32_t last;
};

CellColumns CellRange(int64_t base, int64_t size, int32_t left, int32_t width) {
    // Cell column (left + x) >> 1 must lie in [-base, size - 1 - base].
    const int64_t first = std::max<int64_t>(0, 2 * -base - left);
    const int64_t last = std::min<int64_t>(width, 2 * (size - 1 - base) + 2 - left);
    return CellColumns{int32_t(std::min<int64_t>(first, width)), int32_t(std::max<int64_t>(last, 0))};
}

inline uint8_t Mix(int x, int y, int w) { return uint8_t((x * w + y * (256 - w)) >> 8); }

// The colour-cycle tint of one channel: min(255, g + (c - ((c * g) >> 8))),
// a screen-like lightening toward g. Both are at most 255, so the inner
// difference never goes below 0.
inline int Tint(int c, int g) { return std::min(255, g + c - ((c * g) >> 8)); }

inline bool SamePixel(const uint8_t* p, const uint8_t* q) { return std::memcmp(p, q, 4) == 0; }

using CycleColour = std::array<int32_t, 3>;

const CycleColour& RowColour(int32_t phase, int32_t row) {
    return ColourCycleTable[size_t((uint32_t(phase) + uint32_t(row)) & 127)];
}

// Walks the cell pattern under A and calls pixel(row, d, a, b, w) with the
// mapped weight of each pixel's cell; pixels whose cell is outside the pattern
// are left as they are.
template <class PixelFn>
bool RunCellBlend(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
                  std::span<const uint8_t> cells, int32_t stride, PixelFn pixel) {
    if (!All32(d, a, b)) return false;
    KernelSpan s;
    ForEachRow(d, dr, a, ar, b, br, s, [&](int32_t y, const RowSet& r) {
        const int64_t base = int64_t((ar.Top + s.y0 + y) >> 1) * stride;
        const int32_t left = ar.Left + s.x0;
        const CellColumns c = CellRange(base, int64_t(cells.size()), left, s.width);
        for (int32_t x = c.first; x < c.last; ++x)
            pixel(s.y0 + y, r.d + 4 * x, r.a + 4 * x, r.b + 4 * x, MapWeight(cells[size_t(base + ((left + x) >> 1))]));
    });
    return true;
}

// A pattern of rows x width bytes that really holds them.
bool TileFits(std::span<const uint8_t> pattern, int32_t rows, int64_t width) {
    return rows > 0 && width > 0 && int64_t(rows) * width <= int64_t(pattern.size());
}

using TiledRow = void (*)(uint8_t*, const uint8_t*, const uint8_t*, int, const uint8_t*, int, int);

bool RunTiledBlend(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                   const TRect& br, std::span<const uint8_t> pattern, int32_t rows, int32_t width, TiledRow blend) {
    if (!All32(d, a, b) || !TileFits(pattern, rows, width)) return false;
    KernelSpan s;
    ForEachRow(d, dr, a, ar, b, br, s, [&](int32_t y, const RowSet& r) {
        const uint8_t* line = pattern.data() + size_t((s.y0 + y) % rows) * size_t(width);
        blend(r.d, r.a, r.b, s.width, line, width, s.x0 % width);
    });
    return true;
}

}  // namespace

bool PatternBlend(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
                  std::span<const uint8_t> cells, int32_t stride) {
    return RunCellBlend(d, dr, a, ar, b, br, cells, stride,
                        [](int32_t, uint8_t* pd, const uint8_t* pa, const uint8_t* pb, int w) {
                            for (int c = 0; c < 3; ++c) pd[c] = Mix(pa[c], pb[c], w);
                        });
}

bool PatternBlendCycleTint(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                           const TRect& br, std::span<const uint8_t> cells, int32_t stride, int32_t phase,
                           bool skip) {
    return RunCellBlend(d, dr, a, ar, b, br, cells, stride,
                        [&](int32_t y, uint8_t* pd, const uint8_t* pa, const uint8_t* pb, int w) {
                            if (skip && SamePixel(pa, pb)) return;
                            const CycleColour& g = RowColour(phase, y);
                            for (int c = 0; c < 3; ++c) pd[c] = Mix(Tint(pa[c], g[c]), pb[c], w);
                        });
}

bool CycleTint(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
               uint8_t weight, int32_t phase, bool skip) {
    if (!All32(d, a, b)) return false;
    const int w = MapWeight(weight);
    KernelSpan s;
    ForEachRow(d, dr, a, ar, b, br, s, [&](int32_t y, const RowSet& r) {
        const CycleColour& g = RowColour(phase, s.y0 + y);
        for (int32_t x = 0; x < s.width; ++x) {
            const uint8_t* pa = r.a + 4 * x;
            if (skip && SamePixel(pa, r.b + 4 * x)) continue;
            uint8_t* pd = r.d + 4 * x;
            for (int c = 0; c < 3; ++c) pd[c] = Mix(Tint(pa[c], g[c]), pa[c], w);
        }
    });
    return true;
}

bool TiledPatternBlend(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                       const TRect& br, std::span<const uint8_t> pattern, int32_t rows, int32_t width) {
    if (MmxAvailable) return TiledPatternBlendMmx(d, dr, a, ar, b, br, pattern, rows, width);
    return RunTiledBlend(d, dr, a, ar, b, br, pattern, rows, width, TiledBlendRowPlain);
}

bool TiledPatternBlendMmx(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                          const TRect& br, std::span<const uint8_t> pattern, int32_t rows, int32_t width) {
    return RunTiledBlend(d, dr, a, ar, b, br, pattern, rows, width, TiledBlendRowFast);
}

bool SelectByPattern(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                     const TRect& br, std::span<const uint8_t> selector, int32_t rows, int32_t bytesPerRow) {
    const int64_t width = 8 * int64_t(bytesPerRow);
    if (!All32(d, a, b) || !TileFits(selector, rows, width)) return false;
    KernelSpan s;
    ForEachRow(d, dr, a, ar, b, br, s, [&](int32_t y, const RowSet& r) {
        const uint8_t* line = selector.data() + size_t((s.y0 + y) % rows) * size_t(width);
        // The width need not be a power of two, so the column wraps by count.
        int64_t column = s.x0 % width;
        for (int32_t x = 0; x < s.width; ++x) {
            std::memcpy(r.d + 4 * x, (line[column] ? r.a : r.b) + 4 * x, 4);
            if (++column == width) column = 0;
        }
    });
    return true;
}

}  // namespace qen
