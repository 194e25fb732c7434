#pragma once
// The user's folders where the engine keeps what outlives a run, as POSIX
// paths (UTF-8, no trailing "/").
#include <string>

namespace qen {

// $XDG_CONFIG_HOME/qenengine, else ~/.config/qenengine: the registry
// stand-in and the last place the settings ini file is looked for.
std::string ConfigFolder();

// The documents folder, where saves and ini files go: $XDG_DOCUMENTS_DIR,
// else XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents (one that is
// the home folder itself does not count). Made, mode 0700, when missing;
// never the home folder and never empty.
std::string DocumentsFolder();

// $XDG_RUNTIME_DIR/qenengine, else qenengine-<uid> in $TMPDIR or /tmp:
// the single-instance lock files.
std::string RuntimeFolder();

// Creates path and its missing parents (the last one with mode `mode`, the
// others 0700). True when path is a folder afterwards.
bool MakeFolders(const std::string& path, unsigned mode = 0700);

// The home folder: $HOME, else the password database's entry.
std::string HomeFolder();

}  // namespace qen
