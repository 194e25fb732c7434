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

}  // namespace
}  // namespace qen
