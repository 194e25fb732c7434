#pragma once
// Turns the games' file names into POSIX paths. A game names files in
// Shift-JIS with "\" separators (sometimes "/", a drive "X:" or a leading "\"),
// and compares names without ASCII letter case. Each component is converted to
// UTF-8 and matched against what exists on disk: an exact match first, else
// the first name (in byte order) that equals it with A-Z folded to a-z.
// Shift-JIS trail bytes that look like "\" belong to their character.
//
// A drive and leading separators are dropped: the name is always taken below
// the base folder given (pass "/" for names that are absolute paths).
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qen {

struct ResolvedName {
    bool ok = false;      // path is usable: every folder on the way exists
    bool exists = false;  // the named file or folder itself exists
    std::string path;     // when ok: the POSIX path (a missing last component
                          // is the converted name as given, for creating it)
};

enum class NameConfinement {
    AllowParent,  // ".." components go up (reading what a script names)
    Confined,     // ".." components are refused (writing, extracting)
};

class GameNameResolver {
public:
    explicit GameNameResolver(size_t maxCachedFolders = 64) : maxFolders_(maxCachedFolders) {}

    ResolvedName Resolve(const std::string& baseFolder, std::string_view gameName,
                         NameConfinement confinement = NameConfinement::AllowParent);
    void ClearCache();

private:
    struct Listing {
        bool readable = false;
        std::unordered_map<std::string, std::string> exact;   // name -> name
        std::unordered_map<std::string, std::string> folded;  // folded -> first name
    };
    // The name in listing matching component, or "" when none.
    static std::string Match(const Listing& listing, const std::string& component);
    const Listing& ListingOf(const std::string& folder);

    size_t maxFolders_;
    std::mutex mutex_;
    uint64_t generation_ = ~uint64_t(0);
    std::unordered_map<std::string, Listing> cache_;
};

// Splits a game name into its Shift-JIS components (drive, empty and "."
// components dropped; ".." kept).
std::vector<std::string> SplitGameName(std::string_view gameName);

// ASCII case folding (A-Z to a-z, every other byte as it is).
std::string FoldAsciiCase(std::string_view text);

// Resolves through one resolver shared by the whole program.
ResolvedName ResolveGameName(const std::string& baseFolder, std::string_view gameName,
                             NameConfinement confinement = NameConfinement::AllowParent);

}  // namespace qen
