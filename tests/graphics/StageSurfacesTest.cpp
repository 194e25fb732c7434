// The stage surfaces, the layer operations, the paint order and the paced
// presentation, on small coloured layers read back from the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/StageSurfaces.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/TTimer.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/HeadlessBackend.h"
#include "script/QenScriptUnit.h"
#include "tests/graphics/PixelFixtures.h"
#include "tests/script/ScriptRig.h"

namespace qen {
namespace {

using test::Get32;
using test::Get8;

// Each test paints flat colours into the bitmaps of a StageSurfaces, calls one operation, and
// reads the result from a bitmap, a layer rectangle, the headless window or a call log. StageTest
// opens a 64 x 48 window with a 32 x 24 display area, hooks in a Painter for the upper layers and
// a RecordingMedia for the waits, and fills BaseStage grey. Drawing goes from the stage bitmaps
// through the painter's callbacks to the window. The timing tests put a manual clock in place
// first, so a wait ends at an exact number. The colours have a zero fourth byte, and merged
// pictures are masked with 0xFFFFFF before comparing.
constexpr uint32_t kGrey = 0x404040, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Works on 32-bit pictures, since Set32 writes four bytes per pixel. Colours given without a
// fourth byte set that byte to 0.
void Fill(TBitmap& b, const TRect& r, uint32_t rgb) {
    TRect c;
    // Set32 checks no bounds, so the rectangle is first cut to the picture; with no overlap
    // nothing is written.
    if (!IntersectRects(&c, r, Rect(0, 0, b.Width(), b.Height()))) return;
    for (int32_t y = c.Top; y < c.Bottom; ++y)
        for (int32_t x = c.Left; x < c.Right; ++x) test::Set32(b, x, y, rgb);
}

// Upper layers that paint a colour over a fixed area and log their calls.
struct Painter : ScreenLayerServices {
    // Call names in the order they arrive. They pile up over several redraws until a test clears
    // them.
    std::vector<std::string> calls;
    // All layers start hidden, so a redraw shows the bare stage until a test switches some on.
    bool anim = false, message = false, choice = false, layout = false;
    // The areas overlap like a staircase so that one pixel tells which layer lies on top: (3, 3)
    // is in the message alone, (7, 7) adds the choice window, (9, 9) adds the layout, and (13, 13)
    // lies in choice, layout and animation.
    TRect animRect = Rect(12, 12, 16, 16), messageRect = Rect(2, 2, 10, 10), choiceRect = Rect(6, 6, 14, 14),
          layoutRect = Rect(8, 8, 20, 20);

    bool AnimationActive() override { return anim; }
    void TickAnimation() override { calls.push_back("tick"); }
    // Paints its whole area whatever rectangle is passed, so any cut seen on the screen comes from
    // the stage and not from here.
    void DrawAnimation(TBitmap& b, const TRect&) override { calls.push_back("anim"), Fill(b, animRect, kWhite); }
    bool MessageWindowVisible() override { return message; }
    void DrawMessageWindowLayer(TBitmap& b, const TRect&, const TRect* second) override {
        // The suffix records that a second rectangle was handed down, which the painted pixels
        // alone would not show.
        calls.push_back(second ? "message+2" : "message");
        Fill(b, messageRect, kRed);
    }
    bool ChoiceWindowShown() override { return choice; }
    TRect ChoiceWindowRect() override { return choiceRect; }
    void DrawChoiceWindow(TBitmap& b) override { calls.push_back("choice"), Fill(b, choiceRect, kGreen); }
    bool LayoutShown() override { return layout; }
    void DrawLayout(TBitmap& b, const TRect&) override { calls.push_back("layout"), Fill(b, layoutRect, kBlue); }
};

class StageTest : public ::testing::Test {
protected:
    // The window is opened before the stage is created, and the grey fill comes last, after
    // ShowArea has made the bitmaps for the area.
    void SetUp() override {
        backend_.OpenWindow(64, 48);
        stage.CreateStage(&app, &script, 64, 48, 64, 48, nullptr);
        ShowArea(Bounds(0, 0, 32, 24));
        stage.screenLayers = &painter;
        script.media = &media;
        // Bits 0 and 2 are set, which the deadline test expects back as channels 1 and 3, so
        // channels count from 1.
        media.mask = 0b0101;
        test::Set32(*stage.BaseStage, 0, 0, 0);
        Fill(*stage.BaseStage, Rect(0, 0, 32, 24), kGrey);
    }
    // The bounds place the area inside the window, while the bitmaps take its width and height
    // alone.
    void ShowArea(const TRect& bounds) {
        stage.DispImageBounds = bounds;
        stage.CreateStageBitmaps(bounds.Width(), bounds.Height());
    }
    // Takes window coordinates, not stage coordinates: with the area at (8, 4), stage pixel (5, 5)
    // is read at (13, 9).
    uint32_t Shown(int32_t x, int32_t y) const { return backend_.PixelAt(x, y); }

    TApplication app{MakeHeadlessBackend()};
    // Refers to the backend that app owns, so it must be declared after app: members are
    // initialised in the order of declaration.
    HeadlessBackend& backend_ = *HeadlessBackend::Of(app.GetBackend());
    QENScript script;
    StageSurfaces stage;
    Painter painter;
    test::RecordingMedia media;
};

TEST(IntersectRectsTest, TouchingAndOverlapping) {
    struct Case {
        TRect a, b;
        bool meet;
        TRect out;
    };
    // Edges that merely touch do not meet, because right and bottom are exclusive. In the second
    // case the result takes the larger left and top (5, 0) and the smaller right and bottom (10,
    // 5).
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false, TRect{}},
        {Rect(0, 0, 10, 10), Rect(5, -5, 20, 5), true, Rect(5, 0, 10, 5)},
        {Rect(-8, -8, -1, -1), Rect(-4, -20, 0, 0), true, Rect(-4, -8, -1, -1)},
        {Rect(0, 0, 0, 10), Rect(0, 0, 10, 10), false, TRect{}},
    };
    for (const Case& c : cases) {
        // Starts with a value that no case expects, so a miss must also overwrite the output with
        // the empty rectangle.
        TRect out = Rect(9, 9, 9, 9);
        EXPECT_EQ(IntersectRects(&out, c.a, c.b), c.meet);
        EXPECT_EQ(out, c.out);
    }
}

// NewStage, OldStage and BackImage follow the area, while BaseStage and the work and mask surfaces
// keep fixed sizes that are larger than a small area.
TEST_F(StageTest, SurfaceSizesFollowTheDisplayArea) {
    ShowArea(Bounds(0, 0, 40, 30));
    EXPECT_EQ(stage.NewStage->Width(), 40);
    EXPECT_EQ(stage.OldStage->Height(), 30);
    EXPECT_EQ(stage.BaseStage->Width(), kWorkSurfaceSide);
    EXPECT_EQ(stage.WorkBitmap->Height(), kWorkSurfaceSide);
    EXPECT_EQ(stage.WorkMask->PixelFormat(), pf8bit);
    EXPECT_EQ(stage.WipeMask->Width(), kWipeMaskSide);
    EXPECT_EQ(stage.TextMask->Width(), 128);
    EXPECT_EQ(stage.TextMask->PixelFormat(), pf1bit);
    EXPECT_EQ(stage.BackDestRect, Rect(0, 0, 40, 30));
    EXPECT_EQ(Get32(*stage.BackImage, 39, 29), 0u);
    // Entry k belongs to bit k counted from the lowest: bits 1 and 3 of 0b1010 are set, so entries
    // 1 and 3 hold 4.
    EXPECT_EQ(NibbleMaskTable[0b1010], (std::array<uint8_t, 4>{0, 4, 0, 4}));
}

TEST(StageSizeTest, StagesAboveTheWorkSurfacesGetLargerOnes) {
    StageSurfaces stage;
    // Sizing needs neither an application nor a script, so both are null here.
    stage.CreateStage(nullptr, nullptr, 1600, 1200, 1600, 1200, nullptr);
    EXPECT_EQ(stage.WorkBitmap->Width(), 1600);
    EXPECT_EQ(stage.WorkBitmap->Height(), 1200);
    EXPECT_EQ(stage.BaseStage->Width(), 1600);
    EXPECT_EQ(stage.WorkMask->Height(), 1200);
    EXPECT_EQ(stage.WipeMask->Width(), 1600);
    EXPECT_EQ(stage.WipeMask->Height(), 1200);
}

TEST_F(StageTest, ClearingOverlaysSizesThem) {
    ShowArea(Bounds(0, 0, 800, 600));
    // Neither 101 nor 50 is a multiple of four; they are rounded up to 104 and 52, for the
    // picture, its mask and the source rectangle alike.
    const int32_t w = 101, h = 50;
    stage.ClearOverlayLayers(3, &w, &h, nullptr, nullptr);
    EXPECT_EQ(stage.OverlayImage->Width(), 104);
    EXPECT_EQ(stage.OverlayMaskImage->Height(), 52);
    EXPECT_EQ(stage.Overlay1SourceRect, Rect(0, 0, 104, 52));
    EXPECT_EQ(Get32(*stage.OverlayImage, 103, 51), 0u);
    EXPECT_EQ(Get8(*stage.OverlayMaskImage, 103, 51), 0);

    struct Case {
        int32_t w, h, wantW, wantH;
    };
    // With no size given, a picture of 1024 x 768 drops to 400 x 300, half the 800 x 600 area each
    // way, while one of 300 x 200 keeps its size.
    for (const Case c : {Case{1024, 768, 400, 300}, Case{300, 200, 300, 200}}) {
        stage.OverlayImage2->SetSize(c.w, c.h);
        stage.ClearOverlayLayers(4, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(stage.OverlayImage2->Width(), c.wantW);
        EXPECT_EQ(stage.OverlayImage2->Height(), c.wantH);
        EXPECT_EQ(stage.Overlay2DestRect, Rect(0, 0, c.wantW, c.wantH));
    }
}

TEST_F(StageTest, SetLayerRectsTakesTheBitmapSizeForNegativeSizes) {
    stage.OverlayImage->SetSize(20, 10);
    // Layer 3 is overlay 1. The size 20 x 10 comes from its bitmap, so the destination runs from
    // (5, 6) to (5 + 20, 6 + 10).
    stage.SetLayerRects(3, -1, -1, 5, 6);
    EXPECT_EQ(stage.Overlay1SourceRect, Rect(0, 0, 20, 10));
    EXPECT_EQ(stage.Overlay1DestRect, Rect(5, 6, 25, 16));
    const TRect kept = stage.Overlay2DestRect;
    // 7 names no overlay, and the call must leave overlay 2's rectangle as it was.
    stage.SetLayerRects(7, 3, 3, 0, 0);
    EXPECT_EQ(stage.Overlay2DestRect, kept);
}

// Overlay 1 red over (0, 0, 4, 4), overlay 2 blue over (2, 2, 6, 6), both opaque.
void TwoOverlays(StageSurfaces& stage) {
    for (int k = 0; k < 2; ++k) {
        TBitmap& p = k == 0 ? *stage.OverlayImage : *stage.OverlayImage2;
        TBitmap& m = k == 0 ? *stage.OverlayMaskImage : *stage.OverlayMaskImage2;
        p.SetSize(4, 4);
        m.SetSize(4, 4);
        Fill(p, Rect(0, 0, 4, 4), k == 0 ? kRed : kBlue);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 4; ++x) test::Set8(m, x, y, 255);
        // The second overlay is layer 4, shifted by 2 both ways, so the two share the pixels from
        // (2, 2) up to (4, 4), where their order shows.
        stage.SetLayerRects(k == 0 ? 3 : 4, 4, 4, 2 * k, 2 * k);
    }
}

TEST_F(StageTest, OverlayOrderDecidesWhichOverlayLiesOnTop) {
    for (uint8_t order : {0, 1}) {
        script.params.current.overlayOrder = order;
        // Rebuilt in each round, because flattening resizes overlay 1 and clears the mask of
        // overlay 2.
        TwoOverlays(stage);
        auto mask = test::Mask(8, 8);
        // Has to come before FlattenOverlays, which empties the second mask.
        stage.MergeOverlayMasks(*mask);
        // Both masks are 255 here; one step of rounding loss in combining them is accepted.
        EXPECT_GE(Get8(*mask, 3, 3), 254);
        EXPECT_EQ(Get8(*mask, 7, 7), 0);
        stage.FlattenOverlays(true);
        EXPECT_EQ(Get32(*stage.OverlayImage, 3, 3) & 0xFFFFFF, order == 0 ? kBlue : kRed) << int(order);
        EXPECT_EQ(Get32(*stage.OverlayImage, 1, 1) & 0xFFFFFF, kRed);
        EXPECT_EQ(Get32(*stage.OverlayImage, 5, 5) & 0xFFFFFF, kBlue);
        // The flattened overlay covers the whole display area, so the picture coordinates read
        // above equal stage coordinates.
        EXPECT_EQ(stage.Overlay1DestRect, Rect(0, 0, 32, 24));
        EXPECT_EQ(Get8(*stage.OverlayMaskImage2, 1, 1), 0) << "second overlay cleared";
    }
}

TEST_F(StageTest, MergingIntoTheBackgroundGrowsItOverAnOffScreenPicture) {
    stage.BackImage->SetSize(20, 20);
    Fill(*stage.BackImage, Rect(0, 0, 20, 20), kGreen);
    stage.BackSourceRect = Rect(0, 0, 20, 20);
    // The picture hangs 10 pixels off the left and 5 off the top of the display area.
    stage.BackDestRect = Rect(-10, -5, 10, 15);
    TwoOverlays(stage);
    ASSERT_TRUE(stage.MergeLayersIntoBackground());
    // The union of the old rectangle and the 32 x 24 area: 32 + 10 = 42 wide and 24 + 5 = 29 high.
    // Stage pixel (x, y) therefore lies at (x + 10, y + 5) in the grown picture.
    EXPECT_EQ(stage.BackDestRect, Rect(-10, -5, 32, 24));
    EXPECT_EQ(stage.BackImage->Width(), 42);
    EXPECT_EQ(stage.BackImage->Height(), 29);
    EXPECT_EQ(Get32(*stage.BackImage, 0, 0) & 0xFFFFFF, kGreen);      // the picture's top left
    EXPECT_EQ(Get32(*stage.BackImage, 19, 19) & 0xFFFFFF, kGreen);
    EXPECT_EQ(Get32(*stage.BackImage, 20, 0) & 0xFFFFFF, 0u);          // margin right of it
    EXPECT_EQ(Get32(*stage.BackImage, 0, 20) & 0xFFFFFF, 0u);          // margin below
    EXPECT_EQ(Get32(*stage.BackImage, 10 + 1, 5 + 1) & 0xFFFFFF, kRed);  // overlay 1 at (1, 1)
    EXPECT_EQ(Get32(*stage.BackImage, 10 + 5, 5 + 5) & 0xFFFFFF, kBlue);
    // The overlays are now part of the background, so their masks must be empty or they would be
    // painted a second time.
    EXPECT_EQ(Get8(*stage.OverlayMaskImage, 1, 1), 0);
    EXPECT_EQ(Get8(*stage.OverlayMaskImage2, 1, 1), 0);
}

TEST_F(StageTest, RedrawRectComposesEveryLayerInThePaintOrder) {
    painter.message = painter.choice = painter.layout = painter.anim = true;
    // At level 16 the animation is drawn last, over the windows; at level 0, further down, it goes
    // beneath them all.
    script.settings.AnimationLevel = 16;
    stage.RedrawRect(0, Rect(0, 0, 24, 24));
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"message", "choice", "layout", "anim"}));
    EXPECT_EQ(Shown(1, 1), kGrey);
    EXPECT_EQ(Shown(3, 3), kRed);
    EXPECT_EQ(Shown(7, 7), kGreen);
    EXPECT_EQ(Shown(9, 9), kBlue);
    EXPECT_EQ(Shown(13, 13), kWhite);
    EXPECT_EQ(Get32(*stage.BaseStage, 3, 3), kGrey) << "the stage picture keeps no upper layer";

    painter.calls.clear();
    script.settings.AnimationLevel = 0;
    stage.RedrawRect(0, Rect(0, 0, 24, 24));
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"anim", "message", "choice", "layout"}));
}

TEST_F(StageTest, HiddenMessageWindowTakesTheChoiceWindowWithIt) {
    painter.choice = true;
    // The choice window is flagged as shown, yet nothing is called while the message window is
    // hidden.
    stage.RedrawRect(0, Rect(0, 0, 24, 24));
    EXPECT_TRUE(painter.calls.empty());
    EXPECT_EQ(Shown(7, 7), kGrey);
    painter.message = true;
    stage.RedrawRect(0, Rect(0, 0, 4, 4));  // misses the choice window
    EXPECT_EQ(painter.calls, std::vector<std::string>{"message"});
}

TEST_F(StageTest, OnlyTheRectangleReachesTheScreenAtDispImagesPlace) {
    ShowArea(Bounds(8, 4, 32, 24));
    // ShowArea has just made the stage bitmaps anew, so the grey is painted again before the
    // marker pixels.
    Fill(*stage.BaseStage, Rect(0, 0, 32, 24), kGrey);
    test::Set32(*stage.BaseStage, 0, 0, kRed);
    test::Set32(*stage.BaseStage, 5, 5, kBlue);
    stage.RedrawRect(0, Rect(0, 0, 2, 2));
    EXPECT_EQ(Shown(8, 4), kRed);
    EXPECT_EQ(Shown(13, 9), 0u) << "outside the rectangle";
    // The stage rectangle moved by the area's corner: (0 + 8, 0 + 4) to (2 + 8, 2 + 4).
    EXPECT_EQ(backend_.LastPresentedArea(), Rect(8, 4, 10, 6));
    stage.RedrawRect(0, Rect(-5, -5, 100, 100));
    EXPECT_EQ(Shown(13, 9), kBlue);
    EXPECT_EQ(backend_.LastPresentedArea(), Rect(8, 4, 40, 28)) << "cut to DispImage";
}

TEST_F(StageTest, DispImagePaintShowsNewStageAndFilledRectsLeaveBaseStage) {
    Fill(*stage.NewStage, Rect(0, 0, 32, 24), kGreen);
    stage.DispImagePaint();
    EXPECT_EQ(Shown(31, 23), kGreen);
    // RGB keeps red in the lowest byte while a pixel keeps blue there, so RGB(0, 0, 255) is read
    // back as kBlue.
    stage.PresentFilledRect(2, 2, 4, 4, RGB(0, 0, 255), 255);
    EXPECT_EQ(Shown(3, 3), kBlue);
    EXPECT_EQ(Shown(7, 7), kGreen) << "only the rectangle is shown";
    EXPECT_EQ(Get32(*stage.BaseStage, 3, 3), kGrey);
    // At strength 0 the rectangle shows BaseStage's grey, neither the blue of the call before nor
    // NewStage's green.
    stage.PresentFilledRect(2, 2, 4, 4, RGB(0, 0, 255), 0);
    EXPECT_EQ(Shown(3, 3), kGrey);
}

TEST_F(StageTest, PresentFrameDrawsLevelSixteenWithoutLayout) {
    painter.message = painter.choice = painter.layout = painter.anim = true;
    script.settings.AnimationLevel = 16;
    script.settings.animationInFrames = 1;
    const TRect second = Rect(20, 0, 24, 4);
    // The result tells whether a click skipped the frame, and a deadline of 0 means that there is
    // none.
    EXPECT_FALSE(stage.PresentFrame(false, Rect(0, 0, 16, 16), 0, &second));
    EXPECT_EQ(painter.calls, (std::vector<std::string>{"message+2", "choice", "tick", "anim"}));
    EXPECT_EQ(Shown(9, 9), kGreen) << "no layout layer in a frame";
    EXPECT_EQ(Get32(*stage.BaseStage, 3, 3), kRed) << "drawn into BaseStage itself";
    EXPECT_TRUE(media.stepped.empty()) << "no deadline, no wait";
}

TEST_F(StageTest, PresentFrameWaitsForItsDeadlineDispatchingEarly) {
    ScopedManualClock clock(1000);
    TTimer timer(app);
    int ticks = 0;
    uint32_t lastTick = 0;
    // The wait runs from 1000 to 1150 and dispatches until 1050, which leaves room for ticks at
    // about 1020 and 1040.
    timer.SetInterval(20);
    timer.OnTimer = [&] { ++ticks, lastTick = Clock::Now(); };
    timer.SetEnabled(true);
    EXPECT_FALSE(stage.PresentFrame(true, Rect(0, 0, 4, 4), 1150, nullptr));
    EXPECT_EQ(Clock::Now(), 1150u);
    EXPECT_GE(ticks, 2);
    EXPECT_LE(lastTick, 1050u) << "no dispatching in the last 100 ms";
    ASSERT_GE(media.stepped.size(), 2u);
    EXPECT_EQ(media.stepped[0], 1);
    EXPECT_EQ(media.stepped[1], 3) << "the channels of the fade mask";
    const int presents = backend_.PresentCount();
    // A deadline in the past costs no time, but the frame is still presented once.
    EXPECT_FALSE(stage.PresentFrame(true, Rect(0, 0, 4, 4), 900, nullptr));  // already passed
    EXPECT_EQ(Clock::Now(), 1150u);
    EXPECT_EQ(backend_.PresentCount(), presents + 1);
}

TEST_F(StageTest, PresentFrameDeadlineSurvivesTheClocksWrap) {
    ScopedManualClock clock(0xFFFFFFF0u);
    // The deadline lies 48 ms ahead: 16 up to the wrap and 32 after it. Comparing the raw values
    // would take it as long past and return at once.
    EXPECT_FALSE(stage.PresentFrame(true, Rect(0, 0, 4, 4), 0x20, nullptr));
    EXPECT_EQ(Clock::Now(), 0x20u);
}

TEST_F(StageTest, ClickSkipWaitsForTheReleaseOfAHeldButton) {
    ScopedManualClock clock(500);
    for (uint8_t skip : {0, 1}) {
        script.settings.clickCutsTransition = skip;
        backend_.Hold(VK_RBUTTON);
        // Queued before the call, since the release has to arrive while PresentFrame itself is
        // waiting.
        backend_.InjectAt(Clock::Now() + 40, headless::MouseUp(1, 1, mbRight));
        const uint32_t start = Clock::Now();
        const bool skipped = stage.PresentFrame(true, Rect(0, 0, 4, 4), 0, nullptr);
        EXPECT_EQ(skipped, skip == 1);
        if (skip) {
            // There is no deadline, so these 40 ms are spent purely on waiting for the button to
            // come up.
            EXPECT_EQ(Clock::Now(), start + 40);
            EXPECT_EQ(app.GetAsyncKeyState(VK_RBUTTON), 0);
        } else {
            EXPECT_EQ(Clock::Now(), start);
            // Without the skip the release is still pending; running 50 ms consumes it, so it
            // cannot end the next round's hold early.
            app.RunFor(50);
        }
    }
}

}  // namespace
}  // namespace qen
