/*
 * Pins down values and invariants of the lookup tables, then the sizing of the tile grid and the
 * processor check. The table tests only read, while the grid test changes the shared TileGrid and
 * frees it at the end.
 */
#include "graphics/BlendTables.h"

#include <gtest/gtest.h>

namespace qen {
namespace {

TEST(BlendTables, SpotValues) {
    // Bytes from 128 up gain one, so 255 becomes the full weight 256 and 128 itself is skipped.
    EXPECT_EQ(WeightTable[127].lane[0], 127);
    EXPECT_EQ(WeightTable[128].lane[0], 129);
    EXPECT_EQ(WeightTable[255].lane[0], 256);
    for (int lane = 0; lane < 3; ++lane) EXPECT_EQ(WeightTable[200].lane[lane], 201);
    EXPECT_EQ(WeightTable[200].lane[3], 0);
    EXPECT_EQ(InverseWeightTable[255].lane[0], 0);
    EXPECT_EQ(InverseWeightTable[0].lane[0], 256);
    EXPECT_EQ(InverseWeightTable[0].lane[3], 0);
    EXPECT_EQ(InverseWeightTable[127].lane[2], 129);
    // The first operand is the high part of the index: 200 + 100 is held at 255, and 100 - 200 at
    // 0.
    EXPECT_EQ(SatAddTable[200 * 256 + 100], 255);
    EXPECT_EQ(SatAddTable[20 * 256 + 100], 120);
    EXPECT_EQ(SatSubTable[100 * 256 + 200], 0);
    EXPECT_EQ(SatSubTable[200 * 256 + 100], 100);
    EXPECT_EQ(CoverageWeights[7], 63);
    EXPECT_EQ(CoverageWeights[0], 256);
    EXPECT_EQ(CoverageWeights[15], 0);
}

TEST(BlendTables, EveryWeightMixesToItsEnds) {
    for (uint32_t a = 0; a < 256; ++a) {
        const uint32_t w = WeightTable[a].lane[0];
        EXPECT_EQ(w + InverseWeightTable[a].lane[0], 256u);
        EXPECT_NE(w, 128u);
    }
    const uint32_t x = 201, y = 13;
    // Weights 256 and 0 give back 201 exactly; 255 and 1 would give (201 * 255 + 13) >> 8 = 200.
    EXPECT_EQ((x * WeightTable[255].lane[0] + y * InverseWeightTable[255].lane[0]) >> 8, x);
    EXPECT_EQ((x * WeightTable[0].lane[0] + y * InverseWeightTable[0].lane[0]) >> 8, y);
}

TEST(BlendTables, CoverageDependsOnlyOnTheBackgroundCount) {
    // Indexed by the number of set bits: entry 7 has three, hence 63.
    const int32_t byCount[] = {256, 192, 128, 63, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CoverageWeights[i], byCount[__builtin_popcount(i)]) << i;
}

TEST(BlendTables, ColourCycleRuns) {
    struct Case {
        int entry;
        int32_t blue, green, red;
    };
    const Case cases[] = {
        {0, 207, 16, 255},  {1, 64, 64, 255},    {17, 64, 64, 255},  {18, 16, 28, 255},
        {35, 64, 111, 255}, {37, 16, 111, 255},  {53, 64, 255, 255}, {54, 16, 255, 207},
        {71, 64, 255, 64},  {73, 64, 255, 16},   {89, 255, 255, 64}, {91, 255, 207, 16},
        {107, 255, 64, 64}, {108, 255, 16, 64},  {126, 255, 64, 255}, {127, 64, 16, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColourCycleTable[c.entry][0], c.blue) << c.entry;
        EXPECT_EQ(ColourCycleTable[c.entry][1], c.green) << c.entry;
        EXPECT_EQ(ColourCycleTable[c.entry][2], c.red) << c.entry;
    }
    EXPECT_EQ(ColourCycleTable[(127 + 1) & 127], ColourCycleTable[0]);
}

TEST(BlendTables, TileGridCoversWholeTiles) {
    ASSERT_TRUE(AllocTileGrid(801, 601));
    // Partial tiles are dropped: 801 / 4 = 200 and 601 / 4 = 150. Those 30000 tiles take 16 bytes
    // each.
    EXPECT_EQ(TileGrid.columns, 200);
    EXPECT_EQ(TileGrid.rows, 150);
    EXPECT_EQ(TileGrid.bytes, 480000u);
    ASSERT_NE(TileGrid.records, nullptr);
    EXPECT_EQ(TileGrid.records[479999], 0);
    // A width of 3 holds no whole tile, so the call fails, and it must also drop the earlier grid.
    EXPECT_FALSE(AllocTileGrid(3, 600));
    EXPECT_EQ(TileGrid.records, nullptr);
    EXPECT_EQ(TileGrid.bytes, 0u);
    FreeTileGrid();
}

TEST(BlendTables, FastFormsRunOnThisProcessor) {
#if defined(__x86_64__)
    // MMX belongs to the x86-64 baseline, so detection has to succeed here.
    EXPECT_TRUE(HasMmx());
#endif
    EXPECT_FALSE(MmxAvailable);  // nothing sets it before the main window exists
}

}  // namespace
}  // namespace qen
