// The real file system: POSIX calls on file descriptors.
#include "platform/FileSystem.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qen {
namespace {

// Both creating modes also allow reading. They differ on an existing file: O_TRUNC empties it,
// while O_EXCL makes the open fail and leaves it untouched.
int OpenFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Write: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    case OpenMode::CreateReplace: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

bool Creates(OpenMode mode) { return mode == OpenMode::CreateReplace || mode == OpenMode::CreateNew; }

class PosixFileSystem final : public FileSystem {
public:
    FileHandle Open(const std::string& path, OpenMode mode) override {
        // O_NONBLOCK keeps a pipe or device named by the data from blocking the
        // open; only regular files are files here.
        int fd;
        // A signal can interrupt the open before it finishes; that says nothing about the file, so
        // the call is repeated.
        do {
            fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return kNoFile;
        // Noted before the checks below, because the open may already have created or emptied a
        // file even when this call goes on to return kNoFile.
        if (Creates(mode)) NoteFileSystemChange();
        struct stat st{};
        // Asking the descriptor rather than the path makes the answer about the object that was
        // opened, even if the path is renamed meanwhile.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return kNoFile;
        }
        return fd;
    }

    // Loops over partial transfers so that a short count means the end of the
    // file or a real failure, not an interrupted call.
    int64_t Read(FileHandle h, void* buffer, size_t count) override {
        return Transfer(count, [&](size_t done, size_t left) {
            return ::read(h, static_cast<char*>(buffer) + done, left);
        });
    }

    // pread leaves the position that Read, Write and Tell use alone. Each step adds what is done:
    // 100 bytes at 4096 that first yield 60 go on with 40 bytes at 4156.
    int64_t ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) override {
        return Transfer(count, [&](size_t done, size_t left) {
            return ::pread(h, static_cast<char*>(buffer) + done, left, off_t(offset + done));
        });
    }

    int64_t Write(FileHandle h, const void* buffer, size_t count) override {
        return Transfer(count, [&](size_t done, size_t left) {
            return ::write(h, static_cast<const char*>(buffer) + done, left);
        });
    }

    // The result counts from the start of the file whatever the origin, or is -1 on failure. A
    // position past the end is accepted and does not change the size by itself.
    int64_t Seek(FileHandle h, int64_t offset, SeekOrigin origin) override {
        const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
        const off_t pos = ::lseek(h, off_t(offset), whence);
        return pos < 0 ? -1 : int64_t(pos);
    }

    int64_t Tell(FileHandle h) override { return Seek(h, 0, SeekOrigin::Current); }

    int64_t Size(FileHandle h) override {
        struct stat st{};
        if (fstat(h, &st) != 0) return -1;
        return int64_t(st.st_size);
    }

    // The data and what reading it back needs (its size), not the times:
    // nothing here relies on a file's times surviving a crash.
    bool Flush(FileHandle h) override { return ::fdatasync(h) == 0; }

    // One attempt only: on Linux the descriptor is freed even when close reports an interruption,
    // and a repeat could hit one that another thread has just opened.
    bool Close(FileHandle h) override { return h >= 0 && ::close(h) == 0; }

    // Follows links, so a link to nothing is Missing, and so is a path that cannot be examined for
    // another reason, such as a folder without search permission.
    PathKind Kind(const std::string& path) override {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0) return PathKind::Missing;
        if (S_ISREG(st.st_mode)) return PathKind::File;
        if (S_ISDIR(st.st_mode)) return PathKind::Folder;
        return PathKind::Other;
    }

    int64_t SizeOf(const std::string& path) override {
        struct stat st{};
        if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
        return int64_t(st.st_size);
    }

    // An existing file at the target is replaced in one step. A move to another file system fails;
    // nothing is copied instead.
    bool Rename(const std::string& from, const std::string& to) override {
        const bool ok = ::rename(from.c_str(), to.c_str()) == 0;
        if (ok) NoteFileSystemChange();
        return ok;
    }

    bool Remove(const std::string& path) override {
        const bool ok = ::unlink(path.c_str()) == 0;
        if (ok) NoteFileSystemChange();
        return ok;
    }

    bool RemoveFolder(const std::string& path) override {
        const bool ok = ::rmdir(path.c_str()) == 0;
        if (ok) NoteFileSystemChange();
        return ok;
    }

    bool MakeFolder(const std::string& path, unsigned mode) override {
        const bool ok = ::mkdir(path.c_str(), mode_t(mode)) == 0;
        if (ok) NoteFileSystemChange();
        return ok;
    }

    // The list is emptied first, so a folder that cannot be opened leaves no old entries behind.
    // The order is whatever the system delivers, not sorted.
    bool List(const std::string& path, std::vector<FolderEntry>& out) override {
        out.clear();
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return false;
        const int dfd = ::dirfd(dir);
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            FolderEntry entry;
            entry.name = name;
            // An entry whose stat fails, such as a link to nothing, stays in the list with the
            // values FolderEntry starts with.
            struct stat st{};
            if (::fstatat(dfd, e->d_name, &st, 0) == 0) {  // follows links, as opening does
                entry.isFolder = S_ISDIR(st.st_mode);
                entry.size = entry.isFolder ? 0 : uint64_t(st.st_size);
            }
            out.push_back(std::move(entry));
        }
        ::closedir(dir);
        return true;
    }

private:
    // Calls step with the bytes done and the bytes left until count is reached or a call moves
    // nothing. An error after some progress returns the partial count, and -1 is kept for an error
    // before the first byte. A count of 0 returns 0 without a system call.
    template <typename Step>
    static int64_t Transfer(size_t count, Step step) {
        size_t done = 0;
        while (done < count) {
            const ssize_t n = step(done, count - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return done > 0 ? int64_t(done) : -1;
            }
            if (n == 0) break;
            done += size_t(n);
        }
        return int64_t(done);
    }
};

}  // namespace

FileSystem& RealFileSystem() {
    static PosixFileSystem real;
    return real;
}

}  // namespace qen
