/*
 * Builds the format constants from their defaults plus environment overrides, parsed as
 * hexadecimal text of an exact length. An unset variable keeps its default, while one malformed
 * variable makes the whole result nullopt.
 */
#include "data/FormatSettings.h"

#include <cstdlib>

#include "data/Endian.h"
#include "platform/SettingsText.h"

namespace qen {

namespace {

// Applies one variable; false when it is set and malformed.
bool Override(const char* variable, uint8_t* out, size_t count) {
    const char* value = std::getenv(variable);
    if (!value) return true;
    return ParseHexBytes(value, out, count);
}

}  // namespace

bool ParseHexBytes(std::string_view text, uint8_t* out, size_t count) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.size() != 2 * count) return false;
    for (size_t i = 0; i < count; ++i) {
        int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        // Pairs before the bad one are already in out when this returns false.
        if (hi < 0 || lo < 0) return false;
        out[i] = uint8_t(hi << 4 | lo);
    }
    return true;
}

std::optional<FormatSettings> FormatSettingsFromEnvironment() {
    FormatSettings s;
    uint8_t check[4];
    // The buffer starts with the default, so an unset variable leaves headerCheck unchanged after
    // the round trip through big-endian bytes.
    WriteBE32(check, s.headerCheck);
    if (!Override(kEntryMaskVariable, s.entryMask.data(), s.entryMask.size()) ||
        !Override(kHeaderCheckVariable, check, sizeof check) ||
        !Override(kPictureKeyConstantVariable, s.pictureKeyConstant.data(), s.pictureKeyConstant.size()))
        return std::nullopt;
    s.headerCheck = ReadBE32(check);
    return s;
}

}  // namespace qen
