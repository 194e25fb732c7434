#include "shell/SettingsIniSearch.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

namespace qen {

std::string SettingsIniFileName(std::string_view brandKey, std::string_view gameKey) {
    // At most the first 24 bytes of the brand key, whole characters only.
    size_t cut = 0;
    while (cut < brandKey.size()) {
        const size_t width = IsCp932LeadByte(uint8_t(brandKey[cut])) ? 2 : 1;
        if (cut + width > 24) break;
        cut += width;
    }
    std::string name(brandKey.substr(0, std::min(cut, brandKey.size())));
    name += '_';
    name += gameKey;
    name += ".ini";
    // The keys come from the game's data: a separator in them would put the
    // file outside the folders searched.
    const auto utf8 = Cp932ToUtf8(name);
    if (!utf8 || utf8->find('/') != std::string::npos) return "";
    return *utf8;
}

bool EnsureFileExists(const std::string& path, bool makeFolder) {
    FileSystem& fs = Files();
    if (fs.Exists(path)) {
        const FileHandle h = fs.Open(path, OpenMode::ReadWrite);
        if (h == kNoFile) return false;
        fs.Close(h);
        return true;
    }
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (makeFolder && !folder.empty() && !fs.IsFolder(folder)) fs.MakeFolder(folder, 0755);
    const FileHandle h = fs.Open(path, OpenMode::CreateNew);
    if (h == kNoFile) return false;
    fs.Close(h);
    return true;
}

std::string FindSettingsIniFile(const SettingsIniPlaces& places, IniSearchMode mode) {
    if (places.fileName.empty()) return {};
    const bool sub = !places.subfolder.empty();
    struct Place {
        std::string folder;
        bool withSubfolder;
    };
    const Place tries[] = {
        {sub ? JoinPath(places.documentsFolder, places.subfolder) : places.documentsFolder, sub},
        {places.dataFolder, false},
        {sub ? JoinPath(places.systemFolder, places.subfolder) : places.systemFolder, sub},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Place& p = tries[i];
        if (p.folder.empty()) continue;
        const std::string path = JoinPath(p.folder, places.fileName);
        if (mode == IniSearchMode::ExistingOnly) {
            if (Files().IsFile(path)) return path;
            continue;
        }
        // The configuration folder is ours to make, as the system folder it
        // stands for always exists.
        if (i == 2 && !places.systemFolder.empty()) MakeFolders(places.systemFolder);
        if (EnsureFileExists(path, p.withSubfolder)) return path;
    }
    return {};
}

}  // namespace qen
