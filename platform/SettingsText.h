#pragma once
// Numbers as the settings stores keep them in text.
#include <cstdint>
#include <optional>
#include <string_view>

namespace qen {

// Decimal text with an optional sign, blanks around it allowed, within the
// 32-bit signed range. With allowHex, "0x" followed by up to 8 hex digits is
// taken as the 32-bit pattern ("0xFFFFFFFF" is -1). nullopt otherwise.
std::optional<int32_t> ParseInt32Text(std::string_view text, bool allowHex);

}  // namespace qen
