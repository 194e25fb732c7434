// The shape iris and op 64's point lists.
#include <gtest/gtest.h>

#include <string>

#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

class IrisRig : public test::EffectsRig {
protected:
    TransitionCall Call(int steps) {
        TransitionCall call;
        call.transitionClass = kBlendClass;
        call.screen = Screen();
        call.timing = {steps, 10};
        test::FillCoded(*stage.OldStage, kOldTag);
        test::FillCoded(*stage.NewStage, kNewTag);
        test::FillCoded(*stage.BaseStage, kOldTag);
        effects.shown.clear();
        effects.skipAtFrame = -1;
        return call;
    }
    // Runs type t and stops at frame k; WorkBitmap then holds frame k.
    void RunToFrame(uint32_t t, int steps, int k) {
        TransitionCall call = Call(steps);
        effects.skipAtFrame = k;
        ASSERT_TRUE(effects.ShapeIrisWipe(call, t / 2, (t & 1) != 0));
    }
    char Which(int32_t x, int32_t y) const {
        const uint32_t v = test::Pixel(*stage.WorkBitmap, x, y);
        return v == test::Coded(x, y, kOldTag) ? 'o' : v == test::Coded(x, y, kNewTag) ? 'n' : '?';
    }
    // Op 64 as the script hands it over: length, code, sub, list, operands.
    static std::vector<uint8_t> Record(uint8_t sub, uint8_t list, std::vector<uint8_t> operands) {
        std::vector<uint8_t> r = {0, 64, sub, list};
        r.insert(r.end(), operands.begin(), operands.end());
        r[0] = uint8_t(r.size());
        return r;
    }
    CommandResult Run(const std::vector<uint8_t>& r) {
        const CommandRecord rec{r.data(), uint32_t(r.size())};
        switch (r[2]) {
        case 0: return effects.CmdSetShapePoints(script, rec);
        case 1: return effects.CmdAddShapePoint(script, rec);
        default: return effects.CmdClearShapePoints(script, rec);
        }
    }
};

TEST_F(IrisRig, RectangleGrowsFromTheCentreBySplitSteps) {
    // 640 x 480, 32 steps: 20 x 15 at first, then 10 and 7 more on the left
    // and top, 10 and 8 on the right and bottom each frame.
    Resize(640, 480);
    effects.checksums = false;
    RunToFrame(18, 32, 0);
    EXPECT_EQ(Which(310, 233), 'n');
    EXPECT_EQ(Which(329, 247), 'n');
    EXPECT_EQ(Which(309, 233), 'o');
    EXPECT_EQ(Which(310, 232), 'o');
    EXPECT_EQ(Which(330, 247), 'o');
    EXPECT_EQ(Which(329, 248), 'o');
    RunToFrame(18, 32, 1);
    EXPECT_EQ(Which(300, 226), 'n');
    EXPECT_EQ(Which(299, 226), 'o');
    EXPECT_EQ(Which(339, 255), 'n');
    EXPECT_EQ(Which(340, 255), 'o');
    EXPECT_EQ(Which(339, 256), 'o');
}

TEST_F(IrisRig, ShrinkingKeepsTheOldPictureInside) {
    Resize(64, 48);
    RunToFrame(19, 8, 0);  // the whole screen at first
    EXPECT_EQ(Which(0, 0), 'o');
    EXPECT_EQ(Which(63, 47), 'o');
    RunToFrame(19, 8, 4);
    EXPECT_EQ(Which(32, 24), 'o');
    EXPECT_EQ(Which(0, 0), 'n');
}

TEST_F(IrisRig, EveryShapeEndsOnTheNewPicture) {
    Resize(48, 32);
    // List 0 stays empty; list 1 gets a triangle.
    const std::vector<uint8_t> tri = Record(0, 1, {0, 3, 128, 0, 255, 255, 0, 255});
    ASSERT_EQ(Run(tri), 0);
    struct Case {
        uint32_t type;
        size_t frames;
    };
    // steps + 1 frames; an empty polygon list shows only the last.
    const Case cases[] = {{17, 9},  {18, 9},  {19, 9},  {20, 9},  {21, 9},  {23, 9}, {24, 9},
                          {27, 9},  {29, 9},  {30, 1},  {31, 1},  {36, 9},  {41, 9}, {78, 9}, {0xFFFE, 9}};
    for (const Case& c : cases) {
        TransitionCall call = Call(8);
        ASSERT_TRUE(effects.ShapeIrisWipe(call, c.type / 2, c.type & 1)) << c.type;
        EXPECT_EQ(effects.shown.size(), c.frames) << c.type;
        EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag)) << c.type;
    }
}

TEST_F(IrisRig, NoShapeHoldsOrCuts) {
    // Type 17: the old picture until the cut; type 79 (odd): the new one
    // from the first frame.
    Resize(32, 24);
    TransitionCall call = Call(4);
    effects.ShapeIrisWipe(call, 8, false);
    for (size_t f = 0; f + 1 < effects.shown.size(); ++f) EXPECT_EQ(effects.shown[f].checksum, CodedChecksum(kOldTag));
    call = Call(4);
    effects.ShapeIrisWipe(call, 39, true);
    for (const auto& f : effects.shown) EXPECT_EQ(f.checksum, CodedChecksum(kNewTag));
}

TEST_F(IrisRig, StarAndEllipseCoverTheCentreFirst) {
    Resize(64, 48);
    for (uint32_t t : {20u, 24u, 26u, 28u}) {
        RunToFrame(t, 8, 3);
        EXPECT_EQ(Which(0, 0), 'o') << t;
        // The turning stars circle round a point shifted from the centre.
        if (t == 20 || t == 24) {
            EXPECT_EQ(Which(32, 24), 'n') << t;
        }
    }
}

TEST_F(IrisRig, GoldenRunsOfTheShapes) {
    Resize(40, 30);
    ASSERT_EQ(Run(Record(0, 0, {0, 4, 0, 0, 255, 64, 200, 255, 30, 180})), 0);
    uint64_t h = 0;
    for (uint32_t t = 18; t <= 37; ++t) {
        TransitionCall call = Call(6);
        effects.ShapeIrisWipe(call, t / 2, t & 1);
        for (const auto& f : effects.shown) h = h * 1099511628211ull ^ f.checksum;
    }
    EXPECT_EQ(h, 0x912b1be5a46c1d00ull);
}

TEST_F(IrisRig, WrongPictureFormatFails) {
    TransitionCall call = Call(8);
    stage.WorkBitmap->SetPixelFormat(pf24bit);
    EXPECT_FALSE(effects.ShapeIrisWipe(call, 9, false));
    EXPECT_TRUE(effects.shown.empty());
}

TEST_F(IrisRig, ShapePointCommands) {
    ASSERT_EQ(Run(Record(0, 2, {0, 2, 1, 2, 3, 4})), 0);
    EXPECT_EQ(effects.ShapeList(2).count, 2);
    EXPECT_EQ(effects.ShapeList(2).points[3], 4);
    // More points than the record holds, or than a list holds: refused.
    EXPECT_EQ(Run(Record(0, 2, {0, 3, 9, 9, 9, 9})), 3);
    EXPECT_EQ(Run(Record(0, 2, {1, 1})), 3);
    EXPECT_EQ(effects.ShapeList(2).count, 2);
    // Add: x as a value, y from global 5; the low bytes are kept.
    script.StoreVariable(5, 0x1234);
    ASSERT_EQ(Run(Record(1, 2, {1, 0, 0, 0, 0x01, 0x07, 0, 5})), 0);
    EXPECT_EQ(effects.ShapeList(2).count, 3);
    EXPECT_EQ(effects.ShapeList(2).points[4], 7);
    EXPECT_EQ(effects.ShapeList(2).points[5], 0x34);
    // Clear: the points go, the count stays.
    ASSERT_EQ(Run(Record(2, 2, {})), 0);
    EXPECT_EQ(effects.ShapeList(2).count, 3);
    EXPECT_EQ(effects.ShapeList(2).points[0], 0);
    // A full list drops the point.
    std::vector<uint8_t> add = Record(1, 3, {3, 0, 0, 0, 0, 1, 0, 2});
    for (int i = 0; i < 300; ++i) Run(add);
    EXPECT_EQ(effects.ShapeList(3).count, 256);
}

}  // namespace
}  // namespace qen
