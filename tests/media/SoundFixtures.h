#pragma once
// The Ogg Vorbis fixtures that qenogg writes at build time.
#include <string>

namespace qen::test {

inline std::string SoundFixture(const std::string& name) { return std::string(QEN_BINARY_DIR) + "/fixtures/sound/" + name; }

}  // namespace qen::test
