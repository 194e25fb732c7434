// The file layer's construction, mount and folders.
#include <cstring>

#include "data/PackReader.h"
#include "data/QenFileReadUnit.h"
#include "platform/ExtractionFolder.h"
#include "platform/GameNameResolver.h"

namespace qen {

namespace {

constexpr const char* kDefaultPackName = "QENDatas.pck";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The folder holding `folder` ("/a/b/Top/" gives "/a/b").
std::string ParentFolder(std::string folder) {
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    while (!folder.empty() && !IsSeparator(folder.back())) folder.pop_back();
    while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
    // A bare name such as "Top" has no parent part left and gives ".", while "/Top" keeps its root
    // and gives "/", because the last loop stops at one character.
    return folder.empty() ? "." : folder;
}

// Only "/" counts as an ending here, and an empty folder becomes "/".
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

// The members are set in the order the class declares them, so packName_ is ready when packPath_
// copies it. constructedTop_ keeps the caller's folder unchanged, as Mount later replaces
// topFolder_.
QENFile::QENFile(const std::string& topFolder, const char* packName, FormatSettings settings)
    : settings_(settings),
      constructedTop_(topFolder),
      packName_(packName ? packName : kDefaultPackName),
      packPath_(packName_),
      topFolder_(WithSlash(topFolder)) {}

QENFile::~QENFile() {
    for (OpenFileSlot& slot : slots_)
        if (slot.inUse) Files().Close(slot.handle);
}

// Chooses the mode, sets both paths, loads the configuration and only then changes packed_, so a
// failed mount does not switch the mode.
bool QENFile::Mount(const std::string& dataFolder, ConfigBlock& config, int mode) {
    const ResolvedName pack = ResolveGameName(dataFolder, packName_);
    const ResolvedName top = ResolveGameName(dataFolder, "Top");
    const ResolvedName instTop = ResolveGameName(dataFolder, "Inst_Top");
    const bool hasPack = pack.ok && Files().IsFile(pack.path);
    const bool hasTop = top.ok && Files().IsFolder(top.path);
    const bool hasInstTop = instTop.ok && Files().IsFolder(instTop.path);

    bool packed = false;
    // An archive wins over loose folders, even when "Top" exists as well. With kMountArchiveOrTop,
    // a data folder that holds only "Inst_Top" is refused.
    if (hasPack)
        packed = true;
    else if (!(hasTop || (mode != kMountArchiveOrTop && hasInstTop)))
        return false;

    // Both paths are set before the configuration is read: MountPack opens packPath_. An
    // unresolved name still gives a joined path, so PackPath() names a place in loose mode too.
    packPath_ = pack.ok ? pack.path : JoinPath(dataFolder, packName_);
    // Loose data is always read below "Top", also when only "Inst_Top" chose loose mode.
    topFolder_ = WithSlash(top.ok ? top.path : JoinPath(dataFolder, "Top"));

    std::array<uint8_t, kConfigBlockSize> stored{};
    if (packed ? !MountPack(stored) : !ReadLooseConfig(stored)) return false;
    if (!LoadConfigBlock(stored, settings_, config)) return false;
    packed_ = packed;

    // Entries 0 and 4 of the eight names are not filled here.
    for (ResourceType type : {3, 2, 1, 5, 6, 7}) folderNames_[type] = config.folderNames[type];
    gameKey_ = config.gameKey;
    // This needs the key from the line above and the root given to SetTempRoot. WithSlash never
    // returns an empty string, so an empty extractionFolder_ means that no mount has got this far,
    // which LoosePath tests.
    extractionFolder_ = WithSlash(ExtractionFolder::PathForKey(gameKey_, tempRoot_));
    return true;
}

// Directory and configuration are both read into locals or the caller's block before a member
// changes, so a failed read leaves the tables, hints and slots as they were.
bool QENFile::MountPack(std::array<uint8_t, kConfigBlockSize>& stored) {
    std::unique_ptr<PackSource> source = OpenPackFile(packPath_);
    if (!source) return false;
    PackReader reader(*source, settings_);
    PackDirectory dir;
    if (!reader.ReadPackDirectory(dir) || !reader.ReadPackConfig(stored)) return false;
    for (size_t t = 0; t < kPackTableCount; ++t) tables_[t] = std::move(dir.tables[t]);
    panHints_ = dir.panSizes;
    slpHint_ = dir.slpSize;
    maxAfbSize_ = dir.afbSize;
    slots_.fill(OpenFileSlot{});
    return true;
}

bool QENFile::ReadLooseConfig(std::array<uint8_t, kConfigBlockSize>& stored) {
    const FileRef none;
    const FileHandle h = Open(resource_type::kTop, &none, kOpenRead, "Config.bin");
    if (h == kNoFile) return false;
    // Exactly 4,096 bytes, read from the start after the size was taken at the end.
    const bool ok = Seek(h, 0, 2) == int64_t(kConfigBlockSize) && Seek(h, 0, 0) == 0 &&
                    Read(h, stored.data(), int64_t(kConfigBlockSize)) == int64_t(kConfigBlockSize);
    // The result is kept in ok so that the handle is closed after a wrong size or a short read as
    // well.
    Close(h);
    return ok;
}

// Starts from constructedTop_, so a mount does not move this folder: "/a/b/Top/" leads to
// "/a/b/Ex_data/".
std::string QENFile::ExDataFolder() const {
    const std::string parent = ParentFolder(constructedTop_);
    const ResolvedName exData = ResolveGameName(parent, "Ex_data");
    return WithSlash(exData.ok ? exData.path : JoinPath(parent, "Ex_data"));
}

// A folder that cannot be resolved still yields its expected path, so this call reports no
// absence; that shows when a file below it is looked up.
std::string QENFile::FolderForType(ResourceType type) const {
    using namespace resource_type;
    switch (type) {
    case kScripts:
    case kPictures:
    case kType3:
    case kAnimations:
    case kType6:
    case kFadePatterns: {
        // An empty name makes the folder the Top folder itself.
        const ResolvedName folder = ResolveGameName(topFolder_, folderNames_[type]);
        return folder.ok ? WithSlash(folder.path) : topFolder_ + folderNames_[type] + "/";
    }
    case kDissolvePatterns: {
        const ResolvedName folder = ResolveGameName(topFolder_, "patterns");
        return WithSlash(folder.ok ? folder.path : topFolder_ + "patterns");
    }
    case kExtractable:
        return extractionFolder_;
    case kExData:
        return ExDataFolder();
    case kAbsolute:
        return "";
    default:
        return topFolder_;
    }
}

// Type 255 has "" as its folder, so it is given "/" here before the empty test, which would
// otherwise refuse it.
std::optional<std::string> QENFile::LoosePath(ResourceType type, std::string_view name, bool confined) const {
    const std::string folder = type == resource_type::kAbsolute ? "/" : FolderForType(type);
    if (folder.empty()) return std::nullopt;  // the extraction folder before a mount
    const ResolvedName resolved = ResolveGameName(
        folder, name, confined ? NameConfinement::Confined : NameConfinement::AllowParent);
    if (!resolved.ok) return std::nullopt;
    return resolved.path;
}

// The range test comes first, so a table number of 11 or more gives null. The pointer refers to
// this object's own table, which a later pack mount replaces.
const PackDirTable* QENFile::Table(size_t table) const {
    return table < kFileTableCount && tables_[table] ? &*tables_[table] : nullptr;
}

}  // namespace qen
