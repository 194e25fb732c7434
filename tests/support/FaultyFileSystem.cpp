/*
 * Keeps failure rules by file name and applies them while forwarding calls to the inner file
 * system. Open remembers the path of each handle, and reads and writes look the rule up again
 * through that path, so a rule set after a file was opened still affects it. One mutex guards both
 * maps and is released before the inner call.
 */
#include "tests/support/FaultyFileSystem.h"

namespace qen::test {

void FaultyFileSystem::LimitNextRead(const std::string& file, size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[file].readLimit = n;
    rules_[file].readOnce = true;
}

void FaultyFileSystem::LimitEveryRead(const std::string& file, size_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[file].readLimit = n;
    rules_[file].readOnce = false;
}

void FaultyFileSystem::FailWritesAfter(const std::string& file, uint64_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[file].writeBudget = n;
}

void FaultyFileSystem::FailOpen(const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[file].failOpen = true;
}

void FaultyFileSystem::FailRename(const std::string& file) {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_[file].failRename = true;
}

// Open handles stay recorded, so rules added later still reach files opened before.
void FaultyFileSystem::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.clear();
}

// The full path wins over the last component, and the two rules are not merged. The pointer is
// good only while the caller keeps the lock, since Clear destroys the rules.
FaultyFileSystem::Rule* FaultyFileSystem::RuleFor(const std::string& path) {
    if (auto it = rules_.find(path); it != rules_.end()) return &it->second;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return nullptr;
    if (auto it = rules_.find(path.substr(slash + 1)); it != rules_.end()) return &it->second;
    return nullptr;
}

FileHandle FaultyFileSystem::Open(const std::string& path, OpenMode mode) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Rule* r = RuleFor(path); r && r->failOpen) return kNoFile;
    }
    const FileHandle h = inner_.Open(path, mode);
    if (h != kNoFile) {
        std::lock_guard<std::mutex> lock(mutex_);
        open_[h] = path;
    }
    return h;
}

size_t FaultyFileSystem::ReadAllowance(FileHandle h, size_t count) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = open_.find(h);
    if (it == open_.end()) return count;
    Rule* r = RuleFor(it->second);
    // A read that fits the limit leaves a one-shot rule in force: with limit 10, a read of 4
    // passes whole, a following read of 100 gets 10, and then the limit is lifted.
    if (!r || r->readLimit >= count) return count;
    const size_t allowed = r->readLimit;
    if (r->readOnce) r->readLimit = SIZE_MAX;
    return allowed;
}

int64_t FaultyFileSystem::Read(FileHandle h, void* buffer, size_t count) {
    return inner_.Read(h, buffer, ReadAllowance(h, count));
}

int64_t FaultyFileSystem::ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) {
    return inner_.ReadAt(h, offset, buffer, ReadAllowance(h, count));
}

int64_t FaultyFileSystem::Write(FileHandle h, const void* buffer, size_t count) {
    size_t allowed = count;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = open_.find(h);
        Rule* r = it == open_.end() ? nullptr : RuleFor(it->second);
        if (r && r->writeBudget != UINT64_MAX) {
            // With a budget of 10, a write of 8 leaves 2, a write of 5 passes 2 bytes on, and the
            // next one gets -1. Empty writes still go through.
            if (r->writeBudget == 0 && count > 0) return -1;
            if (r->writeBudget < count) allowed = size_t(r->writeBudget);
            r->writeBudget -= allowed;
        }
    }
    const int64_t n = inner_.Write(h, buffer, allowed);
    return n;
}

bool FaultyFileSystem::Close(FileHandle h) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Forgotten before the inner close, because afterwards another thread's Open could be
        // given the same handle and lose its entry.
        open_.erase(h);
    }
    return inner_.Close(h);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Rule* a = RuleFor(from);
        Rule* b = RuleFor(to);
        if ((a && a->failRename) || (b && b->failRename)) return false;
    }
    return inner_.Rename(from, to);
}

}  // namespace qen::test
