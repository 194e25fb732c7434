#pragma once
// Changes to a file made crash-safe through a journal beside it ("<file>.jnl"):
// the changed byte ranges are written into the journal and committed to the
// device first; then they are written into the file in place. A journal cut
// short (a kill or a failure while it was written) fails its check and is
// dropped, leaving the file as it was; a whole one is written into the file
// again before the file is next read, so a kill while the file itself was
// written leaves the new content.
//
// One commit per change: the journal file is kept and written over in place
// (so its commit moves no file size or name), and the file's own commit runs
// on a thread of its own after the change returns. The journal is written
// over only once that commit is done, so at every moment either the file or
// the journal holds the change durably.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace qen {

class BackgroundCommit;

struct FilePatch {
    uint64_t offset = 0;
    std::span<const uint8_t> bytes;
};

std::string JournalPathOf(const std::string& path);

class SaveJournal {
public:
    SaveJournal();
    ~SaveJournal();  // waits for a commit still running
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // True once the journal holds the changes durably (the file then gets
    // them, now or at the next recovery); false when nothing changed.
    bool Write(const std::string& path, std::span<const FilePatch> patches);
    // Finishes or drops a journal left beside path (by a kill, by another
    // process, by a failure); false when a whole journal could not be
    // written into the file (it is kept for the next try).
    bool Recover(const std::string& path);
    // The file committed and the journal removed: before the file is made or
    // replaced by other means, and when the game ends.
    bool Retire(const std::string& path);

private:
    // Waits for the file's commit; false when it failed (the journal is
    // then the only durable copy and is written into the file again).
    bool WaitForCommit();

    std::unique_ptr<BackgroundCommit> commit_;
    // The journal this object wrote and saw written into the file in place
    // (its path and check): a recovery need not write it again.
    std::string appliedPath_;
    uint64_t appliedCheck_ = 0;
};

}  // namespace qen
