/*
 * Puts together the help text, recognises the parameters that ask for it and writes single
 * messages to stderr. The exit-code list is read from kExitStatusTable, so a new row there appears
 * in the help by itself.
 */
#include "shell/ExitStatus.h"

#include <unistd.h>

#include <vector>

namespace qen {

std::string UsageText() {
    std::string text =
        "Usage: qenengine /d FOLDER [/G] [/J] [/MF | /M]\n"
        "       qenengine --help\n"
        "\n"
        "Plays the game in FOLDER, which holds \"QENDatas.pck\" or a \"Top\" folder.\n"
        "Without /d the folder of the program itself is played, if it holds a game.\n"
        "Switches are whole parameters, in any letter case:\n"
        "  /G    read only the archive or the \"Top\" folder (not \"Inst_Top\")\n"
        "  /J    write a debug journal (DebugJournal*.txt) into FOLDER\n"
        "  /MF   material-check mode: a picture that does not load is skipped, not an error\n"
        "  /M    material-check mode for loose data only\n"
        "Holding Shift and Ctrl at start offers to delete the game's stored settings.\n"
        "\n"
        "Environment:\n"
        "  QEN_BACKEND=sdl|headless   window backend (headless without a display)\n"
        "  QEN_AUDIO=null             play without a sound device\n"
        "\n"
        "A failure prints one line to stderr (and the journal) and exits with:\n";
    for (const ExitStatusRow& row : kExitStatusTable) {
        const std::string code = std::to_string(int(row.status));
        // Pads one-digit codes so that the meanings line up: 3 gives "   3  " and 10 gives "  10
        // ".
        text += "  " + std::string(code.size() < 2 ? " " : "") + code + "  " + row.meaning + "\n";
    }
    return text;
}

// Compares exactly, unlike the slash switches: "--HELP" does not count. Position is ignored, so a
// match right after "/d" counts too; an empty list gives false.
bool AsksForHelp(const std::vector<std::string>& params) {
    for (const std::string& p : params)
        if (p == "--help" || p == "-h" || p == "-?" || p == "/?") return true;
    return false;
}

// Prefix and line end are added here, so callers pass neither; a line break inside the text would
// start a second line without the prefix.
void ReportToStderr(std::string_view utf8Line) {
    std::string line = "qenengine: ";
    line += utf8Line;
    line += '\n';
    // One write, so that lines of two processes never interleave.
    const ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;
}

}  // namespace qen
