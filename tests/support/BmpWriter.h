#pragma once
// Writer of Windows bitmap files for fixtures and tests, in the header forms
// and layouts a reader meets: the small core header or the info headers (40,
// 52, 56, 108, 124 bytes), bottom-up or top-down rows, bit fields, short
// palettes.
#include "platform/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qen {

// Offsets of the fields tests patch.
inline constexpr size_t kBmpOffBitsAt = 10;
inline constexpr size_t kBmpHeaderSizeAt = 14;
inline constexpr size_t kBmpWidthAt = 18;
inline constexpr size_t kBmpHeightAt = 22;
inline constexpr size_t kBmpPlanesAt = 26;
inline constexpr size_t kBmpBitsAt = 28;
inline constexpr size_t kBmpCompressionAt = 30;
inline constexpr size_t kBmpColoursUsedAt = 46;

struct BmpWriteOptions {
    uint32_t headerSize = 40;   // 12 for the core header
    bool topDown = false;
    // 16- and 32-bit pixels with bit fields (always for 5-6-5); their masks
    // lie after a 40-byte header, inside larger ones.
    bool bitfields = false;
    uint32_t colours = 0;       // palette entries written (0: all of the format's)
};

// The bitmap as a file. 15-bit pictures are written as 16-bit 5-5-5.
std::vector<uint8_t> WriteBmp(const TBitmap& bitmap, const BmpWriteOptions& options = {});

}  // namespace qen
