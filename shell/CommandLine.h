#pragma once
// The command line as the engine reads it: "/d FOLDER" names the data folder
// (the last pair wins), and the switches "/G", "/J", "/MF" and "/M" (any
// letter case, a whole parameter each) count only when parameters remain
// besides the "/d" pair.
#include <string>
#include <string_view>
#include <vector>

#include "data/FormatSettings.h"

namespace qen {

struct ProgramArguments {
    std::string exePath;              // the executable's path
    std::vector<std::string> params;  // the parameters after it
    // The folder relative paths are taken against (the starting directory).
    std::string startFolder;
    // The data formats' constants (the environment may override them).
    FormatSettings formatSettings;
};

struct CommandLineSwitches {
    bool archiveOnly = false;     // "G": mount the archive or "Top" only
    bool journal = false;         // "J": the debug journal
    bool materialForced = false;  // "MF": material-check mode always
    bool materialLoose = false;   // "M": material-check mode for loose data
};

// The folder of the last "/d" pair (any letter case), made absolute against
// startFolder; "" when there is none.
std::string FindDataFolderSwitch(const ProgramArguments& args);

// Whether a parameter is "/" followed by name, letter case ignored.
bool FindCmdLineSwitch(const std::vector<std::string>& params, std::string_view name);

// The switches, read only when the parameter count, less 2 when the data
// folder came from "/d", is at least 1.
CommandLineSwitches ReadCommandLineSwitches(const ProgramArguments& args, bool dataFolderFromSwitch);

// The folder of a path (without its last component); "." for a bare name.
std::string FolderOf(const std::string& path);

// path made absolute against base and cleaned of "." components and doubled
// separators ("" stays "").
std::string AbsolutePath(const std::string& path, const std::string& base);

}  // namespace qen
