#pragma once
// The private folder that receives files extracted from the game data (the
// game's fonts). It lies in the temporary folder ($TMPDIR, else /tmp) and is
// named from the game key followed by "_EXs", the key made safe as one path
// component. It is created with mode 0700 and used only when it is a real
// folder (not a symbolic link) owned by this user.
//
// Names placed in it must be single path components; the recursive delete
// never follows a symbolic link and never leaves the folder.
#include <optional>
#include <string>
#include <string_view>

namespace qen {

class ExtractionFolder {
public:
    // "<key>_EXs": the Shift-JIS key (up to its first NUL) in UTF-8, with
    // separators, ':' and control characters replaced by '_'.
    static std::string NameForKey(std::string_view gameKey);

    // Where Open puts the folder for this key, without creating it.
    static std::string PathForKey(std::string_view gameKey, const std::string& tempRoot = {});

    // Creates the folder (or takes the existing one when it is safely ours)
    // under tempRoot, or $TMPDIR / "/tmp" when tempRoot is empty.
    bool Open(std::string_view gameKey, const std::string& tempRoot = {});
    bool IsOpen() const { return !path_.empty(); }
    // The folder's POSIX path, "" before a successful Open.
    const std::string& Path() const { return path_; }

    // The path for a Shift-JIS name placed in the folder; nullopt when the
    // folder is not open or the name is not one plain component (empty,
    // ".", "..", holding "/", "\" or ':', or not convertible).
    std::optional<std::string> PathFor(std::string_view gameName) const;

    // Deletes everything inside the folder (RemoveContents) or the folder
    // itself as well (RemoveAll; the folder must be opened again to be used).
    // False when something could not be removed.
    bool RemoveContents();
    bool RemoveAll();

private:
    std::string path_;
};

}  // namespace qen
