#pragma once
// The readable forms of the commands that scripts use most: operands written by
// value, the immediate flags, record lengths and text lengths worked out by the
// assembler:
//
//   let g1 10            jlt g1 5 @loop         calc g1 g2 add 5
//   msg "text" g2 now    msgtracked 7 "text"    callfile "sub" 1 g3
//
// A readable command is rewritten into the typed operand form of
// ScriptAssembler.h before it is assembled. The disassembler prints a command
// in its readable form when assembling that text gives the same bytes back, and
// in the typed form otherwise.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qen {

// A bad operand of a readable command.
struct ScriptTextError {
    std::string message;
};

bool HasReadableForm(int opcode);

// True when the opcode has a readable form and none of its operands is
// written in the typed form (b:, w:, t:, l:, wle:, v:, lv:, ref:, next).
bool IsReadableCommand(int opcode, const std::vector<std::string>& operands);

// Rewrites the operands (and inline items) of a readable command into the
// typed form. Throws ScriptTextError naming the command's usage.
void TranslateReadableCommand(int opcode, std::vector<std::string>& operands, std::vector<std::string>& items);

using LabelNamer = std::function<std::optional<std::string>(uint32_t offset)>;

// The readable text of a command ("jeq g1 5 @L_0010"), or nothing when its
// opcode has no readable form or its record has a shape that form cannot
// write. `items` are the command's inline items in order; `nextTracked` the
// offset its message-chain field would get from the assembler.
std::optional<std::string> ReadableCommandText(std::span<const uint8_t> record,
                                               const std::vector<std::span<const uint8_t>>& items,
                                               const LabelNamer& labelAt, uint32_t nextTracked);

// One line per readable form, for the tool's help and error messages.
const std::vector<std::string>& ReadableFormUsages();

}  // namespace qen
