// The message command's side of the back log: what it records while the
// script's switches let it, into the saved state's store.
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"

namespace qen {

bool SaveData::BackLogRecording(QENScript& s) { return s.backLog.recording != 0 && backLog_.HasBuffer(); }

void SaveData::AppendLogEntry(QENScript& s, std::string_view text) {
    if (BackLogRecording(s)) backLog_.AppendLogEntry(text);
}

void SaveData::AppendToLastLogEntry(QENScript& s, std::string_view text) {
    if (BackLogRecording(s)) backLog_.AppendToLastLogEntry(text);
}

void SaveData::ApplyPendingBackLogSwitch(QENScript& s) {
    if (!s.backLog.resumeAfterNext) return;
    s.backLog.recording = s.backLog.on;
    s.backLog.resumeAfterNext = 0;
}

}  // namespace qen
