#include "tests/support/MemoryScriptFiles.h"

#include <algorithm>
#include <cstring>

namespace qen::test {

namespace {

std::string Folded(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

}  // namespace

MemoryScriptFiles::Entry& MemoryScriptFiles::Add(const std::string& name, std::vector<uint8_t> bytes) {
    Entry& e = entries_[Folded(name + ".bsd")];
    e = Entry{};
    e.stored = std::move(bytes);
    return e;
}

MemoryScriptFiles::Entry& MemoryScriptFiles::AddCompressed(const std::string& name, std::vector<uint8_t> bytes) {
    Entry& e = Add(name, std::move(bytes));
    e.compressed = true;
    e.originalSize = uint32_t(e.stored.size());
    return e;
}

bool MemoryScriptFiles::Open(FileRefBytes& ref, std::string_view entry) {
    opened.emplace_back(entry);
    openedTypes.push_back(ref[3]);
    auto it = entries_.find(Folded(entry));
    if (it == entries_.end()) return false;
    open_ = &it->second;
    position_ = 0;
    return true;
}

int64_t MemoryScriptFiles::StoredSize() { return open_ ? int64_t(open_->stored.size()) : 0; }

int64_t MemoryScriptFiles::Read(uint8_t* out, int64_t n) {
    if (!open_ || n <= 0) return 0;
    const int64_t left = int64_t(open_->stored.size()) - position_;
    const int64_t got = std::max<int64_t>(0, std::min(n, left) - open_->readShortBy);
    std::memcpy(out, open_->stored.data() + position_, size_t(got));
    position_ += got;
    return got;
}

bool MemoryScriptFiles::IsCompressed(int* shift) {
    if (shift) *shift = 1;
    return open_ && open_->compressed;
}

uint32_t MemoryScriptFiles::OriginalSize() { return open_ ? open_->originalSize : 0; }

bool MemoryScriptFiles::Decode(std::span<uint8_t> stored, int, std::span<uint8_t> destination) {
    ++decodeCalls;
    if (!open_ || !open_->decodes || stored.size() != destination.size()) return false;
    std::memcpy(destination.data(), stored.data(), stored.size());
    return true;
}

void MemoryScriptFiles::Close() { open_ = nullptr; }

}  // namespace qen::test
