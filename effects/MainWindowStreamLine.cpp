// The main step's stream line: stepped by elapsed time while it runs, looped
// from its start when it reaches its end.
#include "effects/StageEffects.h"
#include "platform/Clock.h"
#include "shell/QenEngineUnit.h"

namespace qen {

bool TForm1::StepStreamLine(bool& changed, bool force) {
    return stageEffects->Stream().Step(timeGetTime(), force, changed);
}

bool TForm1::StreamLinePassedEnd() { return stageEffects->Stream().Ended(); }

void TForm1::RestartStreamLine() { stageEffects->Stream().Restart(); }

}  // namespace qen
