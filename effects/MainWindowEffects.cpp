// The main window's own screen updates, through the transition dispatcher.
#include "effects/StageEffects.h"
#include "shell/QenEngineUnit.h"

namespace qen {

bool TForm1::UpdateStage(uint32_t code) { return stageEffects->UpdateStage(code, 0, 0, 0, 0); }

}  // namespace qen
