#include "platform/PathComponents.h"

#include "platform/Cp932.h"

namespace qen {

namespace {

// The rule on the Shift-JIS bytes themselves, before any conversion.
bool HasPlainBytes(std::string_view text) {
    // An empty name is no component: it would name the folder it sits in.
    // "." and "..", and any name ending in a dot: some systems drop trailing
    // dots, so "Scene.." would name "Scene".
    if (text.empty() || text.back() == '.') return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t b = uint8_t(text[i]);
        if (IsCp932LeadByte(b)) {
            ++i;  // the trail byte may look like "\" and belongs to its character
            continue;
        }
        if (b < 0x20 || b == 0x7F || b == '/' || b == '\\' || b == ':') return false;
    }
    return true;
}

}  // namespace

bool IsSafePathComponent(std::string_view text) { return HasPlainBytes(text) && Cp932ToUtf8(text).has_value(); }

std::optional<std::string> PlainFileNameToUtf8(std::string_view cp932) {
    if (!HasPlainBytes(cp932)) return std::nullopt;
    std::optional<std::string> utf8 = Cp932ToUtf8(cp932);
    if (!utf8 || utf8->empty() || *utf8 == "." || *utf8 == ".." ||
        utf8->find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos)
        return std::nullopt;
    return utf8;
}

}  // namespace qen
