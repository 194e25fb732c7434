// Alpha fade patterns: the header checks on hand-laid bytes, the loader's
// messages for hostile files, and the two fades that read the pattern.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "data/QenFileReadUnit.h"
#include "effects/EffectMessages.h"
#include "graphics/PatternFade.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/effects/GameFolderRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PatternWriters.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;
using test::kNewTag;
using test::kOldTag;

TEST(AlphaFadeHeaderTest, HandLaidHeader) {
    std::array<uint8_t, kAfbHeaderBytes> h{};
    h[0] = 'a', h[1] = 'f', h[2] = 0;  // magic, version
    h[5] = 2;                          // frames
    h[7] = 9;                          // parameter
    h[8] = 0, h[9] = 4;                // width 4 cells
    h[10] = 0, h[11] = 3;              // height 3 cells
    h[12] = 0, h[13] = 0, h[14] = 0x01, h[15] = 0x38;  // 312 bytes: 288 + 2 x 12
    h[48] = 1, h[49] = 0;              // frame 1 first
    AlphaFadeHead head;
    EXPECT_EQ(CheckAlphaFadeHeader(h, 312, 8, 6, 300, head), nullptr);
    EXPECT_EQ(head.frameCount, 2u);
    EXPECT_EQ(head.parameter, 9u);
    EXPECT_EQ(head.frameSize, 12u);
    EXPECT_EQ(head.order[0], 1);
    // An odd stage: half its size, rounded down.
    EXPECT_EQ(CheckAlphaFadeHeader(h, 312, 9, 7, 300, head), nullptr);
    EXPECT_EQ(CheckAlphaFadeHeader(h, 312, 8, 6, 283, head), kAfbBufferTooSmallText);
    EXPECT_EQ(CheckAlphaFadeHeader(h, 312, 8, 6, 284, head), nullptr);
}

class AfbRig : public test::GameFolderRig {
protected:
    // Mounts the game as it now is and makes the buffer for its largest pattern.
    void Prepare() {
        Mount();
        effects.AllocAlphaFadeBuffer(script);
    }
    CommandResult Load(const std::string& name) {
        return effects.CmdLoadAlphaFadePattern(script, resource_type::kFadePatterns, name);
    }
};

TEST_F(AfbRig, HostileFilesGetTheirMessageAndUnloadThePattern) {
    struct Case {
        const char* what;
        test::AfbRecipe recipe;
        const char* text;
    };
    auto sweep = [](uint16_t w, uint16_t h, int frames) { return test::SweepAfb(w, h, frames); };
    auto with = [](test::AfbRecipe s, auto edit) { edit(s); return s; };
    const Case cases[] = {
        {"total size one off", with(sweep(8, 6, 4), [](auto& s) { s.totalSizeDelta = 1; }), kAfbStructureText},
        {"version 1", with(sweep(8, 6, 4), [](auto& s) { s.version = 1; }), kAfbBadVersionText},
        {"made for 800 x 600", sweep(400, 300, 1), kAfbWrongStageSizeText},
        {"count past the frames", with(sweep(8, 6, 4), [](auto& s) { s.frameCountDelta = 1; }), kAfbStructureText},
        {"order entry past the frames", with(sweep(8, 6, 4), [](auto& s) { s.order = {0, 1, 4, 2}; }),
         kAfbStructureText},
        {"241 frames", with(sweep(8, 6, 241), [](auto& s) { s.order.assign(240, 0); }), kAfbStructureText},
    };
    Write("good.afb", test::WriteAfb(sweep(8, 6, 4)));
    for (const Case& c : cases) Write(std::string(c.what) + ".afb", test::WriteAfb(c.recipe));
    Write("badmagic.afb", [] { Bytes b = test::WriteAfb(test::SweepAfb(8, 6, 2)); b[1] = 'g'; return b; }());
    Write("short.afb", Bytes{'a', 'f', 0});
    Prepare();
    for (const Case& c : cases) {
        ASSERT_EQ(Load("good"), 0);
        EXPECT_TRUE(effects.AlphaPatternLoaded());
        EXPECT_EQ(Load(std::string(c.what) + ".bmp"), 3) << c.what;
        EXPECT_EQ(LastBox(), c.text) << c.what;
        EXPECT_FALSE(effects.AlphaPatternLoaded()) << c.what;
        EXPECT_FALSE(script.params.current.alphaFadePattern.IsRecorded()) << c.what;
    }
    EXPECT_EQ(Load("badmagic"), 3);
    EXPECT_EQ(LastBox(), kAfbBadMagicText);
    EXPECT_EQ(Load("short"), 3);
    EXPECT_EQ(LastBox(), kAfbHeaderReadFailedText);
    EXPECT_EQ(Load("missing"), 3);
    EXPECT_EQ(LastBox(), kAfbOpenFailedText);
    // Material-check mode lets a missing pattern pass.
    script.materialCheckFlag = 1;
    EXPECT_EQ(Load("missing"), 0);
}

TEST_F(AfbRig, TheLargestFileFitsAndNoBufferIsReported) {
    Prepare();  // no patterns at all: no buffer
    EXPECT_EQ(Load("any"), 3);
    EXPECT_EQ(LastBox(), kAfbNoBufferText);
    Write("small.afb", test::WriteAfb(test::SweepAfb(8, 6, 2)));
    Write("large.afb", test::WriteAfb(test::SweepAfb(8, 6, 5)));
    Prepare();
    EXPECT_EQ(effects.AlphaPattern().BufferBytes(), 288u + 5 * 48);
    EXPECT_EQ(Load("large"), 0);
    EXPECT_EQ(Load("small"), 0);
    EXPECT_EQ(effects.AlphaPattern().Head().frameCount, 2u);
    EXPECT_EQ(GetRecordName(script.params.current.alphaFadePattern.name), "small");
}

TEST_F(AfbRig, PatternFadeFollowsTheOrderTable) {
    test::AfbRecipe recipe = test::SweepAfb(8, 6, 4);
    recipe.order = {1, 0, 3, 2};
    Write("sweep.afb", test::WriteAfb(recipe));
    Prepare();
    ASSERT_EQ(Load("sweep"), 0);
    TransitionCall call;
    call.screen = Screen();
    call.timing = {16, 80};  // 80 ms a pattern frame
    test::FillCoded(*stage.OldStage, kOldTag);
    test::FillCoded(*stage.NewStage, kNewTag);
    effects.skipAtFrame = 1;  // stop after the second frame: order entry 1 = frame 0
    const uint32_t start = Clock::Now();
    ASSERT_TRUE(effects.AlphaPatternFade(call));
    auto frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].deadline, start + 80);
    // Frame 0 is new up to cell column 2 (x <= 2 cells: pixels 0 to 5).
    TBitmap want(16, 12, pf32bit);
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const uint32_t v = test::Coded(x, y, x / 2 <= 2 ? kNewTag : kOldTag);
            std::memcpy(want.ScanLine(y) + 4 * x, &v, 4);
        }
    EXPECT_EQ(frames[1].checksum, test::Checksum(want, Screen()));
    EXPECT_EQ(frames[2].checksum, CodedChecksum(kNewTag));

    // The cycle fade: with 4 steps one sub-frame per pattern frame, then the
    // 15 tail levels, then the new stage.
    effects.skipAtFrame = -1;
    effects.shown.clear();
    call.timing = {4, 80};
    ASSERT_TRUE(effects.AlphaPatternCycleFade(call, -1, false));
    EXPECT_EQ(Frames().size(), 4u + 15u + 1u);
    EXPECT_EQ(Frames().back().checksum, CodedChecksum(kNewTag));
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// A display area larger than the stage the pattern was made for: the pixels
// past the pattern keep the old picture until the new stage comes at the end.
TEST_F(AfbRig, ADisplayAreaPastThePatternIsClippedToIt) {
    Write("sweep.afb", test::WriteAfb(test::SweepAfb(8, 6, 2)));
    Prepare();
    ASSERT_EQ(Load("sweep"), 0);
    Resize(40, 30);
    TransitionCall call;
    call.screen = Screen();
    call.timing = {16, 80};
    test::FillCoded(*stage.OldStage, kOldTag);
    test::FillCoded(*stage.NewStage, kNewTag);
    effects.skipAtFrame = 1;
    ASSERT_TRUE(effects.AlphaPatternFade(call));
    ASSERT_EQ(Frames().size(), 3u);
    // The second (last) pattern frame is all new inside the pattern's 16 x 12.
    TBitmap want(40, 30, pf32bit);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const uint32_t v = test::Coded(x, y, x < 16 && y < 12 ? kNewTag : kOldTag);
            std::memcpy(want.ScanLine(y) + 4 * x, &v, 4);
        }
    EXPECT_EQ(Frames()[1].checksum, test::Checksum(want, Screen()));
    EXPECT_EQ(Frames()[2].checksum, CodedChecksum(kNewTag));
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// The cycle fade's first frame: the pattern's first frame with the colour
// cycle at phase 0 (direction +1) or 252, the low byte of -4 (direction -1).
TEST_F(AfbRig, CycleFadeStartsItsPhaseByDirection) {
    Write("sweep.afb", test::WriteAfb(test::SweepAfb(8, 6, 3)));
    Prepare();
    ASSERT_EQ(Load("sweep"), 0);
    for (const int direction : {+1, -1}) {
        TransitionCall call;
        call.screen = Screen();
        call.timing = {16, 80};
        test::FillCoded(*stage.OldStage, kOldTag);
        test::FillCoded(*stage.NewStage, kNewTag);
        effects.shown.clear();
        effects.skipAtFrame = 0;
        ASSERT_TRUE(effects.AlphaPatternCycleFade(call, direction, false));
        TBitmap want(16, 12, pf32bit);
        test::FillCoded(want, kOldTag);
        ASSERT_TRUE(PatternBlendCycleTint(want, Screen(), *stage.NewStage, Screen(), *stage.OldStage, Screen(),
                                          effects.AlphaPattern().Frame(0), 8, direction > 0 ? 0 : 252, false));
        ASSERT_EQ(Frames().size(), 2u);
        EXPECT_EQ(Frames()[0].checksum, test::Checksum(want, Screen())) << direction;
    }
}

}  // namespace
}  // namespace qen
