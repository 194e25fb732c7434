#pragma once
// Where the settings ini file of a game lies: the user's documents folder
// (with the game's subfolder when it has one), then the data folder, then the
// engine's configuration folder (with the subfolder), the first that has it.
#include <string>
#include <string_view>

namespace qen {

struct SettingsIniPlaces {
    std::string fileName;         // UTF-8, one component; "" = no usable name
    std::string documentsFolder;  // POSIX paths
    std::string dataFolder;
    std::string systemFolder;
    std::string subfolder;        // "" = none
};

enum class IniSearchMode { ExistingOnly, Create };

// "%.24s_%s.ini" from the Shift-JIS brand and game keys, in UTF-8; a cut that
// would split a two-byte character drops its lead byte. "" when the name does
// not convert or holds a "/".
std::string SettingsIniFileName(std::string_view brandKey, std::string_view gameKey);

// The full path of the first place that qualifies: one where the file exists
// (ExistingOnly) or where it exists or could be made (Create, which makes the
// subfolder one level deep when it is missing). "" when none does.
std::string FindSettingsIniFile(const SettingsIniPlaces& places, IniSearchMode mode);

// True when the file exists and opens for reading and writing, or was created.
bool EnsureFileExists(const std::string& path, bool makeFolder);

}  // namespace qen
