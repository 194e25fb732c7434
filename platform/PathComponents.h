#pragma once
// Texts of the game's data and scripts that become parts of file names (the
// configuration's keys and subfolder, script names, user data names,
// extraction-folder names): each must stay one plain component.
#include <optional>
#include <string>
#include <string_view>

namespace qen {

// True when the Shift-JIS text names one plain file-name component: no "/",
// "\" or ":" characters (trail bytes of two-byte characters do not count), no
// control characters, not empty, no trailing "." (so not "." or ".."), and
// convertible to UTF-8. The one rule for every name that becomes part of a
// path.
bool IsSafePathComponent(std::string_view cp932);

// The UTF-8 file name of a Shift-JIS name from game data or a script that
// must name one file of a folder: none when it is empty or not one plain
// component, checked before and after the conversion.
std::optional<std::string> PlainFileNameToUtf8(std::string_view cp932);

}  // namespace qen
