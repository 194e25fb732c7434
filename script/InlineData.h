#pragma once
// How many bytes of inline data (texts, names, hidden blocks) follow a
// command's fixed part. The definition pass steps over commands by this table,
// and so does every command whose handler does not read its inline data yet.
// It follows what the commands consume when they run: a text operand that
// names a string buffer has no inline text, whatever its length byte says.
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"

namespace qen {

class QENScript;

// Format and measure commands take at most eight operands; a larger count
// makes the command refuse to run.
constexpr unsigned kMaxTextArguments = 8;

uint32_t InlineDataLength(const CommandRecord& rec);

// The text in n bytes of inline data at `at`: up to its first zero byte, all
// n bytes when there is none. The caller has checked that they lie in the code.
std::string_view InlineText(const uint8_t* at, uint32_t n);

// Moves the current cursor behind the command's inline data: 0, or 3 after
// the structure error box when the data runs past the end of the code.
CommandResult SkipInlineData(QENScript& script, const CommandRecord& rec);

}  // namespace qen
