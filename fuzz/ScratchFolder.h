#pragma once
// A scratch folder of a fuzz target's own under /tmp, made once per process.
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace qen::fuzz {

inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/qen_fuzz_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        return std::string(made);
    }();
    return folder;
}

}  // namespace qen::fuzz
