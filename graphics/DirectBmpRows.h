#pragma once
// Row loops of DirectBmpControl that have a plain and a fast form. Both forms
// give the same bytes; DirectMmxAvailable picks one per call.
#include <cstdint>

namespace qen {

// n pixels of a 32-bit source row mixed into a 24-bit destination row by each
// source pixel's alpha byte a: with c = w(a), or 256 - w(a) when inverted,
// every channel d becomes (d * (256 - c) + s * c) >> 8.
void BlendAlphaRow24(uint8_t* dest, const uint8_t* source, int32_t n, bool invert);
void BlendAlphaRow24Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert);

}  // namespace qen
