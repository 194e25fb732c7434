/*
 * Walks a game's Shift-JIS file name component by component below a base folder and builds the
 * path as it is spelled on disk. Each component is converted to UTF-8 and looked up in a cached
 * listing of the folder reached so far. The cache is dropped when the file system's generation
 * number changes, and one mutex guards it for a whole walk.
 */
#include "platform/GameNameResolver.h"

#include <algorithm>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"

namespace qen {

// Meant for UTF-8, where bytes of longer characters are never ASCII letters. In Shift-JIS a trail
// byte can be one and would be changed.
std::string FoldAsciiCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// "C:\data\\.\a.txt" gives "data" and "a.txt".
std::vector<std::string> SplitGameName(std::string_view name) {
    size_t i = 0;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        i = 2;  // drive letter
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&] {
        if (!current.empty() && current != ".") parts.push_back(current);
        current.clear();
    };
    while (i < name.size()) {
        const uint8_t b = uint8_t(name[i]);
        if (IsCp932LeadByte(b) && i + 1 < name.size()) {
            current += name.substr(i, 2);  // the trail byte may be 0x5C
            i += 2;
            continue;
        }
        if (b == '\\' || b == '/') flush();
        else current += char(b);
        ++i;
    }
    flush();
    return parts;
}

ResolvedName GameNameResolver::Resolve(const std::string& baseFolder, std::string_view gameName,
                                       NameConfinement confinement) {
    ResolvedName result;
    const std::vector<std::string> parts = SplitGameName(gameName);
    std::string path = baseFolder.empty() ? "." : baseFolder;
    // Held to the end, because the listings used below are references into the cache.
    std::lock_guard<std::mutex> lock(mutex_);
    bool matchedLast = false;
    for (size_t k = 0; k < parts.size(); ++k) {
        const bool last = k + 1 == parts.size();
        if (parts[k] == "..") {
            if (confinement == NameConfinement::Confined) return result;
            path = JoinPath(path, "..");
            // The folder reached through ".." was not looked up in a listing, so its existence is
            // checked after the loop.
            matchedLast = false;
            continue;
        }
        const auto utf8 = Cp932ToUtf8(parts[k]);
        // A zero byte would cut the path short in system calls.
        if (!utf8 || utf8->find('\0') != std::string::npos) return result;
        const Listing& listing = ListingOf(path);
        if (!listing.readable) return result;  // not a folder (or not readable)
        const std::string onDisk = Match(listing, *utf8);
        if (onDisk.empty()) {
            if (!last) return result;  // a folder on the way is missing
            // Only the last component is missing, so the path can serve to create it; exists stays
            // false.
            result.ok = true;
            result.path = JoinPath(path, *utf8);
            return result;
        }
        path = JoinPath(path, onDisk);
        matchedLast = true;
    }
    result.ok = true;
    // A matched last component exists; "" or a trailing ".." names a folder.
    result.exists = matchedLast || Files().Exists(path);
    result.path = path;
    return result;
}

void GameNameResolver::ClearCache() {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

std::string GameNameResolver::Match(const Listing& listing, const std::string& component) {
    if (auto it = listing.exact.find(component); it != listing.exact.end()) return it->second;
    if (auto it = listing.folded.find(FoldAsciiCase(component)); it != listing.folded.end()) return it->second;
    return {};
}

const GameNameResolver::Listing& GameNameResolver::ListingOf(const std::string& folder) {
    const uint64_t now = FileSystemGeneration();
    // At the limit the whole cache goes, not just one folder.
    if (now != generation_ || cache_.size() >= maxFolders_) {
        cache_.clear();
        generation_ = now;
    }
    if (auto it = cache_.find(folder); it != cache_.end()) return it->second;
    Listing listing;
    std::vector<FolderEntry> entries;
    // An unreadable folder is cached too, with an empty listing.
    listing.readable = Files().List(folder, entries);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const FolderEntry& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());  // the first of several case variants wins
    for (const std::string& n : names) {
        listing.exact.emplace(n, n);
        // emplace keeps the entry already there, so of "A.txt" and "a.txt" the sorted first,
        // "A.txt", answers for "A.TXT".
        listing.folded.emplace(FoldAsciiCase(n), n);
    }
    return cache_.emplace(folder, std::move(listing)).first->second;
}

ResolvedName ResolveGameName(const std::string& baseFolder, std::string_view gameName,
                             NameConfinement confinement) {
    static GameNameResolver shared;
    return shared.Resolve(baseFolder, gameName, confinement);
}

}  // namespace qen
