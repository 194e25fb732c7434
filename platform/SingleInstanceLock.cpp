/*
 * Maps a mutex name to a file name and holds an flock on that file through fd_. TryAcquire opens
 * the folder, checks its owner, opens the file inside it and locks it, storing the descriptor once
 * all of that has worked. fd_ is therefore -1 unless the lock is held, which is what Owned and
 * Release go by.
 */
#include "platform/SingleInstanceLock.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UserFolders.h"

namespace qen {
namespace {

constexpr size_t kMaxHexBytes = 96;  // 192 hex digits: well inside NAME_MAX with the suffixes

void AppendHex(std::string& out, uint8_t b) {
    static const char kDigits[] = "0123456789abcdef";
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
}

// 64-bit FNV-1a.
uint64_t HashOf(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : bytes) h = (h ^ uint8_t(c)) * 0x100000001b3ull;
    return h;
}

}  // namespace

// "a_b" becomes "615f62.lock". A name over 96 bytes gives 192 digits, a dash, 16 hash digits and
// the suffix, 214 characters in all; the hash tells apart long names that begin alike.
std::string SingleInstanceLock::FileNameFor(std::string_view mutexName) {
    std::string name;
    for (size_t i = 0; i < mutexName.size() && i < kMaxHexBytes; ++i) AppendHex(name, uint8_t(mutexName[i]));
    if (mutexName.size() > kMaxHexBytes) {
        name += '-';
        const uint64_t h = HashOf(mutexName);
        for (int shift = 56; shift >= 0; shift -= 8) AppendHex(name, uint8_t(h >> shift));
    }
    return name + ".lock";
}

SingleInstanceLock::Result SingleInstanceLock::TryAcquire(std::string_view mutexName, const std::string& folder) {
    // A lock already held is dropped first, so a call that fails leaves nothing owned.
    Release();
    const std::string dir = folder.empty() ? RuntimeFolder() : folder;
    if (folder.empty() && !MakeFolders(dir, 0700)) return Result::Failed;
    // The owner check and the file open below both use this descriptor, so swapping the path in
    // between cannot redirect them.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) return Result::Failed;
    struct stat st{};
    // Another user's folder could hand us a file it controls: refuse it.
    if (fstat(dirFd, &st) != 0 || st.st_uid != geteuid()) {
        ::close(dirFd);
        return Result::Failed;
    }
    const std::string file = FileNameFor(mutexName);
    // Close-on-exec matters here: an flock lasts while a copy of the descriptor is open, so a
    // program started by the game would otherwise keep it.
    const int fd = ::openat(dirFd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    ::close(dirFd);
    if (fd < 0) return Result::Failed;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result::Failed;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // errno is read before close, which may change it.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

void SingleInstanceLock::Release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);  // the file stays: removing it would let a third copy lock a new one
    ::close(fd_);
    fd_ = -1;
}

}  // namespace qen
