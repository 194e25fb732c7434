#pragma once
// Texts of the game's configuration that become parts of file names (brand
// key, game key, documents subfolder): each must stay one plain component.
#include <string_view>

namespace qen {

// True when the Shift-JIS text names one plain file-name component: no "/",
// "\" or ":" characters (trail bytes of two-byte characters do not count), no
// control characters, not empty, not "." or "..", and convertible to UTF-8.
bool IsSafePathComponent(std::string_view cp932);

}  // namespace qen
