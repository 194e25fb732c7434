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

// n pixels of a 32-bit source row mixed into a 32-bit destination row: with
// c = w(a) (or 256 - w(a) inverted) and, below a global alpha of 255,
// c := (c * w(global)) >> 8 where that product passes 255; a pixel with no
// weight left is not touched, any other gets (d * (256 - c) + s * c) >> 8
// per colour byte and a fourth byte of 255.
void BlendAlphaRow32(uint8_t* dest, const uint8_t* source, int32_t n, bool invert, uint8_t globalAlpha);
void BlendAlphaRow32Sse2(uint8_t* dest, const uint8_t* source, int32_t n, bool invert, uint8_t globalAlpha);

// n 32-bit pixels mixed with one weight c (1 to 256): colour bytes
// (d * (256 - c) + s * c) >> 8, the fourth byte 255.
void BlendConstantRow32(uint8_t* dest, const uint8_t* source, int32_t n, uint32_t c);
void BlendConstantRow32Sse2(uint8_t* dest, const uint8_t* source, int32_t n, uint32_t c);

// Format conversions of CopyFrom, one row of n pixels: 32 to 24 bits (the
// fourth byte dropped), 24 to 32 (the destination's fourth byte kept), 32 to
// 8 (the fourth byte).
void CopyRow32To24(uint8_t* dest, const uint8_t* source, int32_t n);
void CopyRow32To24Sse2(uint8_t* dest, const uint8_t* source, int32_t n);
void CopyRow24To32(uint8_t* dest, const uint8_t* source, int32_t n);
void CopyRow24To32Sse2(uint8_t* dest, const uint8_t* source, int32_t n);
void CopyRow32To8(uint8_t* dest, const uint8_t* source, int32_t n);
void CopyRow32To8Sse2(uint8_t* dest, const uint8_t* source, int32_t n);

}  // namespace qen
