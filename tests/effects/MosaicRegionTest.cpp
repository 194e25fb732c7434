// The region mosaic of op 50 on a layer picture: shapes, the soft edge, the
// OpeGraph shape, empty regions, selections and the saved record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "data/Endian.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;

class MosaicRegionRig : public test::EffectsRig {
protected:
    void SetUp() override {
        EffectsRig::SetUp();
        stage.BackSourceRect = stage.BackDestRect = Rect(0, 0, 16, 12);
    }
    static std::array<uint8_t, QENScript::kMosaicRegionSize> Region(int shape, int block, TRect r) {
        std::array<uint8_t, QENScript::kMosaicRegionSize> region{};
        region[2] = uint8_t(shape), region[3] = uint8_t(block);
        const int32_t v[4] = {r.Left, r.Top, r.Right, r.Bottom};
        for (size_t i = 0; i < 4; ++i) WriteLE16(&region[4 + 2 * i], uint16_t(int16_t(v[i])));
        return region;
    }
    void Apply(int shape, int block, TRect r, int layers = 1) {
        test::FillCoded(*stage.BackImage, kNewTag);
        effects.CmdMosaicRegion(script, Region(shape, block, r).data(), layers);
    }
    // The mean of the 4 x 4 block holding (x, y) of the coded picture.
    static uint32_t Block4(int32_t x, int32_t y) { return test::Coded(x / 4 * 4 + 1, y / 4 * 4 + 1, kNewTag); }
    static uint32_t Blend(uint32_t over, uint32_t under, int grey) {
        uint32_t out = 0;
        for (int k = 0; k < 24; k += 8)
            out |= uint32_t(test::Mix(uint8_t(over >> k), uint8_t(under >> k), test::Weight(grey))) << k;
        return out;
    }
    uint32_t At(int32_t x, int32_t y) const { return test::Pixel(*stage.BackImage, x, y); }
};

TEST_F(MosaicRegionRig, EachShapeCoversItsArea) {
    const TRect box = Rect(4, 4, 12, 8);
    struct Case {
        int shape;
        int32_t x, y;
        bool mosaic;
    };
    const Case cases[] = {
        {0, 0, 0, true},   {0, 15, 11, true},                     // the whole picture, region ignored
        {1, 4, 4, true},   {1, 11, 7, true},   {1, 3, 4, false},  {1, 12, 7, false},
        {4, 4, 4, false},  {4, 11, 7, false},  {4, 0, 0, true},   {4, 12, 7, true}, {4, 8, 9, true},
        {2, 8, 5, true},   {2, 4, 4, false},   {2, 0, 0, false},  // the inscribed ellipse
        {5, 8, 5, false},  {5, 4, 4, true},    {5, 0, 0, true},   // outside it
        {7, 8, 5, false},  {7, 0, 0, false},  {200, 8, 5, false},  // no such shape
    };
    for (const Case& c : cases) {
        Apply(c.shape, 4, box);
        const uint32_t want = c.mosaic ? Block4(c.x, c.y) : test::Coded(c.x, c.y, kNewTag);
        EXPECT_EQ(At(c.x, c.y), want) << "shape " << c.shape << " at " << c.x << "," << c.y;
    }
}

TEST_F(MosaicRegionRig, SoftEllipseBlendsByInset) {
    // Ellipse of the whole 16 x 12 picture: (8, 6) lies inside the ellipse
    // inset by 5 and no deeper, grey 0x66; the corner is outside all.
    Apply(3, 4, Rect(0, 0, 16, 12));
    EXPECT_EQ(At(8, 6), Blend(Block4(8, 6), test::Coded(8, 6, kNewTag), 0x66));
    EXPECT_EQ(At(0, 0), test::Coded(0, 0, kNewTag));
    Apply(6, 4, Rect(0, 0, 16, 12));
    EXPECT_EQ(At(8, 6), Blend(Block4(8, 6), test::Coded(8, 6, kNewTag), 0x99));
    EXPECT_EQ(At(0, 0), Block4(0, 0));
}

TEST_F(MosaicRegionRig, RegionInStageCoordinatesAndOffPicture) {
    stage.BackDestRect = Rect(8, 0, 24, 12);  // the picture shown 8 to the right
    Apply(1, 4, Rect(8, 0, 12, 4));
    EXPECT_EQ(At(0, 0), Block4(0, 0));
    EXPECT_EQ(At(4, 0), test::Coded(4, 0, kNewTag));
    Apply(1, 4, Rect(100, 100, 120, 120));
    EXPECT_EQ(At(0, 0), test::Coded(0, 0, kNewTag));
}

TEST_F(MosaicRegionRig, PictureLargerThanTheWorkBitmap) {
    stage.BackImage->SetSize(1300, 8);
    stage.BackSourceRect = stage.BackDestRect = Rect(0, 0, 1300, 8);
    Apply(0, 64, Rect(0, 0, 0, 0));
    // Blue holds x & 255: the last, cut block (columns 1280 to 1299) means
    // 9; the rows 0 to 7 mean 3; the first block's columns 0 to 63 mean 31.
    EXPECT_EQ(At(1299, 7), test::Coded(9, 3, kNewTag));
    EXPECT_EQ(At(5, 5), test::Coded(31, 3, kNewTag));
}

TEST_F(MosaicRegionRig, OpeGraphShapeCutsAndMasksTheRegion) {
    // A 4 x 4 white shape picture centred on the 16 x 12 display at (6, 4).
    stage.OpeGraphBitmap->SetSize(4, 4);
    for (int32_t y = 0; y < 4; ++y) std::memset(stage.OpeGraphBitmap->ScanLine(y), 0xFF, 4);
    effects.SetOpeGraphPending();
    auto region = Region(1, 2, Rect(6, 4, 16, 12));
    std::memcpy(&region[16], "SHAPE", 6);
    test::FillCoded(*stage.BackImage, kNewTag);
    effects.CmdMosaicRegion(script, region.data(), 1);
    EXPECT_EQ(At(6, 4), test::Coded(6, 4, kNewTag));  // block (6..7, 4..5): mean (6, 4)
    EXPECT_EQ(At(7, 5), test::Coded(6, 4, kNewTag));
    EXPECT_EQ(At(9, 7), test::Coded(8, 6, kNewTag));
    EXPECT_EQ(At(10, 4), test::Coded(10, 4, kNewTag));
    EXPECT_EQ(At(11, 5), test::Coded(11, 5, kNewTag));  // past the cut: unchanged
    EXPECT_EQ(int16_t(ReadLE16(&script.params.current.backgroundMosaic[8])), 10);
    EXPECT_EQ(script.params.current.backgroundMosaicShape.name[0], 'S');
    // A pending shape without a named picture (a saved mosaic replayed
    // without one) is a plain mosaic.
    Apply(1, 2, Rect(12, 0, 16, 2));
    EXPECT_EQ(At(13, 1), test::Coded(12, 0, kNewTag));
    effects.ClearOpeGraphPending();
}

TEST_F(MosaicRegionRig, RecordsSelectionsAndEmptyRegions) {
    SaveSlotRecord& saved = script.params.current;
    // An empty region takes the layer's place; a rectangle becomes the whole.
    stage.BackDestRect = Rect(2, 3, 18, 15);
    Apply(1, 4, Rect(5, 5, 5, 9), 1);
    EXPECT_EQ(saved.backgroundMosaic[2], 0);
    EXPECT_EQ(saved.backgroundMosaic[3], 4);
    EXPECT_EQ(ReadLE16(&saved.backgroundMosaic[4]), 2);
    EXPECT_EQ(ReadLE16(&saved.backgroundMosaic[10]), 15);
    EXPECT_EQ(At(15, 11), Block4(15, 11));
    EXPECT_EQ(saved.overlay1Mosaic[3], 0);

    // Selection 2: both overlays recorded, the background untouched.
    Apply(1, 8, Rect(0, 0, 4, 4), 2);
    EXPECT_EQ(saved.overlay1Mosaic[3], 8);
    EXPECT_EQ(saved.overlay2Mosaic[3], 8);
    EXPECT_EQ(At(0, 0), test::Coded(0, 0, kNewTag));

    // Restoring records nothing; an unknown selection does nothing.
    effects.restoring = true;
    Apply(1, 16, Rect(0, 0, 4, 4), 5);
    EXPECT_EQ(saved.overlay1Mosaic[3], 8);
    effects.restoring = false;
    Apply(1, 4, Rect(0, 0, 4, 4), 9);
    EXPECT_EQ(At(0, 0), test::Coded(0, 0, kNewTag));

    // Selection 12 clears the overlays' records and marks the background's.
    Apply(1, 0, Rect(0, 0, 4, 4), 12);
    EXPECT_EQ(saved.overlay1Mosaic[3], 0);
    EXPECT_EQ(saved.overlay2Mosaic[3], 0);
    EXPECT_EQ(saved.backgroundMosaic[1] & 0x80, 0x80);
}

}  // namespace
}  // namespace qen
