#pragma once
// The program's exit status: one code per class of failure, so that a script
// or a launcher can tell what went wrong without reading the message. The
// table is also what "--help" lists.
#include <string>
#include <string_view>
#include <vector>

namespace qen {

enum class ExitStatus : int {
    kOk = 0,
    kScriptError = 1,        // the game ended after a script error box
    kUsage = 2,              // the command line or the environment is wrong
    kNoDataFolder = 3,       // no "/d" folder, and no game beside the program
    kFolderMissing = 4,      // the "/d" folder does not exist
    kNoGameData = 5,         // no archive or "Top" folder, or it cannot be read
    kBadConfiguration = 6,   // the game's configuration is refused
    kScriptLoadFailed = 7,   // a menu script or the body script does not load
    kGameInitFailed = 8,     // the first script "GameInit" does not start
    kAlreadyRunning = 9,     // another copy of the game runs
    kCannotRunHere = 10,     // fonts, screen depth or sound device refused
    kStopped = 11,           // ended by a signal
};

struct ExitStatusRow {
    ExitStatus status;
    const char* meaning;
};

inline constexpr ExitStatusRow kExitStatusTable[] = {
    {ExitStatus::kOk, "the game ended normally (also after the settings reset)"},
    {ExitStatus::kScriptError, "the game ended after a script error"},
    {ExitStatus::kUsage, "bad command line or environment"},
    {ExitStatus::kNoDataFolder, "no data folder: no /d FOLDER and no game beside the program"},
    {ExitStatus::kFolderMissing, "the data folder does not exist"},
    {ExitStatus::kNoGameData, "no QENDatas.pck or Top folder in it, or it cannot be read"},
    {ExitStatus::kBadConfiguration, "the game's Config.bin is refused"},
    {ExitStatus::kScriptLoadFailed, "a menu script or the body script does not load"},
    {ExitStatus::kGameInitFailed, "the first script \"GameInit\" does not start"},
    {ExitStatus::kAlreadyRunning, "another copy of the game is running"},
    {ExitStatus::kCannotRunHere, "this system cannot run the game (fonts, screen, sound)"},
    {ExitStatus::kStopped, "stopped by SIGTERM, SIGINT or SIGHUP (a started game's settings written)"},
};

// The text of "--help": usage, switches, environment and the exit codes.
std::string UsageText();

// Whether the parameters ask for the usage text ("--help", "-h", "-?", "/?").
bool AsksForHelp(const std::vector<std::string>& params);

// Writes "qenengine: " and the line (UTF-8) to stderr, in one write.
void ReportToStderr(std::string_view utf8Line);

}  // namespace qen
