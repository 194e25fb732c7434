#pragma once
// The data checker of qenpack: reads every entry of a game's archive or loose
// "Top" folder and reports what would stop or spoil the game.
#include <memory>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "data/QenFileReadUnit.h"

namespace qen::pack {

// Mounts the archive at `path` alone (never a loose folder beside it).
// `mountedConfig`, when given, receives the archive's configuration block.
bool MountArchive(std::unique_ptr<QENFile>& file, const std::string& path, const FormatSettings& settings,
                  std::string& error, ConfigBlock* mountedConfig = nullptr);

// Checks the archive (a file) or the data folder (holding "QENDatas.pck" or
// "Top") at `path`. Each problem is one line in `problems`; false when the
// data could not be opened at all (the reason in `error`).
bool CheckGameData(const std::string& path, const FormatSettings& settings, std::vector<std::string>& problems,
                   size_t& entriesChecked, std::string& error);

}  // namespace qen::pack
