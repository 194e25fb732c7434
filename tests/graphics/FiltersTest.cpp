/*
 * Runs colour filters, a blur, an area reduction and a grey conversion on small pictures and
 * compares the pixels with values worked out in the tests. Fixed cases pin down rounding, edges
 * and refused input, while random ones recompute each pixel from formulas. The filters and the
 * blur change their bitmap in place, so the random tests take a copy first and compute from that;
 * the reduction writes to a second bitmap. Divisions and shifts drop the remainder, so the order
 * of operations in the expected formulas matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "graphics/AreaResize.h"
#include "graphics/Blur.h"
#include "graphics/ColourFilters.h"
#include "graphics/GreyPalette.h"
#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Get32;
using test::Get8;
using test::Picture;
using test::Set32;

// Pixels are 0xAARRGGBB; the fourth byte 0x5A must survive every filter.
TEST(ColourFilters, PixelTables) {
    // The run member is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* name;
        uint32_t in;
        uint32_t want;
        bool (*run)(TBitmap&, const TRect&);
    };
    // Colours are passed as red, green, blue, while blue sits in the lowest byte of a pixel. In
    // "scale half", 200, 50 and 100 times 128, shifted right by 8, give 100, 25 and 50. The
    // contrast cases sit on the limits: 23 and 24 both go to 0, 231 goes to 254 and 232 to 255.
    const Case cases[] = {
        {"sepia white", 0x5AFFFFFF, 0x5AFEEFD6,  // red 254, green 239, blue 214 (y = 255)
         [](TBitmap& b, const TRect& r) { return TintMonochrome(b, r, 255, 240, 215, true); }},
        {"grey luma", 0x5AC83264,  // y = (30*200 + 59*50 + 11*100) / 100 = 100; (100*255) >> 8 = 99
         0x5A636363, [](TBitmap& b, const TRect& r) { return TintMonochrome(b, r, 255, 255, 255, false); }},
        {"mixed luma", 0x5AC83264,  // m = 116, y = (30*316 + 59*166 + 11*216) / 200 = 108
         0x5A6B366B, [](TBitmap& b, const TRect& r) { return TintMonochrome(b, r, 255, 128, 255, true); }},
        {"scale mix grey", 0x5AFFFFFF, 0x5AFEFEFE,
         [](TBitmap& b, const TRect& r) { return ScaleColour(b, r, 255, 255, 255, true); }},
        {"scale half", 0x5AC83264, 0x5A641932,
         [](TBitmap& b, const TRect& r) { return ScaleColour(b, r, 128, 128, 128, false); }},
        {"scale by channel", 0x5AC83264, 0x5A000032,  // only blue, by 128: (100 * 128) >> 8
         [](TBitmap& b, const TRect& r) { return ScaleColour(b, r, 0, 0, 128, false); }},
        {"negative", 0x5AC83264, 0x5A37CD9B, [](TBitmap& b, const TRect& r) { return InvertColours(b, r, false); }},
        {"stretched negative", 0x5A80E817,  // 128 -> 127 -> 128, 232 -> 255 -> 0, 23 -> 0 -> 255
         0x5A8000FF, [](TBitmap& b, const TRect& r) { return InvertColours(b, r, true); }},
        {"contrast low", 0x5A181817, 0x5A000000, [](TBitmap& b, const TRect& r) { return StretchContrast(b, r); }},
        {"contrast high", 0x5AE7E880, 0x5AFEFF7F, [](TBitmap& b, const TRect& r) { return StretchContrast(b, r); }},
    };
    for (const Case& c : cases) {
        auto p = Picture(3, 2, 0x01020304);
        // Right and Bottom are exclusive, so the rectangle below holds only pixel (1, 1). Its
        // neighbour at (2, 1) gets the same colour, so a filter that runs one pixel too far
        // changes it visibly.
        Set32(*p, 1, 1, c.in);
        Set32(*p, 2, 1, c.in);
        EXPECT_TRUE(c.run(*p, TRect{1, 1, 2, 2})) << c.name;
        EXPECT_EQ(Get32(*p, 1, 1), c.want) << c.name << std::hex << " got " << Get32(*p, 1, 1);
        EXPECT_EQ(Get32(*p, 2, 1), c.in) << c.name << ": outside the rectangle";
        EXPECT_EQ(Get32(*p, 1, 0), 0x01020304u) << c.name;
    }
}

// Tint and scale over random pixels (every channel value reached) against
// their formulas.
TEST(ColourFilters, RandomPixelsFollowTheFormulas) {
    std::mt19937 random(51);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 48; ++trial) {
        // Widths from 1 to 67 give rows shorter than a block of pixels as well as rows with a
        // remainder after several blocks.
        auto p = Picture(between(1, 67), between(1, 5));
        test::FillRandom(*p, random);
        const auto before = test::Copy(*p);
        // Indexed by byte position, so f[k] belongs to channel c[k] below; the calls take red
        // first and therefore pass f[2], f[1], f[0].
        const int f[3] = {between(0, 255), between(0, 255), between(0, 255)};  // blue, green, red
        // Four trials in a row cover the four combinations: tint, tint with mix, scale, scale with
        // mix. The 48 trials give 12 of each.
        const bool mix = trial % 2 == 1, tint = trial % 4 < 2;
        // Left can reach 3 in a picture only 1 wide, which leaves nothing to change; both filters
        // are still expected to return true.
        const TRect r{between(0, 3), 0, p->Width(), p->Height()};
        if (tint)
            ASSERT_TRUE(TintMonochrome(*p, r, uint8_t(f[2]), uint8_t(f[1]), uint8_t(f[0]), mix));
        else
            ASSERT_TRUE(ScaleColour(*p, r, uint8_t(f[2]), uint8_t(f[1]), uint8_t(f[0]), mix));
        for (int32_t y = 0; y < p->Height(); ++y)
            for (int32_t x = 0; x < p->Width(); ++x) {
                const uint32_t v = Get32(*before, x, y);
                const int c[3] = {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)};
                const int m = (c[0] + c[1] + c[2]) / 3;
                // With mix, each channel has the mean m added, which doubles the range, so the
                // divisor is 200 instead of 100. Dividing once at the end matters: halving each
                // channel first would lose remainders.
                const int grey = mix ? (30 * (c[2] + m) + 59 * (c[1] + m) + 11 * (c[0] + m)) / 200
                                     : (30 * c[2] + 59 * c[1] + 11 * c[0]) / 100;
                uint32_t want = v & 0xFF000000;
                for (int k = 0; k < 3; ++k) {
                    // The mixed scale shifts by 9 because c + m can reach 510. With c = 200, m =
                    // 116 and f = 128, 316 * 128 >> 9 is 79. No branch gives more than 254, so a
                    // channel cannot spill into the next byte.
                    const int out = tint ? (grey * f[k]) >> 8 : mix ? ((c[k] + m) * f[k]) >> 9 : (c[k] * f[k]) >> 8;
                    want |= uint32_t(out) << (8 * k);
                }
                // Only the left edge needs this check, since the rectangle meets the other three
                // edges of the bitmap.
                if (x < r.Left) want = v;
                ASSERT_EQ(Get32(*p, x, y), want) << "trial " << trial << " at " << x << "," << y;
            }
    }
}

TEST(ColourFilters, RectanglesAreCutToTheBitmap) {
    auto p = Picture(4, 3, 0x00102030);
    // Left equals the width, so nothing remains after the cut and the result is false. The next
    // call has Top equal to Bottom, which is empty as well.
    EXPECT_FALSE(InvertColours(*p, TRect{4, 0, 9, 3}, false));
    EXPECT_FALSE(StretchContrast(*p, TRect{0, 3, 4, 3}));
    EXPECT_EQ(Get32(*p, 3, 2), 0x00102030u);
    // Cut to columns 2 and 3 of rows 1 and 2. There 0x10, 0x20 and 0x30 become 0xEF, 0xDF and
    // 0xCF, while column 1 stays as it was.
    EXPECT_TRUE(InvertColours(*p, TRect{2, 1, 900, 900}, false));
    EXPECT_EQ(Get32(*p, 3, 2), 0x00EFDFCFu);
    EXPECT_EQ(Get32(*p, 1, 2), 0x00102030u);
    // The filters that take their rectangle as given are cut too.
    EXPECT_TRUE(TintMonochrome(*p, TRect{-5, -5, 100, 100}, 0, 0, 0, false));
    // The whole word is 0 because the fourth byte was 0 from the start and zero factors clear the
    // three colours.
    EXPECT_EQ(Get32(*p, 0, 0), 0u);
    EXPECT_TRUE(ScaleColour(*p, TRect{-5, -5, 100, 100}, 0, 0, 0, true));
    // The tint and the blur refuse an 8-bit bitmap even when the rectangle fits it.
    auto mask = Picture(4, 3, 0, pf8bit);
    EXPECT_FALSE(TintMonochrome(*mask, TRect{0, 0, 4, 3}, 1, 1, 1, false));
    EXPECT_FALSE(BlurRect(*mask, TRect{0, 0, 4, 3}, 6));
}

TEST(BlurRect, SingleWhitePixelWithTheSmallKernel) {
    auto p = Picture(7, 7, 0x7F000000);
    Set32(*p, 3, 3, 0x7FFFFFFF);
    ASSERT_TRUE(BlurRect(*p, TRect{0, 0, 7, 7}, 6));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            // The kernel is square, so the distance is the larger of the two offsets. The centre
            // weighs 2 and its eight neighbours 1 each, which gives the divisor 10.
            const int d = std::max(std::abs(x - 3), std::abs(y - 3));
            const uint32_t level = d == 0 ? 51 : d == 1 ? 25 : 0;  // (2*255) / 10, 255 / 10
            EXPECT_EQ(Get32(*p, x, y), 0x7F000000u | level * 0x010101u) << x << "," << y;
        }
}

TEST(BlurRect, WhiteRectangleKeepsItsInsideAndDarkensItsBorder) {
    struct Case {
        uint8_t type;
        int reach;  // rows and columns from each edge that darken
    };
    // Types 6 and 7 have kernels of their own; 0 and 200 stand for the remaining values, which
    // share one kernel with a reach of 2.
    const Case cases[] = {{6, 1}, {7, 3}, {0, 2}, {200, 2}};
    for (const Case& c : cases) {
        auto p = Picture(13, 12, 0x00808080);
        // The rectangle is 11 by 10, so its middle lies 4 pixels from the nearest edge. That
        // leaves pixels at full white even for type 7, which reaches 3.
        const TRect r{1, 1, 12, 11};
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) Set32(*p, x, y, 0x00FFFFFF);
        ASSERT_TRUE(BlurRect(*p, r, c.type));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 13; ++x) {
                const uint32_t v = Get32(*p, x, y);
                const bool inside = x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
                // Distance to the nearest edge, 0 on the border itself. Closer than the reach,
                // part of the kernel falls outside the rectangle and adds nothing, so the pixel
                // must darken.
                const int edge = std::min({x - r.Left, r.Right - 1 - x, y - r.Top, r.Bottom - 1 - y});
                if (!inside)
                    EXPECT_EQ(v, 0x00808080u) << int(c.type) << " " << x << "," << y;
                else if (edge >= c.reach)
                    EXPECT_EQ(v, 0x00FFFFFFu) << int(c.type) << " " << x << "," << y;
                else
                    EXPECT_LT(v & 0xFF, 255u) << int(c.type) << " " << x << "," << y;
            }
    }
}

TEST(BlurRect, FewRowsCountTheRestAsBlack) {
    // One row, five columns of white over grey rows: the grey below the
    // rectangle is outside it and counts as black.
    auto p = Picture(5, 3, 0x00808080);
    for (int x = 0; x < 5; ++x) Set32(*p, x, 0, 0x00FFFFFF);
    ASSERT_TRUE(BlurRect(*p, TRect{0, 0, 5, 1}, 6));
    EXPECT_EQ(Get32(*p, 2, 0), 0x00666666u);  // (3 + 1) * 255 / 10 = 102
    EXPECT_EQ(Get32(*p, 0, 0), 0x004C4C4Cu);  // (2 + 1) * 255 / 10 = 76
    EXPECT_EQ(Get32(*p, 2, 1), 0x00808080u);
    // A rectangle past the bitmap's bottom and right works on what is there.
    for (uint8_t type : {6, 7, 0}) EXPECT_TRUE(BlurRect(*p, TRect{3, 1, 50, 40}, type));
    // A rectangle wholly outside the bitmap still returns true here, unlike InvertColours and
    // StretchContrast, which return false when nothing is left.
    EXPECT_TRUE(BlurRect(*p, TRect{9, 9, 20, 20}, 7));
}

// The weight of offset (dx, dy) from the centre in each kernel.
int BlurWeight(uint8_t type, int dx, int dy) {
    // Rings are squares around the centre: ring 1 has 8 cells, ring 2 has 16 and ring 3 has 24.
    const int ring = std::max(std::abs(dx), std::abs(dy));
    if (type == 6) return ring == 0 ? 2 : ring == 1 ? 1 : 0;
    if (type == 7) return ring == 0 ? 4 : ring <= 2 ? 2 : ring == 3 ? 1 : 0;
    return ring == 0 ? 2 : ring <= 2 ? 1 : 0;
}

TEST(BlurRect, RandomPicturesFollowTheKernels) {
    std::mt19937 random(21);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 40; ++trial) {
        const int32_t w = between(1, 30), h = between(1, 12);
        auto p = Picture(w, h);
        test::FillRandom(*p, random);
        const auto before = test::Copy(*p);
        // Right is drawn without regard to Left and may be smaller, which makes the rectangle
        // empty. BlurRect must then return true and change nothing.
        const TRect r{between(-2, w - 1), between(-2, h - 1), between(0, w + 2), between(0, h + 2)};
        const uint8_t type = uint8_t(trial % 3 == 0 ? 6 : trial % 3 == 1 ? 7 : between(0, 255));
        // Each divisor is the sum of its kernel's weights: 2 + 8 = 10 for type 6, 4 + 24 * 2 + 24
        // = 76 for type 7, and 2 + 24 = 26 for the rest. It is chosen by type, so a random value
        // that happens to be 6 or 7 still gets the right one.
        const int divisor = type == 6 ? 10 : type == 7 ? 76 : 26;
        ASSERT_TRUE(BlurRect(*p, r, type));
        const TRect in{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, w), std::min(r.Bottom, h)};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t old = Get32(*before, x, y);
                uint32_t want = old;
                if (x >= in.Left && x < in.Right && y >= in.Top && y < in.Bottom) {
                    want = old & 0xFF000000;
                    for (int c = 0; c < 3; ++c) {
                        int sum = 0;
                        for (int dy = -3; dy <= 3; ++dy)
                            for (int dx = -3; dx <= 3; ++dx) {
                                const int32_t sx = x + dx, sy = y + dy;
                                // Neighbours outside the cut rectangle are left out of the sum,
                                // but the divisor stays whole. A white corner with type 6
                                // therefore gets (2 + 3) * 255 / 10 = 127.
                                if (sx < in.Left || sx >= in.Right || sy < in.Top || sy >= in.Bottom) continue;
                                // Reads the copy made before the blur: although BlurRect works in
                                // place, pixels it has already blurred must not feed into later
                                // ones.
                                sum += BlurWeight(type, dx, dy) * int((Get32(*before, sx, sy) >> (8 * c)) & 0xFF);
                            }
                        want |= uint32_t(sum / divisor) << (8 * c);
                    }
                }
                ASSERT_EQ(Get32(*p, x, y), want)
                    << "trial " << trial << " type " << int(type) << " at " << x << "," << y;
            }
    }
}

TEST(ResizeAreaAverage, QuarterScaleTakesTheMeanOfEachBlock) {
    auto s = Picture(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) Set32(*s, x, y, uint32_t(x * 10 + y) * 0x000101u + uint32_t(y) * 0x10000u);
    auto d = Picture(4, 2, 0x66000000);
    // The four sizes are source width and height, then destination width and height. A negative
    // one is derived: 16 * 0.25 = 4 columns and 8 * 0.25 = 2 rows.
    ASSERT_TRUE(ResizeAreaAverage(*s, *d, 0.25, 0.25, -1, -1, -1, -1));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Each destination pixel covers exactly 4 by 4 source pixels of equal weight. For (0,
            // 0) the blue sum is 264, and 264 / 16 is cut to 16.
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const uint32_t v = Get32(*s, 4 * x + i, 4 * y + j);
                    for (int c = 0; c < 3; ++c) sum[c] += int((v >> (8 * c)) & 0xFF);
                }
            const uint32_t want =
                0x66000000u | uint32_t(sum[0] / 16) | uint32_t(sum[1] / 16) << 8 | uint32_t(sum[2] / 16) << 16;
            EXPECT_EQ(Get32(*d, x, y), want) << x << "," << y;
        }
}

// The reduction pixel by pixel as the formulas state it, for random scales.
TEST(ResizeAreaAverage, RandomScalesFollowTheFormulas) {
    std::mt19937 random(31);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int trial = 0; trial < 40; ++trial) {
        auto s = Picture(between(1, 40), between(1, 30));
        test::FillRandom(*s, random);
        const double hs = between(5, 250) / 100.0, vs = between(5, 250) / 100.0;
        // Every fourth trial claims a source up to 9 columns wider than the bitmap, to reach the
        // case where source pixels are absent.
        const int32_t sw = trial % 4 == 0 ? s->Width() + between(0, 9) : -1, sh = -1;
        auto d = Picture(50, 40, 0x5A5A5A5A);
        ASSERT_TRUE(ResizeAreaAverage(*s, *d, hs, vs, sw, sh, -1, -1)) << trial;
        const int32_t width = sw < 0 ? s->Width() : sw;
        const int32_t dw = std::min(int32_t(width * hs), 50), dh = std::min(int32_t(s->Height() * vs), 40);
        // Works in hundredths: ex is the share of a destination pixel that one source column
        // fills, and ix is the source width that one destination pixel covers. The casts cut, so a
        // scale of 0.29 gives 28, as 0.29 * 100 falls just below 29 in a double.
        const int64_t ex = int64_t(hs * 100), ey = int64_t(vs * 100), ix = int64_t(100 / hs), iy = int64_t(100 / vs);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 50; ++x) {
                uint32_t want = 0x5A5A5A5A;
                if (x < dw && y < dh) {
                    // First and last source column under pixel x, the last one rounded up. With ix
                    // = 250, pixel 0 covers columns 0 to 2 and pixel 1 covers columns 2 to 4, so
                    // column 2 counts in both.
                    const int64_t x0 = x * ix / 100, x1 = ((x + 1) * ix + 99) / 100 - 1;
                    const int64_t y0 = y * iy / 100, y1 = ((y + 1) * iy + 99) / 100 - 1;
                    int64_t sum[3] = {0, 0, 0}, total = 0;
                    for (int64_t sy = y0; sy <= y1; ++sy)
                        for (int64_t sx = x0; sx <= x1; ++sx) {
                            if (sx >= s->Width() || sy >= s->Height()) continue;
                            // The last column gets what remains of the pixel's 100 hundredths.
                            // With ex = 40, pixel 0 weighs its columns 40, 40 and 20.
                            const int64_t cw = sx == x1 ? 100 * (x + 1) - x1 * ex : ex;
                            const int64_t rw = sy == y1 ? 100 * (y + 1) - y1 * ey : ey;
                            const uint32_t p = Get32(*s, int32_t(sx), int32_t(sy));
                            for (int c = 0; c < 3; ++c) sum[c] += cw * rw * ((p >> (8 * c)) & 0xFF);
                            // Only pixels that exist add to the total, so dividing by it gives a
                            // true average even where part of the area lies past the source.
                            total += cw * rw;
                        }
                    if (total != 0) {
                        want &= 0xFF000000;
                        for (int c = 0; c < 3; ++c) want |= (uint32_t(sum[c] / total) & 0xFF) << (8 * c);
                    }
                }
                ASSERT_EQ(Get32(*d, x, y), want) << "trial " << trial << " scales " << hs << "," << vs << " at " << x
                                                 << "," << y;
            }
    }
}

TEST(ResizeAreaAverage, CapsAndEdges) {
    // Destination width 2,000 at scale 1 writes only the first 1,024 columns.
    auto s = Picture(2000, 1, 0x00010203);
    auto d = Picture(1100, 1, 0x00FFFFFF);
    // Scales of 0 are accepted here because the destination size is given. The bitmap is 1,100
    // wide, so it is the cap, not the bitmap, that ends the row.
    ASSERT_TRUE(ResizeAreaAverage(*s, *d, 0, 0, -1, -1, 2000, 1));
    EXPECT_EQ(Get32(*d, 1023, 0), 0x00010203u);
    EXPECT_EQ(Get32(*d, 1024, 0), 0x00FFFFFFu);

    // A given source size past the source bitmap: destination pixels with
    // nothing under them keep what they had (no zero-weight divide).
    auto small = Picture(4, 2, 0x00404040);
    auto out = Picture(4, 1, 0x00FFFFFF);
    // The claimed width of 8 gives 4 destination columns. Pixel 1 covers source columns 2 and 3,
    // while pixel 2 covers 4 and 5, which the 4-wide bitmap does not have.
    ASSERT_TRUE(ResizeAreaAverage(*small, *out, 0.5, 0.5, 8, 2, -1, -1));
    EXPECT_EQ(Get32(*out, 1, 0), 0x00404040u);
    EXPECT_EQ(Get32(*out, 2, 0), 0x00FFFFFFu);

    // Scales that give no reduction are refused and write nothing.
    struct Bad {
        double h, v;
        int32_t sw, sh, dw, dh;
    };
    // In turn: a zero scale with no destination size to replace it, a zero destination width, a
    // scale that is not a number, an infinite one, a zero source width and a negative scale.
    const Bad bad[] = {
        {0, 0.5, -1, -1, -1, -1}, {0.5, 0.5, -1, -1, 0, -1},        {NAN, 0.5, -1, -1, -1, -1},
        {INFINITY, 1, -1, -1, -1, -1}, {0.5, 0.5, 0, -1, -1, -1}, {0.5, -1, -1, -1, -1, -1},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(ResizeAreaAverage(*small, *out, b.h, b.v, b.sw, b.sh, b.dw, b.dh)) << b.h << " " << b.dw;
        // Pixel 3 was left white by the reduction above, so a refused call that still wrote the
        // grey source would be seen.
        EXPECT_EQ(Get32(*out, 3, 0), 0x00FFFFFFu);
    }
    auto grey = Picture(4, 1, 0, pf8bit);
    EXPECT_FALSE(ResizeAreaAverage(*small, *grey, 1, 1, -1, -1, -1, -1));
    // A claimed source size and scale far past any picture: capped, no
    // overflow. At that scale a destination pixel covers (int)(100 / 9000) = 0
    // hundredths of the source, so every pixel keeps what it had.
    auto big = Picture(3, 2, 0x00FFFFFF);
    EXPECT_TRUE(ResizeAreaAverage(*small, *big, 9000, 9000, 2000000000, 2000000000, -1, -1));
    // With ix = 0 the last source column comes out as 99 / 100 - 1 = -1, before the first, so no
    // pixel gathers any weight.
    EXPECT_EQ(Get32(*big, 2, 1), 0x00FFFFFFu);
}

TEST(MakeGrey8, FormatPaletteAndWidth) {
    struct Case {
        int32_t width;
        bool widen;
        int32_t want;
    };
    // With widen set, the width goes up to a multiple of 8: 10 becomes 16 and 1 becomes 8, while
    // 16 stays. Without it, 10 stays 10.
    const Case cases[] = {{10, true, 16}, {10, false, 10}, {16, true, 16}, {1, true, 8}};
    for (const Case& c : cases) {
        auto b = Picture(c.width, 2, 0x00FFFFFF);
        MakeGrey8(*b, c.widen);
        EXPECT_EQ(b->PixelFormat(), pf8bit);
        EXPECT_EQ(b->Width(), c.want) << c.width << " " << c.widen;
        EXPECT_EQ(b->Height(), 2);
        ASSERT_EQ(b->Palette().size(), 256u);
        // Entry i must be grey level i, so that a stored byte is both the palette index and the
        // brightness.
        EXPECT_EQ(b->Palette()[200], (TPaletteEntry{200, 200, 200, 0}));
        EXPECT_EQ(Get8(*b, 0, 1), 255) << "white converts to the lightest grey";
    }
}

}  // namespace
}  // namespace qen
