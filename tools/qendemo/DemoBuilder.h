#pragma once
// Builds a game from its sources: the "Config.bin" description, the script
// texts, the picture recipes and the splash line become a loose data folder
// and, packed from it, the archive "QENDatas.pck". The same sources always
// give the same bytes.
//
// Sources (a folder):
//   config.txt        the configuration (tests/support/ConfigText.h, as tools/qenconfig reads it)
//   scripts/NAME.txt  one compiled script NAME.bsd each (tools/qenasm's text form)
//   pictures.txt      the picture recipes (PictureRecipe.h)
//   splash.txt        optional: the start-up line shown by the splash window
//   sounds.txt        optional: the sound recipes (SoundRecipe.h)
// Output (a folder):
//   loose/Top/...     Config.bin, Splash.msg, the scripts in the scripts
//                     folder, the pictures where their recipes put them,
//                     the movie "opening.avi"
//   QENDatas.pck      the archive of that tree
#include <string>

#include "data/FormatSettings.h"

namespace qen::demo {

// False with the reason (naming the source file and line) in error. The
// previous "loose" folder of out is replaced as a whole. oggWriter is the
// qenogg program that writes the Ogg Vorbis sounds.
bool BuildGame(const std::string& source, const std::string& out, const FormatSettings& settings,
               std::string& error, const std::string& oggWriter = "qenogg");

}  // namespace qen::demo
