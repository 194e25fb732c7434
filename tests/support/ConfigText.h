#pragma once
// The text description of a game's "Config.bin": one field a line, texts in
// UTF-8 (stored as Shift-JIS), numbers decimal or 0x hex.
//
//   stage W H                  stage size in pixels
//   options N                  option bits (1 CD audio, 2 DirectSound 3, 4 MMX, 8 system menu)
//   title TEXT                 game title (the rest of the line)
//   gamekey TEXT / brandkey TEXT
//   folder TYPE NAME           resource folder of type 1, 2, 3, 5, 6 or 7
//   picturekey TEXT            the key ".lag" pictures are scrambled with
//   thumbnail W H / saveslots N / gamedataid N
//   settings registry|ini      where the player's settings are kept
//   documents NAME             the documents subfolder for the ini file and saves
//   backlog N / panbuffer N / streamlines N
//                              buffer sizes (streamlines -1: none)
// A "#" at the start of a line makes it a comment.
#include <string>

#include "data/ConfigBlock.h"

namespace qen::demo {

// False with "LINE: reason" in error.
bool ParseDemoConfig(const std::string& text, ConfigBlock& out, std::string& error);

}  // namespace qen::demo
