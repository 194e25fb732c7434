// The tile break frame by frame on a small stage with coordinate-coded
// pictures: where each tile's pixels come from and that every type ends.
#include <gtest/gtest.h>

#include <map>

#include "tests/effects/EffectsRig.h"

namespace qen {
namespace {

using test::kNewTag;
using test::kOldTag;

// Keeps what each frame showed, pixel by pixel, before the frame is gone.
class GrabbingEffects : public test::RecordingStageEffects {
public:
    using RecordingStageEffects::RecordingStageEffects;
    std::vector<std::vector<uint32_t>> frames;
    bool grab = true;

protected:
    bool PresentFrame(bool work, const TRect& rect, uint32_t deadline, const TRect* second) override {
        if (grab) {
            std::vector<uint32_t> f;
            for (int32_t y = rect.Top; y < rect.Bottom; ++y)
                for (int32_t x = rect.Left; x < rect.Right; ++x) f.push_back(test::Pixel(*surfaces->BaseStage, x, y));
            frames.push_back(std::move(f));
        }
        return RecordingStageEffects::PresentFrame(work, rect, deadline, second);
    }
};

class TileBreakRig : public test::EffectsRig {
protected:
    TransitionCall Call(uint32_t type) {
        TransitionCall call;
        call.transitionClass = kTileBreakClass;
        call.type = type;
        call.screen = Screen();
        call.timing = {32, 10};
        test::FillCoded(*stage.OldStage, kOldTag);
        test::FillCoded(*stage.NewStage, kNewTag);
        test::FillCoded(*stage.BaseStage, kOldTag);
        grabber.surfaces = &stage;
        grabber.frames.clear();
        grabber.shown.clear();
        grabber.randomBytes.SetCursor(0);
        return call;
    }
    uint32_t At(size_t frame, int32_t x, int32_t y) const {
        return grabber.frames[frame][size_t(y) * size_t(Screen().Width()) + size_t(x)];
    }
    GrabbingEffects grabber{stage, script};
};

TEST_F(TileBreakRig, EveryTypeEndsOnTheNewPicture) {
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 200u, 0xFFFFu}) {
        TransitionCall call = Call(type);
        EXPECT_TRUE(grabber.TileBreakTransition(call));
        ASSERT_FALSE(grabber.shown.empty()) << type;
        EXPECT_EQ(grabber.shown.back().checksum, CodedChecksum(kNewTag)) << type;
        // The tiles leave the 1,152-pixel work bitmap or land well within
        // a few hundred frames; types past the last cut at once.
        EXPECT_LT(grabber.shown.size(), 2000u) << type;
        if (type > 8) EXPECT_EQ(grabber.shown.size(), 1u) << type;
        else EXPECT_GT(grabber.shown.size(), 2u) << type;
    }
}

TEST_F(TileBreakRig, LeavingTilesCarryTheOldPictureFromTheirHomes) {
    // In every frame a pixel is the new picture at its place, or a pixel of
    // the old picture moved with the rest of its tile.
    for (uint32_t type : {0u, 1u, 3u, 4u, 6u}) {
        TransitionCall call = Call(type);
        grabber.TileBreakTransition(call);
        bool sawOld = false;
        for (size_t f = 0; f + 1 < grabber.frames.size(); ++f) {
            std::map<int, std::pair<int, int>> moves;  // tile -> displacement
            for (int32_t y = 0; y < Screen().Height(); ++y)
                for (int32_t x = 0; x < Screen().Width(); ++x) {
                    const uint32_t v = At(f, x, y);
                    if (v == test::Coded(x, y, kNewTag)) continue;
                    ASSERT_EQ(v >> 16, kOldTag) << "type " << type << " frame " << f << " at " << x << "," << y;
                    const int sx = int(v & 255), sy = int(v >> 8 & 255);
                    const int tile = (sy / 4) * 100 + sx / 4;
                    const auto move = std::make_pair(x - sx, y - sy);
                    const auto [it, fresh] = moves.emplace(tile, move);
                    // A later tile may cover part of an earlier one, so only
                    // pixels that show this tile are compared.
                    EXPECT_EQ(it->second, move) << "type " << type << " frame " << f << " tile " << tile;
                    sawOld = true;
                }
        }
        EXPECT_TRUE(sawOld) << type;
    }
}

TEST_F(TileBreakRig, RoundTilesLoseTheirCorners) {
    // Type 0: a tile still at rest shows its edge pixels but not its corners.
    TransitionCall call = Call(0);
    grabber.TileBreakTransition(call);
    int resting = 0;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t x = 4 * i, y = 4 * j;
            if (At(0, x + 1, y) != test::Coded(x + 1, y, kOldTag)) continue;
            ++resting;
            EXPECT_EQ(At(0, x, y), test::Coded(x, y, kNewTag));
            EXPECT_EQ(At(0, x + 3, y + 3), test::Coded(x + 3, y + 3, kNewTag));
            EXPECT_EQ(At(0, x, y + 1), test::Coded(x, y + 1, kOldTag));
        }
    EXPECT_GT(resting, 0);
}

TEST_F(TileBreakRig, UncoveredStripsShowTheirSideFromTheStart) {
    // 18 x 14: the last two columns and rows are no tile's home. Rising
    // tiles never reach the bottom strip, so it shows the new picture from
    // the first frame; arriving tiles start off the screen, which shows the
    // old picture whole, strips too.
    Resize(18, 14);
    TransitionCall call = Call(2);
    grabber.TileBreakTransition(call);
    for (size_t f = 0; f + 1 < grabber.frames.size(); ++f)
        for (int32_t x = 0; x < 18; ++x) ASSERT_EQ(At(f, x, 13), test::Coded(x, 13, kNewTag)) << "frame " << f;
    call = Call(7);
    grabber.TileBreakTransition(call);
    EXPECT_EQ(At(0, 17, 5), test::Coded(17, 5, kOldTag));
    EXPECT_EQ(At(0, 5, 13), test::Coded(5, 13, kOldTag));
    EXPECT_EQ(grabber.shown.back().checksum, CodedChecksum(kNewTag));
}

TEST_F(TileBreakRig, ArrivingTilesLandOnTheirPlaces) {
    for (uint32_t type : {7u, 8u}) {
        TransitionCall call = Call(type);
        grabber.TileBreakTransition(call);
        // The frame before the final one shows every tile landed.
        ASSERT_GE(grabber.frames.size(), 2u);
        const size_t f = grabber.frames.size() - 2;
        for (int32_t y = 0; y < Screen().Height(); ++y)
            for (int32_t x = 0; x < Screen().Width(); ++x)
                ASSERT_EQ(At(f, x, y), test::Coded(x, y, kNewTag)) << type << " at " << x << "," << y;
    }
}

TEST_F(TileBreakRig, ClickSkipShowsTheNewPictureAtOnce) {
    TransitionCall call = Call(1);
    grabber.skipAtFrame = 2;
    grabber.TileBreakTransition(call);
    ASSERT_EQ(grabber.shown.size(), 4u);
    EXPECT_EQ(grabber.shown[3].deadline, 0u);
    EXPECT_EQ(grabber.shown[3].checksum, CodedChecksum(kNewTag));
}

TEST_F(TileBreakRig, GoldenRunsOfEachType) {
    // Regression guard: the whole run of each type, from a fixed cursor of
    // the built-in byte table.
    grabber.grab = false;
    const uint64_t golden[9] = {0x9ab95f1850214e81ull, 0xad25ef589ba9cc92ull, 0x0f615a6fff0c60c8ull,
                                0x6106b928d76c8ee0ull, 0x0504486309981b22ull, 0x8af55cf4ac44ea1eull,
                                0x00d1ca975d76abf8ull, 0x2f4a7032ba791d88ull, 0xf7f695bb6542bd74ull};
    for (uint32_t type = 0; type <= 8; ++type) {
        TransitionCall call = Call(type);
        grabber.TileBreakTransition(call);
        uint64_t h = grabber.shown.size();
        for (const test::ShownFrame& f : grabber.shown) h = h * 1099511628211ull ^ f.checksum;
        EXPECT_EQ(h, golden[type]) << "type " << type;
    }
}

}  // namespace
}  // namespace qen
