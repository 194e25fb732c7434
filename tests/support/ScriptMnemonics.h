#pragma once
// Readable names of the script opcodes for the assembler and disassembler.
// Only opcodes that do something have a name; every opcode can also be written
// by number ("op7" or "7").
#include <optional>
#include <string_view>

namespace qen {

// The name of an opcode, or an empty view when it has none.
std::string_view OpcodeMnemonic(int opcode);
// The opcode a name stands for (letter case ignored), or nothing.
std::optional<int> OpcodeFromMnemonic(std::string_view name);

}  // namespace qen
