// The bundled demo game as tools/qendemo builds it from demo/, read back
// through the engine's own file layer, configuration loader, script loader and
// picture decoders, loose and packed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sys/wait.h>

#include "data/PackReader.h"
#include "data/QenFileReadUnit.h"
#include "graphics/BmpReader.h"
#include "graphics/GraphUncompressUnit.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "script/InlineData.h"
#include "shell/QenFileScriptSource.h"
#include "script/ScriptFile.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptDisassembler.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Both are built from compile definitions: the tool sits under the binary directory and its input
// under the source directory. The build may leave the tool out, so SetUpTestSuite checks that it
// exists before anything runs it.
const std::string kTool = std::string(QEN_BINARY_DIR) + "/qendemo";
const std::string kSources = std::string(QEN_SOURCE_DIR) + "/demo";

// Goes through the shell by popen, with the paths quoted so that spaces in them survive and with
// stderr joined to stdout so that error messages reach the caller's string. The result is the
// tool's exit code, or -1 when the pipe can't be opened or the process didn't exit normally, so a
// crash can't be taken for the tool's own error code 1.
int RunTool(const std::string& source, const std::string& out, std::string* output = nullptr) {
    const std::string command = "\"" + kTool + "\" \"" + source + "\" \"" + out + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[512];
    // Reads until the tool closes its end. Stopping earlier could leave the tool blocked on a full
    // pipe or cut off while it is writing, and pclose would then report the wrong status.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that can't be opened gives an empty result, not an error, so a comparison with expected
// bytes is what shows it.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every file below a folder by its relative path.
std::map<std::string, Bytes> Tree(const fs::path& root) {
    // The map sorts by path, so two trees compare equal whatever order the directory iterator
    // visits them in. Only regular files are recorded; an empty folder leaves no trace.
    std::map<std::string, Bytes> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadAll(e.path());
    return files;
}

// Expected texts are written here in UTF-8 but compared with the engine's CP932 bytes, so they are
// converted first.
std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8).value(); }

// The demo, built once for the whole suite.
class DemoGame : public testing::Test {
protected:
    // Only records the outcome. A missing tool leaves built_ null and a failed build leaves its
    // exit code and output behind; SetUp then turns these into a skip or a failure for each test.
    static void SetUpTestSuite() {
        if (!fs::exists(kTool)) return;
        built_ = new test::TempFolder;
        std::string output;
        buildResult_ = RunTool(kSources, built_->path(), &output);
        buildOutput_ = output;
        // The tree was written by another process, so the engine's file layer is told of the
        // change before a test looks anything up.
        NoteFileSystemChange();
    }
    static void TearDownTestSuite() {
        delete built_;
        built_ = nullptr;
    }
    // A skip or a fatal failure here keeps the test body from running, so the bodies can rely on a
    // finished build without checking again.
    void SetUp() override {
        if (!built_) GTEST_SKIP() << "qendemo not built";
        ASSERT_EQ(buildResult_, 0) << buildOutput_;
    }

    static std::string Out() { return built_->path(); }
    static std::string Loose() { return built_->path() + "/loose"; }
    // The data folder of a mode: the archive's folder or the loose one.
    static std::string DataFolder(bool packed) { return packed ? Out() : Loose(); }

    // The caller picks only a folder; what lies in it decides whether the mount is packed. A mount
    // that works but ends up in the other mode also gives null, otherwise a test could check the
    // loose files twice and never touch the archive. The configuration comes back through the
    // reference.
    static std::unique_ptr<QENFileEng> Mount(bool packed, ConfigBlock& config) {
        auto files = std::make_unique<QENFileEng>(DataFolder(packed) + "/Top/");
        if (!files->Mount(DataFolder(packed), config, kMountDefault) || files->IsPacked() != packed) return nullptr;
        return files;
    }

    static test::TempFolder* built_;
    static int buildResult_;
    static std::string buildOutput_;
};

test::TempFolder* DemoGame::built_ = nullptr;
// Starts as a failure, so a build that never ran can't look like exit code 0.
int DemoGame::buildResult_ = -1;
std::string DemoGame::buildOutput_;

TEST_F(DemoGame, BuildsBothFormsAndTheSameBytesEveryTime) {
    EXPECT_TRUE(fs::is_regular_file(Out() + "/QENDatas.pck"));
    EXPECT_TRUE(fs::is_regular_file(Loose() + "/Top/Config.bin"));
    // The loose tree lies below the output folder, so this one snapshot covers it and the archive
    // together.
    const auto first = Tree(Out());

    // A second output folder, and the first one again over a stray file that
    // must not survive into the tree or the archive.
    test::TempFolder other;
    ASSERT_EQ(RunTool(kSources, other.path()), 0);
    EXPECT_EQ(Tree(other.path()), first);
    // The temporary stream closes at the end of this statement, so the stray file is on disk
    // before the tool starts again.
    std::ofstream(other / "loose/Top/graph/stray.lag") << "left over";
    ASSERT_EQ(RunTool(kSources, other.path()), 0);
    EXPECT_EQ(Tree(other.path()), first);
}

TEST_F(DemoGame, ConfigurationLoadsInBothModes) {
    // Indexed by the mode flag: 0 is loose, 1 is packed. A failed ASSERT in the loop leaves the
    // test, so the comparison at the end doesn't read a slot that was never filled.
    std::array<uint8_t, kConfigBlockSize> stored[2];
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "loose");
        ConfigBlock c;
        // The mounted object is gone after this statement; the checks below need only the block it
        // filled in.
        ASSERT_TRUE(Mount(packed, c));
        EXPECT_EQ(c.stageWidth, 800);
        EXPECT_EQ(c.stageHeight, 600);
        EXPECT_TRUE(c.hasSystemMenuIcon());
        EXPECT_FALSE(c.needsMmx() || c.needsDirectSound3() || c.usesCdAudio());
        EXPECT_EQ(c.gameTitle, Sjis("QenEngine デモ"));
        EXPECT_EQ(c.gameKey, "qendemo");
        EXPECT_EQ(c.brandKey, "QenEngine");
        EXPECT_EQ(c.folderNames[1], "script");
        EXPECT_EQ(c.folderNames[2], "graph");
        EXPECT_EQ(c.pictureKey, "QenDemoPictures");
        EXPECT_EQ(c.streamLineBufferSize, kStreamLineNone);
        EXPECT_TRUE(c.fontNames.empty());
        stored[packed] = c.bytes;
    }
    EXPECT_EQ(stored[0], stored[1]);
}

// What start-up loads: the four menus, the body script and "GameInit", each
// through the engine's loader; and every compiled script prints and
// assembles back to its own bytes.
TEST_F(DemoGame, EveryScriptLoadsAndRoundTrips) {
    for (const bool packed : {false, true}) {
        SCOPED_TRACE(packed ? "packed" : "loose");
        ConfigBlock c;
        auto files = Mount(packed, c);
        ASSERT_TRUE(files);
        // The rig's script keeps a pointer to this source, which in turn reads through the mounted
        // files. Locals are destroyed in reverse order, so the rig must be declared last and the
        // files first.
        QenFileScriptSource source(*files);
        test::ScriptRig rig;
        rig.script->scriptFiles = &source;
        for (int menu = 0; menu < 4; ++menu) EXPECT_EQ(rig.script->LoadMenuScript(menu), 0) << "menu " << menu;
        EXPECT_EQ(rig.script->LoadBodyScript(), 0);
        FileRefBytes ref{0, 0, 0, 1};
        Bytes init;
        ASSERT_EQ(rig.script->ReadScriptFile(ref, "GameInit", true, init), 0);
        ScriptFileHeader header;
        EXPECT_TRUE(rig.script->SetUpSlotCursor(rig.script->mainCursor, init.data(), uint32_t(init.size()), header));
        // Return codes alone don't show a loader that complained in a message box, so the rig's
        // recorded boxes must be empty too.
        EXPECT_TRUE(rig.Boxes().empty()) << rig.LastBox();
    }

    // Without a count the loop would pass on an empty folder. The loose scripts are enough here,
    // because LooseTreeAndArchiveHoldTheSameEntries compares the packed ones with them byte for
    // byte.
    size_t scripts = 0;
    for (const auto& e : fs::directory_iterator(Loose() + "/Top/script")) {
        SCOPED_TRACE(e.path().filename().string());
        const Bytes file = ReadAll(e.path());
        std::string text, error;
        ASSERT_TRUE(DisassembleScript(file, text, error)) << error;
        Bytes again;
        ScriptAssemblyError why;
        ASSERT_TRUE(AssembleScriptText(text, {}, again, why)) << why.Describe() << "\n" << text;
        EXPECT_EQ(again, file) << text;
        ++scripts;
    }
    // GameInit, DemoSound, DemoTitle, DemoTransitions, DemoEffects,
    // DemoAnimation, DemoMovie, DemoShapes, DemoMorph, DemoChoice, DemoMessages,
    // DemoBackLog, DemoTyping, the four menu scripts and the body script
    EXPECT_EQ(scripts, 18u);
}

// The commands of "GameInit" in order: opcode, first operand byte and the
// inline name, walked the way the engine steps over records.
TEST_F(DemoGame, GameInitShowsTwoPicturesThenTheMessages) {
    const Bytes file = ReadAll(Loose() + "/Top/script/GameInit.bsd");
    ScriptFileHeader h;
    ASSERT_EQ(ParseScriptHeader(file, h), ScriptHeaderStatus::kOk);
    // The sum is made in size_t so that two large 32-bit header values can't wrap round and pass.
    // Every read below stays inside this bound.
    ASSERT_LE(size_t(h.headerSize) + h.codeSize, file.size());
    struct Command {
        int code, byte2;
        std::string name;
        // Lets EXPECT_EQ compare whole commands. There is no printer for the type, so the message
        // at the comparison spells out the fields it found.
        bool operator==(const Command&) const = default;
    };
    std::vector<Command> seen;
    for (uint32_t at = 0; at < h.codeSize;) {
        const CommandRecord rec{&file[h.headerSize + at], h.codeSize - at};
        // Four bytes cover the operand at offset 2 that is recorded below, and a length above zero
        // guarantees that the walk moves on.
        ASSERT_GE(rec.Length(), 4) << "at " << at;
        const uint32_t inlineLength = InlineDataLength(rec);
        // Checked before the name is read, since the name lies in the inline data behind the
        // record.
        ASSERT_LE(at + rec.Length() + inlineLength, h.codeSize);
        std::string name;
        // Only these two opcodes have their inline data read as a name, up to its first zero byte;
        // the others keep an empty one even if they carry inline data.
        if (rec.Code() == 48 || rec.Code() == 21) name = reinterpret_cast<const char*>(rec.bytes + rec.Length());
        seen.push_back({rec.Code(), rec.U8(2), name});
        // Inline data sits directly behind its record, so the next record starts after both.
        // Stepping by the record length alone would read a name as a command.
        at += rec.Length() + inlineLength;
    }
    const std::vector<Command> want = {
        {22, 0, ""},  // DemoSound: the music
        {22, 0, ""},  // DemoTitle: the title screen
        {48, 0, "title"},  {45, 0, ""}, {130, 3, ""},
        {22, 0, ""},  // DemoSound: a click
        {22, 0, ""},  // DemoTransitions
        {22, 0, ""},  // DemoEffects
        {22, 0, ""},  // DemoAnimation
        {22, 0, ""},  // DemoMovie
        {22, 0, ""},  // DemoShapes
        {22, 0, ""},  // DemoMorph
        {48, 0, "scene"},  {48, 4, "emblem"}, {45, 8, ""}, {130, 7, ""},
        {22, 0, ""},  // the choice
        {21, 0, "DemoMessages"},
    };
    // Must be fatal: the loop below indexes both lists by the same number.
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(seen[i], want[i]) << "command " << i << ": " << seen[i].code << " " << seen[i].byte2 << " "
                                    << seen[i].name;
}

// Pixels are stored blue, green, red, and the step follows the pixel format, so 24-bit and 32-bit
// bitmaps both work. Bytes B0 E3 F4 give 0xF4E3B0, the value expected for the moon. Not meant for
// formats below 8 bits, where the step would be 0.
uint32_t Rgb(const TBitmap& b, int x, int y) {
    const uint8_t* p = b.ScanLine(y) + x * (BitsPerPixel(b.PixelFormat()) / 8);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The leftmost pixel is the highest bit of its byte. For x = 120 that is byte 15 shifted right by
// 7.
int Bit(const TBitmap& b, int x, int y) { return b.ScanLine(y)[x / 8] >> (7 - x % 8) & 1; }

// The pictures "GameInit" names, found and decoded as the picture loader does:
// ".lag" first with the configuration's key, else ".bmp" with its "_m.bmp".
TEST_F(DemoGame, PicturesDecodeInBothModes) {
    struct Case {
        const char* name;
        bool lag;
        int width, height;
        int x, y;
        uint32_t rgb;  // at (x, y)
    };
    const Case cases[] = {
        {"title", true, 800, 600, 560, 190, 0xF4E3B0},   // the moon
        {"scene", true, 800, 600, 10, 390, 0x3D6B4F},    // a square of the field
        {"emblem", false, 240, 240, 120, 120, 0x8A5A1A}, // the emblem's centre
    };
    for (const bool packed : {false, true}) {
        ConfigBlock c;
        auto files = Mount(packed, c);
        ASSERT_TRUE(files);
        for (const Case& t : cases) {
            SCOPED_TRACE(std::string(t.name) + (packed ? " packed" : " loose"));
            const std::string name = std::string(t.name) + (t.lag ? ".lag" : ".bmp");
            FileRef ref = FileRef::Of(resource_type::kPictures);
            int index = -1;
            // The same reference goes in as the type to search and comes out as the entry found;
            // the calls after this one use the result.
            ASSERT_TRUE(files->Find(resource_type::kPictures, &ref, &index, &ref, name));
            if (t.lag) {
                FileRef other = FileRef::Of(resource_type::kPictures);
                // The loader falls back to ".bmp" only when there is no ".lag", so a bitmap of the
                // same name would be a second form that never gets used.
                EXPECT_FALSE(files->Find(resource_type::kPictures, &other, nullptr, nullptr, std::string(t.name) + ".bmp"));
            }
            // Goes in as the bare name and comes back as the file to open. With the offset and
            // size, the decoder call is then the same for a loose file and for an entry inside the
            // archive.
            std::string path = name;
            int64_t size = 0;
            const int64_t offset = files->EntryLocation(resource_type::kPictures, &ref, size, path);
            ASSERT_GE(offset, 0);
            TBitmap picture, mask;
            if (t.lag) {
                TLADGDecode decoder;
                ASSERT_TRUE(decoder.Decode(path, uint64_t(offset), uint64_t(size), true, c.pictureKey, picture, &mask))
                    << decoder.LastError();
                EXPECT_EQ(decoder.Info().width, t.width);
                EXPECT_EQ(decoder.Info().height, t.height);
            } else {
                std::string error;
                // A packed bitmap has no file of its own, so it is read into memory and decoded
                // there; a loose one is opened by its path.
                if (packed) {
                    std::vector<uint8_t> stream;
                    ASSERT_TRUE(files->ReadToStream(resource_type::kPictures, &ref, stream, name));
                    ASSERT_TRUE(ReadBmp(stream, picture, &error)) << error;
                } else {
                    ASSERT_TRUE(ReadBmpFile(path, 0, picture, &error)) << error;
                }
                EXPECT_EQ(picture.Width(), t.width);
                EXPECT_EQ(picture.Height(), t.height);

                const std::string maskName = std::string(t.name) + "_m.bmp";
                FileRef maskRef = FileRef::Of(resource_type::kPictures);
                ASSERT_TRUE(files->Find(resource_type::kPictures, &maskRef, nullptr, &maskRef, maskName));
                if (packed) {
                    std::vector<uint8_t> stream;
                    ASSERT_TRUE(files->ReadToStream(resource_type::kPictures, &maskRef, stream, maskName));
                    ASSERT_TRUE(ReadBmp(stream, mask, &error)) << error;
                } else {
                    std::string maskPath = maskName;
                    // Only the path is wanted here. The size is overwritten, which does no harm
                    // because the picture has already been read.
                    files->EntryLocation(resource_type::kPictures, &maskRef, size, maskPath);
                    ASSERT_TRUE(ReadBmpFile(maskPath, 0, mask, &error)) << error;
                }
                // Bit() treats each byte as eight pixels, so the format has to be certain before
                // it is used.
                ASSERT_EQ(mask.PixelFormat(), pf1bit);
                ASSERT_EQ(mask.Width(), t.width);
                EXPECT_EQ(Bit(mask, 120, 120), 0);  // drawn
                EXPECT_EQ(Bit(mask, 0, 0), 1);      // a transparent corner
            }
            EXPECT_EQ(Rgb(picture, t.x, t.y), t.rgb);
        }
    }
}

// The splash logo: loose as "QENLogo.bmp" with its grey "_m.bmp", packed as
// the archive's logo block with the same pixels and opacities.
TEST_F(DemoGame, SplashLogoInBothForms) {
    TBitmap logo, mask;
    std::string error;
    ASSERT_TRUE(ReadBmpFile(Loose() + "/Top/QENLogo.bmp", 0, logo, &error)) << error;
    ASSERT_TRUE(ReadBmpFile(Loose() + "/Top/QENLogo_m.bmp", 0, mask, &error)) << error;
    // The checks below read one byte per pixel straight from the scan line, which holds only for
    // this format.
    ASSERT_EQ(mask.PixelFormat(), pf8bit);
    EXPECT_EQ(mask.ScanLine(80)[160], 255);  // the middle of the diamond
    EXPECT_EQ(mask.ScanLine(0)[0], 0);       // a corner

    // The reader works on this source by reference, so it has to stay alive as long as the reader
    // does.
    auto source = OpenPackFile(Out() + "/QENDatas.pck");
    ASSERT_TRUE(source);
    PackReader reader(*source, FormatSettings{});
    PackLogo packed;
    ASSERT_TRUE(reader.ReadPackLogo(packed));
    ASSERT_EQ(packed.width, logo.Width());
    ASSERT_EQ(packed.height, logo.Height());
    ASSERT_TRUE(packed.hasMask);
    const auto opacity = packed.mask();
    // The sizes are settled before the loops, which index the archive's pixels and opacities by
    // the loose logo's width and height.
    ASSERT_EQ(opacity.size(), size_t(logo.Width()) * size_t(logo.Height()));
    for (int y = 0; y < logo.Height(); ++y)
        for (int x = 0; x < logo.Width(); ++x) {
            // The archive's rows follow each other without padding, three bytes to a pixel, while
            // the loose bitmap is read row by row. In a logo of width w, pixel (2, 1) starts at
            // byte (w + 2) * 3.
            const uint8_t* bgr = &packed.pixels[(size_t(y) * logo.Width() + x) * 3];
            ASSERT_EQ(uint32_t(bgr[2]) << 16 | uint32_t(bgr[1]) << 8 | bgr[0], Rgb(logo, x, y)) << x << "," << y;
            ASSERT_EQ(opacity[size_t(y) * logo.Width() + x], mask.ScanLine(y)[x]) << x << "," << y;
        }

    PackHeader header;
    ASSERT_TRUE(reader.ReadPackHeader(header));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.message.data())), Sjis("デモを準備しています．．．"));
}

// Every table of the archive holds exactly the loose files of its folder,
// byte for byte once compressed entries are decoded.
TEST_F(DemoGame, LooseTreeAndArchiveHoldTheSameEntries) {
    // Both mounts write into this block; the test itself never reads it.
    ConfigBlock c;
    auto packed = Mount(true, c);
    auto loose = Mount(false, c);
    ASSERT_TRUE(packed && loose);
    // These lie in the folder of table 0 when loose, but the archive keeps them outside its
    // tables, so they are left out of the comparison for that type.
    const std::vector<std::string> blocks = {"Config.bin", "QENLogo.bmp", "QENLogo_m.bmp", "Splash.msg"};
    // Guards against both sides being empty alike. The expected total is 18 + 4 + 10 + 1 + 1 + 3 +
    // 1 + 1 = 39, where the 10 are six bitmaps and four masks.
    size_t entries = 0;
    for (ResourceType type = 0; type < kPackTableCount; ++type) {
        SCOPED_TRACE("table " + std::to_string(type));
        // Keyed by the CP932 form of the name, because the archive's entry names are compared as
        // they are stored.
        std::map<std::string, Bytes> onDisk;
        const std::string folder = loose->FolderForType(type);
        std::vector<FolderEntry> list;
        // For the two excluded types nothing is collected from disk, so the comparison below
        // demands that their tables hold no entries. A folder that can't be listed counts as empty
        // in the same way.
        if (type != resource_type::kDissolvePatterns && type != resource_type::kExtractable && Files().List(folder, list))
            for (const FolderEntry& f : list)
                if (!f.isFolder && (type != 0 || std::find(blocks.begin(), blocks.end(), f.name) == blocks.end()))
                    onDisk[Utf8ToCp932(f.name).value()] = ReadAll(JoinPath(folder, f.name));

        std::map<std::string, Bytes> inArchive;
        const PackDirTable* table = packed->Table(type);
        ASSERT_TRUE(table || onDisk.empty());
        // The conditional yields a copy of the entries, or an empty list where there is no table,
        // and the loop keeps it alive until it ends.
        for (const PackDirEntry& e : table ? table->entries : std::vector<PackDirEntry>{}) {
            const FileHandle h = packed->Open(type, nullptr, kOpenRead, e.name);
            ASSERT_NE(h, kNoFile) << e.name;
            // Seeking to the end returns the stored size, which is the compressed size for a
            // compressed entry. The position must go back to 0 before the read.
            Bytes stored(size_t(packed->Seek(h, 0, 2)));
            packed->Seek(h, 0, 0);
            ASSERT_EQ(packed->Read(h, stored.data(), int64_t(stored.size())), int64_t(stored.size()));
            int shift = 0;
            // The shift and the original size are asked for through the handle, so both have to be
            // fetched before it is closed.
            const bool compressed = packed->IsCompressed(h, &shift);
            const uint32_t unpacked = packed->OriginalSize(h);
            packed->Close(h);
            if (compressed) {
                auto decoded = packed->DecodeEntry(stored, shift, unpacked);
                ASSERT_TRUE(decoded) << e.name;
                stored = std::move(*decoded);
            }
            inArchive[e.name] = std::move(stored);
        }
        EXPECT_EQ(inArchive, onDisk);
        entries += inArchive.size();
    }
    // Eighteen scripts, four ".lag", six ".bmp" (four with their masks), the
    // dissolve list, an alpha fade pattern, three sounds, a part animation
    // and a movie.
    EXPECT_EQ(entries, 39u);
}

// A fault in a source file stops the build with the file and line.
TEST_F(DemoGame, BadSourcesNameTheirLine) {
    struct Case {
        const char* file;
        const char* text;
        const char* said;
    };
    // Each text replaces the whole source file, so line numbers count from its start. The script
    // case stops after the line number and leaves the assembler's wording open. The splash line
    // has 20 characters of two bytes each in CP932, so its 40 bytes exceed the limit of 31.
    const Case cases[] = {
        {"config.txt", "stage 800 600\nstage 800\n", "config.txt:2: stage takes 2 numbers"},
        {"config.txt", "colour red\n", "config.txt:1: unknown field 'colour'"},
        {"scripts/GameInit.txt", "end\nbogus 1\n", "scripts/GameInit.txt:2:"},
        {"pictures.txt", "picture graph/a.lag 4 4\nfill 00000g\n", "pictures.txt:2: '00000g' is not a colour"},
        {"pictures.txt", "picture ../a.lag 4 4\n", "pictures.txt:1: '../a.lag' is not a plain path"},
        {"pictures.txt", "picture graph/a.lag 4 4\nmask fill 255\n", "pictures.txt:2: the picture has no mask"},
        {"pictures.txt", "picture graph/a.lag 4 4\ndisc 1 2 3\n", "pictures.txt:2: disc takes 4 values"},
        {"splash.txt", "この一行はスプラッシュの欄には長すぎます\n", "splash.txt: the line must fit 31 bytes"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.said);
        test::TempFolder dir;
        // Starts from a full copy of the good sources, so the replaced file is the only thing that
        // can stop the build.
        fs::copy(kSources, dir / "src", fs::copy_options::recursive);
        std::ofstream(dir / ("src/" + std::string(t.file)), std::ios::trunc) << t.text;
        std::string output;
        EXPECT_EQ(RunTool(dir / "src", dir / "out", &output), 1);
        EXPECT_NE(output.find(std::string("qendemo: ") + t.said), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(dir / "out/QENDatas.pck"));
    }
}

}  // namespace
}  // namespace qen
