// Movies: the byte window a movie is read through, the movie commands with
// the null player under the manual clock (open, same-name reopen, play,
// pause, loop counts, the movie-end wait, names on disk), and the decoding
// player on movies written by the project's own encoder: an archive entry
// read strictly inside its window, pictures drawn over the screen, and
// damaged movies refused with the error box while the script goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "data/QenFileReadUnit.h"
#include "media/MediaUnit.h"
#include "platform/Clock.h"
#include "platform/MoviePlayer.h"
#include "script/QenScriptUnit.h"
#include "script/WaitCodes.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/MovieWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/media/SoundRig.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

// 動画ファイルのオープンに失敗しました / 動画ファイルの読み込みに失敗しました
const std::string kOpenFailed =
    "\x93\xae\x89\xe6\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc9\x8e\xb8\x94\x73"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// Kept as Shift-JIS bytes so the source file's own encoding can't alter them. The two messages
// differ only in the middle, which is how the tests tell a failed open from a failed read; they
// are compared as prefixes, since a box may say more after them.
const std::string kReadFailed =
    "\x93\xae\x89\xe6\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd";

// A file system that records the byte ranges read through the files opened
// while it watches, per path.
class RecordingReads final : public FileSystem {
public:
    FileSystem& inner = RealFileSystem();
    std::map<FileHandle, std::string> names;
    // Handles opened while this is false are never named, so their reads go unrecorded even after
    // it turns true. That keeps the reads of mounting an archive out of the result.
    bool watching = false;
    // Returns a copy made under the lock, so the caller can walk it while another thread is still
    // reading. A path without reads gives an empty list.
    std::vector<std::pair<uint64_t, uint64_t>> readsOf(const std::string& path) {
        std::lock_guard lock(mutex_);
        return ranges_[path];
    }

    FileHandle Open(const std::string& path, OpenMode mode) override {
        const FileHandle h = inner.Open(path, mode);
        std::lock_guard lock(mutex_);
        if (h != kNoFile && watching) names[h] = path;
        return h;
    }
    int64_t Read(FileHandle h, void* buffer, size_t count) override {
        // The position has to be taken before the read, which moves it. At position 100 a read
        // that yields 50 bytes is noted as 100 to 150, the end not included.
        const int64_t at = inner.Tell(h);
        const int64_t n = inner.Read(h, buffer, count);
        Note(h, uint64_t(at), n);
        return n;
    }
    int64_t ReadAt(FileHandle h, uint64_t offset, void* buffer, size_t count) override {
        // The offset comes from the caller, so the handle's own position plays no part in the
        // noted range.
        const int64_t n = inner.ReadAt(h, offset, buffer, count);
        Note(h, offset, n);
        return n;
    }
    int64_t Write(FileHandle h, const void* b, size_t n) override { return inner.Write(h, b, n); }
    int64_t Seek(FileHandle h, int64_t o, SeekOrigin w) override { return inner.Seek(h, o, w); }
    int64_t Tell(FileHandle h) override { return inner.Tell(h); }
    int64_t Size(FileHandle h) override { return inner.Size(h); }
    bool Flush(FileHandle h) override { return inner.Flush(h); }
    bool Close(FileHandle h) override { return inner.Close(h); }
    PathKind Kind(const std::string& p) override { return inner.Kind(p); }
    int64_t SizeOf(const std::string& p) override { return inner.SizeOf(p); }
    bool Rename(const std::string& a, const std::string& b) override { return inner.Rename(a, b); }
    bool Remove(const std::string& p) override { return inner.Remove(p); }
    bool RemoveFolder(const std::string& p) override { return inner.RemoveFolder(p); }
    bool MakeFolder(const std::string& p, unsigned m) override { return inner.MakeFolder(p, m); }
    bool List(const std::string& p, std::vector<FolderEntry>& out) override { return inner.List(p, out); }

private:
    void Note(FileHandle h, uint64_t at, int64_t n) {
        // End of file and failed reads return zero or less and touch no bytes, so they leave no
        // range.
        if (n <= 0) return;
        std::lock_guard lock(mutex_);
        if (!names.count(h)) return;
        ranges_[names[h]].push_back({at, at + uint64_t(n)});
    }
    std::mutex mutex_;
    std::map<std::string, std::vector<std::pair<uint64_t, uint64_t>>> ranges_;
};

TEST(MovieByteWindow, ReadsAndSeeksStayInsideTheWindow) {
    test::TempFolder dir;
    // Four bytes of header, eleven of movie and ten of the next entry, 25 in all; the window below
    // covers bytes 4 to 14.
    dir.WriteFile("f", "HEADmovie-bytesNEXT-ENTRY");
    MovieByteWindow w;
    ASSERT_TRUE(w.Open({dir / "f", 4, 11}));
    uint8_t buf[64] = {};
    ASSERT_EQ(w.Read(buf, sizeof buf), 11);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 11), "movie-bytes");
    EXPECT_EQ(w.Read(buf, sizeof buf), 0);  // the next entry is never reached

    // Offsets count from the window's start, and its end, 11, is a valid place to stand. Any
    // target outside 0 to 11 gives -1, including the two extreme offsets, whose sum with the base
    // must not wrap around into the window.
    struct Case { int64_t offset; SeekOrigin origin; int64_t want; };
    const Case seeks[] = {
        {0, SeekOrigin::End, 11},       {1, SeekOrigin::End, -1},   {-11, SeekOrigin::End, 0},
        {-12, SeekOrigin::End, -1},     {12, SeekOrigin::Begin, -1}, {-1, SeekOrigin::Begin, -1},
        {INT64_MAX, SeekOrigin::Current, -1}, {INT64_MIN, SeekOrigin::End, -1},
    };
    for (const Case& c : seeks) {
        // Every case starts from 5, so the result of one seek can't carry over into the next.
        w.Seek(5, SeekOrigin::Begin);
        EXPECT_EQ(w.Seek(c.offset, c.origin), c.want) << c.offset << " from " << int(c.origin);
    }
    // Three back from 11 is 8, the "t" of "bytes", and the 64-byte request is cut to the three
    // bytes left.
    ASSERT_EQ(w.Seek(-3, SeekOrigin::End), 8);
    ASSERT_EQ(w.Read(buf, sizeof buf), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "tes");

    // Length 0 is the rest of the file; windows outside the file do not open.
    ASSERT_TRUE(w.Open({dir / "f", 15, 0}));
    EXPECT_EQ(w.Size(), 10);
    // The file is 25 bytes long: a start of 26 lies past its end, and 20 + 6 = 26 runs one byte
    // over it.
    EXPECT_FALSE(w.Open({dir / "f", 26, 0}));
    EXPECT_FALSE(w.Open({dir / "f", 20, 6}));
    EXPECT_FALSE(w.Open({dir / "f", -1, 4}));
    EXPECT_FALSE(w.Open({dir / "missing", 0, 0}));
}

// A loose game: Config.bin in Top, movies in Top and in the data folder.
struct MovieRig {
    ScopedManualClock clock{1000};
    test::TempFolder dir;
    QENFileEng files{dir / "game/Top/"};
    test::ScriptRig rig;
    ConfigBlock block;
    MediaUnit unit;
    // A reference into unit, so unit has to stay declared before it.
    MoviePlayback& movies = unit.movies;
    std::vector<TRect> redraws;
    std::vector<TRect> presents;

    explicit MovieRig(bool decoding = false) {
        for (const char* f : {"game", "game/Top", "game/movies"}) dir.MakeFolder(f);
        std::array<uint8_t, kConfigBlockSize> bytes;
        EXPECT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, bytes));
        dir.WriteFile("game/Top/Config.bin", std::string(bytes.begin(), bytes.end()));
        NoteFileSystemChange();
        // Config.bin must be on disk by now, because mounting fills block from it; the stage size
        // used by the rectangle tests comes from there.
        EXPECT_TRUE(files.Mount(dir / "game", block, kMountDefault));
        unit.SetFiles(&files);
        // "SYS:" names are looked up from this folder with the script's movieSubfolder added,
        // while plain names go through the mounted files.
        movies.dataFolder = dir / "game";
        // Without this the unit keeps its null player, which needs no real movie data: any 64
        // bytes will open and last two seconds. The decoding player gets no sound device here.
        if (decoding) movies.makePlayer = [] { return MakeDecodingMoviePlayer(nullptr); };
        movies.redraw = [this](const TRect& r) { redraws.push_back(r); };
        movies.present = [this](const TRect& r) { presents.push_back(r); };
        rig.script->configBlock = &block;
        rig.script->media = &unit;
    }
    // The unit is destroyed before the script rig, so the script goes back to the rig's own media
    // first.
    ~MovieRig() { rig.script->media = &rig.media; }
    void Write(const std::string& relative, const std::vector<uint8_t>& b) {
        dir.WriteFile(relative, std::string(b.begin(), b.end()));
        NoteFileSystemChange();
    }
    CommandResult Run(const std::string& text) {
        rig.LoadMain(AssembleScript(text));
        return rig.script->ExecuteCommand();
    }
    CommandResult Open(std::string name, int loops = 1) {
        // The name goes into quoted script text, where a backslash must be written twice. Stepping
        // by 2 passes over the pair just made; a step of 1 would find the added backslash again
        // and never finish.
        for (size_t i = 0; (i = name.find('\\', i)) != std::string::npos; i += 2) name.insert(i, 1, '\\');
        return Run("movie b:0 b:1 b:len b:0 w:" + std::to_string(loops) + " ref:0 | \"" + name + "\"");
    }
    // The tests use 1 to play, 2 to close and 5 to pause or resume; opening (0) and the rectangle
    // (4) take more operands and are written out in full.
    CommandResult Sub(int sub) { return Run("movie b:" + std::to_string(sub)); }
    // Moves the clock in 16 ms beats, ticking the media as the main loop does.
    void Beats(uint32_t ms) {
        // Time is rounded up to whole beats: 2000 ms is exactly 125 beats, but 900 ms becomes 57
        // beats, or 912 ms. Leave room for this when choosing times close to a movie's end.
        for (uint32_t t = 0; t < ms; t += 16) {
            Clock::Advance(16);
            unit.TickAnimation();
        }
    }
};

TEST(MovieCommands, LoopCountsPlayThatManyTimes) {
    struct Case { int loops; int playsBeforeClose; };  // -1: never closes by itself
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{0, -1}}) {
        MovieRig r;
        r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
        ASSERT_EQ(r.Open("clip", c.loops), 1);
        ASSERT_EQ(r.Sub(1), 1);
        int plays = 0;
        // The limit of six passes is what ends the endless case; a movie still open after them
        // counts as -1.
        while (r.movies.IsMovieOpen() && plays < 6) {
            r.Beats(2000);  // the null movie lasts two seconds
            ++plays;
        }
        EXPECT_EQ(r.movies.IsMovieOpen() ? -1 : plays, c.playsBeforeClose) << "loops " << c.loops;
        if (c.playsBeforeClose > 0) {
            EXPECT_FALSE(r.redraws.empty()) << "the closed movie's area is redrawn";
        }
    }
}

TEST(MovieCommands, PauseHoldsThePlayWithoutCountingIt) {
    MovieRig r;
    r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
    ASSERT_EQ(r.Open("clip", 1), 1);
    r.Sub(1);
    r.Beats(1000);
    EXPECT_EQ(r.Sub(5), 1);  // pause
    // The pause is longer than the whole movie, so if paused time counted, the movie would be
    // closed here. Played time is 1008 ms before the pause and 912 after it, 1920 in all; the last
    // 208 ms carry it past 2000.
    r.Beats(5000);
    EXPECT_TRUE(r.movies.IsMovieOpen());
    EXPECT_EQ(r.Sub(5), 1);  // resume: one more second to go
    r.Beats(900);
    EXPECT_TRUE(r.movies.IsMovieOpen());
    r.Beats(200);
    EXPECT_FALSE(r.movies.IsMovieOpen());
}

TEST(MovieCommands, TheSameNameRewindsAndTakesTheNewLoopCount) {
    MovieRig r;
    r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
    ASSERT_EQ(r.Open("clip", 1), 1);
    r.Sub(1);
    r.Beats(1500);
    // Case and a written extension don't make it another movie: "clip" and "CLIP.AVI" are the same
    // one, so it is rewound instead of opened anew. The 1500 ms already played are dropped.
    ASSERT_EQ(r.Open("CLIP.AVI", 2), 1);  // rewound, stopped, two plays
    EXPECT_EQ(r.movies.loopCount, 2);
    r.Beats(3000);
    EXPECT_TRUE(r.movies.IsMovieOpen()) << "a rewound movie waits for play";
    r.Sub(1);
    // Two full plays and two beats to spare for the close.
    r.Beats(2000 + 2000 + 32);
    EXPECT_FALSE(r.movies.IsMovieOpen());
}

TEST(MovieCommands, OpAnswersAndTheMovieWaitEndsWithTheMovie) {
    MovieRig r;
    r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
    r.rig.LoadMain(AssembleScript(R"(
        movie b:0 b:1 b:len b:0 w:1 ref:0 | "clip"
        movie b:1
        movieopen v:g1
        wait movie
        movieopen v:g2
        end
    )"));
    // Open and play answer 1, while movieopen answers 0 and puts its result into the variable.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.rig.script->ExecuteCommand(), i == 0 ? 1 : i == 1 ? 1 : 0);
    EXPECT_EQ(r.rig.script->ReadVariable(1), 1);
    // The wait only returns its code. Nothing here holds the script back, so the test itself asks
    // whether the movie is open, before and after the two seconds pass.
    EXPECT_EQ(r.rig.script->ExecuteCommand(), kWaitMovieEnd);
    EXPECT_EQ(r.unit.IsMovieOpen(*r.rig.script), 1);
    r.Beats(2016);
    EXPECT_EQ(r.unit.IsMovieOpen(*r.rig.script), 0);  // the main step's test for the end of the wait
    EXPECT_EQ(r.rig.script->ExecuteCommand(), 0);
    EXPECT_EQ(r.rig.script->ReadVariable(2), 0);
}

TEST(MovieCommands, NamesOnDiskAndInTheData) {
    MovieRig r;
    r.Write("game/movies/intro.MPG", std::vector<uint8_t>(64, 2));
    r.Write("game/movies/both.avi", std::vector<uint8_t>(64, 3));
    r.Write("game/movies/both.MPG", std::vector<uint8_t>(64, 3));
    r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
    r.rig.script->movieSubfolder = "movies\\";
    struct Case { const char* name; CommandResult want; const char* element; };
    const Case cases[] = {
        {"SYS:\\intro", 1, "movies\\intro.MPG"},  // an ".MPG" without ".avi" beside it
        {"sys:\\both", 1, "movies\\both.avi"},    // the prefix in either case; ".avi" first
        {"SYS:\\nothing", 0, nullptr},            // skipped without a word
        {"clip", 1, "Media.MAS+clip.avi"},        // the game data
        {"absent", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Closes the movie of the case before, so that the open check below speaks for this name
        // alone.
        r.Sub(2);
        EXPECT_EQ(r.Open(c.name), c.want) << c.name;
        if (c.element) {
            EXPECT_EQ(r.movies.element, c.element) << c.name;
        }
        EXPECT_EQ(r.movies.IsMovieOpen(), c.want == 1) << c.name;
    }
    // A movie that can't be found is answered with 0 and no box; the error box is kept for files
    // that are there but can't be opened or read.
    EXPECT_TRUE(r.rig.Boxes().empty());

    // "CD:\" without a game disc: the subfolder and the rest, from the
    // current folder.
    std::string name = "CD:\\op\\a";
    EXPECT_TRUE(ResolveCdPath(name, "", "movies\\"));
    EXPECT_EQ(name, "movies\\op\\a");
    // None of these has the full prefix with colon and backslash. Both resolvers must refuse them
    // and leave the name as it was, since it may still be an ordinary name.
    for (const char* other : {"CD:x", "C:\\movie", "SYS:movie", "SYS\\movie", "sy:\\m"}) {
        name = other;
        EXPECT_FALSE(ResolveCdPath(name, "E:\\", "") || ResolveSysPath(name, "")) << other;
        EXPECT_EQ(name, other);
    }
}

TEST(MovieCommands, RectangleBeforeOpenIsStoredAndUsed) {
    MovieRig r;
    r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
    // No movie is open yet, so the rectangle is kept in the script and picked up by the next open.
    EXPECT_EQ(r.Run("movie b:4 b:0x0F w:10 w:20 w:110 w:70"), 0);
    ASSERT_EQ(r.Open("clip"), 1);
    EXPECT_EQ(r.movies.DisplayRect(), Rect(10, 20, 110, 70));
    r.Sub(2);
    r.rig.script->movieRect = {};
    ASSERT_EQ(r.Open("clip"), 1);  // empty: the whole stage
    EXPECT_EQ(r.movies.DisplayRect(), Rect(0, 0, r.block.stageWidth, r.block.stageHeight));
}

TEST(MovieCommands, FarRectanglesFromVariablesStayInRange) {
    MovieRig r;
    r.Write("game/Top/clip.avi", std::vector<uint8_t>(64, 1));
    // The width of this rectangle is 2^32 - 1, too much for 32 bits. The movie must cut it down so
    // that it still covers the stage but its width can be computed, which the 64-bit comparison
    // below checks.
    r.rig.script->movieRect = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    ASSERT_EQ(r.Open("clip"), 1);
    const TRect shown = r.movies.DisplayRect();
    EXPECT_LT(shown.Left, 0);
    EXPECT_GT(shown.Right, r.block.stageWidth);
    EXPECT_EQ(int64_t(shown.Width()), int64_t(shown.Right) - shown.Left);
    // Moved far off while open: drawing reaches nothing.
    r.rig.script->movieRect = {INT32_MAX - 1, 0, INT32_MAX, 10};
    r.movies.SetDisplayRect(Rect(INT32_MAX - 1, 0, INT32_MAX, 10));
    TBitmap target(8, 8, pf32bit);
    // Marks the first pixel, so that a draw which wrongly reached the target would show.
    std::memset(target.ScanLine(0), 7, 4);
    r.movies.Draw(target, Rect(0, 0, 8, 8), 5, 5);
    EXPECT_EQ(target.ScanLine(0)[0], 7);
}

// --- the decoding player ---

MovieRecipe SmallMovie(int frames = 6, int tone = 440) {
    MovieRecipe m;
    // At ten pictures a second the length is easy to count: 6 pictures last 600 ms, 20 last two
    // seconds.
    m.width = 64, m.height = 48, m.framesPerSecond = 10, m.frames = frames, m.toneHz = tone;
    return m;
}

TEST(DecodingMovie, PicturesFollowTheClockAndReachTheScreen) {
    MovieRig r(true);
    const std::vector<uint8_t> movie = MovieBytes(SmallMovie());
    ASSERT_FALSE(movie.empty());
    r.Write("game/Top/clip.avi", movie);
    // Exactly the movie's 64 by 48 pixels, so pictures are drawn unscaled and a screen column is
    // the movie's column plus 4.
    r.rig.script->movieRect = {4, 4, 68, 52};
    r.rig.script->movieBackdropColour = 0x00000000;
    ASSERT_EQ(r.Open("clip", 1), 1);
    EXPECT_EQ(r.movies.Player()->FrameRateMilli(), 10000u);
    r.Sub(1);
    TBitmap screen(80, 60, pf32bit);
    std::vector<uint32_t> columns;  // where the moving square's left edge is
    // Each pass samples one picture and then moves 112 ms (seven beats), so 600 ms of movie give
    // about six samples. The limit of 20 stops the test if the movie never closes.
    while (r.movies.IsMovieOpen() && columns.size() < 20) {
        r.movies.Draw(screen, Rect(0, 0, 80, 60), 0, 0);
        // The row through the middle of the picture, 24 lines below its top edge. The square is
        // found by the first pixel there with a bright green byte.
        const uint8_t* row = screen.ScanLine(4 + 24);
        uint32_t at = 0;
        for (int x = 4; x < 68; ++x)
            if (row[x * 4 + 1] > 200) { at = uint32_t(x); break; }
        columns.push_back(at);
        r.Beats(100);
    }
    EXPECT_FALSE(r.movies.IsMovieOpen()) << "six pictures at ten a second end the play";
    ASSERT_GE(columns.size(), 5u);
    EXPECT_LT(columns.front(), columns[4]) << "the square moves across";
    EXPECT_GE(r.presents.size(), 5u);
    // Outside the movie's rectangle nothing is drawn.
    EXPECT_EQ(screen.ScanLine(2)[2 * 4], 0xFF);
}

// An ".MPG" on disk (an MPEG-1 program stream) plays through the same player.
TEST(DecodingMovie, AnMpegProgramOnDiskPlays) {
    MovieRig r(true);
    MovieRecipe recipe = SmallMovie(10, 0);
    // Ten pictures at 25 a second last 400 ms: still open after the first 304 ms, closed by 608.
    recipe.framesPerSecond = 25, recipe.mpegProgram = true;
    std::string why;
    ASSERT_TRUE(WriteMovie(r.dir / "game/movies/op.MPG", recipe, &why)) << why;
    // The movie is written straight to disk, not through the rig's Write, so the notice has to be
    // given by hand.
    NoteFileSystemChange();
    r.rig.script->movieSubfolder = "movies\\";
    ASSERT_EQ(r.Open("SYS:\\op"), 1);
    EXPECT_EQ(r.movies.element, "movies\\op.MPG");
    EXPECT_EQ(r.movies.Player()->FrameRateMilli(), 25000u);
    r.Sub(1);
    r.Beats(300);
    EXPECT_TRUE(r.movies.IsMovieOpen());
    r.Beats(300);
    EXPECT_FALSE(r.movies.IsMovieOpen()) << "ten pictures at 25 a second";
    EXPECT_TRUE(r.rig.Boxes().empty());
}

// The movie's tone reaches the mixer while its pictures play, in step with
// the clock, and stops with the pause.
TEST(DecodingMovie, TheSoundPlaysThroughTheMixer) {
    test::SoundRig sound;
    ScopedManualClock clock{1000};
    test::TempFolder dir;
    // Two seconds of tone. The playing stretches add up to 1.5 seconds, so the last check still
    // falls inside the movie.
    MovieRecipe recipe = SmallMovie(20, 1000);
    ASSERT_TRUE(WriteMovie(dir / "m.avi", recipe));
    auto player = MakeDecodingMoviePlayer(sound.Device());
    std::string why;
    ASSERT_EQ(player->Open({dir / "m.avi", 0, 0}, why), MovieOpenResult::kOpened) << why;
    player->Play();
    auto loudness = [&](uint32_t ms) {
        int64_t peak = 0;
        for (uint32_t t = 0; t < ms; t += 10) {
            Clock::Advance(10);
            player->Advance();
            // Clock and mixer must move together: 441 samples are 10 ms at 44,100 a second.
            sound.sink->Render(441);
            // Widened to int first, because the lowest 16-bit value, -32768, has no positive
            // counterpart in 16 bits.
            for (int16_t v : sound.sink->TakeRecording()) peak = std::max<int64_t>(peak, std::abs(int(v)));
        }
        return peak;
    };
    EXPECT_GT(loudness(1000), 4000) << "the tone is heard";
    player->Pause();
    loudness(100);  // what was written ahead plays out, then silence
    EXPECT_EQ(loudness(500), 0) << "paused, the movie is silent";
    player->Play();
    EXPECT_GT(loudness(500), 4000);
}

TEST(DecodingMovie, AnArchiveEntryIsReadOnlyInsideItsWindow) {
    test::TempFolder dir;
    dir.MakeFolder("game");
    dir.MakeFolder("game/Top");
    PackWriter pack;
    std::array<uint8_t, kConfigBlockSize> config;
    ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
    pack.SetConfig(config);
    const std::vector<uint8_t> movie = MovieBytes(SmallMovie(8));
    ASSERT_FALSE(movie.empty());
    pack.Add(0, {"clip.avi", movie});
    // Lies behind the movie in the archive, so a read past the movie's end would run into it.
    pack.Add(0, {"next.avi", std::vector<uint8_t>(4096, 0xEE)});
    std::vector<uint8_t> bytes;
    PackLayoutInfo layout;
    ASSERT_TRUE(pack.Build(bytes, &layout));
    dir.WriteFile("game/QENDatas.pck", std::string(bytes.begin(), bytes.end()));
    NoteFileSystemChange();

    RecordingReads reads;
    // Put in place before the files are mounted, so that every later open goes through the
    // recorder.
    ScopedFileSystem scope(reads);
    ScopedManualClock clock{1000};
    QENFileEng files{dir / "game/Top/"};
    ConfigBlock block;
    ASSERT_TRUE(files.Mount(dir / "game", block, kMountDefault));
    ASSERT_TRUE(files.IsPacked());
    reads.watching = true;  // from here on, what the movie opens
    test::ScriptRig rig;
    MediaUnit unit;
    unit.SetFiles(&files);
    unit.movies.makePlayer = [] { return MakeDecodingMoviePlayer(nullptr); };
    rig.script->configBlock = &block;
    rig.script->media = &unit;
    rig.LoadMain(AssembleScript("movie b:0 b:1 b:len b:0 w:2 ref:0 | \"clip\"\nmovie b:1"));
    ASSERT_EQ(rig.script->ExecuteCommand(), 1);
    EXPECT_EQ(unit.movies.element, "Media.MAS+clip.avi");
    ASSERT_EQ(rig.script->ExecuteCommand(), 1);
    // Two plays of eight pictures take 1600 ms; 200 beats allow 3200, and a movie that never
    // closes fails the check instead of hanging the test.
    for (int i = 0; i < 200 && unit.movies.IsMovieOpen(); ++i) {
        Clock::Advance(16);
        unit.TickAnimation();
    }
    EXPECT_FALSE(unit.movies.IsMovieOpen()) << "two plays, rewound in between, then closed";
    EXPECT_TRUE(rig.Boxes().empty());
    // Unit was declared after rig and is destroyed first, so the script must let go of it here.
    rig.script->media = &rig.media;

    const PackDirEntry& entry = layout.entries[0][0];
    // The movie is stored uncompressed, so its place in the archive is also the exact range a
    // reader may touch.
    ASSERT_EQ(entry.storedSize, movie.size());
    uint64_t inside = 0;
    for (const auto& [from, to] : reads.readsOf(files.PackPath())) {
        EXPECT_GE(from, entry.offset);
        EXPECT_LE(to, entry.offset + entry.storedSize) << "a read ran into the next entry";
        // Bytes read twice count twice, as with the second play, so the sum can only be held
        // against a lower bound.
        inside += to - from;
    }
    EXPECT_GE(inside, movie.size()) << "the movie was read";
}

TEST(DecodingMovie, DamagedMoviesGiveTheErrorBoxAndTheScriptGoesOn) {
    const std::vector<uint8_t> good = MovieBytes(SmallMovie(12));
    ASSERT_GT(good.size(), 2000u);
    auto head = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(n)); };
    std::vector<uint8_t> garbage = good;
    // The first 12 bytes stay, so the file still presents itself as an AVI and fails only once its
    // contents are parsed. The noise comes from a formula and is the same on every run.
    for (size_t i = 12; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    // Its size field, lowest byte first, claims 0x7FFFFFFF bytes, although the file ends after
    // these twelve.
    std::vector<uint8_t> riffOnly = {'R', 'I', 'F', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 'A', 'V', 'I', ' '};
    struct Case { const char* what; std::vector<uint8_t> bytes; bool opens; };
    const Case cases[] = {
        {"empty", {}, false},
        {"a RIFF header alone", riffOnly, false},
        {"the first 100 bytes", head(100), false},
        {"a header over noise", garbage, false},
        {"text", std::vector<uint8_t>(300, 'x'), false},
        {"cut in the middle", head(good.size() / 2), true},
    };
    for (const Case& c : cases) {
        MovieRig r(true);
        r.Write("game/Top/clip.avi", c.bytes);
        r.rig.LoadMain(AssembleScript(R"(
            movie b:0 b:1 b:len b:0 w:1 ref:0 | "clip"
            movie b:1
            wait movie
            let g3 7
            end
        )"));
        const size_t boxes = r.rig.Boxes().size();
        const CommandResult opened = r.rig.script->ExecuteCommand();
        // 1 is an opened movie and 3 a refused one. The file cut in half still opens, since its
        // header is whole.
        EXPECT_EQ(opened, c.opens ? 1 : 3) << c.what;
        if (!c.opens) {
            ASSERT_EQ(r.rig.Boxes().size(), boxes + 1) << c.what;
            EXPECT_EQ(r.rig.Boxes().back().substr(0, kOpenFailed.size()), kOpenFailed) << c.what;
            EXPECT_FALSE(r.movies.IsMovieOpen());
        }
        EXPECT_EQ(r.rig.script->ExecuteCommand(), 1) << c.what;  // play: nothing when not open
        // The wait is returned even when no movie is open; asking for an open movie then ends it
        // at once, so a refused movie can't hang the script.
        EXPECT_EQ(r.rig.script->ExecuteCommand(), kWaitMovieEnd) << c.what;
        r.Beats(3000);  // a cut movie plays what decodes, then ends
        EXPECT_FALSE(r.movies.IsMovieOpen()) << c.what;
        r.rig.script->ExecuteCommand();
        EXPECT_EQ(r.rig.script->ReadVariable(3), 7) << c.what << ": the script goes on";
    }
}

TEST(DecodingMovie, AFileThatCannotBeReadGivesTheReadError) {
    MovieRig r(true);
    r.Write("game/Top/clip.avi", MovieBytes(SmallMovie()));
    test::FaultyFileSystem faulty;
    // Set up after the rig has mounted its files, so just the movie's own open fails. The data
    // itself is good.
    faulty.FailOpen("clip.avi");
    ScopedFileSystem scope(faulty);
    // The same answer as for a damaged movie; the message in the box is what tells the two apart.
    EXPECT_EQ(r.Open("clip"), 3);
    ASSERT_EQ(r.rig.Boxes().size(), 1u);
    EXPECT_EQ(r.rig.Boxes().back().substr(0, kReadFailed.size()), kReadFailed);
    EXPECT_FALSE(r.movies.IsMovieOpen());
}

}  // namespace
}  // namespace qen
