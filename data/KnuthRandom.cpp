/*
 * Fills a 55-word table from a seed, stirs it by repeated subtraction, then hands its words out in
 * order and renews the table in place whenever it runs out.
 */
#include "data/KnuthRandom.h"

#include "platform/Clock.h"

#include <random>

namespace qen {
namespace {

// x − y in 32-bit two's complement, then brought up by the modulus when negative.
inline int32_t SubtractMod(int32_t x, int32_t y) {
    int32_t d = int32_t(uint32_t(x) - uint32_t(y));
    return d < 0 ? d + KnuthRandom::kModulus : d;
}

}  // namespace

void KnuthRandom::Seed(int32_t seed) { SeedExact(seed ? seed : ClockSeed()); }

void KnuthRandom::SeedExact(int32_t seed) {
    a_[55] = seed;
    int32_t j = seed;
    int32_t k = 1;
    for (int i = 1; i <= 54; ++i) {
        // 21 and 55 share no factor, so i = 1..54 reaches each slot from 1 to 54 once: 21, 42, 8
        // and so on.
        const int ii = (21 * i) % 55;
        a_[ii] = k;
        const int32_t next = SubtractMod(j, k);
        j = a_[ii];
        k = next;
    }
    Refill();
    Refill();
    Refill();
    position_ = 55;
}

int32_t KnuthRandom::ClockSeed() {
    const uint32_t bits = std::random_device()() % 32000;
    return int32_t((bits << 14) | Clock::Now());
}

int32_t KnuthRandom::Next() {
    if (++position_ > 55) {
        Refill();
        position_ = 1;
    }
    return a_[position_];
}

void KnuthRandom::Refill() {
    for (int i = 1; i <= 24; ++i) a_[i] = SubtractMod(a_[i], a_[i + 31]);
    // Reads words that the first loop has just renewed, so the two loops cannot change places.
    for (int i = 25; i <= 55; ++i) a_[i] = SubtractMod(a_[i], a_[i - 24]);
}

}  // namespace qen
