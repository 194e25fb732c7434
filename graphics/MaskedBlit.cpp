#include "graphics/MaskedBlit.h"

#include "graphics/BlendTables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qen {
namespace {

// Copies pixel j of a group of four (j = 0 to 3, left to right) exactly when
// bit 3 - j of the mask nibble V is 0: straight moves, no tests at run time.
template <unsigned V>
void CopyNibble(uint8_t* dest, const uint8_t* source) {
    if constexpr (V == 0) {
        std::memcpy(dest, source, 16);
    } else {
        if constexpr ((V & 8) == 0) std::memcpy(dest, source, 4);
        if constexpr ((V & 4) == 0) std::memcpy(dest + 4, source + 4, 4);
        if constexpr ((V & 2) == 0) std::memcpy(dest + 8, source + 8, 4);
        if constexpr ((V & 1) == 0) std::memcpy(dest + 12, source + 12, 4);
    }
}

using NibbleCopy = void (*)(uint8_t*, const uint8_t*);

template <unsigned... V>
constexpr std::array<NibbleCopy, sizeof...(V)> MakeNibbleTable(std::integer_sequence<unsigned, V...>) {
    return {&CopyNibble<V>...};
}

// One routine per nibble value; a byte's high nibble serves pixels 0 to 3 of
// its group of eight and its low nibble pixels 4 to 7.
constexpr auto kNibbleCopies = MakeNibbleTable(std::make_integer_sequence<unsigned, 16>{});

#if defined(__SSE2__)
// Lane j of entry v is all ones exactly when bit 3 - j of v is 0: the pixels
// that nibble v copies, as a select mask for four 32-bit lanes.
struct alignas(16) LaneMasks {
    uint32_t lane[16][4];
};
constexpr LaneMasks MakeLaneMasks() {
    LaneMasks m{};
    for (unsigned v = 0; v < 16; ++v)
        for (unsigned j = 0; j < 4; ++j) m.lane[v][j] = (v >> (3 - j)) & 1 ? 0u : ~0u;
    return m;
}
constexpr LaneMasks kLaneMasks = MakeLaneMasks();

// Four pixels: the source where the nibble's bit is 0, the destination's own
// value elsewhere.
void SelectNibble(uint8_t* dest, const uint8_t* source, unsigned v) {
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneMasks.lane[v]));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_or_si128(_mm_and_si128(m, s), _mm_andnot_si128(m, d)));
}
#endif

void CopyPixel(uint8_t* dest, const uint8_t* source, int32_t i) { std::memcpy(dest + 4 * i, source + 4 * i, 4); }

// One row of w pixels; mask points at the byte that holds column sx. The fast
// form selects whole mask bytes' pixels four at a time in SSE2 registers
// (writing the pixels it keeps back unchanged); both forms give the same bytes.
void BlitRow(uint8_t* dest, const uint8_t* source, const uint8_t* mask, int32_t sx, int32_t w,
             [[maybe_unused]] bool fast) {
    const int32_t lead = (8 - sx % 8) % 8;
    const int32_t tail = (sx + w) % 8;
    const int32_t middle = w - lead - tail;
    if (middle < 0) {
        // The whole span lies inside one mask byte and ends before its last bit.
        unsigned bits = unsigned(*mask << (sx % 8)) & 0xFF;
        for (int32_t i = 0; i < w; ++i, bits <<= 1)
            if ((bits & 0x80) == 0) CopyPixel(dest, source, i);
        return;
    }
    int32_t i = 0;
    if (lead > 0) {
        const unsigned byte = *mask++;
        for (int32_t bit = lead - 1; bit >= 0; --bit, ++i)
            if (((byte >> bit) & 1) == 0) CopyPixel(dest, source, i);
    }
    for (int32_t end = i + middle; i < end; i += 8) {
        const unsigned byte = *mask++;
#if defined(__SSE2__)
        if (fast) {
            SelectNibble(dest + 4 * i, source + 4 * i, byte >> 4);
            SelectNibble(dest + 4 * (i + 4), source + 4 * (i + 4), byte & 15);
            continue;
        }
#endif
        if (byte == 0xFF) continue;
        kNibbleCopies[byte >> 4](dest + 4 * i, source + 4 * i);
        kNibbleCopies[byte & 15](dest + 4 * (i + 4), source + 4 * (i + 4));
    }
    if (tail > 0) {
        const unsigned byte = unsigned(*mask) >> (8 - tail);
        for (int32_t bit = tail - 1; bit >= 0; --bit, ++i)
            if (((byte >> bit) & 1) == 0) CopyPixel(dest, source, i);
    }
}

// One axis of the clipping: the source span is cut to the picture and the
// mask (moving the destination with it), then the destination span to the
// destination. 64-bit so that no rectangle from a caller can overflow.
bool ClipAxis(int64_t& destStart, int64_t& sourceStart, int64_t& length, int64_t sourceLimit,
              int64_t destLimit) {
    if (sourceStart < 0) {
        destStart -= sourceStart, length += sourceStart, sourceStart = 0;
    }
    length = std::min(length, sourceLimit - sourceStart);
    if (destStart < 0) {
        length += destStart, sourceStart -= destStart, destStart = 0;
    }
    length = std::min(length, destLimit - destStart);
    return length > 0;
}

}  // namespace

bool MaskedBlit(TBitmap& dest, int32_t x, int32_t y, const TRect& sourceRect, const TBitmap* mask,
                const TBitmap& picture) {
    if (mask == nullptr) {
        dest.Canvas()->CopyRect(Bounds(x, y, sourceRect.Width(), sourceRect.Height()), *picture.Canvas(),
                                sourceRect);
        return true;
    }
    if (dest.PixelFormat() != pf32bit || picture.PixelFormat() != pf32bit || mask->PixelFormat() != pf1bit)
        return true;
    int64_t dx = x, dy = y, sx = sourceRect.Left, sy = sourceRect.Top;
    int64_t w = int64_t(sourceRect.Right) - sourceRect.Left, h = int64_t(sourceRect.Bottom) - sourceRect.Top;
    if (!ClipAxis(dx, sx, w, std::min(picture.Width(), mask->Width()), dest.Width())) return true;
    if (!ClipAxis(dy, sy, h, std::min(picture.Height(), mask->Height()), dest.Height())) return true;
    const bool fast = MmxAvailable;
    for (int64_t i = 0; i < h; ++i) {
        uint8_t* d = dest.ScanLine(int32_t(dy + i)) + 4 * dx;
        const uint8_t* s = picture.ScanLine(int32_t(sy + i)) + 4 * sx;
        const uint8_t* m = mask->ScanLine(int32_t(sy + i)) + sx / 8;
        BlitRow(d, s, m, int32_t(sx), int32_t(w), fast);
    }
    return true;
}

}  // namespace qen
