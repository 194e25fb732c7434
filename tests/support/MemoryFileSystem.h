#pragma once
// A file system held in memory, for fuzz targets and tests that build a whole
// game tree per input: no disk, nothing left behind, and Reset() empties it
// between inputs. Paths are POSIX paths, taken lexically ("." and ".." folded,
// doubled and trailing separators dropped); names are compared exactly, as on
// a case-sensitive disk. Every name change moves the listing generation, so
// cached folder listings never outlive a tree.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace qen::test {

class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem() { Reset(); }

    // Drops every file, folder and open handle; the root "/" stays.
    void Reset();
    // Creates the file (and the folders above it), replacing one that exists.
    void AddFile(const std::string& path, std::string_view bytes);
    void AddFile(const std::string& path, const std::vector<uint8_t>& bytes);
    void AddFolder(const std::string& path);
    // The file's bytes, nullptr when there is none.
    const std::vector<uint8_t>* FileBytes(const std::string& path) const;
    size_t OpenHandles() const { return handles_.size(); }
    // The paths of every file, in order.
    std::vector<std::string> AllFiles() const;

    FileHandle Open(const std::string& path, OpenMode mode) override;
    int64_t Read(FileHandle h, void* buffer, size_t count) override;
    int64_t ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) override;
    int64_t Write(FileHandle h, const void* buffer, size_t count) override;
    int64_t Seek(FileHandle h, int64_t offset, SeekOrigin origin) override;
    int64_t Tell(FileHandle h) override;
    int64_t Size(FileHandle h) override;
    bool Flush(FileHandle h) override { return handles_.count(h) != 0; }
    bool Close(FileHandle h) override { return handles_.erase(h) != 0; }
    PathKind Kind(const std::string& path) override;
    int64_t SizeOf(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool RemoveFolder(const std::string& path) override;
    bool MakeFolder(const std::string& path, unsigned mode) override;
    bool List(const std::string& path, std::vector<FolderEntry>& out) override;

    // The lexical form paths are kept in ("/a/b"; "/" for the root).
    static std::string Normal(const std::string& path);

private:
    struct Node {
        bool folder = false;
        std::shared_ptr<std::vector<uint8_t>> bytes;  // files only; open handles share it
    };
    struct Handle {
        std::shared_ptr<std::vector<uint8_t>> bytes;
        uint64_t position = 0;
        bool readable = true, writable = false;
    };
    Handle* HandleOf(FileHandle h);
    bool ParentIsFolder(const std::string& normal) const;

    std::map<std::string, Node> nodes_;
    std::map<FileHandle, Handle> handles_;
    FileHandle next_ = 3;
};

}  // namespace qen::test
