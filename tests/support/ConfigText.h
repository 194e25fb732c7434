#pragma once
// The text form of a game's "Config.bin", read by tools/qenconfig and
// tools/qendemo: one field a line, texts in UTF-8 (stored as Shift-JIS),
// numbers decimal or 0x hex. A "#" at the start of a line makes it a comment.
//
//   stage W H                  stage size in pixels (needed)
//   options N                  option bits (1 CD audio, 2 DirectSound 3, 4 MMX, 8 system menu)
//   title TEXT                 game title (the rest of the line)
//   gamekey TEXT / brandkey TEXT   the keys of the settings store (both needed)
//   disclabel TEXT             the volume label of the game's disc
//   folder TYPE NAME           resource folder of type 1, 2, 3, 5, 6 or 7 (1 and 2 needed)
//   picturekey TEXT            the key ".lag" pictures are scrambled with
//   thumbnail W H / saveslots N / gamedataid N
//   settings registry|ini      where the player's settings are kept
//   documents NAME             the documents subfolder for the ini file and saves
//   romajikeys stored|notstored    whether the typing spellings are kept in the settings
//   soundrow ROW show|hide [CAPTION]   a row (0-7) of the sound settings dialog
//   backlog N / panbuffer N / streamlines N
//                              buffer sizes (streamlines -1: none)
//   font [archive] NAME        the next font (archive: fonts 0-7 extracted from the archive)
//   fontfailure N              non-zero: a font that cannot be added is no error
#include <string>

#include "data/ConfigBlock.h"

namespace qen {

// False with "LINE: reason" (or a reason for the whole text) in error.
bool ParseConfigText(const std::string& text, ConfigBlock& out, std::string& error);

// The text form of the decoded fields; ParseConfigText of it gives the same
// fields back. False with the reason when a text has no UTF-8 form.
bool FormatConfigText(const ConfigBlock& config, std::string& text, std::string& error);

}  // namespace qen
