#pragma once
// The commands of a compiled script's code in order, each with its record
// and its inline data, as the engine steps over them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qen {

struct ScriptCommand {
    uint32_t offset = 0;                  // from the first code byte
    std::span<const uint8_t> record;      // the fixed part (byte 0 its length)
    std::span<const uint8_t> inlineData;  // the bytes behind it
};

struct ScriptCommandWalk {
    std::vector<ScriptCommand> commands;
    // The offset of a command whose record or inline data runs past the end
    // of the code; the walk stops there.
    std::optional<uint32_t> brokenAt;
};

ScriptCommandWalk WalkScriptCommands(std::span<const uint8_t> code);

}  // namespace qen
