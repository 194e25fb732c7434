// The wave transitions: their frame counts, the ripple at rest at the ends,
// and the new picture at the end.
#include <gtest/gtest.h>

#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

class WaveRig : public test::EffectsRig {
protected:
    TransitionCall Call(uint32_t type, int steps, int ms) {
        TransitionCall call;
        call.transitionClass = kBlendClass;
        call.type = type;
        call.screen = Screen();
        call.timing = {steps, ms};
        test::FillCoded(*stage.OldStage, kOldTag);
        test::FillCoded(*stage.NewStage, kNewTag);
        effects.shown.clear();
        return call;
    }
};

TEST_F(WaveRig, SwapRipplesOutAndBack) {
    // 40 S frames out, 40 S + 1 back, then the clean new picture; the first
    // frame is the old picture at rest and the last rippled one the new.
    TransitionCall call = Call(11, 1, 40);
    ASSERT_TRUE(effects.WaveSwap(call));
    ASSERT_EQ(effects.shown.size(), 40u + 41u + 1u);
    EXPECT_EQ(effects.shown.front().checksum, CodedChecksum(kOldTag));
    EXPECT_NE(effects.shown[39].checksum, CodedChecksum(kOldTag));
    EXPECT_EQ(effects.shown[80].checksum, CodedChecksum(kNewTag));
    EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag));
}

TEST_F(WaveRig, BlendPhasesLastTheirLengths) {
    // S = 1: 750 ms rise, 1,500 ms blend, 750 ms fall in 50 ms frames.
    TransitionCall call = Call(13, 1, 50);
    ASSERT_TRUE(effects.WaveBlend(call));
    EXPECT_EQ(effects.shown.size(), 15u + 30u + 15u + 1u);
    EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag));
    EXPECT_EQ(effects.shown[effects.shown.size() - 2].checksum, CodedChecksum(kNewTag));  // the ripple died
}

TEST_F(WaveRig, ClickSkipAndZeroDurations) {
    TransitionCall call = Call(11, 1, 40);
    effects.skipAtFrame = 3;
    effects.WaveSwap(call);
    ASSERT_EQ(effects.shown.size(), 5u);
    EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag));
    // Zero steps and frame times still end, on the new picture.
    effects.skipAtFrame = -1;
    call = Call(13, 0, 0);
    EXPECT_TRUE(effects.WaveBlend(call));
    EXPECT_EQ(effects.shown.back().checksum, CodedChecksum(kNewTag));
    EXPECT_LT(effects.shown.size(), 3100u);
}

TEST_F(WaveRig, MaskedRipplesLieOverTheBackground) {
    // Frame 0 (the old picture at rest) and frame 80 (the new one at rest)
    // of a swap: inside the mask the picture, outside it the background.
    // With an OpeGraph picture the old picture takes its shape and the new
    // one the overlays' masks (none here), so the new frames show the
    // background alone.
    constexpr uint8_t kBackTag = 0x80;
    struct Case {
        const char* what;
        uint32_t type;
        bool opeGraph;
        TPoint in, out;
        bool newInside;  // frame 80 shows the new picture inside
    };
    const Case cases[] = {{"OpeGraph", 11, true, {6, 5}, {1, 5}, false},
                          {"overlay only", 12, false, {10, 5}, {3, 5}, true}};
    for (const Case& c : cases) {
        CodedBackground(kBackTag);
        if (c.opeGraph) LoadOpeGraph(8, 12);
        else OpaqueOverlay2(Bounds(8, 0, 8, 12));
        TransitionCall call = Call(c.type, 1, 40);
        const auto& seen = WatchPixels(c.in, c.out);
        ASSERT_TRUE(effects.WaveSwap(call));
        effects.onFrame = nullptr;
        effects.ClearOpeGraphPending();
        ASSERT_EQ(seen.size(), 82u) << c.what;
        EXPECT_TRUE(test::NearColour(seen[0].first, test::Coded(c.in.x, c.in.y, kOldTag))) << c.what;
        EXPECT_EQ(seen[0].second, test::Coded(c.out.x, c.out.y, kBackTag)) << c.what;
        const uint32_t newInside = c.newInside ? test::Coded(c.in.x, c.in.y, kNewTag) : test::Coded(c.in.x, c.in.y, kBackTag);
        EXPECT_TRUE(test::NearColour(seen[80].first, newInside)) << c.what;
        EXPECT_EQ(seen[80].second, test::Coded(c.out.x, c.out.y, kBackTag)) << c.what;
        EXPECT_EQ(seen[81].second, test::Coded(c.out.x, c.out.y, kNewTag)) << c.what;
    }
}

}  // namespace
}  // namespace qen
