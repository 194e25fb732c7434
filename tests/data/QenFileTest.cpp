/*
 * Builds small fixture games in a temporary folder and checks that mounting, lookup, reading,
 * decoding and extraction give the expected answers from loose files and from a packed archive.
 * LooseFiles is the single source of fixture content: MakeLooseGame writes it to disk,
 * MakePackedGame packs such a tree into an archive, and Content supplies the expected bytes. The
 * tests that take a bool parameter run once per mode through Game, while the others build a game
 * by hand to damage it, rename parts of it or add entries. Files are written directly to disk, so
 * the helpers call NoteFileSystemChange before a mount looks at them. Changing a fixture size
 * changes the expected buffer sizes further down.
 */
#include "data/QenFileReadUnit.h"

#include "data/Endian.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;
using test::TempFolder;

// Repetitive content makes the scripts and the bitmap shrink when packed, which the
// compressed-size checks depend on.
std::string Repeated(const std::string& s, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += s;
    return out;
}

// Builds a zero-filled file with one big-endian word at wordAt. The caller must keep wordAt + 4
// within size. The words written this way come back as size hints: 70000 in line.slp and 4321 in
// fade.afb.
std::string Header(size_t size, size_t wordAt, uint32_t word) {
    std::string bytes(size, '\0');
    WriteBE32(reinterpret_cast<uint8_t*>(bytes.data()) + wordAt, word);
    return bytes;
}

// Returns the block in its stored form, 4096 bytes long. A failed write is recorded as a test
// failure but still returns the buffer, so the mount that follows will probably fail as well.
std::string StoredConfig(ConfigBlock fields) {
    std::array<uint8_t, kConfigBlockSize> stored;
    EXPECT_TRUE(WriteConfigBlock(fields, FormatSettings{}, stored));
    return std::string(stored.begin(), stored.end());
}

// The sample settings with the font list cut down to font0.ttf, the one font that LooseFiles
// places in Ex_data.
ConfigBlock GameConfig() {
    ConfigBlock c = SampleConfig();
    c.fontNames = {"font0.ttf"};
    c.fontSourceMask = 1;
    return c;
}

// The loose files of the fixture game, relative to the data folder.
const std::vector<std::pair<std::string, std::string>>& LooseFiles() {
    // Static, so the returned reference and the loops over it stay valid for the whole run. The
    // two PAN sizes sit on either side of a 65536-byte step: 65536 fits one step, 65537 needs two.
    // Their extensions differ in case on purpose.
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"Top/valuetable.vtb", "names"},
        {"Top/script/GameInit.bsd", Repeated("script line ", 50)},
        {"Top/script/GameMenu.bsd", Repeated("menu ", 80)},
        {"Top/graph/Title.lag", Repeated("lag!", 75)},
        {"Top/graph/Title.bmp", Repeated("BMP pixels ", 40)},
        {"Top/graph/\xe7\x94\xbb\xe5\x83\x8f.lag", "picture with a Japanese name"},  // 画像.lag
        {"Top/anime/a.PAN", std::string(65537, 'a')},
        {"Top/anime/b.pan", std::string(65536, 'b')},
        {"Top/pattern/line.slp", Header(40, 24, 70000)},
        {"Top/pattern/fade.afb", Header(300, 12, 4321)},
        {"Top/patterns/one.pdat", "pattern"},
        {"Ex_data/font0.ttf", Repeated("glyphs", 500)},
    };
    return files;
}

// The fixture file has a UTF-8 name on disk, but lookups pass these Shift-JIS bytes, so a match
// requires the name to be converted.
const std::string kPictureName = "\x89\xe6\x91\x9c.lag";  // 画像.lag in Shift-JIS

// Writes a complete loose game under sub and returns its data folder. The configuration is passed
// as raw bytes so that a test can supply a damaged one.
std::string MakeLooseGame(const TempFolder& t, const std::string& sub, const std::string& config) {
    // Parents come before their children, so each folder has somewhere to go when it is made.
    for (const char* folder : {"", "/Top", "/Top/script", "/Top/graph", "/Top/anime", "/Top/pattern", "/Top/patterns",
                               "/Ex_data"})
        t.MakeFolder(sub + folder);
    t.WriteFile(sub + "/Top/Config.bin", config);
    for (const auto& [name, bytes] : LooseFiles()) t.WriteFile(sub + "/" + name, bytes);
    NoteFileSystemChange();  // fixture files were written past the file system seam
    return t / sub;
}

// Packs the loose tree at looseData into sub/QENDatas.pck and returns the new data folder. That
// folder gets no Top, and its Ex_data holds just loose.ttf, so font0.ttf can come only from the
// archive.
std::string MakePackedGame(const TempFolder& t, const std::string& sub, const std::string& looseData,
                           std::function<void(PackWriter&)> edit = {}) {
    PackWriter writer;
    std::string error;
    EXPECT_TRUE(PackTopTree(looseData, FormatSettings{}, writer, &error)) << error;
    // The hook runs after the tree is packed and before the archive is built, so entries it adds
    // follow the packed ones in their table. An empty function tests false and is skipped.
    if (edit) edit(writer);
    Bytes archive;
    EXPECT_TRUE(writer.Build(archive, nullptr, &error)) << error;
    t.MakeFolder(sub);
    t.MakeFolder(sub + "/Ex_data");
    t.WriteFile(sub + "/QENDatas.pck", std::string(archive.begin(), archive.end()));
    t.WriteFile(sub + "/Ex_data/loose.ttf", "loose font");
    NoteFileSystemChange();
    return t / sub;
}

// One temporary folder holding the same game in both forms, plus a tmp folder for extraction.
// Tests declare the Game before the file they mount from it, so the mounted file is destroyed
// first, while the folder object still exists.
struct Game {
    TempFolder dir;
    std::string loose, packed;
    Game() {
        loose = MakeLooseGame(dir, "loose", StoredConfig(GameConfig()));
        // MakePackedGame writes the same ten bytes beside its archive, so tests of loose fonts
        // expect one size in both modes.
        dir.WriteFile("loose/Ex_data/loose.ttf", "loose font");
        packed = MakePackedGame(dir, "packed", loose);
        dir.MakeFolder("tmp");
        NoteFileSystemChange();
    }
    // Mounts one of the two forms and checks that the mode found matches the one asked for. The
    // caller owns the result. The checks don't stop the test, so a failed mount still returns an
    // object, and later checks then fail too.
    std::unique_ptr<QENFileEng> Mount(bool pack, ConfigBlock* configOut = nullptr) {
        const std::string& data = pack ? packed : loose;
        auto file = std::make_unique<QENFileEng>(data + "/Top/");
        file->SetTempRoot(dir / "tmp");
        ConfigBlock config;
        EXPECT_TRUE(file->Mount(data, config, kMountDefault));
        EXPECT_EQ(file->IsPacked(), pack);
        if (configOut) *configOut = config;
        return file;
    }
};

// Reads in 777-byte pieces so that large entries cross many buffer boundaries: the 65536 bytes of
// b.pan take 84 full reads and one of 268. An error (-1) ends the loop just as the end of the
// entry does, and shows up as missing text in the comparison.
std::string ReadAll(QENFile& file, FileHandle h) {
    std::string out;
    char buffer[777];
    for (int64_t n; (n = file.Read(h, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    return out;
}

// An unknown name fails the test instead of quietly comparing against an empty string.
std::string Content(const std::string& relative) {
    for (const auto& [name, bytes] : LooseFiles())
        if (name == relative) return bytes;
    ADD_FAILURE() << "no fixture file " << relative;
    return {};
}

// The parameter is the pack flag given to Game::Mount: false for loose files, true for the
// archive.
class BothModes : public testing::TestWithParam<bool> {};

TEST_P(BothModes, FindOpenReadSeekSizeClose) {
    Game game;
    ConfigBlock config;
    auto file = game.Mount(GetParam(), &config);
    EXPECT_EQ(config.gameKey, "qentest");
    struct Case {
        ResourceType type;
        std::string name, fixture;
    };
    // Several names differ in case from the fixture file, so a lookup that compares bytes exactly
    // would fail here in both modes.
    const Case cases[] = {
        {0, "valuetable.vtb", "Top/valuetable.vtb"},
        {0, "VALUETABLE.VTB", "Top/valuetable.vtb"},
        {2, "title.LAG", "Top/graph/Title.lag"},
        {2, kPictureName, "Top/graph/\xe7\x94\xbb\xe5\x83\x8f.lag"},
        {5, "B.PAN", "Top/anime/b.pan"},
        {7, "line.slp", "Top/pattern/line.slp"},
        {4, "one.pdat", "Top/patterns/one.pdat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string want = Content(c.fixture);
        // The same ref goes through Find, Size and Open, so whatever one call leaves in it must
        // suit the next.
        FileRef ref = FileRef::Of(c.type);
        EXPECT_TRUE(file->Find(c.type, &ref, nullptr, nullptr, c.name));
        EXPECT_EQ(file->Size(c.type, &ref, c.name), int64_t(want.size()));
        const FileHandle h = file->Open(c.type, &ref, kOpenReadShared, c.name);
        ASSERT_NE(h, kNoFile);
        // Origin 2 counts from the end and 0 from the start, so seeking to offset 0 from the end
        // returns the entry's size.
        EXPECT_EQ(file->Seek(h, 0, 2), int64_t(want.size()));
        EXPECT_EQ(file->Seek(h, 3, 0), 3);
        // Reading from 3 and then again from 0 shows that the position can move back after the end
        // has been reached.
        EXPECT_EQ(ReadAll(*file, h), want.substr(3));
        EXPECT_EQ(file->Seek(h, 0, 0), 0);
        EXPECT_EQ(ReadAll(*file, h), want);
        EXPECT_FALSE(file->IsCompressed(h, nullptr));
        file->Close(h);
    }
    // A missing name is reported differently by each call: false from Find, kNoFile from Open and
    // -1 from Size. Find and Open accept a null ref.
    for (ResourceType type : {0, 1, 2, 5}) {
        EXPECT_FALSE(file->Find(type, nullptr, nullptr, nullptr, "missing.bin"));
        EXPECT_EQ(file->Open(type, nullptr, kOpenRead, "missing.bin"), kNoFile);
        FileRef ref;
        EXPECT_EQ(file->Size(type, &ref, "missing.bin"), -1);
    }
}

TEST_P(BothModes, CompressedScriptsAndBitmapsDecode) {
    Game game;
    auto file = game.Mount(GetParam());
    for (auto [type, name, fixture] : {std::tuple<ResourceType, const char*, const char*>{1, "GameInit.bsd",
                                                                                           "Top/script/GameInit.bsd"},
                                       {2, "title.bmp", "Top/graph/Title.bmp"}}) {
        SCOPED_TRACE(name);
        const std::string want = Content(fixture);
        // The script reader's order: open, size, compressed?, read whole, decode.
        const FileHandle h = file->Open(type, nullptr, kOpenRead, name);
        ASSERT_NE(h, kNoFile);
        // This is the stored size. For a compressed entry it is smaller than the decoded text, so
        // the buffer below holds the stored bytes and OriginalSize gives the length to decode to.
        const int64_t size = file->Seek(h, 0, 2);
        file->Seek(h, 0, 0);
        int shift = 0;
        const bool compressed = file->IsCompressed(h, &shift);
        // These two types are compressed in the archive and plain on disk, so the answer equals
        // the mode.
        EXPECT_EQ(compressed, GetParam());
        Bytes stored(static_cast<size_t>(size));
        EXPECT_EQ(file->Read(h, stored.data(), size), size);
        if (compressed) {
            EXPECT_LT(size, int64_t(want.size()));
            EXPECT_EQ(file->OriginalSize(h), want.size());
            auto plain = file->DecodeEntry(stored, shift, file->OriginalSize(h));
            ASSERT_TRUE(plain);
            EXPECT_EQ(std::string(plain->begin(), plain->end()), want);
        } else {
            // Zero means there is no separate unpacked size, since the loose bytes are already the
            // content.
            EXPECT_EQ(file->OriginalSize(h), 0u);
            EXPECT_EQ(std::string(stored.begin(), stored.end()), want);
        }
        file->Close(h);
        Bytes stream;
        // ReadToStream does the open, read and decode in one call, but returns false for loose
        // files. Callers must then read the file themselves, so the stream is checked in pack mode
        // only.
        EXPECT_EQ(file->ReadToStream(type, nullptr, stream, name), GetParam());
        if (GetParam()) {
            EXPECT_EQ(std::string(stream.begin(), stream.end()), want);
        }
    }
}

// EntryLocation takes the resource name in path and replaces it with the file to read. For a
// packed entry that is the archive, with an offset counted from the archive's start and the
// entry's length. For a loose file it is the full path, with offset and size both 0, so a size of
// 0 doesn't mean an empty resource.
TEST_P(BothModes, EntryLocationNamesBytesToReadDirectly) {
    Game game;
    auto file = game.Mount(GetParam());
    std::string path = "Title.lag";
    int64_t size = 0;
    FileRef ref = FileRef::Of(2);
    const int64_t offset = file->EntryLocation(2, &ref, size, path);
    const std::string want = Content("Top/graph/Title.lag");
    if (GetParam()) {
        EXPECT_EQ(path, file->PackPath());
        EXPECT_EQ(size, int64_t(want.size()));
        EXPECT_EQ(game.dir.ReadFile("packed/QENDatas.pck").substr(size_t(offset), size_t(size)), want);
    } else {
        EXPECT_EQ(offset, 0);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(path, game.loose + "/Top/graph/Title.lag");
    }
    // The first call replaced path, so it needs a new name before the next lookup.
    path = "missing.lag";
    if (GetParam()) {
        EXPECT_EQ(file->EntryLocation(2, &ref, size, path), -1);
        EXPECT_EQ(size, -1);
    }
}

TEST_P(BothModes, ExDataIsLooseInBothModes) {
    Game game;
    auto file = game.Mount(GetParam());
    FileRef ref;
    // Size falls back to the loose Ex_data folder even when packed, and ignores case there. 10 is
    // the length of "loose font".
    EXPECT_EQ(file->Size(9, &ref, "loose.ttf"), 10);
    EXPECT_EQ(file->Size(9, nullptr, "LOOSE.TTF"), 10);
    // Type 9 is never found in the archive.
    EXPECT_EQ(file->Find(9, &ref, nullptr, nullptr, "loose.ttf"), !GetParam());
}

TEST_P(BothModes, ExtractToTempCopiesIntoThePrivateFolder) {
    Game game;
    auto file = game.Mount(GetParam());
    const std::string want = Content("Ex_data/font0.ttf");
    if (!GetParam()) game.dir.WriteFile("loose/Ex_data/font0.ttf", want);
    // In pack mode the bytes have to come out of the archive, because the packed game's Ex_data
    // has no font0.ttf.
    ASSERT_TRUE(file->ExtractToTemp("font0.ttf"));
    // The folder name starts with the configuration's gameKey, qentest, and lies under the root
    // set by SetTempRoot.
    EXPECT_EQ(file->ExtractionFolderPath(), game.dir / "tmp/qentest_EXs/");
    EXPECT_EQ(game.dir.ReadFile("tmp/qentest_EXs/font0.ttf"), want);
    // Names with either kind of slash, a drive letter, a bare dot-dot or no characters are
    // refused, so extraction can't write outside the private folder. The last name is well formed
    // but doesn't exist.
    for (const char* bad : {"../font0.ttf", "sub\\font0.ttf", "C:font0.ttf", "..", "", "missing.ttf"})
        EXPECT_FALSE(file->ExtractToTemp(bad)) << bad;
}

INSTANTIATE_TEST_SUITE_P(Modes, BothModes, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pack" : "Loose"; });

// Extraction must not leave a truncated font behind, whether the write or the read falls short.
TEST(QENFileExtract, ShortWriteRemovesThePartialFile) {
    Game game;
    auto file = game.Mount(true);
    // The faults are installed after the mount, so only the extraction meets them.
    test::FaultyFileSystem faulty;
    ScopedFileSystem scope(faulty);
    // The font is 3000 bytes long, so the write breaks off partway, after the file has been
    // started.
    faulty.FailWritesAfter("font0.ttf", 100);
    EXPECT_FALSE(file->ExtractToTemp("font0.ttf"));
    EXPECT_FALSE(Files().Exists(game.dir / "tmp/qentest_EXs/font0.ttf"));
    // The write fault is lifted first, so the second failure can come only from the short archive
    // read.
    faulty.Clear();
    faulty.LimitNextRead("QENDatas.pck", 10);
    EXPECT_FALSE(file->ExtractToTemp("font0.ttf"));
    EXPECT_FALSE(Files().Exists(game.dir / "tmp/qentest_EXs/font0.ttf"));
}

TEST(QENFileHints, FileRefHintRules) {
    Game game;
    auto file = game.Mount(true);
    // Table 1 holds GameInit.bsd (index 0) and GameMenu.bsd (index 1).
    struct Case {
        uint32_t hint;
        const char* name;
        bool found;
        int index;
        uint32_t hintAfter;  // in the caller's ref
        uint32_t outHint;
    };
    // A hint is the entry's index plus one, and 0 means no hint, so index 1 gives hint 2. A hint
    // that names the wrong entry is reset to 0 and the search goes on by name. A hint past the end
    // of the table is ignored but kept. On a miss the index becomes -1 and the outgoing hint 0.
    const Case cases[] = {
        {0, "GameMenu.bsd", true, 1, 0, 2},    // by name
        {2, "gamemenu.BSD", true, 1, 2, 2},    // the hint is right
        {1, "GameMenu.bsd", true, 1, 0, 2},    // the hint names another entry: cleared
        {99, "GameMenu.bsd", true, 1, 99, 2},  // beyond the table: by name, not cleared
        {1, "nothing.bsd", false, -1, 0, 0},
        {0, "nothing.bsd", false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        FileRef ref = FileRef::Of(1, c.hint), out = FileRef::Of(1);
        // A starting value that no case expects, so a Find that left the index unwritten on a miss
        // would be noticed.
        int index = 77;
        EXPECT_EQ(file->Find(1, &ref, &index, &out, c.name), c.found) << c.hint << " " << c.name;
        EXPECT_EQ(index, c.index) << c.hint << " " << c.name;
        EXPECT_EQ(ref.hint(), c.hintAfter) << c.hint << " " << c.name;
        EXPECT_EQ(out.hint(), c.outHint) << c.hint << " " << c.name;
        EXPECT_EQ(out.type(), 1);
    }
    // Open uses the hint but does not write it back.
    FileRef stale = FileRef::Of(1, 1);
    const FileHandle h = file->Open(1, &stale, kOpenRead, "GameMenu.bsd");
    EXPECT_NE(h, kNoFile);
    EXPECT_EQ(stale.hint(), 1u);
    EXPECT_EQ(file->OriginalSize(h), Content("Top/script/GameMenu.bsd").size());
    file->Close(h);
    // Names longer than an entry name can be are never found in the archive.
    EXPECT_FALSE(file->Find(0, nullptr, nullptr, nullptr, std::string(40, 'x')));
    // Tables without entries and types without tables find nothing.
    for (ResourceType type : {3, 6, 9, 10, 11, 200, 255})
        EXPECT_FALSE(file->Find(type, nullptr, nullptr, nullptr, "valuetable.vtb")) << int(type);
}

// At most 32 entries can be open at once. A leaked handle uses up a slot, so callers must close
// what they open.
TEST(QENFileSlots, ThirtyThirdOpenFailsUntilOneCloses) {
    Game game;
    auto file = game.Mount(true);
    std::vector<FileHandle> handles;
    for (int i = 0; i < 32; ++i) {
        handles.push_back(file->Open(0, nullptr, kOpenRead, "valuetable.vtb"));
        ASSERT_NE(handles.back(), kNoFile) << i;
    }
    EXPECT_EQ(file->Open(0, nullptr, kOpenRead, "valuetable.vtb"), kNoFile);
    // Each open entry keeps its own position.
    char c;
    // Handle 0 moves to position 2 before handle 1 reads. Handle 1 still gets 'n', the first
    // letter of "names", and handle 0 then gets 'm'.
    EXPECT_EQ(file->Seek(handles[0], 2, 0), 2);
    EXPECT_EQ(file->Read(handles[1], &c, 1), 1);
    EXPECT_EQ(c, 'n');
    EXPECT_EQ(file->Read(handles[0], &c, 1), 1);
    EXPECT_EQ(c, 'm');
    file->Close(handles[5]);
    // Once closed, a handle is rejected with -1 by both Read and Seek, as long as its slot hasn't
    // been reused.
    EXPECT_EQ(file->Read(handles[5], &c, 1), -1);
    EXPECT_EQ(file->Seek(handles[5], 0, 0), -1);
    // Storing the new handle in the same place means the last loop closes every open entry once.
    handles[5] = file->Open(0, nullptr, kOpenRead, "valuetable.vtb");
    EXPECT_NE(handles[5], kNoFile);
    for (FileHandle h : handles) file->Close(h);
}

TEST(QENFileSlots, ReadsAndSeeksStayInsideTheEntry) {
    Game game;
    auto file = game.Mount(true);
    const FileHandle h = file->Open(0, nullptr, kOpenRead, "valuetable.vtb");  // "names", 5 bytes
    ASSERT_NE(h, kNoFile);
    struct Case {
        int64_t offset;
        int origin;
        int64_t want;
    };
    // Positions are clamped to 0..5 instead of failing. From the end, a positive offset moves
    // backward: 2 gives 5 - 2 = 3, and -3 would pass the end, so it gives 5. From position 4, -2
    // gives 2 and 9 gives 5. The 64-bit extremes check that the sum is clamped without
    // overflowing, since 4 + INT64_MAX doesn't fit.
    const Case cases[] = {
        {0, 2, 5},   {2, 2, 3},    {9, 2, 0},  {-3, 2, 5},  // from the end
        {9, 0, 5},   {-1, 0, 0},   {4, 0, 4},              // from the start
        {-2, 1, 2},  {-9, 1, 0},   {9, 1, 5},  {INT64_MIN, 1, 0}, {INT64_MAX, 1, 5},
    };
    for (const Case& c : cases) {
        // Every case starts at 4, so results relative to the current position don't depend on the
        // case before.
        file->Seek(h, 4, 0);
        EXPECT_EQ(file->Seek(h, c.offset, c.origin), c.want) << c.offset << " from " << c.origin;
    }
    // An unknown origin is the one kind of seek on an open entry that returns -1 here.
    EXPECT_EQ(file->Seek(h, 0, 3), -1);
    // Two bytes remain after position 3, so a 16-byte request returns 2. At the end, and for a
    // negative count, Read returns 0 and not an error.
    file->Seek(h, 3, 0);
    char buffer[16] = {};
    EXPECT_EQ(file->Read(h, buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "es");
    EXPECT_EQ(file->Read(h, buffer, sizeof buffer), 0);
    EXPECT_EQ(file->Read(h, buffer, -1), 0);
    file->Close(h);
}

TEST(QENFileMount, ModeChoice) {
    struct Case {
        const char* what;
        bool archive, top, instTop;
        int mode;
        bool mounts, packed;
    };
    // Each row says which of the archive, Top and Inst_Top exist. An archive decides for pack mode
    // even beside a complete Top. A failed mount must leave IsPacked false.
    const Case cases[] = {
        {"archive and Top: pack mode wins", true, true, false, kMountDefault, true, true},
        {"Top only", false, true, false, kMountDefault, true, false},
        {"Top only with G", false, true, false, kMountArchiveOrTop, true, false},
        {"Inst_Top only: loose, but Config.bin is missing from Top", false, false, true, kMountDefault, false, false},
        {"Inst_Top only with G", false, false, true, kMountArchiveOrTop, false, false},
        {"nothing", false, false, false, kMountDefault, false, false},
    };
    for (const Case& c : cases) {
        TempFolder t;
        // The src game only feeds the packer. It lies outside the mounted folder, so it can't
        // affect the choice of mode.
        std::string loose = MakeLooseGame(t, "src", StoredConfig(GameConfig()));
        t.MakeFolder("game");
        if (c.archive) MakePackedGame(t, "game", loose);
        if (c.top) MakeLooseGame(t, "game", StoredConfig(GameConfig()));
        if (c.instTop) {
            t.MakeFolder("game/Inst_Top");
            t.WriteFile("game/Inst_Top/Config.bin", StoredConfig(GameConfig()));
        }
        NoteFileSystemChange();
        QENFile file(t / "game/Top/");
        file.SetTempRoot(t.path());
        ConfigBlock config;
        EXPECT_EQ(file.Mount(t / "game", config, c.mode), c.mounts) << c.what;
        EXPECT_EQ(file.IsPacked(), c.packed) << c.what;
    }
}

TEST(QENFileMount, LooseNamesIgnoreCase) {
    TempFolder t;
    MakeLooseGame(t, "game", StoredConfig(GameConfig()));
    // The disk's own case differs from the names the configuration and scripts use.
    std::rename((t / "game/Top").c_str(), (t / "game/TOP").c_str());
    // Top has already been renamed, so this path must use the new spelling to work on a
    // case-sensitive disk.
    std::rename((t / "game/TOP/script").c_str(), (t / "game/TOP/Script").c_str());
    NoteFileSystemChange();
    // A third spelling, matching neither the usual name nor the one on disk.
    QENFile file(t / "game/top/");
    file.SetTempRoot(t.path());
    ConfigBlock config;
    ASSERT_TRUE(file.Mount(t / "game", config, kMountDefault));
    EXPECT_TRUE(file.Find(1, nullptr, nullptr, nullptr, "gameinit.bsd"));
    // The folder comes back in the disk's own spelling, with a slash at the end.
    EXPECT_EQ(file.FolderForType(1), t / "game/TOP/Script/");
    EXPECT_EQ(file.Size(0, nullptr, "CONFIG.BIN"), 4096);
}

TEST(QENFileMount, BadConfigurationsFail) {
    struct Case {
        const char* what;
        std::function<std::string()> config;
    };
    // The size must be exactly 4096 bytes, so one byte less or more fails. The swapped magic
    // replaces the first four bytes and keeps the length, so that case fails on the magic alone.
    const Case cases[] = {
        {"4,095 bytes", [] { return StoredConfig(GameConfig()).substr(0, 4095); }},
        {"4,097 bytes", [] { return StoredConfig(GameConfig()) + "x"; }},
        {"magic in the other order", [] { return "SysC" + StoredConfig(GameConfig()).substr(4); }},
        {"empty", [] { return std::string(); }},
    };
    for (const Case& c : cases) {
        TempFolder t;
        const std::string data = MakeLooseGame(t, "game", c.config());
        QENFile file(data + "/Top/");
        ConfigBlock config;
        EXPECT_FALSE(file.Mount(data, config, kMountDefault)) << c.what;
    }
    // A configuration that arrives short fails too.
    TempFolder t;
    const std::string data = MakeLooseGame(t, "game", StoredConfig(GameConfig()));
    test::FaultyFileSystem faulty;
    ScopedFileSystem scope(faulty);
    // The file on disk has its full 4096 bytes, so checking the file size isn't enough: the mount
    // must also check how many bytes the read delivered.
    faulty.LimitNextRead("Config.bin", 4000);
    QENFile file(data + "/Top/");
    ConfigBlock config;
    EXPECT_FALSE(file.Mount(data, config, kMountDefault));
}

TEST(QENFileMount, BadArchivesFail) {
    TempFolder t;
    const std::string loose = MakeLooseGame(t, "src", StoredConfig(GameConfig()));
    const std::string data = MakePackedGame(t, "game", loose);
    const std::string good = t.ReadFile("game/QENDatas.pck");
    struct Case {
        const char* what;
        std::function<std::string()> archive;
    };
    // The lambdas make each damaged archive from the intact copy in good, so no case builds on the
    // one before. Losing a single byte is enough to make the mount fail.
    const Case cases[] = {
        {"cut in half", [&] { return good.substr(0, good.size() / 2); }},
        {"cut by one byte", [&] { return good.substr(0, good.size() - 1); }},
        {"empty", [] { return std::string(); }},
        {"configuration with a wrong magic", [&] {
             std::string bad = good;
             // The low 31 bits of the word at byte 4 lead to the configuration; the top bit is
             // masked off because it isn't part of the position.
             const uint32_t logo = ReadBE32(reinterpret_cast<const uint8_t*>(bad.data()) + 4) & 0x7FFFFFFF;
             bad[logo + 4] = 'X';  // the configuration's first byte
             return bad;
         }},
    };
    for (const Case& c : cases) {
        t.WriteFile("game/QENDatas.pck", c.archive());
        QENFile file(data + "/Top/");
        ConfigBlock config;
        EXPECT_FALSE(file.Mount(data, config, kMountDefault)) << c.what;
    }
}

TEST(QENFileHints, LooseSizeHints) {
    struct Case {
        std::vector<size_t> pans;
        std::array<uint32_t, 4> want;
    };
    // Sizes are rounded up to multiples of 65536 and handed out largest first, whatever the file
    // order: 200000 becomes 262144 and 70000 becomes 131072. When there are fewer files than
    // buffers, the rest take the largest size, so {65537, 10} gives 131072, 65536, 131072, 131072.
    // With no files, all are 0.
    const Case cases[] = {
        {{}, {0, 0, 0, 0}},
        {{65536}, {65536, 65536, 65536, 65536}},
        {{65537, 10}, {131072, 65536, 131072, 131072}},
        {{1, 200000, 65536, 70000, 5}, {262144, 131072, 65536, 65536}},
    };
    for (const Case& c : cases) {
        TempFolder t;
        const std::string data = MakeLooseGame(t, "game", StoredConfig(GameConfig()));
        // The fixture's own PAN files must go, or they would be counted along with those of the
        // case.
        std::remove((t / "game/Top/anime/a.PAN").c_str());
        std::remove((t / "game/Top/anime/b.pan").c_str());
        for (size_t i = 0; i < c.pans.size(); ++i)
            t.WriteFile("game/Top/anime/" + std::to_string(i) + (i % 2 ? ".pan" : ".PAN"), std::string(c.pans[i], 'p'));
        // Neither this file nor the next may count: one has the wrong extension, the other a name
        // that is too long. If either did, the first buffer would grow to 917504 bytes.
        t.WriteFile("game/Top/anime/ignored.pa", std::string(900000, 'p'));
        t.WriteFile("game/Top/anime/" + std::string(36, 'n') + ".PAN", std::string(900000, 'p'));  // 40 bytes
        NoteFileSystemChange();
        QENFileEng file(data + "/Top/");
        ConfigBlock config;
        ASSERT_TRUE(file.Mount(data, config, kMountDefault));
        std::array<uint32_t, 4> sizes{};
        const uint64_t sum = file.PanBufferSizes(4, sizes.data());
        EXPECT_EQ(sizes, c.want) << c.pans.size() << " files";
        // The first term is widened so that the whole addition is done in 64 bits, like the
        // returned sum.
        EXPECT_EQ(sum, uint64_t(c.want[0]) + c.want[1] + c.want[2] + c.want[3]);
    }
    Game game;
    for (bool pack : {false, true}) {
        auto file = game.Mount(pack);
        uint32_t slp = 0;
        // The 70000 in line.slp rounds up to two steps of 65536, while the 4321 from fade.afb
        // below is returned unrounded. Both modes must give the same hints.
        EXPECT_EQ(file->SlpBufferSize(1, &slp), 131072u) << pack;
        EXPECT_EQ(slp, 131072u);
        EXPECT_EQ(file->GetMaxAlphaPatternSize(), 4321u) << pack;
        std::array<uint32_t, 4> sizes{};
        file->PanBufferSizes(4, sizes.data());
        EXPECT_EQ(sizes, (std::array<uint32_t, 4>{131072, 65536, 131072, 131072})) << pack;
    }
}

TEST(QENFileDecode, BadStoredFormsFail) {
    Game game;
    auto file = game.Mount(true);
    const FileHandle h = file->Open(1, nullptr, kOpenRead, "GameInit.bsd");
    int shift = 0;
    ASSERT_TRUE(file->IsCompressed(h, &shift));
    // Seeking to the end gives the stored length, and the seek back to 0 is needed before the
    // read.
    Bytes stored(size_t(file->Seek(h, 0, 2)));
    file->Seek(h, 0, 0);
    file->Read(h, stored.data(), int64_t(stored.size()));
    const uint32_t unpacked = file->OriginalSize(h);
    file->Close(h);

    // Each attempt decodes a fresh copy, so nothing an earlier call did to its buffer can affect
    // the next. This first one succeeds, which shows that the failures below come from the changed
    // argument.
    Bytes copy = stored;
    EXPECT_TRUE(file->DecodeEntry(copy, shift, unpacked));
    copy = stored;
    EXPECT_FALSE(file->DecodeEntry(copy, shift, unpacked + 1)) << "decodes short";
    copy = stored;
    EXPECT_FALSE(file->DecodeEntry(copy, shift, unpacked - 1)) << "decodes long";
    copy = stored;
    EXPECT_FALSE(file->DecodeEntry(copy, shift, 0xFFFFFFFFu)) << "beyond what the stream can give";
    // The inserted word follows shift words, so a stream needs at least 4 × shift + 4 bytes. This
    // one is a single byte short.
    Bytes tiny(4 * size_t(shift) + 3);
    EXPECT_FALSE(file->DecodeEntry(tiny, shift, 10)) << "no room for the inserted word";
    copy = stored;
    // The bytes and the length are right here; the shift of 9 alone makes the call fail.
    EXPECT_FALSE(file->DecodeEntry(copy, 9, unpacked));
}

TEST(QENFileDecode, ShortStreamsUseTheReversedMask) {
    // Streams of 15 and 16 bytes (13 and 14 literals), at indices whose
    // inserted word fits: index 5 (after 3 words) and index 4 (after 4).
    TempFolder t;
    const std::string loose = MakeLooseGame(t, "src", StoredConfig(GameConfig()));
    const std::string data = MakePackedGame(t, "game", loose, [](PackWriter& w) {
        // Four uncompressed pads fill indices 0 to 3, so the next two entries land at 4 and 5. The
        // order matters: at index 4 the word goes in after 16 bytes, which the 15-byte stream
        // doesn't have.
        for (int i = 0; i < 4; ++i) w.Add(3, {"pad" + std::to_string(i), {1}, false});
        w.Add(3, {"sixteen.bsd", Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n'}, true});
        w.Add(3, {"fifteen.bsd", Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm'}, true});
    });
    QENFile file(data + "/Top/");
    file.SetTempRoot(t.path());
    ConfigBlock config;
    ASSERT_TRUE(file.Mount(data, config, kMountDefault));
    // The stored sizes are the stream plus the 4-byte inserted word: 16 + 4 = 20 and 15 + 4 = 19.
    for (auto [name, size, want] : {std::tuple<const char*, int64_t, const char*>{"sixteen.bsd", 20, "abcdefghijklmn"},
                                    {"fifteen.bsd", 19, "abcdefghijklm"}}) {
        FileRef ref;
        EXPECT_EQ(file.Size(3, &ref, name), size) << name;
        Bytes stream;
        ASSERT_TRUE(file.ReadToStream(3, nullptr, stream, name)) << name;
        EXPECT_EQ(std::string(stream.begin(), stream.end()), want);
    }
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// A nested resource folder name and folders whose case differs on disk are
// found alike by the loose mount and by the packer.
TEST(QENFileMount, PackerAndLooseMountFindTheSameFolders) {
    // The repeated part makes the packed form smaller than the 186 bytes of text, and the tail
    // without repeats checks that plain characters survive too.
    const std::string kScript = Repeated("init ", 30) + "abcdefghijklmnopqrstuvwxyz0123456789";
    TempFolder t;
    ConfigBlock fields = GameConfig();
    // Entry 1 is the folder for type 1. The backslash makes it a nested path, and its case differs
    // from data/SCRIPTS on disk.
    fields.folderNames[1] = "Data\\Scripts";
    for (const char* folder : {"game", "game/top", "game/top/data", "game/top/data/SCRIPTS", "game/EX_DATA"})
        t.MakeFolder(folder);
    t.WriteFile("game/top/config.bin", StoredConfig(fields));
    t.WriteFile("game/top/data/SCRIPTS/GameInit.bsd", kScript);
    t.WriteFile("game/EX_DATA/FONT0.TTF", "font");
    NoteFileSystemChange();
    // Packs straight from the folder that is also mounted loose, so both sides have to resolve the
    // same odd spellings.
    const std::string packed = MakePackedGame(t, "packed", t / "game");
    for (const std::string& data : {t / "game", packed}) {
        QENFile file(data + "/Top/");
        file.SetTempRoot(t.path());
        ConfigBlock config;
        ASSERT_TRUE(file.Mount(data, config, kMountDefault)) << data;
        FileRef ref;
        const int64_t size = file.Size(1, &ref, "gameinit.bsd");
        if (file.IsPacked()) {
            EXPECT_GT(size, 0);
            EXPECT_LT(size, int64_t(kScript.size()));  // stored compressed
        } else {
            EXPECT_EQ(size, int64_t(kScript.size()));
        }
        Bytes stream;
        if (file.IsPacked()) {
            ASSERT_TRUE(file.ReadToStream(1, nullptr, stream, "GAMEINIT.BSD"));
            EXPECT_EQ(std::string(stream.begin(), stream.end()), kScript);
            // The font is found in the archive under type 8, although its folder and file are in
            // capitals on disk.
            EXPECT_TRUE(file.Find(8, nullptr, nullptr, nullptr, "font0.ttf"));
        } else {
            EXPECT_TRUE(file.Find(1, nullptr, nullptr, nullptr, "GameInit.bsd"));
        }
    }
}

}  // namespace
}  // namespace qen
