// The CD audio commands and the game disc: a track played or stopped and
// remembered in the save-slot record, the CD state, and the disc path.
#include "data/ConfigBlock.h"
#include "data/QenFileReadUnit.h"
#include "media/MediaUnit.h"
#include "script/QenScriptUnit.h"

namespace qen {

// Track 0 stops the CD. Loop mode 0 takes the default, 1 plays once and other values loop; the
// record stores the outcome as 2 or 0. A muted CD starts nothing, yet the track is still
// remembered, unless nestingCount is non-zero.
CommandResult MediaUnit::CmdCdAudio(QENScript& script, int track, int loopMode) {
    const bool muted = script.mutes[QENScript::kMuteCd] != 0;
    if (!muted && !cd.opened && track != 0) cd.Open(cdDriveText);
    SaveSlotRecord& r = script.params.current;
    const bool remember = script.params.nestingCount == 0;
    if (track != 0) {
        const bool loop = loopMode == 0 ? cd.defaultLoop : loopMode != 1;
        if (!muted) cd.PlayTrack(track, loop, false);
        if (remember) r.cdTrack = int16_t(track), r.cdLoopMode = loop ? 2 : 0;
    } else {
        cd.Stop();
        if (remember) r.cdTrack = 0, r.cdLoopMode = 0;
    }
    return 0;
}

// A current track answers 1 before the disc is asked about; otherwise -1 means no disc and 0 an
// idle one.
int32_t MediaUnit::CmdCdState(QENScript&) {
    if (cd.currentTrack != 0) return 1;
    return cd.NoDisc() != 0 ? -1 : 0;
}

void MediaUnit::FindDiscAtStart(QENScript& script) {
    driveTable = ScanDrives(*drives);
    script.gameDiscRoot = script.configBlock ? FindGameDisc(driveTable, *drives, cdDriveText, *script.configBlock) : "";
}

// Packed files override a given path: the disc is searched for again, over the drive table that
// FindDiscAtStart filled.
void MediaUnit::SetDiscPath(QENScript& script, std::string_view path) {
    const bool packed = files && files->IsPacked();
    if (path.empty() || packed) {
        script.gameDiscRoot =
            script.configBlock ? FindGameDisc(driveTable, *drives, cdDriveText, *script.configBlock) : "";
    } else {
        script.gameDiscRoot = WithTrailingDelimiter(std::string(path));
    }
}

}  // namespace qen
