#include "data/Gfsr521.h"

#include <algorithm>
#include <random>

namespace qen {

void Gfsr521::Seed(uint32_t seed) {
    // Each of the first 17 words gathers the top bits of 32 successive values
    // of the congruential sequence, the latest in bit 31.
    uint32_t s = seed;
    for (int i = 0; i <= 16; ++i) {
        uint32_t u = 0;
        for (int bit = 0; bit < 32; ++bit) {
            s = s * 1566083941u + 1;
            u = (u >> 1) | (s & 0x80000000u);
        }
        x_[i] = u;
    }
    x_[16] = (x_[16] << 23) ^ (x_[0] >> 9) ^ x_[15];
    for (int i = 17; i < kWords; ++i) x_[i] = (x_[i - 17] << 23) ^ (x_[i - 16] >> 9) ^ x_[i - 1];
    Refill();
    Refill();
    Refill();
    position_ = kWords - 1;
}

void Gfsr521::Refill() {
    for (int i = 0; i < 32; ++i) x_[i] ^= x_[i + kWords - 32];
    for (int i = 32; i < kWords; ++i) x_[i] ^= x_[i - 32];
}

uint32_t Gfsr521::Next() {
    if (++position_ >= kWords) {
        Refill();
        position_ = 0;
    }
    return x_[position_];
}

double Gfsr521::NextReal() { return Next() * (1.0 / 4294967296.0); }

int32_t Gfsr521::RandomInt(int32_t a, int32_t b) {
    if (a == b) return a;
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    // The span is taken in 64 bits so that the full 32-bit range (2^32 values)
    // does not collapse to 0. word × span >> 32 is the integer part of
    // NextReal() × span, computed exactly.
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo) + 1);
    const uint64_t offset = (uint64_t(Next()) * span) >> 32;
    return int32_t(uint32_t(lo) + uint32_t(offset));
}

Gfsr521& ScriptRandom() {
    static Gfsr521 generator;
    return generator;
}

void Gfsr521Seed(uint32_t seed, uint32_t playClockDeciseconds) {
    if (seed == 0) seed = playClockDeciseconds | (std::random_device()() % 32000);
    ScriptRandom().Seed(seed);
}

uint32_t Gfsr521Next() { return ScriptRandom().Next(); }
double Gfsr521NextReal() { return ScriptRandom().NextReal(); }
int32_t Gfsr521RandomInt(int32_t a, int32_t b) { return ScriptRandom().RandomInt(a, b); }
void Gfsr521Refill() { ScriptRandom().Refill(); }

}  // namespace qen
