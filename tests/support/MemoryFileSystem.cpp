#include "tests/support/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

namespace qen::test {

namespace {

std::string ParentOf(const std::string& normal) {
    const size_t slash = normal.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : normal.substr(0, slash);
}

}  // namespace

std::string MemoryFileSystem::Normal(const std::string& path) { return LexicalAbsolutePath(path); }

void MemoryFileSystem::Reset() {
    nodes_.clear();
    handles_.clear();
    nodes_["/"] = Node{true, nullptr};
    NoteFileSystemChange();
}

void MemoryFileSystem::AddFolder(const std::string& path) {
    const std::string normal = Normal(path);
    if (normal != "/") AddFolder(ParentOf(normal));
    Node& node = nodes_[normal];
    node.folder = true;
    node.bytes.reset();
    NoteFileSystemChange();
}

void MemoryFileSystem::AddFile(const std::string& path, std::string_view bytes) {
    const std::string normal = Normal(path);
    AddFolder(ParentOf(normal));
    nodes_[normal] = Node{false, std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end())};
    NoteFileSystemChange();
}

void MemoryFileSystem::AddFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    AddFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const std::vector<uint8_t>* MemoryFileSystem::FileBytes(const std::string& path) const {
    const auto it = nodes_.find(Normal(path));
    return it == nodes_.end() || it->second.folder ? nullptr : it->second.bytes.get();
}

std::vector<std::string> MemoryFileSystem::AllFiles() const {
    std::vector<std::string> out;
    for (const auto& [path, node] : nodes_)
        if (!node.folder) out.push_back(path);
    return out;
}

bool MemoryFileSystem::ParentIsFolder(const std::string& normal) const {
    const auto it = nodes_.find(ParentOf(normal));
    return it != nodes_.end() && it->second.folder;
}

MemoryFileSystem::Handle* MemoryFileSystem::HandleOf(FileHandle h) {
    const auto it = handles_.find(h);
    return it == handles_.end() ? nullptr : &it->second;
}

FileHandle MemoryFileSystem::Open(const std::string& path, OpenMode mode) {
    const std::string normal = Normal(path);
    auto it = nodes_.find(normal);
    if (it != nodes_.end() && it->second.folder) return kNoFile;
    const bool creates = mode == OpenMode::CreateReplace || mode == OpenMode::CreateNew;
    if (it == nodes_.end()) {
        if (!creates || !ParentIsFolder(normal)) return kNoFile;
        it = nodes_.emplace(normal, Node{false, std::make_shared<std::vector<uint8_t>>()}).first;
        NoteFileSystemChange();
    } else if (mode == OpenMode::CreateNew) {
        return kNoFile;
    } else if (mode == OpenMode::CreateReplace) {
        it->second.bytes->clear();
    }
    Handle handle{it->second.bytes, 0, mode != OpenMode::Write, mode != OpenMode::Read};
    handles_[next_] = handle;
    return next_++;
}

int64_t MemoryFileSystem::Read(FileHandle h, void* buffer, size_t count) {
    Handle* handle = HandleOf(h);
    if (!handle) return -1;
    const int64_t got = ReadAt(h, handle->position, buffer, count);
    if (got > 0) handle->position += uint64_t(got);
    return got;
}

int64_t MemoryFileSystem::ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) {
    Handle* handle = HandleOf(h);
    if (!handle || !handle->readable) return -1;
    const std::vector<uint8_t>& bytes = *handle->bytes;
    if (offset >= bytes.size()) return 0;
    const size_t n = size_t(std::min<uint64_t>(count, bytes.size() - offset));
    std::memcpy(buffer, bytes.data() + offset, n);
    return int64_t(n);
}

int64_t MemoryFileSystem::Write(FileHandle h, const void* buffer, size_t count) {
    Handle* handle = HandleOf(h);
    if (!handle || !handle->writable) return -1;
    std::vector<uint8_t>& bytes = *handle->bytes;
    if (handle->position + count > bytes.size()) bytes.resize(size_t(handle->position + count));
    std::memcpy(bytes.data() + handle->position, buffer, count);
    handle->position += count;
    return int64_t(count);
}

int64_t MemoryFileSystem::Seek(FileHandle h, int64_t offset, SeekOrigin origin) {
    Handle* handle = HandleOf(h);
    if (!handle) return -1;
    const int64_t base = origin == SeekOrigin::Begin ? 0
                         : origin == SeekOrigin::Current ? int64_t(handle->position)
                                                         : int64_t(handle->bytes->size());
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return -1;
    handle->position = uint64_t(base + offset);
    return base + offset;
}

int64_t MemoryFileSystem::Tell(FileHandle h) {
    Handle* handle = HandleOf(h);
    return handle ? int64_t(handle->position) : -1;
}

int64_t MemoryFileSystem::Size(FileHandle h) {
    Handle* handle = HandleOf(h);
    return handle ? int64_t(handle->bytes->size()) : -1;
}

PathKind MemoryFileSystem::Kind(const std::string& path) {
    const auto it = nodes_.find(Normal(path));
    if (it == nodes_.end()) return PathKind::Missing;
    return it->second.folder ? PathKind::Folder : PathKind::File;
}

int64_t MemoryFileSystem::SizeOf(const std::string& path) {
    const auto it = nodes_.find(Normal(path));
    return it == nodes_.end() || it->second.folder ? -1 : int64_t(it->second.bytes->size());
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    const std::string a = Normal(from), b = Normal(to);
    const auto it = nodes_.find(a);
    if (it == nodes_.end() || it->second.folder || !ParentIsFolder(b)) return false;
    const auto target = nodes_.find(b);
    if (target != nodes_.end() && target->second.folder) return false;
    Node node = it->second;
    nodes_.erase(it);
    nodes_[b] = node;
    NoteFileSystemChange();
    return true;
}

bool MemoryFileSystem::Remove(const std::string& path) {
    const auto it = nodes_.find(Normal(path));
    if (it == nodes_.end() || it->second.folder) return false;
    nodes_.erase(it);
    NoteFileSystemChange();
    return true;
}

bool MemoryFileSystem::RemoveFolder(const std::string& path) {
    const std::string normal = Normal(path);
    const auto it = nodes_.find(normal);
    if (normal == "/" || it == nodes_.end() || !it->second.folder) return false;
    const std::string prefix = normal + "/";
    const auto child = nodes_.lower_bound(prefix);
    if (child != nodes_.end() && child->first.compare(0, prefix.size(), prefix) == 0) return false;
    nodes_.erase(it);
    NoteFileSystemChange();
    return true;
}

bool MemoryFileSystem::MakeFolder(const std::string& path, unsigned) {
    const std::string normal = Normal(path);
    if (nodes_.count(normal) || !ParentIsFolder(normal)) return false;
    nodes_[normal] = Node{true, nullptr};
    NoteFileSystemChange();
    return true;
}

bool MemoryFileSystem::List(const std::string& path, std::vector<FolderEntry>& out) {
    out.clear();
    const std::string normal = Normal(path);
    const auto it = nodes_.find(normal);
    if (it == nodes_.end() || !it->second.folder) return false;
    const std::string prefix = normal == "/" ? "/" : normal + "/";
    for (auto child = nodes_.lower_bound(prefix); child != nodes_.end(); ++child) {
        if (child->first.compare(0, prefix.size(), prefix) != 0) break;
        const std::string name = child->first.substr(prefix.size());
        if (name.empty() || name.find('/') != std::string::npos) continue;
        out.push_back({name, child->second.folder ? 0 : child->second.bytes->size(), child->second.folder});
    }
    return true;
}

}  // namespace qen::test
