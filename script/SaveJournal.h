#pragma once
// Changes to a file made crash-safe through a journal beside it ("<file>.jnl"):
// the changed byte ranges are written to the journal and flushed first, then
// written into the file in place and flushed, then the journal is removed. A
// journal cut short (a kill or a failure while it was written) fails its
// check and is dropped, leaving the file as it was; a whole one is written
// into the file again before the file is next read, so a kill while the file
// itself was written leaves the new content.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qen {

struct FilePatch {
    uint64_t offset = 0;
    std::span<const uint8_t> bytes;
};

std::string JournalPathOf(const std::string& path);

// True once the journal holds the changes durably (the file then gets them,
// now or at the next recovery); false when nothing changed.
bool WriteThroughJournal(const std::string& path, std::span<const FilePatch> patches);

// Finishes or drops a journal left beside path; false when a whole journal
// could not be written into the file (it is kept for the next try).
bool RecoverJournal(const std::string& path);

}  // namespace qen
