#pragma once
// The lookup tables of the pixel kernels and the switch between their plain
// and fast forms.
//
// A weight byte a acts as w(a) out of 256: a below 128, a + 1 from 128 on, so
// 255 gives 256 and 128 is never produced. Every mix is
// (x * w + y * (256 - w)) >> 8, so weight 0 yields y and 255 yields x exactly.
//
// The tables are constant data, complete before any code runs; nothing can
// reach them unbuilt and nothing writes them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qen {

constexpr uint32_t BlendWeight(uint32_t a) { return a + (a >> 7); }

// Four 16-bit lanes lined up with the blue, green, red and fourth bytes of a
// 32-bit pixel; the fourth lane's weight is 0 so a four-lane mix leaves that
// byte out.
struct alignas(8) WeightEntry {
    uint16_t lane[4];
};
static_assert(sizeof(WeightEntry) == 8);

// Entry a = {w(a), w(a), w(a), 0}.
extern const std::array<WeightEntry, 256> WeightTable;
// Entry a = {256 - w(a), 256 - w(a), 256 - w(a), 0}; entry 255 is all 0.
extern const std::array<WeightEntry, 256> InverseWeightTable;

// [i * 256 + j] = min(i + j, 255).
extern const std::array<uint8_t, 65536> SatAddTable;
// [i * 256 + j] = i - j when j <= i, else 0.
extern const std::array<uint8_t, 65536> SatSubTable;

// The colour-cycle tint's colour per row: entry (phase + row) & 127, the three
// values in pixel byte order blue, green, red.
extern const std::array<std::array<int32_t, 3>, 128> ColourCycleTable;

// Weight out of 256 of a 2x2 cell of a double-size 1-bit text mask, indexed by
// its four bits (set = background): 256, 192, 128, 63 (not 64), 0 for none to
// four set bits.
extern const std::array<int32_t, 16> CoverageWeights;

// True when the processor runs the fast forms (SSE2 on x86-64).
bool HasMmx();

// The kernels' choice of form, tested on every call: the main window sets it
// from HasMmx when it is created; false before that, and tests flip it to
// compare the two forms.
extern bool MmxAvailable;

// The tile-break transition's work grid: one zero-filled 16-byte record per
// 4x4 tile of the stage, rows of tiles one after another. A partial tile at
// the right or bottom is dropped.
struct TileGridBlock {
    std::unique_ptr<uint8_t[]> records;
    int32_t columns = 0;
    int32_t rows = 0;
    size_t bytes = 0;
};
extern TileGridBlock TileGrid;

inline constexpr size_t kTileRecordBytes = 16;

// Replaces the grid by one for a stage of width x height; false and an empty
// grid when either is below 4.
bool AllocTileGrid(int32_t width, int32_t height);
void FreeTileGrid();

}  // namespace qen
