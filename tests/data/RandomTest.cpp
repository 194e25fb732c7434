#include "data/KnuthRandom.h"

#include <gtest/gtest.h>

#include <cstdint>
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
        auto sub = [](int64_t x, int64_t y) {
            int32_t d = int32_t(uint32_t(uint64_t(x - y)));
            return d < 0 ? int64_t(d) + 1000000000 : int64_t(d);
        };
        sub_ = sub;
        a_[55] = seed;
        int64_t mj = seed, mk = 1;
        for (int i = 1; i <= 54; ++i) {
            const int ii = (21 * i) % 55;
            a_[ii] = mk;
            mk = sub(mj, mk);
            mj = a_[ii];
        }
        for (int pass = 0; pass < 3; ++pass)
            for (int i = 1; i <= 55; ++i) a_[i] = sub(a_[i], a_[1 + (i + 30) % 55]);
    }
    int32_t Next() {
        if (++next_ == 56) next_ = 1;
        int inextp = 1 + (next_ + 30) % 55;
        a_[next_] = sub_(a_[next_], a_[inextp]);
        return int32_t(a_[next_]);
    }

private:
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
    EXPECT_EQ(exact.Next(), 864580962);

    std::vector<int32_t> firsts;
    for (int run = 0; run < 4; ++run) {
        KnuthRandom fresh;
        fresh.Seed(0);
        firsts.push_back(fresh.Next());
    }
    bool differ = false;
    for (int32_t v : firsts) differ |= v != firsts[0];
    EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace qen
