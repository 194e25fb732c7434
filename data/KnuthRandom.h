#pragma once
// Knuth's subtractive generator (modulus 1,000,000,000, lags 24 and 55) in the
// form that initialises and refills a 55-word table. Its output decides stored
// data (keystreams of the archive header, record files, save strings and user
// data files), so it is reproduced bit for bit, including seeds outside
// 0..999,999,999: arithmetic wraps as 32-bit two's complement.
#include <cstdint>

namespace qen {

class KnuthRandom {
public:
    static constexpr int32_t kModulus = 1000000000;

    KnuthRandom() = default;
    // Seeded exactly with `seed` (0 included).
    explicit KnuthRandom(int32_t seed) { SeedExact(seed); }

    // Seed 0 asks for a fresh seed from the clock; use it only where a new
    // seed is wanted (a writer choosing one). A seed read from data goes
    // through SeedExact, so reading never depends on the time.
    void Seed(int32_t seed);
    void SeedExact(int32_t seed);
    // A fresh, unpredictable seed: (random bits mod 32,000) << 14, OR the
    // milliseconds of the program's clock.
    static int32_t ClockSeed();

    int32_t Next();
    void Refill();

private:
    int32_t a_[56] = {};  // a_[1..55]; a_[0] is unused
    int position_ = 55;   // index of the value handed out last
};

}  // namespace qen
