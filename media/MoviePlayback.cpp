// The movie commands: opening by name (the data folder, the game disc or the
// game data), play, pause, rewind, close, the loop count and the picture over
// the screen.
#include "media/MoviePlayback.h"

#include <algorithm>
#include <cstring>

#include "data/ConfigBlock.h"
#include "data/LittleString.h"
#include "data/QenFileReadUnit.h"
#include "platform/GameNameResolver.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// 動画ファイルの読み込みに失敗しました
constexpr char kMovieReadFailed[] =
    "\x93\xae\x89\xe6\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// 動画ファイルのオープンに失敗しました
constexpr char kMovieOpenFailed[] =
    "\x93\xae\x89\xe6\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc9\x8e\xb8\x94\x73"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
constexpr char kElementPrefix[] = "Media.MAS+";

// Whether name begins with prefix, its letters in either case.
bool HasPrefix(const std::string& name, std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    return FoldAsciiCase(std::string_view(name).substr(0, prefix.size())) == FoldAsciiCase(prefix);
}

void Fail(QENScript& script, const char* text, const std::string& why) {
    script.failureDetail = why;
    ShowScriptError(script, text);
}

}  // namespace

// Reversed corners count as empty too: {10, 0, 5, 8} fails 10 < 5.
bool IsEmptyRect(const std::array<int32_t, 4>& r) { return !(r[0] < r[2] && r[1] < r[3]); }

// Replaces the 5-character prefix with the subfolder: "SYS:\op" with subfolder "mov\" becomes
// "mov\op". On false the name is untouched, so Locate can try one prefix after the other.
bool ResolveSysPath(std::string& name, const std::string& subfolder) {
    if (name.size() <= 4 || !HasPrefix(name, "sys:\\")) return false;
    name = subfolder + name.substr(5);
    return true;
}

bool ResolveCdPath(std::string& name, const std::string& disc, const std::string& subfolder) {
    if (name.size() <= 3 || !HasPrefix(name, "cd:\\")) return false;
    name = disc + subfolder + name.substr(4);
    return true;
}

// A non-empty base marks a name that had a prefix, which is why "." stands in for a missing
// folder. Such a name is looked for on disk only; if it isn't found there, the game data is not
// tried. With a disc the root is already part of the name, hence base "/".
bool MoviePlayback::Locate(QENScript& script, const std::string& name, uint32_t fileRef, MovieSource& source) {
    std::string file = name;
    std::string base;
    if (ResolveCdPath(file, script.gameDiscRoot, script.movieSubfolder)) {
        // Without a disc the name is taken from the current folder.
        base = script.gameDiscRoot.empty() ? "." : "/";
    } else if (ResolveSysPath(file, script.movieSubfolder)) {
        base = dataFolder.empty() ? "." : dataFolder;
    }
    if (!base.empty()) {
        // The first extension that exists wins, so an .avi hides an .MPG of the same name. element
        // keeps the name for failure messages.
        for (const char* extension : {".avi", ".MPG"}) {
            const ResolvedName found = ResolveGameName(base, file + extension);
            if (!found.ok || !found.exists) continue;
            element = file + extension;
            source = MovieSource{found.path, 0, 0};
            return true;
        }
        return false;
    }
    if (!files) return false;
    FileRef ref;
    // Undoes the packing in CmdMovieOpen, high byte first: 0x01020304 gives 1, 2, 3, 4, the order
    // of record bytes 8 to 11.
    ref.bytes = {uint8_t(fileRef >> 24), uint8_t(fileRef >> 16), uint8_t(fileRef >> 8), uint8_t(fileRef)};
    const std::string entry = name + ".avi";
    int index = -1;
    if (!files->Find(ref.type(), &ref, &index, nullptr, entry)) return false;
    element = kElementPrefix + entry;
    std::string path = entry;
    int64_t size = 0;
    const int64_t offset = files->EntryLocation(ref.type(), &ref, size, path);
    // Found a moment ago: a failure here leaves a window that does not open.
    source = MovieSource{path, offset, std::max<int64_t>(size, 0)};
    return true;
}

// Returns 1 when the movie is open or was rewound, 0 when it cannot be found, and 3 when its
// inline text cannot be taken or opening fails.
CommandResult MoviePlayback::CmdMovieOpen(QENScript& script, const CommandRecord& rec) {
    std::string_view inlineName;
    if (!script.TakeInlineText(rec.U8(4), inlineName)) return 3;
    const uint16_t loops = uint16_t(script.ShortOperand(rec, 6, rec.Bit(3, 0)));
    const uint32_t fileRef = uint32_t(rec.U8(8)) << 24 | uint32_t(rec.U8(9)) << 16 | uint32_t(rec.U8(10)) << 8 | rec.U8(11);
    const std::string name = ReplaceExtension(inlineName, "");
    // Kept for Tick, which is handed no script but needs one when the movie ends, so the script
    // must outlive the open movie.
    script_ = &script;

    // An empty rectangle is replaced by the whole stage, and the script's own copy changes with
    // it, so later opens see the filled-in value.
    if (IsEmptyRect(script.movieRect)) {
        const int32_t w = script.configBlock ? script.configBlock->stageWidth : 0;
        const int32_t h = script.configBlock ? script.configBlock->stageHeight : 0;
        script.movieRect = {0, 0, w, h};
    }
    SetDisplayRect(Rect(script.movieRect[0], script.movieRect[1], script.movieRect[2], script.movieRect[3]));
    // The same name only restarts the open movie with the new loop count. Another name closes it
    // before the search, so the old movie is gone even if the new one is not found.
    if (IsMovieOpen()) {
        if (SjisSameText(currentName, name)) {
            loopCount = loops;
            CmdMovieRewind(script);
            return 1;
        }
        CmdMovieClose(script);
    }
    currentName = name;
    MovieSource source;
    if (!Locate(script, name, fileRef, source)) return 0;  // skipped without a word
    loopCount = loops;
    // The player is made on first use and serves later opens as well.
    if (!player_) player_ = makePlayer();
    std::string why;
    if (!player_) {
        Fail(script, kMovieOpenFailed, element + ": no movie player");
        return 3;
    }
    switch (player_->Open(source, why)) {
    case MovieOpenResult::kOpened: break;
    case MovieOpenResult::kUnreadable: Fail(script, kMovieReadFailed, element + ": " + why); return 3;
    case MovieOpenResult::kUnplayable: Fail(script, kMovieOpenFailed, element + ": " + why); return 3;
    }
    backdrop_ = script.movieBackdropColour;
    player_->SetDisplaySize(rect_.Width(), rect_.Height());
    shown_ = false;  // until it plays
    return 1;
}

CommandResult MoviePlayback::CmdMoviePlay(QENScript&) {
    if (!IsMovieOpen()) return 1;
    // Set before Present, which does nothing unless Shown() holds.
    shown_ = true;
    player_->Play();
    Present();
    return 1;
}

CommandResult MoviePlayback::CmdMovieClose(QENScript&) {
    if (!IsMovieOpen()) return 1;
    player_->Close();
    // shown_ is cleared before the redraw, so the area is repainted without the movie; the copy
    // remembers whether a repaint is needed.
    const bool wasShown = shown_;
    shown_ = false;
    if (wasShown && redraw) redraw(rect_);
    return 1;
}

CommandResult MoviePlayback::CmdMovieRewind(QENScript&) {
    if (!IsMovieOpen()) return 1;
    player_->Rewind();
    // A movie that cannot be read again from its start is over.
    if (!IsMovieOpen()) {
        if (shown_ && redraw) redraw(rect_);
        shown_ = false;
        return 1;
    }
    Present();
    return 1;
}

// A toggle: a second call resumes a paused movie, and one that is neither playing nor paused is
// left alone.
CommandResult MoviePlayback::CmdMoviePause(QENScript&) {
    if (!IsMovieOpen()) return 1;
    if (player_->Playing()) player_->Pause();
    else if (player_->Paused()) player_->Play();
    return 1;
}

void MoviePlayback::SetDisplayRect(const TRect& wanted) {
    // The corners come from script variables and can hold any value: bounded,
    // the rectangle's size and its copies shifted onto the screen stay in
    // range however far off the stage it lies.
    static constexpr int32_t kFar = 1 << 28;
    // Corners within 2^28 either way give a width of at most 2^29, well inside int32_t.
    const auto bound = [](int32_t v) { return std::clamp(v, -kFar, kFar); };
    const TRect rect = Rect(bound(wanted.Left), bound(wanted.Top), bound(wanted.Right), bound(wanted.Bottom));
    if (rect_ == rect) return;
    const TRect old = rect_;
    rect_ = rect;
    if (!IsMovieOpen()) return;
    player_->SetDisplaySize(rect.Width(), rect.Height());
    // The old area is repainted first, then the picture appears at its new place.
    if (shown_ && redraw) redraw(old);
    Present();
}

// The count is the total number of plays: with 2, the first end leaves 1 and restarts, the second
// reaches 0 and closes. A count of 0 is never lowered and loops without end. If the rewind closes
// the movie, CmdMoviePlay does nothing.
void MoviePlayback::MediaPlayer1Notify(QENScript& script) {
    if (loopCount != 0 && --loopCount == 0) {
        CmdMovieClose(script);
        return;
    }
    CmdMovieRewind(script);
    CmdMoviePlay(script);
}

void MoviePlayback::Tick() {
    if (!IsMovieOpen()) return;
    const MovieStep step = player_->Advance();
    // Presented before the end is handled, because that may close the movie.
    if (step.newPicture) Present();
    if (step.ended && script_) MediaPlayer1Notify(*script_);
}

void MoviePlayback::Present() const {
    if (Shown() && present) present(rect_);
}

// Copies the picture unscaled from its top left corner, shifted by dx, dy and cut to the clip and
// the target. With Left 100 and dx -120 the picture starts at -20, so target column 0 takes
// picture column 20.
void MoviePlayback::Draw(TBitmap& target, const TRect& clip, int32_t dx, int32_t dy) const {
    if (!Shown() || target.PixelFormat() != pf32bit) return;
    const TRect at = Rect(rect_.Left + dx, rect_.Top + dy, rect_.Right + dx, rect_.Bottom + dy);
    TRect r = Rect(std::max({at.Left, clip.Left, 0}), std::max({at.Top, clip.Top, 0}),
                   std::min({at.Right, clip.Right, target.Width()}), std::min({at.Bottom, clip.Bottom, target.Height()}));
    if (r.IsEmpty()) return;
    // The panel's colour (0x00BBGGRR) where no picture covers it.
    const uint8_t panel[4] = {uint8_t(backdrop_ >> 16), uint8_t(backdrop_ >> 8), uint8_t(backdrop_), 0};
    const TBitmap* picture = player_->Picture();
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        uint8_t* row = target.ScanLine(y);
        const int32_t py = y - at.Top;
        int32_t x = r.Left;
        if (picture && py < picture->Height()) {
            // end can lie left of x when the clip starts beyond the picture; the check then leaves
            // the whole row to the panel colour.
            const int32_t end = std::min(r.Right, at.Left + picture->Width());
            if (end > x) {
                std::memcpy(row + size_t(x) * 4, picture->ScanLine(py) + size_t(x - at.Left) * 4, size_t(end - x) * 4);
                x = end;
            }
        }
        // Fills what the picture left over, to its right or below it, or the full area when there
        // is no picture.
        for (; x < r.Right; ++x) std::memcpy(row + size_t(x) * 4, panel, 4);
    }
}

}  // namespace qen
