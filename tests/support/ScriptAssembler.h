#pragma once
// The script assembler: a readable text form to a compiled script file (".bsd").
//
// One command per line:  [label:] OPCODE operand... [| inline-item...]  [; comment]
//
// OPCODE is a mnemonic (ScriptMnemonics.cpp, letter case ignored), "opN" or a
// plain number 0..255.
//
// The commands scripts use most also have a readable form, operands by value
// (ScriptReadableForms.h): "let g1 10", "jlt g1 5 @loop", "msg \"text\" g2".
// Variables there are gN (global), lN (local) and sys:0xC010 (system value),
// numbers are immediates, @name is a label. A line is read in its readable
// form unless one of its operands is typed as below.
//
// In the typed form the operands fill the record from byte 2 on, in order;
// the length byte is computed, and a record shorter than 4 bytes is padded with
// zeros to 4. Inline items after a lone "|" follow the record in the code.
//
// Operands (numbers are decimal, -decimal or 0x hex; all big-endian):
//   b:N  w:N  t:N  l:N    1, 2, 3 or 4 bytes (signed or unsigned range)
//   wle:N                 2 bytes, low byte first
//   v:gN  v:lN  v:sys:N   a 16-bit variable reference: global N, local N
//   v:N                   (0x6000 + N), system value N, or the raw reference
//   lv:REF                a long operand naming a variable: 0, 0, then REF as v:
//   ref:T  ref:H/T        a 4-byte file reference: bytes 0-2 H (cached index
//                         plus 1, default 0), byte 3 the resource type T
//   @name                 the 32-bit code offset of a label; w:@name and
//                         t:@name give 16- and 24-bit offsets, l:@name 32-bit
//   l:rel@name            the distance from the end of the record to the label
//                         (what the skip command adds); also w: and t:
//   next                  24 bits: the code offset of the next msgtracked
//                         (opcode 12) command, 0xFFFFFF after the last one
//   X:len  X:len(i)       X = b, w, t, l or wle: the byte length of inline item
//                         i; plain "len" takes the item after those the earlier
//                         len operands of the line named. "X:len|M" ORs the
//                         flag bits M in (w:len|0x8000 for an appended message).
//   "text"                the text in CP932 with a terminating zero
//   u:"text"              the same without the terminator
//   hex:0A0B..            raw bytes
// Inline items: "text", u:"text" and hex:.. as above.
// In quoted texts: \\ \" \n \r \t \0 and \xHH (a raw byte).
//
// A label is "name:" at the start of a line (letters, digits, _; not starting
// with a digit); it names the code offset of the next command.
//
// Directives:
//   .version N          header version byte (default 1; 2 gives the 48-byte
//                       header of version 2)
//   .flags N            header byte 16
//   .locals N           the local count (default: the number of .name lines)
//   .name "text"        the next name of the local-variable name table
//   .nametable hex:..   the whole name table as raw bytes instead of .name
//   .row N              version 2: the read-flag registry row
//   .chain @name|N      version 2: the first message of the message chain
//                       (default: the first msgtracked command, 0xFFFFFFFF
//                       when there is none)
//   .header OFF hex:..  raw bytes over the unused header bytes (17-19, 20-23
//                       and 32-47 of version 2)
//   .trailer hex:..     bytes after the name table
//   data hex:..         raw code bytes that are not a command
//
// Errors name the line: unknown opcode or directive, bad operand, undefined or
// repeated label, a number or a text too long for its field.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

struct ScriptAssemblyError {
    int line = 0;  // 1-based; 0 when the error belongs to no line
    std::string message;

    std::string Describe() const;  // "line 3: unknown opcode 'foo'"
};

struct ScriptAssemblyOptions {
    // Overrides the text's .version when set.
    std::optional<uint8_t> version;
};

// Assembles text into a compiled script; on failure returns false and fills error.
bool AssembleScriptText(std::string_view text, const ScriptAssemblyOptions& options,
                        std::vector<uint8_t>& out, ScriptAssemblyError& error);

class ScriptAssemblyFailure : public std::runtime_error {
public:
    explicit ScriptAssemblyFailure(const ScriptAssemblyError& e);
    int line() const { return line_; }

private:
    int line_;
};

// One command line (labels and directives aside) assembled on its own at code
// offset `offset`, with the given labels and `nextTracked` for a `next`
// operand: the command's bytes, or nothing when the line does not assemble.
// The disassembler checks with it that a line it prints gives the bytes back.
std::optional<std::vector<uint8_t>> AssembleCommandAt(std::string_view line, size_t offset,
                                                     const std::map<std::string, size_t>& labels,
                                                     uint32_t nextTracked);

// Test convenience: the compiled script, or throws ScriptAssemblyFailure.
std::vector<uint8_t> AssembleScript(std::string_view text, std::optional<uint8_t> version = std::nullopt);

}  // namespace qen
