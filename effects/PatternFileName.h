#pragma once
// Pattern files are named in scripts and lists without regard to their
// extension: the loaders put their own on.
#include <string>
#include <string_view>

namespace qen {

// name with its extension replaced by (or given) extension, e.g. ".afb". A
// '.' is never the second byte of a Shift-JIS character, so the last one
// after the last folder separator starts the extension.
inline std::string WithPatternExtension(std::string_view name, std::string_view extension) {
    std::string s(name);
    const size_t dot = s.rfind('.');
    const size_t slash = s.rfind('\\');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.resize(dot);
    return s += extension;
}

}  // namespace qen
