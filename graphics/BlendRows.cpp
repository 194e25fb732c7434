// Plain row cores of the blend kernels: the reference arithmetic, one byte at a time.
#include "graphics/BlendRows.h"

namespace qen {

namespace {

inline uint8_t Mix(int x, int y, int w) { return uint8_t((x * w + y * (256 - w)) >> 8); }

}  // namespace

void CrossFadeRowPlain(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const ChannelWeights& w, bool mixFourth) {
    const int channels = mixFourth ? 4 : 3;
    for (int i = 0; i < n; ++i, d += 4, a += 4, b += 4)
        for (int c = 0; c < channels; ++c) d[c] = Mix(a[c], b[c], w.w[c]);
}

void MaskBlendRowPlain(uint8_t* d, const uint8_t* s, const uint8_t* m, int n) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        const int w = MapWeight(m[i]);
        for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], w);
    }
}

void SourceAlphaRowPlain(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        const int w = MapWeight(s[3]);
        for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], w);
    }
}

void FillAlphaRowPlain(uint8_t* d, int n, uint32_t colour, int w) {
    // Colour arguments are 0x00BBGGRR: red acts on the pixel's third byte.
    const int channel[3] = {int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF)};
    for (int i = 0; i < n; ++i, d += 4)
        for (int c = 0; c < 3; ++c) d[c] = Mix(channel[c], d[c], w);
}

void MergeMaskRowPlain(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = Mix(s[i], d[i], MapWeight(s[i]));
}

uint8_t MergeMaskByteFast(uint8_t d, uint8_t s) { return uint8_t((s * s + d * (256 - s)) >> 8); }

void TiledBlendRowPlain(uint8_t* d, const uint8_t* a, const uint8_t* b, int n, const uint8_t* pattern, int width,
                        int column) {
    for (int i = 0; i < n; ++i, d += 4, a += 4, b += 4) {
        const int w = MapWeight(pattern[column]);
        for (int c = 0; c < 3; ++c) d[c] = Mix(a[c], b[c], w);
        if (++column == width) column = 0;
    }
}

void CycleTintRowPlain(uint8_t* out, const uint8_t* a, int n, const int32_t* colour) {
    for (int i = 0; i < n; ++i, out += 4, a += 4) {
        // c - ((c * g) >> 8) never goes below 0 for g up to 255, so only the
        // sum needs its clamp.
        for (int c = 0; c < 3; ++c) {
            const uint8_t lighter = SatSubTable[size_t(a[c]) * 256 + ((a[c] * colour[c]) >> 8)];
            out[c] = SatAddTable[size_t(colour[c]) * 256 + lighter];
        }
        out[3] = a[3];
    }
}

}  // namespace qen
