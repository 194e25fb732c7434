#pragma once
// Lines and numbers as the settings stores keep them in text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qen {

// The value of one hex digit (either case), -1 for any other character.
int HexDigit(char c);

// Decimal text with an optional sign, blanks around it allowed, within the
// 32-bit signed range. With allowHex, "0x" followed by up to 8 hex digits is
// taken as the 32-bit pattern ("0xFFFFFFFF" is -1). nullopt otherwise.
std::optional<int32_t> ParseInt32Text(std::string_view text, bool allowHex);

// The line that starts at pos, without its "\n" or a "\r" before that; pos
// moves to the next line. A last line without "\n" counts; false once the
// text is used up.
bool NextTextLine(std::string_view text, size_t& pos, std::string_view& line);

}  // namespace qen
