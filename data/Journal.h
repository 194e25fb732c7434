#pragma once
// The debug journal: plain Shift-JIS text lines, each ended by CR LF, in files
// "DebugJournal" + yymmddhhnnss + "_" + seven-digit number + ".txt" in the
// folder given at the first open. A file is continued in the next number
// before a line would take it past the size limit (1 MB); the last line of the
// full file and the first of the next are "(...Continue...)".
//
// The journal is one program-wide facility (main thread only). Callers test
// JournalIsOn() before they format anything, so a run without the journal
// pays nothing; the writers also do nothing while it is off.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qen {

constexpr uint32_t kJournalLimit = 0x100000;

bool JournalIsOn();

// Not continuing: starts file 0000000 under a new name stamped with the local
// time, in folder (a POSIX path), with the line "Start". Continuing: opens the
// next number with the line "(...Continue...)" (folder unused). A name that
// already exists is never replaced: a new journal moves its stamp on by a
// second, a continuation skips to the next free number. The journal is on
// only when the file could be created.
void JournalOpen(const std::string& folder, bool continuing);
// Writes text and CR LF (an empty text writes only the line end).
void JournalWriteLine(std::string_view text);
// [<kind>Script Load "<name>" Success] or ... Failed!!]
void JournalScriptLoad(std::string_view kind, std::string_view name, bool success);
// "%04X {$%02X:%3u}": the command's offset, its opcode (byte 1 of the record)
// and its length byte (byte 0). Nothing is written for a record under 2 bytes.
void JournalTrace(uint32_t offset, std::span<const uint8_t> command);
// Writes "End" and closes the file when the journal is on; always leaves it
// off with the sequence number back at 0.
void JournalClose();

// For tests: the size limit of one file, and the path of the current file.
void JournalSetLimit(uint32_t bytes);
std::string JournalCurrentPath();

}  // namespace qen
