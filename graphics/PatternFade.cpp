#include "graphics/PatternFade.h"

#include <algorithm>
#include <cstring>
#include <vector>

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

inline bool SamePixel(const uint8_t* p, const uint8_t* q) { return std::memcmp(p, q, 4) == 0; }

const int32_t* RowColour(int32_t phase, int32_t row) {
    return ColourCycleTable[size_t((uint32_t(phase) + uint32_t(row)) & 127)].data();
}

// Scratch rows of one call: the tinted picture A and the destination before
// a skipping blend, grown to the widest row.
struct Scratch {
    void Fit(int n) {
        if (tinted.size() < 4 * size_t(n)) tinted.resize(4 * size_t(n)), saved.resize(4 * size_t(n));
    }
    std::vector<uint8_t> tinted;
    std::vector<uint8_t> saved;
};

// Runs blend(d) over n pixels; with skip, pixels whose A and B are equal in
// all four bytes get their old value back.
template <class BlendFn>
void BlendSkipping(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, bool skip, Scratch& scratch,
                   BlendFn blend) {
    if (skip) std::memcpy(scratch.saved.data(), d, 4 * size_t(n));
    blend();
    if (!skip) return;
    for (int x = 0; x < n; ++x)
        if (SamePixel(a + 4 * x, b + 4 * x)) std::memcpy(d + 4 * x, scratch.saved.data() + 4 * x, 4);
}

// n weights from column `from` on: column x takes cell x >> 1, so each cell
// covers two pixels.
void SpreadCells(uint8_t* out, const uint8_t* row, int32_t from, int32_t n) {
    int32_t x = from;
    const int32_t end = from + n;
    if (x < end && (x & 1)) *out++ = row[x++ >> 1];
    for (; x + 2 <= end; x += 2, out += 2) out[0] = out[1] = row[x >> 1];
    if (x < end) *out = row[x >> 1];
}

// The cell-pattern kernels: per row, the cell bytes under A are spread to one
// byte per pixel, then blend(row, d, a, b, n, weights) mixes the pixels whose
// cell lies inside the pattern; the others are left as they are.
template <class RowFn>
bool RunCellBlend(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
                  std::span<const uint8_t> cells, int32_t stride, RowFn blend) {
    if (!All32(d, a, b)) return false;
    KernelSpan s;
    std::vector<uint8_t> weights;
    ForEachRow(d, dr, a, ar, b, br, s, [&](int32_t y, const RowSet& r) {
        const int64_t base = int64_t((ar.Top + s.y0 + y) >> 1) * stride;
        const int32_t left = ar.Left + s.x0;
        const CellColumns c = CellRange(base, int64_t(cells.size()), left, s.width);
        if (c.first >= c.last) return;
        weights.resize(size_t(c.last - c.first));
        SpreadCells(weights.data(), cells.data() + base, left + c.first, c.last - c.first);
        const size_t at = 4 * size_t(c.first);
        blend(s.y0 + y, r.d + at, r.a + at, r.b + at, c.last - c.first, weights.data());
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
                        [](int32_t, uint8_t* pd, const uint8_t* pa, const uint8_t* pb, int n, const uint8_t* w) {
                            TiledBlendRowFast(pd, pa, pb, n, w, n);
                        });
}

bool PatternBlendCycleTint(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b,
                           const TRect& br, std::span<const uint8_t> cells, int32_t stride, int32_t phase,
                           bool skip) {
    Scratch scratch;
    return RunCellBlend(d, dr, a, ar, b, br, cells, stride,
                        [&](int32_t y, uint8_t* pd, const uint8_t* pa, const uint8_t* pb, int n, const uint8_t* w) {
                            scratch.Fit(n);
                            CycleTintRowFast(scratch.tinted.data(), pa, n, RowColour(phase, y));
                            BlendSkipping(pd, pa, pb, n, skip, scratch, [&] {
                                TiledBlendRowFast(pd, scratch.tinted.data(), pb, n, w, n);
                            });
                        });
}

bool CycleTint(TBitmap& d, const TRect& dr, const TBitmap& a, const TRect& ar, const TBitmap& b, const TRect& br,
               uint8_t weight, int32_t phase, bool skip) {
    if (!All32(d, a, b)) return false;
    const uint16_t w = uint16_t(MapWeight(weight));
    const ChannelWeights weights{{w, w, w, 0}};
    KernelSpan s;
    Scratch scratch;
    ForEachRow(d, dr, a, ar, b, br, s, [&](int32_t y, const RowSet& r) {
        scratch.Fit(s.width);
        CycleTintRowFast(scratch.tinted.data(), r.a, s.width, RowColour(phase, s.y0 + y));
        BlendSkipping(r.d, r.a, r.b, s.width, skip, scratch, [&] {
            CrossFadeRowFast(r.d, scratch.tinted.data(), r.a, s.width, weights, false);
        });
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
