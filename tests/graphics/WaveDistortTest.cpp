#include "graphics/WaveDistort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::Picture;

// Pixel (x, y) of the source reads 0x00YYXX00 + 1, so every pixel is told apart.
uint32_t Marked(int32_t x, int32_t y) { return uint32_t(y) << 16 | uint32_t(x) << 8 | 1; }

std::unique_ptr<TBitmap> MarkedPicture(int32_t width, int32_t height) {
    auto p = Picture(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) test::Set32(*p, x, y, Marked(x, y));
    return p;
}

class Direction {
public:
    explicit Direction(int32_t value) : saved_(WaveDirection) { WaveDirection = value; }
    ~Direction() { WaveDirection = saved_; }

private:
    int32_t saved_;
};

struct WaveRun {
    std::unique_ptr<TBitmap> out;
    bool result;
};

WaveRun Distort(const TBitmap& source, const TRect& sourceRect, const WaveShape& shape, int32_t outWidth = -1,
            int32_t outHeight = -1, const TRect* outRect = nullptr) {
    const int32_t width = outWidth < 0 ? source.Width() : outWidth;
    const int32_t height = outHeight < 0 ? source.Height() : outHeight;
    WaveRun run{Picture(width, height, 0xEE), false};
    DirectBmpControl out, in;
    EXPECT_TRUE(out.Attach(*run.out, 0, run.out->Height() - 1));
    EXPECT_TRUE(in.Attach(const_cast<TBitmap&>(source), 0, source.Height() - 1));
    const TRect whole{0, 0, run.out->Width(), run.out->Height()};
    run.result = WaveDistort(out, outRect ? *outRect : whole, in, sourceRect, shape);
    return run;
}

// Expects out(x, y) == source pixel (fx(x, y), fy(x, y)).
template <class Fx, class Fy>
void ExpectShows(const TBitmap& out, int32_t width, int32_t height, Fx fx, Fy fy, const char* what) {
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            ASSERT_EQ(Get32(out, x, y), Marked(fx(x, y), fy(x, y))) << what << " at " << x << "," << y;
}

TEST(WaveDistort, FlatWaveCopies) {
    auto s = MarkedPicture(5, 4);
    const WaveRun run = Distort(*s, TRect{0, 0, 5, 4}, WaveShape{});
    ASSERT_TRUE(run.result);
    ExpectShows(*run.out, 5, 4, [](int x, int) { return x; }, [](int, int y) { return y; }, "flat");
}

TEST(WaveDistort, ConstantShiftsWrapAtTheEdges) {
    auto s = MarkedPicture(5, 4);
    struct Case {
        const char* name;
        WaveShape shape;
        int dx, dy;
    };
    const Case cases[] = {
        // 1.5 * cos(0) * 65536 = 98,304 per row: one column to the left.
        {"row sideways", WaveShape{.rowSidewaysAmplitude = 1.5}, 1, 0},
        {"column sideways", WaveShape{.columnSidewaysAmplitude = -1.5}, -2, 0},
        {"column vertical", WaveShape{.columnVerticalAmplitude = 1.5}, 0, 1},
        {"row vertical", WaveShape{.rowVerticalAmplitude = 2.25}, 0, 2},
        // Both sideways tables add before the shift: 0.75 + 0.75 is one column.
        {"sum", WaveShape{.rowSidewaysAmplitude = 0.75, .columnSidewaysAmplitude = 0.75}, 1, 0},
        // Far beyond the picture: wraps in one step, not column by column.
        {"wide", WaveShape{.rowSidewaysAmplitude = 30000}, 0, 0},
        // Past the 16.16 range: held at its end, 32,767 columns.
        {"huge", WaveShape{.rowSidewaysAmplitude = 1e12}, 32767 % 5, 0},
        {"not a number", WaveShape{.rowSidewaysAmplitude = NAN}, 0, 0},
    };
    for (const Case& c : cases) {
        const WaveRun run = Distort(*s, TRect{0, 0, 5, 4}, c.shape);
        ASSERT_TRUE(run.result) << c.name;
        ExpectShows(*run.out, 5, 4, [&](int x, int) { return ((x + c.dx) % 5 + 5) % 5; },
                    [&](int, int y) { return ((y + c.dy) % 4 + 4) % 4; }, c.name);
    }
}

TEST(WaveDistort, DirectionReversesTheRowTables) {
    // Two rows, frequency 1, phase 0: row 0 takes cos(0) = 1 (two columns
    // left), row 1 cos(pi / 2), which truncates to 0. Reversed, row 0 takes
    // cos(pi) = -1.
    auto s = MarkedPicture(6, 2);
    const WaveShape shape{.rowSidewaysAmplitude = 2, .rowSidewaysFrequency = 1};
    struct Case {
        int32_t direction;
        int rowZeroShift;
    };
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, -2}, Case{3, -2}, Case{6, -2}}) {
        Direction d(c.direction);
        const WaveRun run = Distort(*s, TRect{0, 0, 6, 2}, shape);
        ExpectShows(*run.out, 6, 2, [&](int x, int y) { return y == 0 ? (x + c.rowZeroShift + 6) % 6 : x; },
                    [](int, int y) { return y; }, "direction");
    }
}

TEST(WaveDistort, StaysInsideBothViews) {
    auto s = MarkedPicture(4, 3);
    // A source rectangle that starts inside the picture wraps around the view.
    const WaveRun shifted = Distort(*s, TRect{2, 1, 4, 3}, WaveShape{});
    ExpectShows(*shifted.out, 4, 3, [](int x, int) { return (x + 2) % 4; }, [](int, int y) { return (y + 1) % 3; },
                "source offset");
    // A destination smaller than the source gets only what fits.
    const TRect offset{1, 1, 3, 3};
    const WaveRun small = Distort(*s, TRect{0, 0, 4, 3}, WaveShape{}, 3, 2, &offset);
    EXPECT_EQ(Get32(*small.out, 0, 0), 0xEEu);
    EXPECT_EQ(Get32(*small.out, 1, 1), Marked(0, 0));
    EXPECT_EQ(Get32(*small.out, 2, 1), Marked(1, 0));
    const TRect before{-2, -1, 0, 0};
    const WaveRun left = Distort(*s, TRect{0, 0, 4, 3}, WaveShape{}, 3, 2, &before);
    EXPECT_EQ(Get32(*left.out, 0, 0), Marked(2, 1));
    EXPECT_EQ(Get32(*left.out, 1, 1), Marked(3, 2));
    // Only 32-bit views, and a source with every row attached.
    auto grey = Picture(4, 3, 0, pf8bit);
    DirectBmpControl greyView, sourceView, partView, outView;
    ASSERT_TRUE(greyView.Attach(*grey, 0, 2));
    ASSERT_TRUE(sourceView.Attach(*s, 0, 2));
    EXPECT_FALSE(WaveDistort(greyView, TRect{0, 0, 4, 3}, sourceView, TRect{0, 0, 4, 3}, WaveShape{}));
    ASSERT_TRUE(partView.Attach(*s, 0, 1));
    EXPECT_FALSE(WaveDistort(sourceView, TRect{0, 0, 4, 3}, partView, TRect{0, 0, 4, 3}, WaveShape{}));
    // A destination with some rows attached gets only those.
    auto out = Picture(4, 3, 0xEE);
    ASSERT_TRUE(outView.Attach(*out, 1, 1));
    ASSERT_TRUE(WaveDistort(outView, TRect{0, 0, 4, 3}, sourceView, TRect{0, 0, 4, 3}, WaveShape{}));
    EXPECT_EQ(Get32(*out, 2, 0), 0xEEu);
    EXPECT_EQ(Get32(*out, 2, 1), Marked(2, 1));
    EXPECT_EQ(Get32(*out, 2, 2), 0xEEu);
}

}  // namespace
}  // namespace qen
