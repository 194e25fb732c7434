// The game's own fonts: copied out of the archive into the private
// extraction folder where needed, made available to this program only for
// the whole run, and forgotten again at the end, when the extraction folder
// is deleted as well.
#include <optional>
#include <string>

#include "data/QenFileReadUnit.h"
#include "platform/ExtractionFolder.h"
#include "platform/FontRenderer.h"
#include "platform/GameNameResolver.h"
#include "platform/MessageDlg.h"
#include "platform/PathComponents.h"
#include "shell/CommandLine.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

// テンポラリフォルダーが使用できません。
constexpr char kTempFolderUnusableText[] =
    "\x83\x65\x83\x93\x83\x7c\x83\x89\x83\x8a\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b\x82\xaa\x8e\x67\x97\x70"
    "\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81\x42";
// 重要データの初期化に失敗しました。
constexpr char kFontExtractFailedText[] =
    "\x8f\x64\x97\x76\x83\x66\x81\x5b\x83\x5e\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94\x73\x82\xb5"
    "\x82\xdc\x82\xb5\x82\xbd\x81\x42";

void FontErrorBox(const char* text) {
    MessageBeep(BeepKind::Error);
    MessageDlg(text, mtError, MsgDlgButton(mbOK));
}

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The extraction folder as the file layer names it: where it lies and the
// key it is named from.
ExtractionFolder OpenedExtractionFolder(const std::string& extractionFolderPath, const std::string& gameKey,
                                               bool create) {
    ExtractionFolder folder;
    const std::string path = WithoutTrailingSlash(extractionFolderPath);
    if (path.empty() || ExtractionFolder::PathForKey(gameKey, FolderOf(path)) != path) return folder;
    if (create || Files().Kind(path) == PathKind::Folder) folder.Open(gameKey, FolderOf(path));
    return folder;
}

}  // namespace

std::optional<std::string> TForm1::GameFontPath(size_t index) const {
    if (index >= config.fontNames.size()) return std::nullopt;
    const std::string& name = config.fontNames[index];
    // A name from the configuration is one plain file name, nothing more.
    if (!IsSafePathComponent(name)) return std::nullopt;
    if (config.fontFromArchive(index)) {
        const ExtractionFolder folder = OpenedExtractionFolder(extractionFolder, config.gameKey, false);
        return folder.PathFor(name);
    }
    const ResolvedName resolved =
        ResolveGameName(WithoutTrailingSlash(exDataFolder), name, NameConfinement::Confined);
    if (!resolved.ok) return std::nullopt;
    return resolved.path;
}

bool TForm1::InstallGameFonts() {
    // The count byte can claim more names than the block holds.
    if (config.bytes[config_offset::kFontCount] > kConfigMaxFonts) return false;
    const size_t count = config.fontNames.size();
    for (size_t i = 0; i < count; ++i)
        if (!IsSafePathComponent(config.fontNames[i])) return false;
    if (config.fontSourceMask != 0) {
        const ExtractionFolder folder = OpenedExtractionFolder(extractionFolder, config.gameKey, true);
        if (!folder.IsOpen()) {
            FontErrorBox(kTempFolderUnusableText);
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            if (config.fontFromArchive(i) && !(fileEng && fileEng->ExtractToTemp(config.fontNames[i]))) {
                FontErrorBox(kFontExtractFailedText);
                return false;
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const std::optional<std::string> path = GameFontPath(i);
        if (!path || !AddPrivateFont(*path)) {
            RemoveGameFonts(i);
            return false;
        }
    }
    return true;
}

void TForm1::RemoveGameFonts() { RemoveGameFonts(config.fontNames.size()); }

void TForm1::RemoveGameFonts(size_t count) {
    // Fonts are always this program's own here: no other program has to
    // hear that the system's fonts changed.
    for (size_t i = 0; i < count && i < config.fontNames.size(); ++i)
        if (const std::optional<std::string> path = GameFontPath(i)) RemovePrivateFont(*path);
    fontsInstalled = 0;
    ClearExtractionFolder();
}

bool TForm1::ClearExtractionFolder() {
    const std::string path = WithoutTrailingSlash(extractionFolder);
    if (path.empty()) return true;
    const PathKind kind = Files().Kind(path);
    if (kind == PathKind::Missing) return true;
    // Only a folder that is safely ours is emptied: never through a link,
    // never past its own bounds (ExtractionFolder's delete sees to both).
    ExtractionFolder folder = OpenedExtractionFolder(extractionFolder, config.gameKey, false);
    if (!folder.IsOpen()) return false;
    return folder.RemoveAll();
}

}  // namespace qen
