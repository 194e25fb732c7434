// The part-animation player under the manual clock: the tick arithmetic,
// random durations, catch-up, loops and the end callback, placing and
// clipping, parts and frames, and drawing into a 32-bit target.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>

#include "media/oFrameAnimation.h"
#include "platform/Clock.h"
#include "tests/support/PanWriter.h"

namespace qen {
namespace {

// A 4x2 animation whose image i is filled with blue = i + 1.
PanRecipe Recipe(std::vector<PanFrameRecipe> frames, uint8_t loops, int images = 5) {
    PanRecipe recipe;
    recipe.width = 4, recipe.height = 2;
    recipe.originX = 3, recipe.originY = 4;
    recipe.parts.push_back(PanPartRecipe{loops, 10, 20, std::move(frames)});
    for (int i = 0; i < images; ++i) recipe.images.push_back(SolidPanImage(recipe, uint8_t(i + 1), 0, 0, 255));
    return recipe;
}

struct PlayerRig {
    ScopedManualClock clock{100000};
    std::vector<uint8_t> bytes;
    PanData pan;
    TBitmap target{16, 8, pf32bit};
    oFrameAnimation player;
    std::vector<int> ended;
    int redraws = 0;

    explicit PlayerRig(const PanRecipe& recipe) : bytes(WritePan(recipe)), pan(*PreparePan(bytes)) {
        for (int y = 0; y < target.Height(); ++y) std::memset(target.ScanLine(y), 0, target.RowBytes());
        player.target = &target;
        player.onEnd = [this](int slot) { ended.push_back(slot); };
        player.onRedraw = [this](const TRect&) { ++redraws; };
    }
    int StartPlaying(int32_t x = 0, int32_t y = 0) {
        const int slot = player.Start(0, &pan, false, -1, y, x);
        player.slots[size_t(slot)].running = true;
        player.playing = true;
        return slot;
    }
    void Advance(uint32_t ms) {
        Clock::Set(timeGetTime() + ms);
        player.Tick();
    }
    uint8_t Blue(int x, int y) { return target.ScanLine(y)[x * 4]; }
};

std::vector<PanFrameRecipe> Frames(std::initializer_list<int> images, uint16_t ticks = 1) {
    std::vector<PanFrameRecipe> f;
    for (int i : images) f.push_back({uint16_t(i), ticks, ticks, false});
    return f;
}

TEST(FrameAnimation, TickArithmeticIsExactIntegers) {
    struct Row {
        uint32_t elapsed, ticks, baseAdvance;
    };
    for (const Row& r : {Row{66, 0, 0}, Row{67, 1, 66}, Row{1000, 15, 1000}, Row{200, 3, 200}, Row{140, 2, 133}}) {
        PlayerRig rig(Recipe(Frames({0}), 0));
        const uint32_t base = rig.player.clockBase;
        rig.Advance(r.elapsed);
        EXPECT_EQ(rig.player.tickCounter, r.ticks) << r.elapsed;
        EXPECT_EQ(rig.player.clockBase - base, r.baseAdvance) << r.elapsed;
    }
    // Far past 2^24 ms the clock still moves by whole ticks.
    ScopedManualClock late(0xFFFF0000u);
    PlayerRig rig(Recipe(Frames({0}), 0));
    Clock::Set(0xFFFF0000u);
    rig.player.clockBase = timeGetTime();
    for (int i = 0; i < 100; ++i) rig.Advance(67);
    EXPECT_NEAR(double(rig.player.tickCounter), 6700 * 15 / 1000.0, 1.0);
}

TEST(FrameAnimation, RandomDurationsCoverTheirRange) {
    PlayerRig rig(Recipe({{0, 5, 3, false}}, 0));
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) seen.insert(rig.player.RandomInRange(3, 5));
    EXPECT_EQ(seen, (std::set<int32_t>{3, 4, 5}));
    EXPECT_EQ(rig.player.RandomInRange(7, 6), 7);
    EXPECT_EQ(rig.player.RandomInRange(9, 2), 9);  // bad data: the shortest
}

TEST(FrameAnimation, LateClockSkipsUntilACatchUpStop) {
    struct Row {
        bool stopAtThird;
        uint16_t frame;
    };
    for (const Row& r : {Row{false, 2}, Row{true, 2}}) {
        // Five frames of 2 ticks; a one-second stall is 15 ticks.
        std::vector<PanFrameRecipe> f = Frames({0, 1, 2, 3, 4}, 2);
        f[2].catchUpStop = r.stopAtThird;
        PlayerRig rig(Recipe(f, 0));
        const int slot = rig.StartPlaying();
        rig.Advance(1000);
        const AnimationSlot& s = rig.player.slots[size_t(slot)];
        if (r.stopAtThird) {
            EXPECT_EQ(s.frameNumber, 2);  // shown, though late
            rig.Advance(0);
            EXPECT_EQ(s.frameNumber, 2);
            EXPECT_EQ(s.frameStart, 4u);
            rig.Advance(67);  // the catching up goes on at the next tick, up to the stop again
            EXPECT_EQ(s.frameNumber, 2);
            EXPECT_EQ(s.frameStart, 14u);
        } else {
            EXPECT_EQ(s.frameNumber, 2);  // 15 ticks = 7 frames and a half: frame 7 mod 5
        }
        EXPECT_EQ(s.imageIndex, s.Frame().image);
        EXPECT_FALSE(s.decoded);
    }
}

TEST(FrameAnimation, LoopsAndTheEndCallback) {
    struct Row {
        const char* what;
        uint8_t loops;
        uint32_t stepMs, steps;
        bool endedAtTick, endedAfterDraw;
    };
    const Row rows[] = {
        {"once, the last image already shown: at once", 1, 67, 3, true, true},
        {"once, the last image skipped: after its draw", 1, 300, 1, false, true},
        {"three times, the third pass running", 3, 67, 8, false, false},
        {"three times, done", 3, 67, 9, true, true},
        {"endless", 0, 67, 300, false, false},
    };
    for (const Row& r : rows) {
        PlayerRig rig(Recipe(Frames({0, 1, 2}), r.loops));
        const int slot = rig.StartPlaying();
        rig.player.Draw(rig.player.slots[size_t(slot)].area);
        for (uint32_t t = 0; t < r.steps; ++t) rig.Advance(r.stepMs);
        EXPECT_EQ(!rig.ended.empty(), r.endedAtTick) << r.what;
        rig.player.Draw(TRect{});
        EXPECT_EQ(rig.ended.size(), r.endedAfterDraw ? 1u : 0u) << r.what;
        if (r.endedAfterDraw) {
            const AnimationSlot& s = rig.player.slots[size_t(slot)];
            EXPECT_FALSE(s.running) << r.what;
            EXPECT_EQ(s.frameNumber, 2) << r.what;
            EXPECT_EQ(s.imageIndex, 2u) << r.what;
        }
    }
}

TEST(FrameAnimation, ZeroDurationsNeverHang) {
    std::vector<PanFrameRecipe> f = Frames({0, 1, 2}, 0);
    PlayerRig rig(Recipe(f, 0));
    rig.StartPlaying();
    rig.Advance(1000);  // returns
    rig.Advance(67);
    EXPECT_TRUE(rig.player.slots[0].running);
}

TEST(FrameAnimation, PlacingAndClipping) {
    struct Row {
        int32_t x, y;
        TRect area;
        int32_t sourceX, sourceY;
    };
    const Row rows[] = {
        {-10 + 8, 0, Rect(0, 0, 2, 2), 2, 0},   // two columns cut off
        {14, 0, Rect(14, 0, 16, 2), 0, 0},      // cut at the target's right edge
        {0, -1, Rect(0, 0, 4, 1), 0, 1},
        {-10, 0, Rect(0, 0, 0, 2), 10, 0},      // fully off to the left
        {40, 0, Rect(40, 0, 40, 2), 0, 0},      // fully off to the right
        {kAnimAtOrigin, kAnimAtOrigin, Rect(3, 4, 7, 6), 0, 0},
        {kAnimAtPartOffset, 1, Rect(10, 1, 14, 3), 0, 0},
        {kAnimAtOriginPlusPart, 0, Rect(13, 0, 16, 2), 0, 0},
    };
    for (const Row& r : rows) {
        PlayerRig rig(Recipe(Frames({0}), 0));
        const int slot = rig.player.Start(0, &rig.pan, true, -1, r.y, r.x);
        const AnimationSlot& s = rig.player.slots[size_t(slot)];
        EXPECT_EQ(s.area, r.area) << r.x << "," << r.y;
        EXPECT_EQ(s.sourceX, r.sourceX) << r.x;
        EXPECT_EQ(s.sourceY, r.sourceY) << r.y;
    }
    // Positions from a script variable at the ends of its range: nothing
    // is drawn, and the clipping arithmetic stays in range.
    const int32_t far[] = {INT32_MIN, INT32_MAX};
    for (const int32_t v : far) {
        PlayerRig rig(Recipe(Frames({0}), 0));
        const int slot = rig.player.Start(0, &rig.pan, true, -1, v, v);
        const AnimationSlot& s = rig.player.slots[size_t(slot)];
        EXPECT_TRUE(s.area.IsEmpty()) << v;
        EXPECT_EQ(rig.Blue(0, 0), 0) << v;
    }
    // -32006 keeps the previous position.
    PlayerRig rig(Recipe(Frames({0}), 0));
    rig.player.Start(0, &rig.pan, false, -1, 3, 5);
    rig.player.Place(0, kAnimAtPrevious, kAnimAtPrevious);
    EXPECT_EQ(rig.player.slots[0].area, Rect(5, 3, 9, 5));
}

TEST(FrameAnimation, DrawsAlphaTestedPixelsAndClipsToANewTarget) {
    PanRecipe recipe = Recipe(Frames({0}), 0, 1);
    recipe.images[0].pixels[3] = 0;  // pixel (0, 0) transparent
    PlayerRig rig(recipe);
    rig.player.Start(0, &rig.pan, true, -1, 6, 13);
    EXPECT_EQ(rig.Blue(13, 6), 0);  // transparent: untouched
    EXPECT_EQ(rig.Blue(14, 6), 1);
    EXPECT_EQ(rig.target.ScanLine(6)[14 * 4 + 3], 0);  // the alpha byte cleared
    EXPECT_EQ(rig.Blue(15, 7), 1);
    // A smaller target than the one placed against: drawing stays inside it.
    TBitmap small(14, 7, pf32bit);
    for (int y = 0; y < small.Height(); ++y) std::memset(small.ScanLine(y), 0, small.RowBytes());
    rig.player.DrawAnimation(small, Rect(0, 0, 14, 7));
    rig.player.slots[0].redraw = true;
    rig.player.DrawAnimation(small, Rect(0, 0, 14, 7));
    EXPECT_EQ(small.ScanLine(6)[13 * 4], 0);
}

TEST(FrameAnimation, SetPartFrameModulo) {
    struct Row {
        uint16_t from;
        int32_t frame;
        uint16_t want;
    };
    for (const Row& r : {Row{4, kAnimFirstFrame, 0}, Row{4, 2, 1}, Row{0, -1, 4}, Row{1, 3, 4}, Row{2, -13, 4}}) {
        PlayerRig rig(Recipe(Frames({0, 1, 2, 3, 4}), 0));
        rig.player.Start(0, &rig.pan, false, -1, 0, 0);
        rig.player.slots[0].frameNumber = r.from;
        ASSERT_TRUE(rig.player.SetPart(0, 0, r.frame, false));
        EXPECT_EQ(rig.player.slots[0].frameNumber, r.want) << r.from << " " << r.frame;
        EXPECT_EQ(rig.player.slots[0].imageIndex, r.want);
    }
    PlayerRig rig(Recipe(Frames({0}), 0));
    EXPECT_FALSE(rig.player.SetPart(0, 0, 0, false));  // not active
    rig.player.Start(0, &rig.pan, false, -1, 0, 0);
    EXPECT_FALSE(rig.player.SetPart(0, 1, 0, false));  // no such part
    EXPECT_FALSE(rig.player.SetPart(4, 0, 0, false));
}

TEST(FrameAnimation, FourSlotsAndReleaseClearsClockReferences) {
    PlayerRig rig(Recipe(Frames({0}), 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rig.player.Start(0, &rig.pan, false, i == 0 ? -1 : 0, 0, 0), i);
    EXPECT_EQ(rig.player.Start(0, &rig.pan, false, -1, 0, 0), -1);
    EXPECT_EQ(rig.player.slots[2].clockSlot, 1);
    rig.player.Release(0);
    EXPECT_EQ(rig.player.slots[2].clockSlot, 0);
    EXPECT_EQ(rig.player.usedMask, 0x0E);
    EXPECT_EQ(rig.player.slots[0].buffer.size(), kPanImageBufferSize);
}

TEST(FrameAnimation, CompressedImagesDecodeOnce) {
    PanRecipe recipe = Recipe(Frames({0, 1}), 0, 2);
    recipe.images[1].compressed = true;
    PlayerRig rig(recipe);
    const int slot = rig.StartPlaying();
    rig.player.Draw(Rect(0, 0, 16, 8));
    EXPECT_EQ(rig.Blue(0, 0), 1);
    rig.Advance(67);
    EXPECT_GT(rig.redraws, 0);
    rig.player.Draw(Rect(0, 0, 16, 8));
    EXPECT_EQ(rig.Blue(3, 1), 2);
    EXPECT_EQ(rig.player.slots[size_t(slot)].pixels, rig.player.slots[size_t(slot)].buffer.data());
    EXPECT_FALSE(rig.player.dirty);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// A flash holds the player: no frame moves while held, and the slots and
// the clock run on as they were once it is let go.
TEST(FrameAnimation, HeldPlayerStandsStillAndGoesOnAsItWas) {
    PlayerRig rig(Recipe(Frames({0, 1, 2}), 0));
    const int slot = rig.StartPlaying();
    AnimationSlot& s = rig.player.slots[size_t(slot)];
    rig.player.Hold(true);
    EXPECT_FALSE(rig.player.playing);
    EXPECT_FALSE(s.running);
    rig.player.Hold(true);  // a second hold keeps what the first one saved
    for (int i = 0; i < 5; ++i) rig.Advance(67);
    EXPECT_EQ(s.frameNumber, 0) << "held";
    rig.player.Hold(false);
    EXPECT_TRUE(rig.player.playing);
    EXPECT_TRUE(s.running);
    for (int i = 0; i < 3; ++i) rig.Advance(67);
    EXPECT_NE(s.frameNumber, 0) << "going on";
    // A player that was stopped stays stopped after a hold.
    s.running = false;
    rig.player.Hold(true);
    rig.player.Hold(false);
    EXPECT_FALSE(s.running);
}

}  // namespace
}  // namespace qen
