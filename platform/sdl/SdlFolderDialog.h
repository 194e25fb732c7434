#pragma once
// The folder choice of the SDL backend: a modal window of its own
// (SdlImGuiWindow: Dear ImGui in a context of its own), with its own event
// loop until the player chooses or cancels. Input meant for the other
// windows meanwhile is dropped; a quit request (or a quit signal) cancels
// the choice and is passed on.
#include <SDL.h>

#include "platform/FolderChooser.h"

namespace qen {

void RunSdlFolderDialog(FolderChooser& chooser, SDL_Window* owner);

}  // namespace qen
