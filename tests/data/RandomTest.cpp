/*
 * Checks two random number generators against independent derivations and fixed values, so that a
 * seed keeps producing the same sequence. SteppedSubtractive recomputes the KnuthRandom draws one
 * table update at a time, and GfsrSequence writes out the Gfsr521 recurrence as one long list.
 * Draw counts are chosen to cross table refills, where an indexing mistake would show. The range
 * tests depend on several generators with the same seed staying in step, so adding or removing a
 * draw in one place breaks later comparisons.
 */
#include "data/Gfsr521.h"
#include "data/KnuthRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace qen {
namespace {

// A stepwise re-derivation of the subtractive generator: one table update per
// draw (a[i] -= a[i + 31], indices mod 55 from 1), as the textbook routine
// runs it, with three warm-up passes and the seed taken unchanged. Arithmetic in
// 64 bits, wrapped to 32-bit two's complement before the sign test.
class SteppedSubtractive {
public:
    explicit SteppedSubtractive(int32_t seed) {
        // Subtracts, wraps to 32 bits and adds 1000000000 if the result is negative: 3 - 5 gives
        // 999999998. Large seeds can still leave values above 1000000000, such as the first draw
        // for 0x7FFFFFFF.
        auto sub = [](int64_t x, int64_t y) {
            int32_t d = int32_t(uint32_t(uint64_t(x - y)));
            return d < 0 ? int64_t(d) + 1000000000 : int64_t(d);
        };
        sub_ = sub;
        a_[55] = seed;
        int64_t mj = seed, mk = 1;
        for (int i = 1; i <= 54; ++i) {
            // 21 and 55 share no factor, so i from 1 to 54 reaches every slot from 1 to 54 once:
            // 21, 42, 8 and so on. Slot 55 keeps the seed and slot 0 stays unused.
            const int ii = (21 * i) % 55;
            a_[ii] = mk;
            mk = sub(mj, mk);
            mj = a_[ii];
        }
        // The partner is 31 slots ahead, wrapping from 55 to 1: slot 1 uses 32, 24 uses 55 and 25
        // uses 1. From slot 25 on, the partner was already updated in the same pass, so the order
        // of the loop matters.
        for (int pass = 0; pass < 3; ++pass)
            for (int i = 1; i <= 55; ++i) a_[i] = sub(a_[i], a_[1 + (i + 30) % 55]);
    }
    // Updates one slot and returns it. next_ starts at 0, so the first draw uses slot 1, and 56
    // wraps back to 1.
    int32_t Next() {
        if (++next_ == 56) next_ = 1;
        int inextp = 1 + (next_ + 30) % 55;
        a_[next_] = sub_(a_[next_], a_[inextp]);
        return int32_t(a_[next_]);
    }

private:
    // The lambda captures nothing, so it converts to a plain function pointer and Next shares the
    // constructor's arithmetic.
    int64_t (*sub_)(int64_t, int64_t);
    int64_t a_[56] = {};
    int next_ = 0;
};

TEST(KnuthRandom, MatchesSteppedDerivationForAwkwardSeeds) {
    const int32_t seeds[] = {1, 999999999, 1000000000, -1, -40000, 0x7FFFFFFF, int32_t(0xFEFEFEFEu),
                             int32_t(0x80000000u), 0};
    for (int32_t seed : seeds) {
        KnuthRandom gen(seed);
        SteppedSubtractive ref(seed);
        // 500 draws go through the 55-entry table nine times. The assertion stops at the first
        // difference, since later draws would differ as well.
        for (int i = 0; i < 500; ++i) ASSERT_EQ(gen.Next(), ref.Next()) << "seed " << seed << " draw " << i;
    }
}

TEST(KnuthRandom, KnownValues) {
    struct Case {
        int32_t seed;
        int32_t first[3];
        int32_t at55[3];  // draws 55, 56, 57: the 56th comes from the first refill after the warm-up
    };
    const Case cases[] = {
        {1, {89320604, 577544758, 463496939}, {806007132, 849306556, 378918708}},
        {-40000, {857104711, 312740962, 361845235}, {143916132, 753530054, 185629073}},
        {0x7FFFFFFF, {1130638962, 39374990, 321815803}, {865807724, 1028623568, 509377390}},
        {int32_t(0xFEFEFEFEu), {402066781, 518915002, 924616195}, {850006132, 73459034, 569827723}},
        {0, {692824711, 864580962, 30005235}, {783916132, 613610054, 771029073}},
    };
    for (const auto& c : cases) {
        KnuthRandom gen;
        // SeedExact takes 0 as a real seed, which the last case needs.
        gen.SeedExact(c.seed);
        std::vector<int32_t> drawn;
        for (int i = 0; i < 57; ++i) drawn.push_back(gen.Next());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(drawn[i], c.first[i]) << "seed " << c.seed << " draw " << i;
            EXPECT_EQ(drawn[54 + i], c.at55[i]) << "seed " << c.seed << " draw " << 54 + i;
        }
    }
}

TEST(KnuthRandom, SeedZeroTakesAFreshSeedButExactZeroDoesNot) {
    KnuthRandom exact(0), again(0);
    EXPECT_EQ(exact.Next(), again.Next());
    // This is the second known value for seed 0; the line above used up the first.
    EXPECT_EQ(exact.Next(), 864580962);

    std::vector<int32_t> firsts;
    for (int run = 0; run < 4; ++run) {
        KnuthRandom fresh;
        fresh.Seed(0);
        firsts.push_back(fresh.Next());
    }
    bool differ = false;
    // Two fresh seeds might happen to agree, so it is enough that one of the four differs from the
    // first.
    for (int32_t v : firsts) differ |= v != firsts[0];
    EXPECT_TRUE(differ);
}

// The feedback register as a plain sequence: z[n] = z[n - 521] XOR z[n - 32],
// its first 521 terms the seeded table; after the three warm-up refills the
// generator hands out z[4 × 521] onward.
std::vector<uint32_t> GfsrSequence(uint32_t seed, size_t count) {
    std::vector<uint32_t> z(521);
    uint32_t s = seed;
    for (int i = 0; i < 17; ++i) {
        uint32_t u = 0;
        // Each word collects the top bit of 32 successive states. The shift moves earlier bits
        // down, so the first one ends in bit 0. The + 1 keeps seed 0 from staying at 0.
        for (int bit = 0; bit < 32; ++bit) {
            s = s * 1566083941u + 1;
            u = (u >> 1) | (s & 0x80000000u);
        }
        z[size_t(i)] = u;
    }
    // Word 16 has to be mixed before the loop, because z[17] is built from z[0], z[1] and z[16].
    z[16] = (z[16] << 23) ^ (z[0] >> 9) ^ z[15];
    for (size_t i = 17; i < 521; ++i) z[i] = (z[i - 17] << 23) ^ (z[i - 16] >> 9) ^ z[i - 1];
    while (z.size() < 4 * 521 + count) z.push_back(z[z.size() - 521] ^ z[z.size() - 32]);
    // Drops 2084 terms: the seeded table and three refills of 521.
    return std::vector<uint32_t>(z.begin() + 4 * 521, z.end());
}

TEST(Gfsr521, MatchesTheFeedbackSequence) {
    for (uint32_t seed : {1u, 12345u, 0xFFFFFFFFu, 0u}) {
        Gfsr521 gen;
        gen.Seed(seed);
        // 1600 draws reach past three full tables (1563), so several refills are compared.
        const std::vector<uint32_t> want = GfsrSequence(seed, 1600);
        for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(gen.Next(), want[i]) << "seed " << seed << " draw " << i;
    }
}

TEST(Gfsr521, KnownValues) {
    struct Case {
        uint32_t seed;
        uint32_t first[3];
        uint32_t at520[3];  // draws 521, 522, 523: across the first refill after the warm-up
    };
    const Case cases[] = {
        {1, {0x42160bce, 0xb2a59cd2, 0x091f0d24}, {0x829f368f, 0x46a6c97b, 0xb23276aa}},
        {12345, {0x31216073, 0xda0432d7, 0xa4c4fef3}, {0x561db815, 0x898244bc, 0x9f2e695f}},
        {0xFFFFFFFF, {0x31e9f5c7, 0x813dd2d6, 0x56d74495}, {0x5667a33d, 0x9fdd835f, 0x4bc19182}},
    };
    for (const auto& c : cases) {
        Gfsr521 gen;
        gen.Seed(c.seed);
        std::vector<uint32_t> drawn;
        for (int i = 0; i < 523; ++i) drawn.push_back(gen.Next());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(drawn[size_t(i)], c.first[i]) << "seed " << c.seed;
            EXPECT_EQ(drawn[size_t(520 + i)], c.at520[i]) << "seed " << c.seed;
        }
    }
}

TEST(Gfsr521, RandomIntRanges) {
    Gfsr521 gen, same;
    gen.Seed(99);
    same.Seed(99);
    EXPECT_EQ(gen.RandomInt(5, 5), 5);
    EXPECT_EQ(gen.Next(), same.Next());  // (5, 5) drew nothing

    // Reversed bounds give the same values as ordered ones and use the same number of draws, so
    // both generators stay in step.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(gen.RandomInt(7, 3), same.RandomInt(3, 7));

    // The integer part of NextReal() × span, for a small span.
    Gfsr521 real;
    real.Seed(99);
    // gen has made 201 draws by now: one Next and 200 RandomInt calls at one draw each. real must
    // skip as many to line up.
    for (int i = 0; i < 201; ++i) real.Next();
    for (int i = 0; i < 200; ++i) {
        // With a span of 6, a real of 0.5 gives 1 + 3 = 4.
        const int32_t want = 1 + int32_t(std::floor(real.NextReal() * 6));
        EXPECT_EQ(gen.RandomInt(1, 6), want);
    }

    // The slots' stamp range and the full 32-bit range stay in bounds and spread out.
    int32_t lowest = std::numeric_limits<int32_t>::max(), highest = std::numeric_limits<int32_t>::min();
    int32_t fullLowest = lowest, fullHighest = highest;
    for (int i = 0; i < 5000; ++i) {
        // This span is 2147523648, more than a signed 32-bit integer holds, and the next call
        // covers all 2^32 values.
        const int32_t v = gen.RandomInt(-40000, 2147483647);
        ASSERT_GE(v, -40000);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const int32_t w = gen.RandomInt(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        fullLowest = std::min(fullLowest, w);
        fullHighest = std::max(fullHighest, w);
    }
    // About 23 of the 5000 draws should fall this low if they are spread evenly. The seed is
    // fixed, so the outcome is the same on every run.
    EXPECT_LT(lowest, 10000000);
    EXPECT_GT(highest, 2100000000);
    EXPECT_LT(fullLowest, -2100000000);
    EXPECT_GT(fullHighest, 2100000000);
}

TEST(Gfsr521, ProgramWideGeneratorFollowsItsSeed) {
    Gfsr521Seed(12345);
    EXPECT_EQ(Gfsr521Next(), 0x31216073u);
    Gfsr521Seed(0, 1234);  // a fresh seed: not the exact seed 0
    Gfsr521 zero;
    zero.Seed(0);
    const uint32_t a = Gfsr521Next(), b = Gfsr521Next();
    const uint32_t za = zero.Next(), zb = zero.Next();
    // Both draws must match to count as the exact seed 0, so one chance match doesn't fail the
    // test.
    EXPECT_FALSE(a == za && b == zb);
}

}  // namespace
}  // namespace qen
