/*
 * Lets a caller walk the folder tree and settle on a folder that can be written to. Each move goes
 * through Show, which sets the current folder and rereads its visible subfolders together, so the
 * two stay in step. A refused GoTo or Accept leaves the folder as it was and sets a problem text,
 * which the next successful step clears. Result gives nothing until Accept has succeeded.
 */
#include "platform/FolderChooser.h"

#include <unistd.h>

#include <algorithm>

#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

namespace qen {

namespace {

std::string ParentOf(const std::string& folder) {
    const size_t slash = folder.find_last_of('/');
    // The root is its own parent, so climbing from any absolute path ends at "/".
    if (slash == std::string::npos || slash == 0) return "/";
    return folder.substr(0, slash);
}

// An absolute path with "." and ".." taken out and no doubled or trailing
// "/"; empty for a relative one.
std::string Tidy(const std::string& path) {
    if (path.empty() || path[0] != '/') return {};
    return LexicalAbsolutePath(path);
}

// Whether a file can be made (and removed) in folder.
bool CanWriteInto(const std::string& folder) {
    FileSystem& fs = Files();
    const std::string probe = JoinPath(folder, ".qen-write-check-" + std::to_string(::getpid()));
    // CreateNew fails on an existing name, so the probe cannot truncate a file already there.
    const FileHandle h = fs.Open(probe, OpenMode::CreateNew);
    if (h == kNoFile) return false;
    const bool written = fs.Write(h, "q", 1) == 1;
    fs.Close(h);
    // Remove comes first so the probe is deleted even when its write failed.
    return fs.Remove(probe) && written;
}

}  // namespace

FolderChooser::FolderChooser(std::string caption, const std::string& start) : caption_(std::move(caption)) {
    std::string folder = Tidy(start);
    if (folder.empty()) folder = Tidy(HomeFolder());
    if (folder.empty()) folder = "/";
    while (folder != "/" && !Files().IsFolder(folder)) folder = ParentOf(folder);
    Show(folder);
}

void FolderChooser::Show(const std::string& folder) {
    folder_ = folder;
    subfolders_.clear();
    std::vector<FolderEntry> entries;
    Files().List(folder, entries);
    for (const FolderEntry& e : entries)
        if (e.isFolder && !e.name.empty() && e.name[0] != '.') subfolders_.push_back(e.name);
    std::sort(subfolders_.begin(), subfolders_.end());
}

bool FolderChooser::Enter(const std::string& name) {
    // Only listed names pass, which keeps out "..", hidden folders and longer paths.
    if (std::find(subfolders_.begin(), subfolders_.end(), name) == subfolders_.end()) return false;
    problem_.clear();
    Show(JoinPath(folder_, name));
    return true;
}

void FolderChooser::Up() {
    problem_.clear();
    Show(ParentOf(folder_));
}

bool FolderChooser::GoTo(const std::string& path) {
    const std::string folder = Tidy(path);
    if (folder.empty() || !Files().IsFolder(folder)) {
        problem_ = "There is no folder " + path + ".";
        return false;
    }
    problem_.clear();
    Show(folder);
    return true;
}

bool FolderChooser::Accept() {
    // The folder is checked again because it may have vanished since it was listed.
    if (!Files().IsFolder(folder_) || !CanWriteInto(folder_)) {
        problem_ = "Nothing can be saved in " + folder_ + ".";
        return false;
    }
    problem_.clear();
    state_ = State::Chosen;
    return true;
}

std::optional<std::string> FolderChooser::Result() const {
    if (state_ != State::Chosen) return std::nullopt;
    return folder_;
}

}  // namespace qen
