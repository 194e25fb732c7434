#pragma once
// Colour values as the engine's data and kernels give them: 0x00BBGGRR, red in
// the low byte.
#include <cstdint>

namespace qen {

using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

inline constexpr uint8_t GetRValue(TColor c) { return uint8_t(c); }
inline constexpr uint8_t GetGValue(TColor c) { return uint8_t(c >> 8); }
inline constexpr uint8_t GetBValue(TColor c) { return uint8_t(c >> 16); }
inline constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

}  // namespace qen
