#include "shell/PathComponents.h"

#include "platform/Cp932.h"

namespace qen {

bool IsSafePathComponent(std::string_view text) {
    // An empty name is no component: it would name the folder it sits in.
    if (text.empty() || text == "." || text == "..") return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = uint8_t(text[i]);
        if (IsCp932LeadByte(b)) {
            ++i;  // the trail byte may look like "\" and belongs to its character
            continue;
        }
        if (b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == ':') return false;
    }
    return Cp932ToUtf8(text).has_value();
}

}  // namespace qen
