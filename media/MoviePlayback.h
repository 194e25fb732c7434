#pragma once
// Movies: ops 55 and 58 on one player. A movie is an ".avi" entry of the game
// data (read out of the archive entry's own bytes), or a file on disk named
// "SYS:\..." (the data folder) or "CD:\..." (the game disc) as ".avi" or
// ".MPG". It shows in its rectangle over the whole screen while it plays,
// counts its plays and closes itself after the last.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/MoviePlayer.h"
#include "platform/TRect.h"
#include "script/CommandRecord.h"

namespace qen {

class QENFile;
class QENScript;

class MoviePlayback {
public:
    using PlayerFactory = std::function<std::unique_ptr<MoviePlayer>()>;

    // Op 55 sub 0: 1 opened (or rewound), 0 skipped (not found), 3 after an
    // error box.
    CommandResult CmdMovieOpen(QENScript& script, const CommandRecord& rec);
    CommandResult CmdMoviePlay(QENScript& script);
    CommandResult CmdMovieClose(QENScript& script);
    CommandResult CmdMovieRewind(QENScript& script);
    CommandResult CmdMoviePause(QENScript& script);
    bool IsMovieOpen() const { return player_ && player_->IsOpen(); }
    // Op 55 sub 4 on an open movie: where it shows from now on.
    void SetDisplayRect(const TRect& rect);
    // A play ran to its end: one play fewer, then closed after the last or
    // rewound and played again.
    void MediaPlayer1Notify(QENScript& script);
    // The clock step: the picture up to date, the end noticed.
    void Tick();
    // While shown, the movie covers its rectangle; drawn into target (client
    // coordinates moved by dx, dy) within clip (target coordinates).
    bool Shown() const { return shown_ && IsMovieOpen(); }
    void Draw(TBitmap& target, const TRect& clip, int32_t dx, int32_t dy) const;
    const TRect& DisplayRect() const { return rect_; }
    const MoviePlayer* Player() const { return player_.get(); }

    // Where movies are found and what plays them; set by the owner.
    QENFile* files = nullptr;
    std::string dataFolder;  // POSIX path, for "SYS:\" names
    PlayerFactory makePlayer = [] { return MakeNullMoviePlayer(); };
    // A client area to redraw from the stage (after the movie left it) and
    // one to show again (a new picture).
    std::function<void(const TRect&)> redraw;
    std::function<void(const TRect&)> present;

    // Fields of the open movie.
    std::string currentName;  // without extension
    std::string element;      // "Media.MAS+<name>" or the file's path
    uint16_t loopCount = 0;   // plays left; 0 = without end

private:
    // The movie as a byte window, or an empty path when there is none.
    bool Locate(QENScript& script, const std::string& name, uint32_t fileRef, MovieSource& source);
    void Present() const;

    std::unique_ptr<MoviePlayer> player_;
    QENScript* script_ = nullptr;  // the script engine that opened the movie
    TRect rect_{};
    bool shown_ = false;      // the panel is up (from the first play to the close)
    uint32_t backdrop_ = 0;   // the panel's colour, 0x00BBGGRR
};

// Whether a rectangle (left, top, right, bottom) is empty.
bool IsEmptyRect(const std::array<int32_t, 4>& r);
// "SYS:\rest" (more than 4 characters) becomes subfolder + rest; "CD:\rest"
// (more than 3) becomes disc + subfolder + rest. False and unchanged else.
bool ResolveSysPath(std::string& name, const std::string& subfolder);
bool ResolveCdPath(std::string& name, const std::string& disc, const std::string& subfolder);

}  // namespace qen
