#include "platform/ExtractionFolder.h"

#include "platform/PathComponents.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"

namespace qen {
namespace {

constexpr size_t kMaxKeyBytes = 200;  // keeps "<key>_EXs" well inside NAME_MAX
constexpr int kMaxDepth = 64;         // nesting deeper than this is not ours

bool IsOurFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}

// Opens the folder itself, refusing a symbolic link or a folder of another user.
int OpenOurFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st{};
    if (fstat(fd, &st) != 0 || !IsOurFolder(st)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes every entry below the folder open as dirFd. Entries are examined
// without following links: a link is removed as a link, whatever it points at,
// and sub-folders are entered only through O_NOFOLLOW on the same device.
bool RemoveTreeContents(int dirFd, dev_t device, int depth) {
    if (depth > kMaxDepth) return false;
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st{};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (st.st_dev != device) {  // a mount point: leave it alone
                ok = false;
                continue;
            }
            const int sub = ::openat(dirFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ok = false;
                continue;
            }
            ok = RemoveTreeContents(sub, device, depth + 1) && ok;
            ::close(sub);
            ok = ::unlinkat(dirFd, e->d_name, AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(dirFd, e->d_name, 0) == 0 && ok;
        }
    }
    ::closedir(dir);
    return ok;
}

std::string TempRoot(const std::string& given) {
    if (!given.empty()) return given;
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && tmp[0] == '/') return tmp;  // a relative TMPDIR would depend on the working folder
    return "/tmp";
}

}  // namespace

std::string ExtractionFolder::NameForKey(std::string_view gameKey) {
    const size_t nul = gameKey.find('\0');
    if (nul != std::string_view::npos) gameKey = gameKey.substr(0, nul);
    std::string name = Cp932ToUtf8Lossy(gameKey);
    for (char& c : name) {
        const uint8_t b = uint8_t(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':') c = '_';
    }
    if (name.size() > kMaxKeyBytes) {
        size_t cut = kMaxKeyBytes;
        while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;  // whole characters only
        name.resize(cut);
    }
    return name + "_EXs";  // never "." or "..", whatever the key
}

std::string ExtractionFolder::PathForKey(std::string_view gameKey, const std::string& tempRoot) {
    return JoinPath(TempRoot(tempRoot), NameForKey(gameKey));
}

bool ExtractionFolder::Open(std::string_view gameKey, const std::string& tempRoot) {
    path_.clear();
    const std::string path = PathForKey(gameKey, tempRoot);
    if (::mkdir(path.c_str(), 0700) == 0) {
        NoteFileSystemChange();
    } else if (errno != EEXIST) {
        return false;
    }
    const int fd = OpenOurFolder(path);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, 0700) == 0;  // an older folder of ours may have been opened up
    ::close(fd);
    if (ok) path_ = path;
    return ok;
}

std::optional<std::string> ExtractionFolder::PathFor(std::string_view gameName) const {
    if (path_.empty() || gameName.empty()) return std::nullopt;
    const std::optional<std::string> utf8 = PlainFileNameToUtf8(gameName);
    if (!utf8) return std::nullopt;
    return JoinPath(path_, *utf8);
}

bool ExtractionFolder::RemoveContents() {
    if (path_.empty()) return false;
    const int fd = OpenOurFolder(path_);
    if (fd < 0) return false;
    struct stat st{};
    bool ok = fstat(fd, &st) == 0 && RemoveTreeContents(fd, st.st_dev, 0);
    ::close(fd);
    NoteFileSystemChange();
    return ok;
}

bool ExtractionFolder::RemoveAll() {
    if (!RemoveContents()) return false;
    const bool ok = ::rmdir(path_.c_str()) == 0;
    NoteFileSystemChange();
    path_.clear();
    return ok;
}

}  // namespace qen
