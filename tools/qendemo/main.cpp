// qendemo: builds a game (the bundled demo by default) from its sources into
// a loose "Top" tree and the archive "QENDatas.pck".
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "data/FormatSettings.h"
#include "tools/qendemo/DemoBuilder.h"

namespace {

// Goes to stdout with exit code 0 when asked for, and to stderr with 2 when the arguments are
// wrong; a failed build exits with 1.
constexpr const char* kHelp = R"(usage:
  qendemo SOURCE OUT     build the game whose sources are in SOURCE into OUT
  qendemo --help

SOURCE holds config.txt, scripts/*.txt, pictures.txt and optionally
splash.txt and sounds.txt (see demo/README.md). OUT receives loose/Top/... (replaced as a
whole) and QENDatas.pck; run the game with "qenengine /d OUT" (archive) or
"qenengine /d OUT/loose" (loose files).
The format constants come from QEN_PACK_ENTRY_MASK, QEN_PACK_HEADER_CHECK and
QEN_PICTURE_KEY_CONSTANT when set (see README.md), else their defaults.
)";

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.size() != 2) {
        std::fputs(kHelp, stderr);
        return 2;
    }
    // An empty result means a variable is set but malformed. Stopping here keeps a mistyped
    // constant from being replaced by its default unnoticed.
    const auto settings = qen::FormatSettingsFromEnvironment();
    if (!settings) {
        std::cerr << "qendemo: a format constant variable is set but is not the right number of hex digits\n";
        return 1;
    }
    std::string error;
    // qenogg is built beside this program.
    std::error_code ec;
    // On Linux this link names the running executable. Resolving it fully finds the real folder
    // even when qendemo was started through a symbolic link. If that fails, ec is set and the
    // plain program name is used.
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    const std::string oggWriter = ec ? std::string("qenogg") : (self.parent_path() / "qenogg").string();
    if (!qen::demo::BuildGame(args[0], args[1], *settings, error, oggWriter)) {
        std::cerr << "qendemo: " << error << "\n";
        return 1;
    }
    return 0;
}
