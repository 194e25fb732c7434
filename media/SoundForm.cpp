// The main window's sound methods.
#include "shell/QenEngineUnit.h"

namespace qen {

void TForm1::PlaySystemSound(int slot) { sound.PlaySystemSound(slot); }

}  // namespace qen
