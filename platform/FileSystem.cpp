/*
 * Holds the process-wide file system choice and builds whole-file and path helpers on it. Files
 * reads an atomic pointer at each call, null meaning the real file system, so a helper fetches it
 * once and uses that reference for every step on its handle. A separate atomic counter marks
 * folder listings as stale. The path helpers work on text alone.
 */
#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <vector>
#include <unistd.h>

namespace qen {
namespace {

std::atomic<FileSystem*> g_installed{nullptr};
std::atomic<uint64_t> g_generation{0};

}  // namespace

FileSystem& Files() {
    FileSystem* fs = g_installed.load(std::memory_order_acquire);
    return fs ? *fs : RealFileSystem();
}

FileSystem* SetFileSystem(FileSystem* fs) {
    NoteFileSystemChange();  // a different file system means different listings
    return g_installed.exchange(fs, std::memory_order_acq_rel);
}

uint64_t FileSystemGeneration() { return g_generation.load(std::memory_order_acquire); }

void NoteFileSystemChange() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    out.clear();
    FileSystem& fs = Files();
    const FileHandle h = fs.Open(path, OpenMode::Read);
    if (h == kNoFile) return false;
    const int64_t size = fs.Size(h);
    // Tested before the resize, so an oversized file costs no allocation and a negative size never
    // reaches the unsigned cast.
    bool ok = size >= 0 && uint64_t(size) <= maxBytes;
    if (ok) {
        out.resize(size_t(size));
        ok = size == 0 || fs.Read(h, out.data(), out.size()) == size;
    }
    fs.Close(h);
    if (!ok) out.clear();
    return ok;
}

bool WriteFileAtomic(const std::string& path, const void* data, size_t size) {
    FileSystem& fs = Files();
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    const FileHandle h = fs.Open(temp, OpenMode::CreateReplace);
    if (h == kNoFile) return false;
    bool ok = size == 0 || fs.Write(h, data, size) == int64_t(size);
    // Flush and Close stand left of && so both run even after a short write and the handle is
    // released.
    ok = fs.Flush(h) && ok;
    ok = fs.Close(h) && ok;
    if (ok) ok = fs.Rename(temp, path);
    if (!ok) fs.Remove(temp);
    return ok;
}

std::string LexicalAbsolutePath(const std::string& absolute) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= absolute.size()) {
        // With no slash left, npos is clamped to the end, so the last part still counts:
        // "/a/./b/../c/" gives "/a/c", and ".." at the root is dropped.
        const size_t end = std::min(absolute.find('/', at), absolute.size());
        const std::string part = absolute.substr(at, end - at);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace qen
