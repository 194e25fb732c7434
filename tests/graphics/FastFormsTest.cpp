// Every kernel with a fast form against its plain form, byte for byte, on
// random pictures of odd sizes and random rectangles (negative edges and
// rectangles past the bitmaps included).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "graphics/BlendKernels.h"
#include "graphics/BlendRows.h"
#include "graphics/PatternFade.h"
#include "tests/graphics/PixelFixtures.h"

namespace qen {
namespace {

using test::Bytes;
using test::Copy;
using test::FillRandom;
using test::KernelForm;
using test::Picture;

// Every test seeds its own generator and draws all its trials from it in turn, so a failing trial
// comes up again only if the trials before it run too.
constexpr int kTrials = 150;

// Holds one engine that each draw moves on, so adding or reordering a call changes all the cases
// after it. In r.Random(r.OddSize(), r.OddSize()) the language leaves open which argument is drawn
// first, so another compiler may give other pictures for the same seed.
class Randoms {
public:
    explicit Randoms(uint32_t seed) : random_(seed) {}
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Gives 1 to 41, always odd, so a loop that takes pixels in even-sized blocks has a remainder
    // to handle.
    int32_t OddSize() { return 2 * Between(0, 20) + 1; }
    TRect RectIn(int32_t width, int32_t height) {
        // The corner can lie up to 4 before the bitmap or exactly on its far edge, where nothing
        // is left to draw. The extents start at 0, so empty rectangles occur but Right is never
        // less than Left. With width 5, Left runs from -4 to 5 and Right can reach 16.
        const int32_t left = Between(-4, width), top = Between(-4, height);
        return TRect{left, top, left + Between(0, width + 6), top + Between(0, height + 6)};
    }
    uint32_t Word() { return std::uniform_int_distribution<uint32_t>()(random_); }
    std::unique_ptr<TBitmap> Random(int32_t width, int32_t height, TPixelFormat format = pf32bit) {
        auto b = Picture(width, height, 0, format);
        FillRandom(*b, random_);
        return b;
    }
    std::mt19937& Engine() { return random_; }

private:
    std::mt19937 random_;
};

// Runs draw on two copies of the destination, plain then fast, and compares
// every byte and the results.
void ExpectSameForms(const TBitmap& destination, const std::function<bool(TBitmap&)>& draw, int trial) {
    // Both copies are whole bitmaps, so a form that writes outside its rectangle is caught as well
    // as one that computes a wrong pixel.
    auto plain = Copy(destination), fast = Copy(destination);
    bool plainResult, fastResult;
    {
        // The braces end this KernelForm before the next one is made, so each draw runs under its
        // own choice of form.
        KernelForm form(false);
        plainResult = draw(*plain);
    }
    {
        KernelForm form(true);
        fastResult = draw(*fast);
    }
    EXPECT_EQ(plainResult, fastResult) << "trial " << trial;
    // A failed ASSERT leaves only this helper, not the test that called it, so the later trials
    // still run. The results above use EXPECT so that the bytes are compared even when the results
    // differ.
    ASSERT_EQ(Bytes(*plain), Bytes(*fast)) << "trial " << trial;
}

TEST(FastForms, CrossFades) {
    Randoms r(1);
    for (int t = 0; t < kTrials; ++t) {
        const int32_t w = r.OddSize(), h = r.OddSize();
        // The three bitmaps get sizes of their own, so the area that can be drawn may be limited
        // by any of them.
        auto d = r.Random(w, h), a = r.Random(r.OddSize(), r.OddSize()), b = r.Random(r.OddSize(), r.OddSize());
        const TRect dr = r.RectIn(w, h), ar = r.RectIn(a->Width(), a->Height()), br = r.RectIn(b->Width(), b->Height());
        const uint32_t weights = r.Word();
        ExpectSameForms(*d, [&](TBitmap& out) { return CrossFadeRgb(out, dr, *a, ar, *b, br, weights); }, t);
        // Starts from the same untouched d as the call above, because ExpectSameForms draws only
        // on copies.
        ExpectSameForms(*d, [&](TBitmap& out) { return CrossFadeRgba(out, dr, *a, ar, *b, br, weights); }, t);
    }
}

TEST(FastForms, MaskAndAlphaBlends) {
    Randoms r(2);
    for (int t = 0; t < kTrials; ++t) {
        const int32_t w = r.OddSize(), h = r.OddSize();
        // Only the mask is 8-bit; the destination and source keep the 32-bit default.
        auto d = r.Random(w, h), s = r.Random(r.OddSize(), r.OddSize()), m = r.Random(r.OddSize(), r.OddSize(), pf8bit);
        const TRect dr = r.RectIn(w, h), sr = r.RectIn(s->Width(), s->Height()), mr = r.RectIn(m->Width(), m->Height());
        ExpectSameForms(*d, [&](TBitmap& out) { return BlendThroughMask(out, dr, *s, sr, *m, mr); }, t);
        ExpectSameForms(*d, [&](TBitmap& out) { return BlendBySourceAlpha(out, dr, *s, sr); }, t);
    }
}

TEST(FastForms, FillRectAlpha) {
    Randoms r(3);
    for (int t = 0; t < kTrials; ++t) {
        const int32_t w = r.OddSize(), h = r.OddSize();
        // Trials 0, 3, 6 and so on use an 8-bit destination, which makes 50 of the 150; the others
        // are 32-bit.
        auto d = r.Random(w, h, t % 3 == 0 ? pf8bit : pf32bit);
        const TRect rect = r.RectIn(w, h);
        const TColor colour = r.Word() & 0xFFFFFF;
        const uint8_t opacity = uint8_t(r.Between(0, 255));
        // The lambda must return a bool, so it gives a constant true and the bytes alone decide.
        ExpectSameForms(*d, [&](TBitmap& out) {
            FillRectAlpha(out, rect, colour, opacity);
            return true;
        }, t);
    }
}

TEST(FastForms, TiledPatternBlend) {
    Randoms r(4);
    for (int t = 0; t < kTrials; ++t) {
        const int32_t w = r.OddSize(), h = r.OddSize();
        auto d = r.Random(w, h), a = r.Random(r.OddSize(), r.OddSize()), b = r.Random(r.OddSize(), r.OddSize());
        const TRect dr = r.RectIn(w, h), ar = r.RectIn(a->Width(), a->Height()), br = r.RectIn(b->Width(), b->Height());
        // The pattern size is drawn apart from the rectangles, so a pattern may be smaller or
        // larger than the area it covers.
        const int32_t rows = r.Between(1, 9), width = r.Between(1, 40);
        std::vector<uint8_t> pattern(size_t(rows * width));
        for (uint8_t& p : pattern) p = uint8_t(r.Between(0, 255));
        ExpectSameForms(*d, [&](TBitmap& out) {
            return TiledPatternBlend(out, dr, *a, ar, *b, br, pattern, rows, width);
        }, t);
    }
}

TEST(FastForms, CycleTintRow) {
    Randoms r(6);
    for (int t = 0; t < kTrials; ++t) {
        const int n = r.OddSize();
        auto a = r.Random(n, 1);
        // Both rows start as zeros, so a byte that one form writes and the other skips shows up
        // unless the written value is 0.
        std::vector<uint8_t> plain(4 * size_t(n)), fast(4 * size_t(n));
        const int32_t* colour = ColourCycleTable[size_t(r.Between(0, 127))].data();
        // The row functions are called by name, so no KernelForm is needed here.
        CycleTintRowPlain(plain.data(), a->ScanLine(0), n, colour);
        CycleTintRowFast(fast.data(), a->ScanLine(0), n, colour);
        ASSERT_EQ(plain, fast) << "trial " << t;
    }
}

// MergeMask8's two forms have formulas of their own: each is checked against
// its formula on the same random masks.
TEST(FastForms, MergeMask8FollowsEachFormula) {
    Randoms r(5);
    for (int t = 0; t < kTrials; ++t) {
        const int32_t w = r.OddSize(), h = r.OddSize();
        auto d = r.Random(w, h, pf8bit), s = r.Random(r.OddSize(), r.OddSize(), pf8bit);
        const TRect dr = r.RectIn(w, h), sr = r.RectIn(s->Width(), s->Height());
        // Each form draws on a fresh copy, and the expected bytes come from d and s, which stay
        // unchanged.
        for (bool fast : {false, true}) {
            auto out = Copy(*d);
            {
                KernelForm form(fast);
                MergeMask8(*out, dr, *s, sr);
            }
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) {
                    // Maps a destination pixel to its source by the offset from the uncut corners.
                    // With dr.Left -2 and sr.Left 1, x = 0 reads sx = 3, so cutting the left edge
                    // must not shift the picture.
                    const int32_t sx = x - dr.Left + sr.Left, sy = y - dr.Top + sr.Top;
                    const bool drawn = x >= std::max(dr.Left, 0) && y >= std::max(dr.Top, 0) && x < dr.Right &&
                                       y < dr.Bottom && sx >= std::max(sr.Left, 0) && sy >= std::max(sr.Top, 0) &&
                                       sx < std::min(sr.Right, s->Width()) && sy < std::min(sr.Bottom, s->Height());
                    const uint8_t dv = d->ScanLine(y)[x];
                    uint8_t want = dv;
                    if (drawn) {
                        const uint8_t sv = s->ScanLine(sy)[sx];
                        // Stretches 0..255 to 0..256 so that the shift by 8 is exact at both ends:
                        // 127 stays 127, 128 becomes 129 and 255 becomes 256. A source of 0 then
                        // leaves dv as it was, and 255 gives 255.
                        const int ws = sv + (sv >> 7);
                        want = fast ? MergeMaskByteFast(dv, sv) : uint8_t((sv * ws + dv * (256 - ws)) >> 8);
                    }
                    ASSERT_EQ(out->ScanLine(y)[x], want)
                        << "trial " << t << " fast " << fast << " at " << x << "," << y;
                }
        }
    }
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// The fast cores with and without their AVX2 part against the plain cores:
// all three give the same bytes.
TEST(FastForms, Avx2PartsMatchThePlainForms) {
    // Must come before the flag is touched: the loop sets it to true by hand, and AVX2
    // instructions fault on a CPU without them.
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here";
    // The flag outlives this test, so its value is kept here and put back after the loops. A
    // mismatch inside ExpectSameForms does not skip that step.
    const bool kept = Avx2Available;
    Randoms r(11);
    for (const bool avx2 : {true, false}) {
        Avx2Available = avx2;
        for (int t = 0; t < kTrials; ++t) {
            const int32_t w = r.OddSize(), h = r.OddSize();
            auto d = r.Random(w, h), a = r.Random(r.OddSize(), r.OddSize()), b = r.Random(r.OddSize(), r.OddSize());
            auto m = r.Random(r.OddSize(), r.OddSize(), pf8bit);
            const TRect dr = r.RectIn(w, h), ar = r.RectIn(a->Width(), a->Height()), br = r.RectIn(b->Width(), b->Height());
            const TRect mr = r.RectIn(m->Width(), m->Height());
            const uint32_t weights = r.Word();
            ExpectSameForms(*d, [&](TBitmap& out) { return CrossFadeRgb(out, dr, *a, ar, *b, br, weights); }, t);
            ExpectSameForms(*d, [&](TBitmap& out) { return CrossFadeRgba(out, dr, *a, ar, *b, br, weights); }, t);
            ExpectSameForms(*d, [&](TBitmap& out) { return BlendThroughMask(out, dr, *a, ar, *m, mr); }, t);
            // One byte for each pixel of the whole destination, not just of dr, with w passed
            // along as the last argument.
            std::vector<uint8_t> cells(size_t(w) * size_t(h));
            for (uint8_t& c : cells) c = uint8_t(r.Between(0, 255));
            ExpectSameForms(*d, [&](TBitmap& out) { return PatternBlend(out, dr, *a, ar, *b, br, cells, w); }, t);
            const int32_t rows = r.Between(1, 9), width = r.Between(1, 40);
            std::vector<uint8_t> tile(size_t(rows * width));
            for (uint8_t& p : tile) p = uint8_t(r.Between(0, 255));
            ExpectSameForms(*d, [&](TBitmap& out) { return TiledPatternBlend(out, dr, *a, ar, *b, br, tile, rows, width); },
                            t);
        }
    }
    Avx2Available = kept;
}

}  // namespace
}  // namespace qen
