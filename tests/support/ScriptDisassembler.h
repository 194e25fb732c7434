#pragma once
// The script disassembler: a compiled script file (".bsd") back to the text form
// of ScriptAssembler.h. Assembling the text gives the same bytes again; parts it
// cannot read as commands (a broken record, an unusual name table) come out as
// raw bytes so that nothing is lost.
#include <cstdint>
#include <span>
#include <string>

namespace qen {

// False with a message when the file is not a compiled script (bad magic, a
// header or code size that runs past the end).
bool DisassembleScript(std::span<const uint8_t> file, std::string& text, std::string& error);

}  // namespace qen
