#pragma once
// Writes "Config.bin" from the decoded fields of a ConfigBlock: numbers
// big-endian, strings zero-terminated in their fields (a string that fills
// its field exactly is stored without a terminator), the picture key
// scrambled with the format's constant.
#include <array>
#include <cstdint>
#include <string>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"

namespace qen {

// False, with the reason in `error`, when a string is longer than its field,
// there are more than 25 fonts, or a picture-key byte equals the constant's
// byte at its position (it would read back as the key's end).
bool WriteConfigBlock(const ConfigBlock& fields, const FormatSettings& settings,
                      std::array<uint8_t, kConfigBlockSize>& out, std::string* error = nullptr);

// A small valid configuration to start fixtures from: a 640x480 stage, game
// key "qentest", brand "QenTest", folders "script", "graph", "sound", "anime",
// "voice" and "pattern" for types 1, 2, 3, 5, 6 and 7, picture key "lagkey".
ConfigBlock SampleConfig();

}  // namespace qen
