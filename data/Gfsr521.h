#pragma once
// The scripts' random generator: a generalized feedback shift register over
// the trinomial x^521 + x^32 + 1 (x[n] = x[n-32] XOR x[n-521]) on 32-bit words,
// seeded through a linear congruential sequence. Reproduced bit for bit.
#include <cstdint>

namespace qen {

class Gfsr521 {
public:
    static constexpr int kWords = 521;

    void Seed(uint32_t seed);
    uint32_t Next();
    // The next word × 2^-32: a real in [0, 1).
    double NextReal();
    // An integer from min(a, b) to max(a, b); a when a == b, without drawing.
    int32_t RandomInt(int32_t a, int32_t b);
    void Refill();

private:
    uint32_t x_[kWords] = {};
    int position_ = kWords - 1;  // index of the word handed out last
};

// The one program-wide generator the script commands draw from (main thread only).
Gfsr521& ScriptRandom();

// Seeds the program-wide generator. Seed 0 asks for a fresh one: the play
// clock in tenths of a second OR a few unpredictable bits (mod 32,000).
void Gfsr521Seed(uint32_t seed, uint32_t playClockDeciseconds = 0);
uint32_t Gfsr521Next();
double Gfsr521NextReal();
int32_t Gfsr521RandomInt(int32_t a, int32_t b);
void Gfsr521Refill();

}  // namespace qen
