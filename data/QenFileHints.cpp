// The file layer's buffer-size hints and the extraction of entries.
#include <algorithm>
#include <memory>
#include <optional>

#include "data/Endian.h"
#include "data/QenFileReadUnit.h"
#include "platform/Cp932.h"
#include "platform/ExtractionFolder.h"

namespace qen {

namespace {

// Sizes are rounded up to whole 64 KB units, and stay representable in the
// 32-bit fields the players keep them in.
uint32_t RoundUp64k(uint64_t bytes) {
    constexpr uint64_t kLargest = 0xFFFF0000u;
    return uint32_t(std::min<uint64_t>((bytes + 0xFFFF) & ~uint64_t(0xFFFF), kLargest));
}

bool EndsWithFolded(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() && EqualsAsciiFolded(name.substr(name.size() - suffix.size()), suffix);
}

// The big-endian word at `offset` of a file, read within its first `head`
// bytes; nullopt when the file cannot be opened or is shorter.
std::optional<uint32_t> ReadHeadWord(const std::string& path, size_t head, size_t offset) {
    const FileHandle h = Files().Open(path, OpenMode::Read);
    if (h == kNoFile) return std::nullopt;
    std::vector<uint8_t> bytes(head);
    const bool ok = Files().Read(h, bytes.data(), head) == int64_t(head);
    Files().Close(h);
    if (!ok) return std::nullopt;
    return ReadBE32(bytes.data() + offset);
}

constexpr size_t kLooseNameLimit = 40;     // names this long or longer are skipped
constexpr size_t kSlpSizeOffset = 24;      // the body size in a ".slp" header
constexpr size_t kAfbHeaderSize = 288;
constexpr size_t kAfbSizeOffset = 12;      // the pattern size in an ".afb" header

}  // namespace

std::vector<FolderEntry> QENFile::ListLoose(ResourceType type, std::string_view suffix) const {
    std::vector<FolderEntry> all, out;
    if (!Files().List(FolderForType(type), all)) return out;
    for (FolderEntry& e : all) {
        if (e.isFolder || !EndsWithFolded(e.name, suffix)) continue;
        const auto name = Utf8ToCp932(e.name);
        if (!name || name->size() >= kLooseNameLimit) continue;
        out.push_back(std::move(e));
    }
    return out;
}

uint64_t QENFile::PanBufferSizes(int count, uint32_t* outSizes) {
    std::array<uint32_t, 4> sizes = panHints_;
    if (!packed_) {
        std::vector<uint64_t> found;
        for (const FolderEntry& e : ListLoose(resource_type::kAnimations, ".PAN")) found.push_back(e.size);
        std::sort(found.begin(), found.end());
        sizes.fill(0);
        // The four largest, largest first; fewer than four repeat the largest.
        for (size_t i = 0; i < 4 && !found.empty(); ++i)
            sizes[i] = RoundUp64k(i < found.size() ? found[found.size() - 1 - i] : found.back());
    }
    uint64_t sum = 0;
    for (int i = 0; i < std::min(count, 4); ++i) {
        if (outSizes) outSizes[i] = sizes[size_t(i)];
        sum += sizes[size_t(i)];
    }
    return sum;
}

uint64_t QENFile::SlpBufferSize(int count, uint32_t* outSizes) {
    uint32_t size = slpHint_;
    if (!packed_) {
        uint64_t largest = 0;
        const std::string folder = FolderForType(resource_type::kFadePatterns);
        for (const FolderEntry& e : ListLoose(resource_type::kFadePatterns, ".slp"))
            largest = std::max<uint64_t>(largest, ReadHeadWord(JoinPath(folder, e.name), kSlpSizeOffset + 4,
                                                               kSlpSizeOffset).value_or(0));
        size = RoundUp64k(largest);
    }
    if (count > 0 && outSizes) outSizes[0] = size;
    return count > 0 ? size : 0;
}

uint32_t QENFileEng::GetMaxAlphaPatternSize() {
    if (!IsPacked()) {
        uint32_t largest = 0;
        const std::string folder = FolderForType(resource_type::kFadePatterns);
        for (const FolderEntry& e : ListLoose(resource_type::kFadePatterns, ".afb"))
            if (auto size = ReadHeadWord(JoinPath(folder, e.name), kAfbHeaderSize, kAfbSizeOffset))
                largest = std::max(largest, *size);
        maxAfbSize_ = largest;
    }
    return maxAfbSize_;
}

bool QENFile::ExtractToTemp(std::string_view name) {
    if (extractionFolder_.empty()) return false;  // not mounted
    const ResourceType type = packed_ ? resource_type::kExtractable : resource_type::kExData;
    // Only one plain name, placed in our own private folder.
    ExtractionFolder folder;
    if (!folder.Open(gameKey_, tempRoot_)) return false;
    const std::optional<std::string> destination = folder.PathFor(name);
    if (!destination) return false;

    FileRef none;
    const int64_t size = Size(type, &none, name);
    if (size < 0) return false;
    const FileHandle source = Open(type, &none, kOpenRead, name);
    if (source == kNoFile) return false;
    const FileHandle out = Files().Open(*destination, OpenMode::CreateReplace);
    if (out == kNoFile) {
        Close(source);
        return false;
    }
    std::vector<uint8_t> chunk(size_t(std::min<int64_t>(size, int64_t(kExtractChunk))));
    bool ok = true;
    for (int64_t left = size; ok && left > 0;) {
        const size_t n = size_t(std::min<int64_t>(left, int64_t(chunk.size())));
        ok = Read(source, chunk.data(), int64_t(n)) == int64_t(n) &&
             Files().Write(out, chunk.data(), n) == int64_t(n);
        left -= int64_t(n);
    }
    Close(source);
    ok = Files().Close(out) && ok;
    // A partial copy would be taken for the whole font later.
    if (!ok) Files().Remove(*destination);
    return ok;
}

}  // namespace qen
