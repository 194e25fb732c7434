// The morph: its curve, the point mapping, the mesh, the warped drawing, the
// transition's timing and masks, and op 65's point table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/Morpher.h"
#include "graphics/DirectBmpControl.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;
constexpr uint8_t kBackTag = 0x80;

TEST(MorphCurve, HoldsFallsAndMirrors) {
    const auto& c = MorphCurve();
    const std::pair<int, int> cases[] = {{0, 255}, {31, 255}, {32, 254}, {79, 207}, {80, 205}, {118, 129},
                                         {119, 128}, {127, 128}, {128, 127}, {175, 50}, {223, 1}, {224, 0},
                                         {255, 0}};
    for (const auto& [i, want] : cases) EXPECT_EQ(c[size_t(i)], want) << "entry " << i;
}

// A calculator whose pairs map each source point to a target point.
CMorpherCalc Calc(std::initializer_list<std::array<int32_t, 4>> pairs, int32_t radius = 0, bool limit = false,
                  bool attenuate = false) {
    CMorpherCalc c;
    for (const auto& p : pairs) c.AddPair(p[0], p[1], p[2], p[3]);
    c.radius = radius, c.limit = limit, c.attenuate = attenuate;
    return c;
}

TEST(MorphMapPoint, AffineMapsOfTheNearestTriangle) {
    struct Case {
        const char* what;
        CMorpherCalc calc;
        TPoint in, want;
    };
    const Case cases[] = {
        {"same corners both ways", Calc({{0, 0, 0, 0}, {512, 0, 512, 0}, {0, 512, 0, 512}, {512, 512, 512, 512}}),
         {123, 321}, {123, 321}},
        {"twice the size", Calc({{0, 0, 0, 0}, {256, 0, 512, 0}, {0, 256, 0, 512}}), {30, 40}, {60, 80}},
        {"moved", Calc({{0, 0, 10, 20}, {256, 0, 266, 20}, {0, 256, 10, 276}}), {50, 50}, {60, 70}},
        {"fewer than three pairs", Calc({{0, 0, 9, 9}, {10, 0, 19, 9}}), {5, 5}, {5, 5}},
        {"three on one line", Calc({{0, 0, 5, 5}, {10, 0, 15, 5}, {20, 0, 25, 5}}), {5, 5}, {5, 5}},
        // The nearest three lie on a line; the fourth makes the triangle.
        {"fourth candidate", Calc({{0, 0, 0, 0}, {1, 0, 2, 0}, {2, 0, 4, 0}, {0, 256, 0, 512}}), {1, 4}, {2, 8}},
        {"limit: every pair out of reach",
         Calc({{0, 0, 50, 50}, {256, 0, 306, 50}, {0, 256, 50, 306}}, 10, true), {128, 128}, {128, 128}},
        {"limit: nearest beyond the radius",
         Calc({{0, 0, 50, 50}, {20, 0, 70, 50}, {0, 20, 50, 70}}, 10, true), {10, 10}, {10, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.calc.MapPoint(c.in.x, c.in.y), c.want) << c.what;
}

TEST(MorphMapPoint, AttenuationPullsLongEdgesIn) {
    // Edges of length 256 against a radius of 128: a quarter of each edge
    // and of its target's move remain while the triangle's cross product
    // stays, so (64, 0) goes to 8 instead of 128.
    const CMorpherCalc calc = Calc({{0, 0, 0, 0}, {256, 0, 512, 0}, {0, 256, 0, 512}}, 128, false, true);
    EXPECT_EQ(calc.MapPoint(0, 0), (TPoint{0, 0}));
    EXPECT_EQ(calc.MapPoint(64, 0), (TPoint{8, 0}));
    const CMorpherCalc plain = Calc({{0, 0, 0, 0}, {256, 0, 512, 0}, {0, 256, 0, 512}}, 128);
    EXPECT_EQ(plain.MapPoint(64, 0), (TPoint{128, 0}));
}

TEST(MorphMesh, RegularAndStaggeredLayouts) {
    CMorpher m;
    EXPECT_EQ(m.Setup(101, 51, 4, 2), 35);  // cells 25 x 25: the diagonal 35.36
    m.BuildMesh(false, false, false);
    EXPECT_EQ(m.PointsPerRow(), 5);
    EXPECT_EQ(m.PointCount(), 6 * 3);
    EXPECT_EQ(m.Regular()[1], (TPoint{25, 0}));
    EXPECT_EQ(m.Regular()[4], (TPoint{100, 0}));
    EXPECT_EQ(m.Regular()[5], (TPoint{0, 25}));
    EXPECT_EQ(m.Mapped()[7], m.Regular()[7]);  // no pairs: every point stays

    m.BuildMesh(true, false, false);
    EXPECT_EQ(m.PointsPerRow(), 6);
    // Row 0: 0, then k * 25 less two thirds (k odd) or a third of a cell.
    const int32_t row0[] = {0, 8, 41, 58, 91, 100};
    const int32_t row1[] = {0, 16, 33, 66, 83, 100};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(m.Regular()[size_t(k)], (TPoint{row0[k], 0})) << k;
        EXPECT_EQ(m.Regular()[size_t(6 + k)], (TPoint{row1[k], 25})) << k;
    }
}

TEST(MorphMesh, GridsAreClamped) {
    struct Case {
        int32_t columns, rows, wantColumns, wantRows;
    };
    const Case cases[] = {{0, 0, 1, 1}, {-5, 3, 1, 3}, {4095, 4095, kMaxMorphGrid, kMaxMorphGrid}};
    for (const Case& c : cases) {
        CMorpher m;
        m.Setup(64, 48, c.columns, c.rows);
        m.BuildMesh(true, false, false);
        int32_t columns = 0, rows = 0, w = 0, h = 0;
        m.GetGrid(columns, rows, w, h);
        EXPECT_EQ(columns, c.wantColumns);
        EXPECT_EQ(rows, c.wantRows);
        EXPECT_EQ(m.PointCount(), (c.wantColumns + 2) * (c.wantRows + 1));
    }
}

TEST(MorphDraw, WarpAtZeroShowsEachPointAtItsMappedPlace) {
    // Every point maps 3 right and 2 down (exact in binary: corners 256
    // apart). At t = 256 the picture is drawn as it is; at t = 0 each pixel
    // shows the source 3 right and 2 down of what t = 256 shows there.
    TBitmap source(16, 12, pf32bit), unchanged(16, 12, pf32bit), warped(16, 12, pf32bit);
    test::FillCoded(source, kOldTag);
    for (int32_t y = 0; y < 12; ++y) std::memset(warped.ScanLine(y), 0, 16 * 4);
    CDrawMorph morph;
    for (const auto& p : {TPoint{0, 0}, TPoint{256, 0}, TPoint{0, 256}, TPoint{256, 256}})
        morph.AddPair(p.x + 3, p.y + 2, p.x, p.y);  // old place, new place
    morph.Setup(16, 12, 4, 3);
    morph.Build(false, false, 0);
    DirectBmpControl s, a, b;
    ASSERT_TRUE(s.Attach(source, 0, 11) && a.Attach(unchanged, 0, 11) && b.Attach(warped, 0, 11));
    morph.DrawWarped(a, s, morph.morpherA, kMorphEnd);
    morph.DrawWarped(b, s, morph.morpherA, 0);
    int compared = 0;
    for (int32_t y = 0; y < 11; ++y)
        for (int32_t x = 0; x < 15; ++x) {
            const uint32_t u = test::Pixel(unchanged, x, y), w = test::Pixel(warped, x, y);
            EXPECT_EQ(u & 0xFF, uint32_t(x)) << x << "," << y;  // columns exact at t = 256
            if (w == 0) continue;                               // mapped past the source
            EXPECT_EQ(w, test::Coded(int32_t(u & 0xFF) + 3, int32_t(u >> 8 & 0xFF) + 2, kOldTag)) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 80);
}

TEST(MorphDraw, FrameMixesByTheCurve) {
    // Corners that stay put: the warps are the pictures themselves, so a
    // frame is the cross-fade with the old picture's weight curve[p].
    TBitmap stage(16, 12, pf32bit), oldPic(16, 12, pf32bit), newPic(16, 12, pf32bit), scratch(16, 12, pf32bit);
    test::FillCoded(oldPic, kOldTag);
    test::FillCoded(newPic, kNewTag);
    CDrawMorph morph;
    for (const auto& p : {TPoint{0, 0}, TPoint{256, 0}, TPoint{0, 256}, TPoint{256, 256}}) morph.AddPair(p.x, p.y, p.x, p.y);
    morph.Setup(16, 12, 4, 4);
    morph.Build(false, false, 0);
    morph.DrawFrame(stage, oldPic, newPic, scratch, 0);
    EXPECT_EQ(test::Pixel(stage, 15, 11), test::Pixel(oldPic, 15, 11));
    morph.DrawFrame(stage, oldPic, newPic, scratch, kMorphEnd);
    EXPECT_EQ(test::Pixel(stage, 15, 11), test::Pixel(newPic, 15, 11));
    morph.DrawFrame(stage, oldPic, newPic, scratch, 128);
    const int w = test::Weight(MorphCurve()[128]);
    const uint32_t o = test::Pixel(scratch, 5, 5), n = test::Pixel(newPic, 5, 5);
    EXPECT_EQ(o & 0xFF0000, uint32_t(kOldTag) << 16);  // the old picture's warp
    const uint32_t got = test::Pixel(stage, 5, 5);
    EXPECT_EQ(got >> 16, test::Mix(uint8_t(o >> 16), uint8_t(n >> 16), w));
}

class MorphRig : public test::EffectsRig {
protected:
    TransitionCall Call(uint32_t type, int steps, int ms) {
        TransitionCall call = FreshCall(kBlendClass, steps, ms);
        call.type = type;
        effects.skipAtFrame = -1;
        return call;
    }
    // Op 65 as the script hands it over: length, code, sub, then bytes 3 on.
    static std::vector<uint8_t> Record(uint8_t sub, std::vector<uint8_t> rest) {
        std::vector<uint8_t> r = {0, 65, sub};
        r.insert(r.end(), rest.begin(), rest.end());
        r[0] = uint8_t(r.size());
        return r;
    }
    static void Put16(std::vector<uint8_t>& r, size_t at, int32_t v) {
        if (r.size() < at + 2) r.resize(at + 2);
        r[at] = uint8_t(v >> 8), r[at + 1] = uint8_t(v);
        r[0] = uint8_t(r.size());
    }
    CommandResult Run(const std::vector<uint8_t>& r) {
        const CommandRecord rec{r.data(), uint32_t(r.size())};
        switch (r[2]) {
        case 0: return effects.CmdSetMorphFrames(script, rec);
        case 1: return effects.CmdClearMorphPoints(script);
        case 2: return effects.CmdAddMorphPoints(script, rec);
        default: return effects.CmdSetMorphParams(script, rec);
        }
    }
    const MorphPair& Pair(size_t i) const { return effects.MorphPoints().pairs[i]; }
};

TEST_F(MorphRig, SixSecondsOfFortyMillisecondFrames) {
    // S = 6, T = 40: 150 frames; the morph completes at 5,120 ms (frame
    // 128) and the new picture stands for the last 880 ms.
    TransitionCall call = Call(15, 6, 40);
    ASSERT_TRUE(effects.MorphTransition(call));
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 151u);
    const uint64_t fresh = CodedChecksum(kNewTag);
    EXPECT_NE(frames[0].checksum, CodedChecksum(kOldTag));  // already moving at 40 ms
    EXPECT_NE(frames[126].checksum, fresh);
    for (size_t k = 127; k < 151; ++k) EXPECT_EQ(frames[k].checksum, fresh) << k;
    EXPECT_EQ(frames[149].deadline - frames[0].deadline, 149u * 40u);
    // The default pairs lived for this transition only.
    EXPECT_EQ(effects.MorphPoints().count, 0);
}

TEST_F(MorphRig, SkipsZeroDurationsAndClampedGrids) {
    TransitionCall call = Call(15, 6, 40);
    effects.skipAtFrame = 3;
    effects.MorphTransition(call);
    ASSERT_EQ(effects.shown.size(), 5u);
    EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag));

    struct Case {
        int steps, ms;
        int32_t columns, rows;
    };
    const Case cases[] = {{0, 0, 10, 10}, {1, 0, 0, 0}, {1, 500, 4095, 4095}, {-3, 40, 10, 10}};
    for (const Case& c : cases) {
        script.settings.morphColumns = c.columns, script.settings.morphRows = c.rows;
        call = Call(15, c.steps, c.ms);
        ASSERT_TRUE(effects.MorphTransition(call));

        EXPECT_LE(effects.shown.size(), 1001u) << c.steps << " " << c.ms;
        EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag)) << c.steps << " " << c.ms;
    }
}

TEST_F(MorphRig, GoldenFrames) {
    // A regression guard over every frame of a staggered, limited morph
    // with a half turn and a free pair (made by this engine, not a truth).
    Resize(64, 48);
    script.settings.morphColumns = 6, script.settings.morphRows = 5;
    effects.SetMorphFrameByPreset(0, 0, Rect(0, 0, 64, 48));
    effects.SetMorphFrameByPreset(1, 2, Rect(0, 0, 64, 48));
    effects.AddMorphPointPair(20, 20, 40, 30);
    effects.SetMorphParams(30, true, true, false);
    TransitionCall call = Call(15, 1, 100);
    ASSERT_TRUE(effects.MorphTransition(call));
    uint64_t h = 1469598103934665603ull;
    for (const test::ShownFrame& f : effects.shown) h = (h ^ f.checksum) * 1099511628211ull;
    EXPECT_EQ(effects.shown.size(), 11u);
    EXPECT_EQ(h, 7752201367430800592ull);
}

TEST_F(MorphRig, OpeGraphMasksBothPicturesOverTheBackground) {
    // Inside the OpeGraph picture the morph runs and ends on the new
    // picture; outside it the background shows from the first frame.
    CodedBackground(kBackTag);
    TransitionCall call = Call(15, 1, 100);
    LoadOpeGraph(8, 12);  // columns 4 to 11 of the 16 x 12 screen
    const auto& seen = WatchPixels({6, 5}, {1, 5});  // (inside, outside) per frame
    ASSERT_TRUE(effects.MorphTransition(call));
    ASSERT_EQ(seen.size(), 11u);
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(seen[k].second, test::Coded(1, 5, kBackTag)) << k;
    EXPECT_NE(seen[0].first, test::Coded(6, 5, kBackTag));  // the old picture inside
    EXPECT_EQ(seen[9].first, test::Coded(6, 5, kNewTag));   // p = 256: the new picture
}

TEST_F(MorphRig, OverlayOnlyTypeShowsTheNewPictureThroughTheOverlays) {
    // Overlay 2's mask covers columns 8 to 15; no OpeGraph picture.
    CodedBackground(kBackTag);
    OpaqueOverlay2(Bounds(8, 0, 8, 12));
    TransitionCall call = Call(16, 1, 100);
    const auto& seen = WatchPixels({10, 5}, {3, 5});
    ASSERT_TRUE(effects.MorphTransition(call));
    ASSERT_EQ(seen.size(), 11u);
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(seen[k].second, test::Coded(3, 5, kBackTag)) << k;
    // p = 256: the new picture, not the background.
    EXPECT_TRUE(test::NearColour(seen[9].first, test::Coded(10, 5, kNewTag)));
}

TEST_F(MorphRig, SetFramesByPresetAndExplicitly) {
    // Shape 0 preset 0, shape 1 preset 2 (a half turn) over (0, 0, 100, 50);
    // shape 1's left from global 5.
    script.StoreVariable(5, -7);
    std::vector<uint8_t> r = Record(0, {0, 0, 2, 0, 0xEF});
    const int32_t box[8] = {0, 0, 100, 50, 5, 0, 100, 50};
    for (size_t n = 0; n < 8; ++n) Put16(r, 8 + 2 * n, box[n]);
    ASSERT_EQ(Run(r), 0);
    EXPECT_EQ(effects.MorphPoints().count, 4);
    const MorphPair want[4] = {{0, 0, 100, 50}, {100, 0, -7, 50}, {0, 50, 100, 0}, {100, 50, -7, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Pair(i).oldX, want[i].oldX) << i;
        EXPECT_EQ(Pair(i).oldY, want[i].oldY) << i;
        EXPECT_EQ(Pair(i).newX, want[i].newX) << i;
        EXPECT_EQ(Pair(i).newY, want[i].newY) << i;
    }
    // A preset above 23 leaves its shape as it was.
    r[4] = 24, r[5] = 0;
    ASSERT_EQ(Run(r), 0);
    EXPECT_EQ(Pair(1).oldX, 100);
    EXPECT_EQ(Pair(1).newX, 100);  // shape 1 now preset 0 over (-7, 0, 100, 50): TR = (100, 0)
    EXPECT_EQ(Pair(0).newX, -7);

    // Explicit corners: 16 values, all immediate.
    std::vector<uint8_t> e = Record(0, {0, 100, 0, 0xFF, 0xFF});
    for (size_t n = 0; n < 16; ++n) Put16(e, 8 + 2 * n, int32_t(n) - 3);
    ASSERT_EQ(e.size(), 40u);
    ASSERT_EQ(Run(e), 0);
    EXPECT_EQ(Pair(0).oldX, -3);
    EXPECT_EQ(Pair(3).oldY, 4);
    EXPECT_EQ(Pair(0).newX, 5);
    EXPECT_EQ(Pair(3).newY, 12);
    // Explicit corners in a record too short for them are refused, the
    // table untouched.
    e.resize(24);
    e[0] = 24;
    EXPECT_EQ(Run(e), 3);
    EXPECT_EQ(Pair(0).oldX, -3);
    ASSERT_EQ(Run(Record(1, {})), 0);
    EXPECT_EQ(effects.MorphPoints().count, 0);
}

TEST_F(MorphRig, AddPairsAndParams) {
    // One pair on an empty table: the display's corners first, then it.
    std::vector<uint8_t> r = Record(2, {1, 0x0F, 0, 0, 0});
    for (size_t k = 0; k < 4; ++k) Put16(r, 8 + 2 * k, int32_t(10 + k));
    ASSERT_EQ(r.size(), 16u);
    ASSERT_EQ(Run(r), 0);
    ASSERT_EQ(effects.MorphPoints().count, 5);
    EXPECT_EQ(Pair(3).oldX, 16);
    EXPECT_EQ(Pair(3).newY, 12);
    EXPECT_EQ(Pair(4).oldX, 10);
    EXPECT_EQ(Pair(4).newY, 13);
    // Short records: fewer than 8 + 8n bytes, or flags running into the pairs.
    std::vector<uint8_t> shortRec(r.begin(), r.end() - 1);
    shortRec[0] = uint8_t(shortRec.size());
    EXPECT_EQ(Run(shortRec), 3);
    std::vector<uint8_t> nine = Record(2, {9});
    nine.resize(80), nine[0] = 80;
    EXPECT_EQ(Run(nine), 3);
    nine.resize(81), nine[0] = 81;
    EXPECT_EQ(Run(nine), 0);
    EXPECT_EQ(effects.MorphPoints().count, 14);
    // The table stops at 64 pairs.
    for (int i = 0; i < 10; ++i) Run(nine);
    EXPECT_EQ(effects.MorphPoints().count, kMorphPairs);

    // Params: radius 1500 becomes 1000; the flag word's bits 14, 13, 12.
    std::vector<uint8_t> p = Record(3, {0x03});
    Put16(p, 4, 1500);
    Put16(p, 6, 0x5000);
    ASSERT_EQ(Run(p), 0);
    EXPECT_EQ(effects.MorphParameters().radius, kMaxMorphRadius);
    EXPECT_TRUE(effects.MorphParameters().stagger);
    EXPECT_FALSE(effects.MorphParameters().limit);
    EXPECT_TRUE(effects.MorphParameters().attenuate);
    ASSERT_EQ(Run(Record(3, {0x80})), 0);
    EXPECT_EQ(effects.MorphParameters().radius, 0);
    EXPECT_FALSE(effects.MorphParameters().stagger);
}

}  // namespace
}  // namespace qen
