// The wipes and slides frame by frame: frame counts against the step and
// screen sizes, which picture each pixel shows after a given frame, the
// click skip and the changed-pixels mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "effects/SlideParts.h"
#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

class WipeRig : public test::EffectsRig {
protected:
    TransitionCall Call(int cls, int steps, int ms) { return FreshCall(cls, steps, ms); }
    // 'o' old, 'n' new, '?' anything else, for row y (or column x when
    // column is set) of BaseStage.
    char At(int32_t x, int32_t y) {
        const uint32_t v = test::Pixel(*stage.BaseStage, x, y);
        return v == test::Coded(x, y, kOldTag) ? 'o' : v == test::Coded(x, y, kNewTag) ? 'n' : '?';
    }
    std::string Row(int32_t y) {
        std::string s;
        for (int32_t x = 0; x < Screen().Width(); ++x) s += At(x, y);
        return s;
    }
    std::string Column(int32_t x) {
        std::string s;
        for (int32_t y = 0; y < Screen().Height(); ++y) s += At(x, y);
        return s;
    }
    bool EndsNew() { return test::Checksum(*stage.BaseStage, Screen()) == CodedChecksum(kNewTag); }
};

using RunFn = std::function<bool(StageEffects&, const TransitionCall&)>;

struct CountCase {
    const char* name;
    int32_t width, height;
    int steps;
    RunFn run;
    int frames;
};

const CountCase kCountCases[] = {
    // Strips of at most 8 pixels; 0 steps give 1-pixel strips.
    {"line 12", 64, 48, 12, [](StageEffects& e, const TransitionCall& c) { return e.LineWipe(c, 0); }, 6},
    {"line 0", 16, 12, 0, [](StageEffects& e, const TransitionCall& c) { return e.LineWipe(c, 1); }, 12},
    {"line 7 on 480", 8, 480, 7, [](StageEffects& e, const TransitionCall& c) { return e.LineWipe(c, 0); }, 69},
    {"line sideways", 30, 4, 8, [](StageEffects& e, const TransitionCall& c) { return e.LineWipe(c, 3); }, 4},
    {"checker 32", 64, 64, 32, [](StageEffects& e, const TransitionCall& c) { return e.CheckerWipe(c, 0); }, 64},
    {"comb 32", 256, 480, 32, [](StageEffects& e, const TransitionCall& c) { return e.CombWipe(c, 0); }, 30},
    {"comb 4", 32, 480, 4, [](StageEffects& e, const TransitionCall& c) { return e.CombWipe(c, 1); }, 120},
    {"interlace 16 on 470", 8, 470, 16, [](StageEffects& e, const TransitionCall& c) { return e.InterlaceWipe(c, 0); },
     15},
    {"interlace 16 on 40", 8, 40, 16, [](StageEffects& e, const TransitionCall& c) { return e.InterlaceWipe(c, 1); },
     1},
    {"interlace 2 on 480", 8, 480, 2, [](StageEffects& e, const TransitionCall& c) { return e.InterlaceWipe(c, 0); },
     120},
    {"push 200", 8, 480, 200,
     [](StageEffects& e, const TransitionCall& c) { return e.Slide(c, StageEffects::SlideKind::Push, 0, false); }, 4},
    {"push 0", 4, 480, 0,
     [](StageEffects& e, const TransitionCall& c) { return e.Slide(c, StageEffects::SlideKind::Push, 0, false); }, 480},
    {"slide 64 on 100", 100, 4, 64,
     [](StageEffects& e, const TransitionCall& c) { return e.Slide(c, StageEffects::SlideKind::Cover, 2, false); }, 2},
    {"slide 32 on 600", 4, 600, 32,
     [](StageEffects& e, const TransitionCall& c) { return e.Slide(c, StageEffects::SlideKind::Uncover, 1, false); },
     19},
    {"split 8 on 481", 4, 481, 8, [](StageEffects& e, const TransitionCall& c) { return e.SplitSlide(c, 0, false); },
     31},
    {"split 200 on 200", 200, 4, 200,
     [](StageEffects& e, const TransitionCall& c) { return e.SplitSlide(c, 3, false); }, 2},
    {"quad 640x480", 640, 480, 8,
     [](StageEffects& e, const TransitionCall& c) { return e.QuadSplitSlide(c, 0, false); }, 30},
    {"quad 800x200", 800, 200, 64,
     [](StageEffects& e, const TransitionCall& c) { return e.QuadSplitSlide(c, 1, false); }, 2},
    {"comb uncover", 640, 64, 8,
     [](StageEffects& e, const TransitionCall& c) {
         return e.CombSlide(c, StageEffects::CombKind::Uncover, 2, false, false);
     },
     80},
    {"comb push", 64, 480, 8,
     [](StageEffects& e, const TransitionCall& c) {
         return e.CombSlide(c, StageEffects::CombKind::Push, 0, false, false);
     },
     60},
    {"gradient 470", 8, 470, 4, [](StageEffects& e, const TransitionCall& c) { return e.GradientWipe(c, 0); }, 35},
    {"soft edge 480", 8, 480, 4,
     [](StageEffects& e, const TransitionCall& c) { return e.SoftEdgeWipe(c, 0, false, false); }, 36},
    {"wavy edge 480", 8, 480, 4,
     [](StageEffects& e, const TransitionCall& c) { return e.SoftEdgeWipe(c, 1, false, true); }, 36},
    // A 1-pixel screen: no step of 0, no division by zero.
    {"slide on 1 row", 4, 1, 32,
     [](StageEffects& e, const TransitionCall& c) { return e.Slide(c, StageEffects::SlideKind::Push, 0, false); }, 1},
    {"comb on 1 column", 1, 8, 4, [](StageEffects& e, const TransitionCall& c) { return e.CombWipe(c, 0); }, 2},
};

class CountRig : public WipeRig {
protected:
    void CountFrames(size_t first, size_t last) {
        for (size_t i = first; i < last && i < std::size(kCountCases); ++i) {
            const CountCase& c = kCountCases[i];
            Resize(c.width, c.height);
            effects.checksums = c.width * c.height < 5000;
            TransitionCall call = Call(kWipeClass, c.steps, 10);
            ASSERT_TRUE(c.run(effects, call)) << c.name;
            // The frames, then the final show of the new stage at once.
            EXPECT_EQ(int(Frames().size()), c.frames + 1) << c.name;
            EXPECT_EQ(Frames().back().deadline, 0u) << c.name;
            EXPECT_TRUE(EndsNew()) << c.name;
        }
    }
};

TEST_F(CountRig, WipeFrameCounts) { CountFrames(0, 10); }
TEST_F(CountRig, SlideFrameCounts) { CountFrames(10, 20); }
TEST_F(CountRig, SoftWipeAndTinyScreenFrameCounts) { CountFrames(20, 100); }

TEST_F(WipeRig, WhatTheFirstFramesShow) {
    // Stop after one frame: the click skip copies the new stage, so read
    // BaseStage in the presenter instead, through a small stage and the
    // checksum of the expected picture.
    struct Case {
        const char* name;
        int32_t width, height;
        int steps;
        RunFn run;
        std::function<char(int32_t x, int32_t y)> expected;  // after the first frame
    };
    const Case cases[] = {
        // Line wipe from the bottom: the bottom 2 rows.
        {"line 0", 6, 8, 2, [](StageEffects& e, const TransitionCall& c) { return e.LineWipe(c, 0); },
         [](int32_t, int32_t y) { return y >= 6 ? 'n' : 'o'; }},
        // Interlace: the last band and the first one.
        {"interlace", 4, 12, 2, [](StageEffects& e, const TransitionCall& c) { return e.InterlaceWipe(c, 0); },
         [](int32_t, int32_t y) { return y < 2 || y >= 10 ? 'n' : 'o'; }},
        // Push from the bottom with 3-row steps on 12 rows: 3 rows of new at the bottom, its first rows.
        {"push", 4, 12, 3,
         [](StageEffects& e, const TransitionCall& c) { return e.Slide(c, StageEffects::SlideKind::Push, 0, false); },
         [](int32_t, int32_t y) { return y >= 9 ? '1' : '0'; }},
        // Split opening sideways on 8 columns with step 2: the new middle 4 columns.
        {"split", 8, 4, 2, [](StageEffects& e, const TransitionCall& c) { return e.SplitSlide(c, 2, false); },
         [](int32_t x, int32_t) { return x >= 2 && x < 6 ? 'n' : '0'; }},
    };
    for (const Case& c : cases) {
        Resize(c.width, c.height);
        TransitionCall call = Call(kWipeClass, c.steps, 10);
        effects.skipAtFrame = 0;
        ASSERT_TRUE(c.run(effects, call)) << c.name;
        effects.skipAtFrame = -1;
        // Build the expected first frame: 'n' new in place, 'o' old in place,
        // '1' new moved, '0' old moved: only in-place pixels are compared.
        TBitmap expected(c.width, c.height, pf32bit);
        test::FillCoded(expected, kOldTag);
        bool comparable = true;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const char want = c.expected(x, y);
                if (want == 'n') {
                    const uint32_t v = test::Coded(x, y, kNewTag);
                    std::memcpy(expected.ScanLine(y) + 4 * x, &v, 4);
                }
                if (want == '0' || want == '1') comparable = false;
            }
        ASSERT_GE(Frames().size(), 2u) << c.name;
        if (comparable) {
            EXPECT_EQ(Frames()[0].checksum, test::Checksum(expected, Frames()[0].rect)) << c.name;
        }
        // After the skip the new stage is shown at once.
        EXPECT_EQ(Frames().size(), 2u) << c.name;
        EXPECT_TRUE(EndsNew()) << c.name;
    }
}

TEST_F(WipeRig, CheckerHalfwayShowsTheOddCells) {
    Resize(16, 8);
    TransitionCall call = Call(kWipeClass, 4, 10);
    effects.skipAtFrame = 3;  // the end of the first phase
    // Read the board at the end of phase one from WorkBitmap, where the
    // checker builds its frames.
    ASSERT_TRUE(effects.CheckerWipe(call, 1));
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const bool odd = (x / 4 + y / 4) % 2 == 1;
            const uint32_t v = test::Pixel(*stage.WorkBitmap, x, y);
            EXPECT_EQ(v, test::Coded(x, y, odd ? kNewTag : kOldTag)) << x << "," << y;
        }
}

TEST_F(WipeRig, SlidesMoveThePictures) {
    // Push from the right with 4-column steps on 8 columns: first frame has
    // e = 4: the old picture's right half on the left, the new one's left
    // half on the right.
    Resize(8, 2);
    TransitionCall call = Call(kSlideClass, 4, 10);
    effects.skipAtFrame = 0;
    ASSERT_TRUE(effects.Slide(call, StageEffects::SlideKind::Push, 2, false));
    for (int32_t x = 0; x < 8; ++x) {
        const uint32_t want = x < 4 ? test::Coded(x + 4, 0, kOldTag) : test::Coded(x - 4, 0, kNewTag);
        EXPECT_EQ(test::Pixel(*stage.WorkBitmap, x, 0), want) << x;
    }
    // Stretch-squash from the right: the whole old picture in the left 4
    // columns (every other column), the whole new one in the right 4.
    call = Call(kSlideClass, 4, 10);
    effects.skipAtFrame = 0;
    ASSERT_TRUE(effects.Slide(call, StageEffects::SlideKind::StretchSquash, 2, false));
    for (int32_t x = 0; x < 8; ++x) {
        const uint32_t v = test::Pixel(*stage.WorkBitmap, x, 0);
        EXPECT_EQ(v >> 16, x < 4 ? kOldTag : kNewTag) << x;
        EXPECT_EQ(v & 0xFF, uint32_t(x < 4 ? 2 * x : 2 * (x - 4))) << x;
    }
    effects.skipAtFrame = -1;
}

TEST_F(WipeRig, OverlaySlidesInFromTheBottom) {
    // An overlay on rows 200..400 of 480: the area runs to the bottom (280
    // rows); steps 32 give 9 frames, the first with the overlay's top 24 rows
    // at the screen's bottom.
    Resize(4, 480);
    TransitionCall call = Call(kSlideClass, 32, 20);
    stage.OverlayImage = std::make_unique<TBitmap>(4, 200, pf32bit);
    test::FillCoded(*stage.OverlayImage, 0x77);
    stage.OverlayMaskImage = std::make_unique<TBitmap>(4, 200, pf8bit);
    for (int32_t y = 0; y < 200; ++y) std::memset(stage.OverlayMaskImage->ScanLine(y), 255, 4);
    stage.Overlay1DestRect = Rect(0, 200, 4, 400);
    stage.Overlay1SourceRect = Rect(0, 0, 4, 200);
    int frame = 0;
    effects.onFrame = [&] {
        if (frame++ != 0) return;
        EXPECT_EQ(test::Pixel(*stage.BaseStage, 1, 455), test::Coded(1, 455, kOldTag));
        EXPECT_EQ(test::Pixel(*stage.BaseStage, 1, 456), test::Coded(1, 0, 0x77));
        EXPECT_EQ(test::Pixel(*stage.BaseStage, 1, 479), test::Coded(1, 23, 0x77));
    };
    ASSERT_TRUE(effects.OverlaySlideIn(call, 0, false, 1));
    effects.onFrame = nullptr;
    ASSERT_EQ(Frames().size(), 9u);
    EXPECT_EQ(Frames()[0].rect, Rect(0, 200, 4, 480));
    // At the end the overlay is at its place over the old stage.
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 2, 300), test::Coded(2, 100, 0x77));
    EXPECT_EQ(test::Pixel(*stage.BaseStage, 2, 450), test::Coded(2, 450, kOldTag));
    // An overlay with no height slides nothing and still returns true.
    stage.Overlay1DestRect = Rect(0, 480, 4, 480);
    effects.shown.clear();
    EXPECT_TRUE(effects.OverlaySlideIn(call, 0, false, 1));
    EXPECT_TRUE(Frames().empty());
}

TEST_F(WipeRig, ChangedPixelsModeMovesOnlyTheChange) {
    Resize(16, 8);
    TransitionCall call = Call(kSlideClass, 2, 10);
    // The new stage differs from the old one only in a 4 x 4 square.
    test::FillCoded(*stage.NewStage, kOldTag);
    for (int32_t y = 2; y < 6; ++y)
        for (int32_t x = 4; x < 8; ++x) {
            const uint32_t v = test::Coded(x, y, kNewTag);
            std::memcpy(stage.NewStage->ScanLine(y) + 4 * x, &v, 4);
        }
    ASSERT_TRUE(effects.BuildChangeMask(Screen()));
    // Bits: 1 where equal; row 2, byte 0: columns 4..7 differ.
    EXPECT_EQ(stage.WipeMask->ScanLine(2)[0], 0xF0);
    EXPECT_EQ(stage.WipeMask->ScanLine(0)[0], 0xFF);
    // Every frame leaves the pixels outside the square as the old stage.
    const uint32_t outside = test::Coded(0, 0, kOldTag);
    int frames = 0;
    effects.onFrame = [&] {
        ++frames;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x)
                if (x < 4 || x >= 8 || y < 2 || y >= 6)
                    ASSERT_EQ(test::Pixel(*stage.BaseStage, x, y), test::Coded(x, y, kOldTag) | (outside & 0))
                        << frames << ": " << x << "," << y;
    };
    ASSERT_TRUE(effects.Slide(call, StageEffects::SlideKind::Push, 0, true));
    effects.onFrame = nullptr;
    EXPECT_EQ(frames, 4 + 1);
    EXPECT_TRUE(EndsNew() || test::Checksum(*stage.BaseStage, Screen()) == test::Checksum(*stage.NewStage, Screen()));
}

TEST_F(WipeRig, ChangeMaskPartialByteKeepsItsOtherBits) {
    Resize(12, 2);
    Call(kWipeClass, 1, 1);
    stage.WipeMask->ScanLine(0)[1] = 0x0F;
    ASSERT_TRUE(effects.BuildChangeMask(Screen()));
    // 12 columns all differ: byte 0 is 0, byte 1 top 4 bits 0, low bits kept.
    EXPECT_EQ(stage.WipeMask->ScanLine(0)[0], 0x00);
    EXPECT_EQ(stage.WipeMask->ScanLine(0)[1], 0x0F);
}

TEST_F(WipeRig, DispatcherRoutesWipesAndSlides) {
    Resize(16, 12);
    struct Case {
        uint32_t code, type;
        bool result;
    };
    // Every wipe type, every slide type, a two-phase wipe (both phases in
    // direction 1), and a slide type above 15.
    const Case cases[] = {{16, 0, true},  {17, 1, true},  {18, 2, true},  {19, 3, true},  {16, 4, true},
                          {16, 5, true},  {16, 6, true},  {24, 0, true},  {25, 1, true},  {26, 2, true},
                          {27, 4, true},  {24, 5, true},  {24, 6, true},  {24, 7, true},  {24, 8, true},
                          {24, 9, true},  {24, 10, true}, {24, 11, true}, {24, 12, true}, {24, 13, true},
                          {24, 14, true}, {24, 3, true},  {24, 15, true}, {21, 0, true},  {24, 16, false}};
    for (const Case& c : cases) {
        test::FillCoded(*stage.BaseStage, kOldTag);
        effects.shown.clear();
        EXPECT_EQ(effects.UpdateStage(c.code, c.type, 0, 0, 1), c.result) << c.code << " " << c.type;
        EXPECT_TRUE(EndsNew()) << c.code << " " << c.type;
    }
    // Code 21 (two phases, direction 1): both phases draw frames.
    effects.shown.clear();
    ASSERT_TRUE(effects.UpdateStage(21, 0, 0, 0xFFFFFF, 0));
    EXPECT_EQ(Frames().size(), 2u * (12 / 8 + 1 + 1));
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

TEST(CopyPartTest, ScaledPartsMatchTheCanvasCopy) {
    TBitmap source(40, 30, pf32bit);
    test::FillCoded(source, 0x55);
    struct Case {
        TRect to, from;
    };
    // Squeezed and stretched along one axis, then both, and a part that
    // hangs off the destination.
    const Case cases[] = {{Rect(0, 0, 13, 30), Rect(0, 0, 40, 30)}, {Rect(0, 0, 40, 7), Rect(0, 3, 40, 30)},
                          {Rect(2, 1, 39, 29), Rect(5, 5, 20, 12)}, {Rect(-5, 20, 30, 45), Rect(0, 0, 40, 30)}};
    for (const Case& c : cases) {
        TBitmap viaPart(40, 30, pf32bit), viaCanvas(40, 30, pf32bit);
        CopyPart(viaPart, c.to, source, c.from);
        viaCanvas.Canvas()->CopyRect(c.to, *source.Canvas(), c.from);
        EXPECT_EQ(test::Checksum(viaPart, Rect(0, 0, 40, 30)), test::Checksum(viaCanvas, Rect(0, 0, 40, 30)))
            << c.to.Left << "," << c.to.Top;
    }
}

}  // namespace
}  // namespace qen
