// The game's private fonts: where each comes from, what an install that
// fails undoes, names that must stay in their folder, and the extraction
// folder that is emptied at start and gone at the end, never through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "data/ConfigBlock.h"
#include "platform/FontRenderer.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ScopedEnv;
using test::ShellRig;
using test::TempFolder;
namespace fs = std::filesystem;

std::optional<std::string> SystemFontFile() {
    for (const char* c : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                          "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"})
        if (fs::exists(c)) return std::string(c);
    return std::nullopt;
}

// A loose game whose "Ex_data" folder holds the font files (a real font, or
// "junk" for a file that is none), with its own temporary folder.
struct FontRig {
    TempFolder temp;
    ScopedEnv tmpdir{"TMPDIR", temp.path()};
    ShellRig rig;
    FixtureGame game;

    FontRig(const std::vector<std::string>& names, uint8_t mask, const std::string& junk = {}) {
        game.scripts["GameInit"] = kIdleLoop;
        game.config.fontNames = names;
        game.config.fontCount = uint8_t(names.size());
        game.config.fontSourceMask = mask;
        rig.WriteGame(game);
        fs::create_directories(ExData());
        for (const std::string& n : names) {
            if (n.find('/') != std::string::npos || n.find('\\') != std::string::npos) continue;
            if (n == junk) std::ofstream(ExData() / n) << "not a font";
            else fs::copy_file(*SystemFontFile(), ExData() / n);
        }
    }
    fs::path ExData() const { return fs::path(rig.gameFolder()) / "Ex_data"; }
    fs::path Extraction() const { return fs::path(temp.path()) / (game.config.gameKey + "_EXs"); }
    // Whether the program has the file as a private font now (asked by
    // removing and adding it back).
    static bool Installed(const fs::path& file) {
        if (!RemovePrivateFont(file.string())) return false;
        AddPrivateFont(file.string());
        return true;
    }
};

TEST(GameFonts, WhereEachFontComesFromAndWhatTheEndLeaves) {
    if (!SystemFontFile()) GTEST_SKIP() << "no font file to copy";
    struct Case {
        const char* what;
        std::vector<std::string> names;
        uint8_t mask;
        bool extractionMade;
    };
    const Case cases[] = {
        {"mask 0: both from Ex_data, no extraction folder", {"a.ttf", "b.ttf"}, 0x00, false},
        {"mask bit 0: the first extracted, the second from Ex_data", {"a.ttf", "b.ttf"}, 0x01, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontRig f(c.names, c.mask);
        TForm1& form = f.rig.Start();
        ASSERT_EQ(form.fontsInstalled, 1);
        EXPECT_FALSE(form.startup.initFailed);
        EXPECT_EQ(fs::exists(f.Extraction()), c.extractionMade);
        for (size_t i = 0; i < c.names.size(); ++i) {
            const fs::path file = (c.mask >> i & 1) ? f.Extraction() / c.names[i] : f.ExData() / c.names[i];
            EXPECT_TRUE(FontRig::Installed(file)) << file;
        }
        f.rig.form.reset();
        EXPECT_FALSE(fs::exists(f.Extraction())) << "nothing is left in the temporary folder";
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_FALSE(RemovePrivateFont((f.ExData() / c.names[i]).string())) << "removed at the end";
    }
}

// Packed data: a font marked as an archive entry is copied out of the
// archive into the extraction folder; the others come from "Ex_data" beside
// the archive.
TEST(GameFonts, ArchiveFontsAreExtracted) {
    if (!SystemFontFile()) GTEST_SKIP() << "no font file to copy";
    FontRig f({"a.ttf", "b.ttf"}, 0x01);
    const fs::path packed = f.rig.PackGame();
    ASSERT_FALSE(packed.empty());
    fs::create_directories(packed / "Ex_data");
    fs::copy_file(f.ExData() / "b.ttf", packed / "Ex_data" / "b.ttf");
    TForm1& form = f.rig.Start({}, packed.string());
    ASSERT_TRUE(form.PackMode());
    ASSERT_EQ(form.fontsInstalled, 1);
    EXPECT_EQ(fs::file_size(f.Extraction() / "a.ttf"), fs::file_size(*SystemFontFile()));
    EXPECT_TRUE(FontRig::Installed(f.Extraction() / "a.ttf"));
    EXPECT_TRUE(FontRig::Installed(packed / "Ex_data" / "b.ttf"));
    EXPECT_FALSE(fs::exists(packed / "Ex_data" / "a.ttf")) << "nothing extracted beside the archive";
    f.rig.form.reset();
    EXPECT_FALSE(fs::exists(f.Extraction()));
}

TEST(GameFonts, AFailedInstallUndoesItselfAndRefusesTheStart) {
    if (!SystemFontFile()) GTEST_SKIP() << "no font file to copy";
    for (const bool optional : {false, true}) {
        SCOPED_TRACE(optional ? "fonts optional" : "fonts needed");
        FontRig f({"a.ttf", "b.ttf", "c.ttf"}, 0x07, "c.ttf");
        f.game.config.fontFailureTolerated = optional ? 1 : 0;
        f.rig.WriteGame(f.game);
        TForm1& form = f.rig.Start();
        EXPECT_EQ(form.fontsInstalled, 0);
        EXPECT_EQ(form.startup.initFailed != 0, !optional);
        for (const char* n : {"a.ttf", "b.ttf"})
            EXPECT_FALSE(RemovePrivateFont((f.Extraction() / n).string())) << n << " removed again";
        EXPECT_FALSE(fs::exists(f.Extraction())) << "the extracted copies went with them";
    }
}

TEST(GameFonts, NamesAndCountsFromTheConfigurationAreChecked) {
    if (!SystemFontFile()) GTEST_SKIP() << "no font file to copy";
    for (const char* name : {"..\\a.ttf", "sub\\a.ttf", "../a.ttf", "C:a.ttf"}) {
        SCOPED_TRACE(name);
        FontRig f({name}, 0x01);
        TForm1& form = f.rig.Start();
        EXPECT_EQ(form.fontsInstalled, 0);
        EXPECT_TRUE(form.startup.initFailed);
        EXPECT_FALSE(fs::exists(fs::path(f.temp.path()) / "a.ttf")) << "nothing written outside the folder";
    }
    // A count byte that claims more names than the block holds.
    FontRig f({"a.ttf"}, 0x00);
    const std::string config = f.rig.gameFolder() + "/Top/Config.bin";
    std::fstream file(config, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(config_offset::kFontCount);
    file.put(char(kConfigMaxFonts + 1));
    file.close();
    TForm1& form = f.rig.Start();
    EXPECT_EQ(form.fontsInstalled, 0);
    EXPECT_TRUE(form.startup.initFailed);
}

// A folder left over from a crashed run is emptied and removed at start; a
// link inside it goes as a link, and what it points at stays.
TEST(GameFonts, LeftoverExtractionFolderIsRemovedWithoutFollowingLinks) {
    FontRig f({}, 0x00);
    const fs::path leftover = f.Extraction();
    fs::create_directories(leftover / "sub" / "deeper");
    std::ofstream(leftover / "old.ttf") << "x";
    std::ofstream(leftover / "sub" / "deeper" / "f") << "x";
    const fs::path sentinel = fs::path(f.temp.path()) / "sentinel";
    fs::create_directories(sentinel);
    std::ofstream(sentinel / "keep") << "x";
    fs::create_directory_symlink(sentinel, leftover / "sub" / "link");
    fs::create_symlink(sentinel / "keep", leftover / "filelink");
    f.rig.Start();
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(sentinel / "keep"));
}

// An extraction folder that is itself a link is not ours: it is neither
// emptied nor used.
TEST(GameFonts, ExtractionFolderThatIsALinkIsLeftAlone) {
    if (!SystemFontFile()) GTEST_SKIP() << "no font file to copy";
    FontRig f({"a.ttf"}, 0x01);
    const fs::path elsewhere = fs::path(f.temp.path()) / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "keep") << "x";
    fs::create_directory_symlink(elsewhere, f.Extraction());
    TForm1& form = f.rig.Start();
    EXPECT_EQ(form.fontsInstalled, 0);
    EXPECT_TRUE(form.startup.initFailed);
    EXPECT_TRUE(fs::exists(elsewhere / "keep"));
    EXPECT_FALSE(fs::exists(elsewhere / "a.ttf"));
    ASSERT_FALSE(f.rig.boxes().Shown().empty());
}

}  // namespace
}  // namespace qen
