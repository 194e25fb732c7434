/*
 * Works out the user's folders from environment variables, with fallbacks for those that are unset
 * or not absolute. The home folder is the base for the configuration and documents defaults, and
 * the configuration folder in turn leads to user-dirs.dirs. DocumentsFolder also creates its
 * folder when it is missing; the configuration and runtime functions only return a path.
 */
#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"

namespace qen {
namespace {

// An environment variable naming an absolute folder, or "".
std::string AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    // A relative path counts as unset, since it would depend on the current directory.
    if (!v || v[0] != '/') return {};
    std::string s = v;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string XdgConfigHome() {
    std::string base = AbsoluteEnv("XDG_CONFIG_HOME");
    return base.empty() ? HomeFolder() + "/.config" : base;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" (the form xdg-user-dirs writes).
std::string DocumentsFromUserDirs() {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(XdgConfigHome() + "/user-dirs.dirs", bytes, 64 * 1024)) return {};
    const std::string text(bytes.begin(), bytes.end());
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    size_t at = 0;
    while ((at = text.find(key, at)) != std::string::npos) {
        // A match counts only at the start of a line, so a commented-out "#XDG_DOCUMENTS_DIR="
        // entry is passed over.
        if (at == 0 || text[at - 1] == '\n') break;
        at += key.size();
    }
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    const size_t end = text.find('"', start);
    if (end == std::string::npos) return {};
    std::string value = text.substr(start, end - start);
    // Drops the five characters of "$HOME": with home /home/u, "$HOME/Docs" becomes
    // "/home/u/Docs". A bare "$HOME/" loses its slash below and then equals the home folder, which
    // DocumentsFolder rejects.
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    if (value.empty() || value[0] != '/') return {};
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

}  // namespace

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return "/";
}

std::string ConfigFolder() { return XdgConfigHome() + "/qenengine"; }

std::string DocumentsFolder() {
    const std::string home = HomeFolder();
    // A documents folder set to the home folder itself (how a disabled one
    // is written) does not count: saves never land loose in the home folder.
    std::string docs = AbsoluteEnv("XDG_DOCUMENTS_DIR");
    if (docs.empty() || docs == home) docs = DocumentsFromUserDirs();
    // With "/" as home, the prefix is left out so that the result is "/Documents" and not
    // "//Documents".
    if (docs.empty() || docs == home) docs = (home == "/" ? std::string() : home) + "/Documents";
    if (!Files().IsFolder(docs)) MakeFolders(docs, 0700);
    return docs;
}

std::string RuntimeFolder() {
    if (std::string runtime = AbsoluteEnv("XDG_RUNTIME_DIR"); !runtime.empty()) return runtime + "/qenengine";
    std::string tmp = AbsoluteEnv("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    // The user id keeps the folders of different users apart in a shared temporary folder.
    return tmp + "/qenengine-" + std::to_string(getuid());
}

bool MakeFolders(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    // Starts at index 1 to skip the root slash: "/a/b/c" makes "/a", then "/a/b", and the last
    // part follows after the loop. Parents that already exist are fine.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // A failure here is not final, because the folder may already exist; the IsFolder check
    // decides the result.
    if (::mkdir(path.c_str(), mode_t(mode)) == 0) NoteFileSystemChange();
    return Files().IsFolder(path);
}

}  // namespace qen
