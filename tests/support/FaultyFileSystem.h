#pragma once
// A file system for tests that forwards to another one (the real one by
// default) and injects failures, so that the error paths above the seam can be
// driven: short reads, short writes, failing opens and renames.
//
// A rule names a file either by its full path or, when the rule's name holds
// no "/", by its last path component (so tests need not know the case the
// name resolved to).
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/FileSystem.h"

namespace qen::test {

class FaultyFileSystem final : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& inner = RealFileSystem()) : inner_(inner) {}

    // The next read of file returns at most n bytes (then the rule is spent).
    void LimitNextRead(const std::string& file, size_t n);
    // Every read of file returns at most n bytes until Clear.
    void LimitEveryRead(const std::string& file, size_t n);
    // Writes to file succeed for n more bytes in total, then fall short
    // (a write that straddles the limit returns the bytes that fit, later ones -1).
    void FailWritesAfter(const std::string& file, uint64_t n);
    // Opening file fails (any mode).
    void FailOpen(const std::string& file);
    // Renames whose source or destination is file fail.
    void FailRename(const std::string& file);
    void Clear();

    FileHandle Open(const std::string& path, OpenMode mode) override;
    int64_t Read(FileHandle h, void* buffer, size_t count) override;
    int64_t ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) override;
    int64_t Write(FileHandle h, const void* buffer, size_t count) override;
    int64_t Seek(FileHandle h, int64_t offset, SeekOrigin origin) override { return inner_.Seek(h, offset, origin); }
    int64_t Tell(FileHandle h) override { return inner_.Tell(h); }
    int64_t Size(FileHandle h) override { return inner_.Size(h); }
    bool Flush(FileHandle h) override { return inner_.Flush(h); }
    bool Close(FileHandle h) override;
    PathKind Kind(const std::string& path) override { return inner_.Kind(path); }
    int64_t SizeOf(const std::string& path) override { return inner_.SizeOf(path); }
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override { return inner_.Remove(path); }
    bool RemoveFolder(const std::string& path) override { return inner_.RemoveFolder(path); }
    bool MakeFolder(const std::string& path, unsigned mode) override { return inner_.MakeFolder(path, mode); }
    bool List(const std::string& path, std::vector<FolderEntry>& out) override { return inner_.List(path, out); }

private:
    struct Rule {
        bool readOnce = false;
        size_t readLimit = SIZE_MAX;
        uint64_t writeBudget = UINT64_MAX;
        bool failOpen = false;
        bool failRename = false;
    };
    Rule* RuleFor(const std::string& path);  // caller holds mutex_
    size_t ReadAllowance(FileHandle h, size_t count);

    FileSystem& inner_;
    std::mutex mutex_;
    std::map<std::string, Rule> rules_;
    std::map<FileHandle, std::string> open_;
};

}  // namespace qen::test
