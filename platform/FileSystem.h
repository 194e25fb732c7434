#pragma once
// The file system seam. Everything the engine reads or writes on disk goes
// through the program's one FileSystem (Files()); tests may install another
// (for example one that injects short reads and short writes) for the length of
// a test. Paths here are POSIX paths in UTF-8; turning the games' Shift-JIS
// Windows-style names into such paths is GameNameResolver's job.
//
// Short transfers are never hidden: Read and Write return the bytes actually
// moved, which is less than asked at the end of a file or when the device
// fails part-way; -1 only when nothing moved because of an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qen {

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

enum class OpenMode {
    Read,           // an existing file, reading only
    Write,          // an existing file, writing only, not truncated
    ReadWrite,      // an existing file, reading and writing, not truncated
    CreateReplace,  // created or truncated to 0, reading and writing
    CreateNew,      // created; fails when the name already exists (reading and writing)
};

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

enum class PathKind { Missing, File, Folder, Other };

struct FolderEntry {
    std::string name;  // one path component, as stored on disk
    uint64_t size = 0; // bytes; 0 for folders
    bool isFolder = false;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // kNoFile on failure. Created files get mode 0666 less the umask.
    virtual FileHandle Open(const std::string& path, OpenMode mode) = 0;
    // Bytes read (0 at the end of the file), -1 on an error before any byte.
    virtual int64_t Read(FileHandle h, void* buffer, size_t count) = 0;
    // Reads at an absolute offset without moving the handle's position.
    virtual int64_t ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) = 0;
    // Bytes written; fewer than count when the device failed part-way.
    virtual int64_t Write(FileHandle h, const void* buffer, size_t count) = 0;
    // The new position, or -1 (a position before 0 is refused).
    virtual int64_t Seek(FileHandle h, int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Tell(FileHandle h) = 0;
    virtual int64_t Size(FileHandle h) = 0;
    // Commits written data to the device (before a rename that replaces a file).
    virtual bool Flush(FileHandle h) = 0;
    virtual bool Close(FileHandle h) = 0;

    virtual PathKind Kind(const std::string& path) = 0;
    bool Exists(const std::string& path) { return Kind(path) != PathKind::Missing; }
    bool IsFile(const std::string& path) { return Kind(path) == PathKind::File; }
    bool IsFolder(const std::string& path) { return Kind(path) == PathKind::Folder; }
    // The size of a file by name, -1 when it does not exist.
    virtual int64_t SizeOf(const std::string& path) = 0;

    // Atomically replaces `to` when it exists.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Removes a file (not a folder).
    virtual bool Remove(const std::string& path) = 0;
    // Removes an empty folder.
    virtual bool RemoveFolder(const std::string& path) = 0;
    // Creates one folder (its parent must exist). False when it cannot be made;
    // an existing folder counts as failure too, so callers may test IsFolder.
    virtual bool MakeFolder(const std::string& path, unsigned mode = 0755) = 0;
    // Every entry of a folder except "." and "..", hidden ones included, in
    // the order the system gives them. False when the folder cannot be read.
    virtual bool List(const std::string& path, std::vector<FolderEntry>& out) = 0;
};

// The program's file system: the real one unless a test installed another.
FileSystem& Files();
FileSystem& RealFileSystem();
// Installs fs (nullptr restores the real one); returns the previous one.
FileSystem* SetFileSystem(FileSystem* fs);

class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& fs) : previous_(SetFileSystem(&fs)) {}
    ~ScopedFileSystem() { SetFileSystem(previous_); }
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

// A counter that moves whenever a name is created, removed or renamed through
// the seam; caches of folder listings compare it to know they are stale.
uint64_t FileSystemGeneration();
void NoteFileSystemChange();

// Whole-file helpers over Files(). ReadFileBytes fails when the file is larger
// than maxBytes or a read falls short.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes);
// Writes a temporary file beside path, commits it and renames it over path, so
// that readers see either the old or the new content, never a mix.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

// "a/b" from "a" and "b" (no doubled separator).
std::string JoinPath(const std::string& folder, const std::string& name);
// An absolute path with "." and ".." taken out by name alone and no doubled
// or trailing "/" ("/" for the root).
std::string LexicalAbsolutePath(const std::string& absolute);

}  // namespace qen
