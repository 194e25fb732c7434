// Neutral forms of the main window's methods that other units own. Each
// section stands for one unit; when that unit defines the methods in its own
// folder, delete its section here. A neutral method does what a game sees
// while the unit is missing: nothing drawn, nothing playing, no item to run.
#include <algorithm>

#include "platform/TBitmap.h"
#include "shell/QenEngineUnit.h"

namespace qen {

// ---------------------------------------------------------------------------
// Message and interface windows (ui/)
// ---------------------------------------------------------------------------


// ---------------------------------------------------------------------------
// Sound (media/)
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Transitions, stream lines, layer motion (effects/)
// ---------------------------------------------------------------------------


// ---------------------------------------------------------------------------
// Menu bar, full screen, private fonts, material check (the rest of shell/)
// ---------------------------------------------------------------------------


}  // namespace qen
