/*
 * Computes the kernels' lookup tables at compile time and holds the two pieces of state that
 * change at run time: the form switch and the tile grid. Small constexpr builders fill the weight,
 * saturation and colour-cycle arrays, and static assertions check the weights at their turning
 * points. HasMmx merely reports what the processor offers; setting the switch is left to the
 * caller. AllocTileGrid always drops the old grid first, so pointers into its records end with
 * that call.
 */
#include "graphics/BlendTables.h"

#include <new>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qen {
namespace {

using WeightArray = std::array<WeightEntry, 256>;

// For a = 200 the plain table holds 201 and the inverse 55, which add up to 256. The fourth lane
// is 0 in both tables, so there the pair does not add up to 256.
constexpr WeightArray MakeWeights(bool inverse) {
    WeightArray table{};
    for (uint32_t a = 0; a < 256; ++a) {
        const auto w = uint16_t(inverse ? 256 - BlendWeight(a) : BlendWeight(a));
        table[a] = WeightEntry{{w, w, w, 0}};
    }
    return table;
}

using ByteTable = std::array<uint8_t, 65536>;

// The first operand selects a block of 256 entries, the second the entry inside it. For i = 200, j
// = 100 the sum table gives 255 and the difference table 100. Testing j <= i first keeps the
// unsigned subtraction from wrapping.
constexpr ByteTable MakeSaturating(bool subtract) {
    ByteTable table{};
    for (uint32_t i = 0; i < 256; ++i) {
        for (uint32_t j = 0; j < 256; ++j) {
            const uint32_t v = subtract ? (j <= i ? i - j : 0) : (i + j > 255 ? 255 : i + j);
            table[i * 256 + j] = uint8_t(v);
        }
    }
    return table;
}

// The cycle as runs of equal entries: seven bands of sixteen (red, orange,
// yellow, green, cyan, blue, magenta), each followed by a two-entry separator
// of a sharper shade; entry 126 repeats magenta, entry 1 red, and entries 127
// and 0 separate magenta from red across the wrap.
struct CycleRun {
    // Both ends are inclusive. The runs must cover 0 to 127 without a gap, since an entry outside
    // them would stay black.
    int first, last;
    int32_t blue, green, red;
};
constexpr CycleRun kCycleRuns[] = {
    {0, 0, 207, 16, 255},     {1, 17, 64, 64, 255},     {18, 19, 16, 28, 255},
    {20, 35, 64, 111, 255},   {36, 37, 16, 111, 255},   {38, 53, 64, 255, 255},
    {54, 55, 16, 255, 207},   {56, 71, 64, 255, 64},    {72, 73, 64, 255, 16},
    {74, 89, 255, 255, 64},   {90, 91, 255, 207, 16},   {92, 107, 255, 64, 64},
    {108, 109, 255, 16, 64},  {110, 126, 255, 64, 255}, {127, 127, 64, 16, 255},
};

using CycleArray = std::array<std::array<int32_t, 3>, 128>;

constexpr CycleArray MakeCycle() {
    CycleArray table{};
    for (const CycleRun& run : kCycleRuns)
        for (int i = run.first; i <= run.last; ++i) table[i] = {run.blue, run.green, run.red};
    return table;
}

}  // namespace

// A constexpr variable would normally be private to its source file; the extern declarations in
// the header give these tables external linkage.
alignas(16) constexpr WeightArray WeightTable = MakeWeights(false);
alignas(16) constexpr WeightArray InverseWeightTable = MakeWeights(true);
alignas(16) constexpr ByteTable SatAddTable = MakeSaturating(false);
alignas(16) constexpr ByteTable SatSubTable = MakeSaturating(true);
constexpr CycleArray ColourCycleTable = MakeCycle();
constexpr std::array<int32_t, 16> CoverageWeights = {256, 192, 192, 128, 192, 128, 128, 63,
                                                     192, 128, 128, 63,  128, 63,  63,  0};

static_assert(WeightTable[127].lane[0] == 127 && WeightTable[128].lane[0] == 129);
static_assert(WeightTable[255].lane[0] == 256 && WeightTable[255].lane[3] == 0);
static_assert(InverseWeightTable[255].lane[0] == 0 && InverseWeightTable[0].lane[0] == 256);

bool MmxAvailable = false;
TileGridBlock TileGrid;

// Asks for CPUID leaf 1 and needs both feature bits, because the fast rows use SSE2 registers. A
// processor without that leaf, or another architecture, gets false.
bool HasMmx() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    const bool mmx = (edx & (1u << 23)) != 0;
    const bool sse2 = (edx & (1u << 26)) != 0;
    return mmx && sse2;
#else
    return false;
#endif
}

bool AllocTileGrid(int32_t width, int32_t height) {
    FreeTileGrid();
    // Also catches zero and negative sizes, so both tile counts below are at least 1.
    if (width < 4 || height < 4) return false;
    const int32_t columns = width >> 2, rows = height >> 2;
    // Widened before multiplying, so the product is not formed in 32-bit int. A 639 x 480 stage
    // gives 159 * 16 * 120 = 305280 bytes.
    const size_t bytes = size_t(columns) * kTileRecordBytes * size_t(rows);
    // The trailing parentheses zero the records; nothrow turns a failed allocation into null, and
    // the grid then stays empty.
    std::unique_ptr<uint8_t[]> records(new (std::nothrow) uint8_t[bytes]());
    if (!records) return false;
    TileGrid.records = std::move(records);
    TileGrid.columns = columns;
    TileGrid.rows = rows;
    TileGrid.bytes = bytes;
    return true;
}

void FreeTileGrid() {
    // Assigning a fresh block releases the records and clears the counts together; on an empty
    // grid it changes nothing.
    TileGrid = TileGridBlock{};
}

}  // namespace qen
