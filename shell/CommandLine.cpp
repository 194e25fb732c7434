#include "shell/CommandLine.h"

#include <cctype>

#include "platform/FileSystem.h"

namespace qen {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string AbsolutePath(const std::string& path, const std::string& base) {
    if (path.empty()) return {};
    return LexicalAbsolutePath(path.front() == '/' ? path : base + "/" + path);
}

std::string FindDataFolderSwitch(const ProgramArguments& args) {
    std::string folder;
    // A "/d" in the last place has no folder after it and is ignored.
    for (size_t i = 0; i + 1 < args.params.size(); ++i) {
        if (Lower(args.params[i]) == "/d") folder = args.params[i + 1];
    }
    // Made absolute now: the constructor changes the current directory to it,
    // after which a relative name would point somewhere else.
    return AbsolutePath(folder, args.startFolder);
}

bool FindCmdLineSwitch(const std::vector<std::string>& params, std::string_view name) {
    const std::string wanted = "/" + Lower(name);
    for (const std::string& p : params) {
        if (Lower(p) == wanted) return true;
    }
    return false;
}

CommandLineSwitches ReadCommandLineSwitches(const ProgramArguments& args, bool dataFolderFromSwitch) {
    CommandLineSwitches s;
    int n = int(args.params.size());
    if (n > 1 && dataFolderFromSwitch) n -= 2;
    if (n < 1) return s;
    s.archiveOnly = FindCmdLineSwitch(args.params, "G");
    s.journal = FindCmdLineSwitch(args.params, "J");
    s.materialForced = FindCmdLineSwitch(args.params, "MF");
    s.materialLoose = !s.materialForced && FindCmdLineSwitch(args.params, "M");
    return s;
}

}  // namespace qen
