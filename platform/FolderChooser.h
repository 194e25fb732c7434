#pragma once
// The choice of a folder (the save folder, when the one set before is gone or
// cannot be written): a modal window that walks the folders from a start
// folder and gives back one that exists and that this user can write into,
// or none when the player cancels. This is the window's model; the SDL
// backend draws it, the headless one lets tests answer it.
#include <optional>
#include <string>
#include <vector>

namespace qen {

class FolderChooser {
public:
    enum class State { Open, Chosen, Cancelled };

    // caption: the window's title (UTF-8); start: the folder first shown, or
    // its nearest existing parent when it is gone.
    FolderChooser(std::string caption, const std::string& start);

    const std::string& Caption() const { return caption_; }
    // The folder shown, an absolute path without a trailing "/" (but "/").
    const std::string& Folder() const { return folder_; }
    // Its subfolders by name, sorted; hidden ones (".name") are left out.
    const std::vector<std::string>& Subfolders() const { return subfolders_; }
    // Why the last step failed (UTF-8), empty after one that worked.
    const std::string& Problem() const { return problem_; }
    State GetState() const { return state_; }

    // Into a listed subfolder; false (and nothing moves) for another name.
    bool Enter(const std::string& name);
    // To the parent folder (nothing at "/").
    void Up();
    // To a typed folder: an absolute path of an existing folder.
    bool GoTo(const std::string& path);
    // Chooses the folder shown when it is a real folder this user can write
    // into (a file made and removed there proves it); else it stays open.
    bool Accept();
    void Cancel() { state_ = State::Cancelled; }
    // The chosen folder; none while open or when cancelled.
    std::optional<std::string> Result() const;

private:
    void Show(const std::string& folder);

    std::string caption_;
    std::string folder_;
    std::vector<std::string> subfolders_;
    std::string problem_;
    State state_ = State::Open;
};

}  // namespace qen
