#pragma once
// Pieces of the script text form that the assembler and the disassembler share:
// numbers, variable names, operator names and quoted texts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qen {

// Decimal, -decimal or 0x hex, at most 32 bits of magnitude.
std::optional<int64_t> ParseScriptNumber(std::string_view s);

// "g12" global 12, "l3" local 3 (reference 0x6003), "sys:0xC010" a system value
// (bit 15 set). Globals run to 0x5FFF and locals to 0x1FFF so that every
// reference has exactly one name.
std::optional<uint16_t> ParseVariableName(std::string_view s);
std::string VariableName(uint16_t ref);

// The 19 operators by name (add sub mul div mod and or xor andnot shl shr test
// lor eq ne lt le gt ge for codes 0 to 18); other codes by number.
std::optional<int> ParseOperatorName(std::string_view s);
std::string OperatorName(uint8_t code);

std::string HexNumber(uint32_t v, int digits);  // "0x00FF"
std::string HexBytes(std::span<const uint8_t> bytes);  // "hex:00FF"

// Inline bytes as a text item: "..." (CP932 with its terminator, shown as
// UTF-8), u:"..." (no terminator) or hex:.. when the bytes would not come back
// unchanged through the text form.
std::string ItemText(std::span<const uint8_t> bytes);

}  // namespace qen
