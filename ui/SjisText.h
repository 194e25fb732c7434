#pragma once
// Walking Shift-JIS text in the windows' texts: a lead and trail byte are one
// character (a lead byte at the very end counts alone), and fixed fields are
// filled without half a character.
#include <cstddef>
#include <string_view>

#include "platform/Cp932.h"

namespace qen {

// The size of the character at byte i of text (1 or 2).
inline size_t SjisCharacterSize(std::string_view text, size_t i) {
    return IsCp932LeadByte(uint8_t(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// The text cut to at most n bytes, never through a two-byte character.
inline std::string_view CutAtCharacter(std::string_view text, size_t n) {
    size_t i = 0;
    while (i < text.size() && i + SjisCharacterSize(text, i) <= n) i += SjisCharacterSize(text, i);
    return text.substr(0, i);
}

}  // namespace qen
