#pragma once
// The three format constants that an archive, a "Config.bin" and the engine
// reading them must agree on: the mask over a compressed entry's first bytes,
// the constant folded into the archive header's check word, and the constant
// the picture key is stored XORed with. They obscure data, they protect
// nothing. Each has a fixed default; an environment variable overrides it so
// that data made with other values can be read and written (see README).
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qen {

struct FormatSettings {
    std::array<uint8_t, 4> entryMask{0xA5, 0x3C, 0xC3, 0x5A};
    uint32_t headerCheck = 0x9E3779B9u;
    // Every byte is at or above 0x80, so an ASCII picture key can always be stored.
    std::array<uint8_t, 16> pictureKeyConstant{0xB7, 0xE1, 0x51, 0x62, 0x8A, 0xED, 0x2A, 0x6A,
                                               0xBF, 0x71, 0x58, 0x80, 0x9C, 0xF4, 0xF3, 0xC7};

    bool operator==(const FormatSettings&) const = default;
};

// Environment variables, each a string of hexadecimal digits (most
// significant first, an optional "0x" in front):
inline constexpr const char* kEntryMaskVariable = "QEN_PACK_ENTRY_MASK";            // 8 digits
inline constexpr const char* kHeaderCheckVariable = "QEN_PACK_HEADER_CHECK";        // 8 digits
inline constexpr const char* kPictureKeyConstantVariable = "QEN_PICTURE_KEY_CONSTANT";  // 32 digits

// The defaults with any override from the environment applied. A variable
// that is set but malformed is an error: data read with a guessed constant
// would only fail later and less clearly.
std::optional<FormatSettings> FormatSettingsFromEnvironment();

// Parses `digits` hexadecimal digits (with an optional "0x") into bytes, most
// significant first; false on any other length or character.
bool ParseHexBytes(std::string_view text, uint8_t* out, size_t count);

}  // namespace qen
