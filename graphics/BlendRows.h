#pragma once
// Row cores of the blend kernels: one clipped row at a time, on raw pixel
// memory. The bitmap-level kernels check formats, clip and fetch the rows;
// these only mix. Each core has a plain form and an SSE2 form that gives the
// same bytes (MergeMask8's fast formula is its own, see MergeMaskRowFast).
//
// A 32-bit pixel is the bytes blue, green, red, fourth byte. Weights are
// already mapped (0 to 256). Every mixing core leaves the destination's
// fourth byte as it was unless it says otherwise.
#include <cstdint>

#include "graphics/BlendTables.h"

namespace qen {

// The processor has AVX2: the fast cross-fade, mask and tiled cores then work
// eight pixels at a time (same bytes). Set at start-up; tests flip it.
extern bool Avx2Available;

// Per-byte weights of a cross-fade, in pixel order: blue, green, red, fourth.
struct ChannelWeights {
    uint16_t w[4];
};

// The blend weight of a weight byte: a below 128, a + 1 from 128 (255 -> 256).
inline int MapWeight(uint8_t a) { return WeightTable[a].lane[0]; }

// d = (a * w + b * (256 - w)) >> 8 per colour byte; with mixFourth the fourth
// byte mixes too (with w[3]), otherwise d's fourth byte is kept.
void CrossFadeRowPlain(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const ChannelWeights& w, bool mixFourth);
void CrossFadeRowFast(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const ChannelWeights& w, bool mixFourth);

// d = (s * w(m) + d * (256 - w(m))) >> 8 per colour byte, m one byte per pixel.
void MaskBlendRowPlain(uint8_t* d, const uint8_t* s, const uint8_t* m, int n);
void MaskBlendRowFast(uint8_t* d, const uint8_t* s, const uint8_t* m, int n);

// As MaskBlendRow with m the source pixel's own fourth byte.
void SourceAlphaRowPlain(uint8_t* d, const uint8_t* s, int n);
void SourceAlphaRowFast(uint8_t* d, const uint8_t* s, int n);

// d = (d * (256 - w) + colour * w) >> 8 per colour byte; colour is 0x00BBGGRR.
void FillAlphaRowPlain(uint8_t* d, int n, uint32_t colour, int w);
void FillAlphaRowFast(uint8_t* d, int n, uint32_t colour, int w);

// One byte per pixel: d = (s * w(s) + d * (256 - w(s))) >> 8.
void MergeMaskRowPlain(uint8_t* d, const uint8_t* s, int n);
// The fast form's own formula: d = (s * s + d * (256 - s)) >> 8, raw s.
void MergeMaskRowFast(uint8_t* d, const uint8_t* s, int n);
// The fast formula one byte at a time (the fast form's row tail and its reference).
uint8_t MergeMaskByteFast(uint8_t d, uint8_t s);

// Tiled weights along one pattern row: pixel i takes w(pattern[(column + i) % width]),
// column below width.
void TiledBlendRowPlain(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const uint8_t* pattern, int width,
                        int column = 0);
void TiledBlendRowFast(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const uint8_t* pattern, int width,
                       int column = 0);

// The AVX2 parts of the fast cores: whole groups of eight pixels from the
// start of the row; they return how many pixels they did (the tiled one moves
// column on with them).
int CrossFadeRowAvx2(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const ChannelWeights& w, bool mixFourth);
int MaskBlendRowAvx2(uint8_t* d, const uint8_t* s, const uint8_t* m, int n);
int TiledBlendRowAvx2(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const uint8_t* pattern, int width,
                      int& column);

// The colour-cycle tint of a row of pixels: each colour byte c becomes
// min(255, g + c - ((c * g) >> 8)) with g the colour's value for its channel
// (blue, green, red); the fourth byte is copied.
void CycleTintRowPlain(uint8_t* out, const uint8_t* a, int n, const int32_t* colour);
void CycleTintRowFast(uint8_t* out, const uint8_t* a, int n, const int32_t* colour);

}  // namespace qen
