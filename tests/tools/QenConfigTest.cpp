// The qenconfig command line: the demo's configuration text into "Config.bin"
// and back, with the block's bytes checked where they lie.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/ConfigBlock.h"
#include "data/Endian.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

namespace fs = std::filesystem;

// Runs the qenconfig tool through the shell in a temporary folder that belongs to one test, and
// skips the test when the tool isn't built. Each run leaves its exit code as the return value and
// its two output streams in "out.txt" and "err.txt" there. The next run overwrites both files, so
// a test has to read them before it runs the tool again.
class QenConfigTool : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = (fs::path(QEN_BINARY_DIR) / "qenconfig").string();
        if (!fs::exists(tool_)) GTEST_SKIP() << "qenconfig not built";
    }
    int Run(const std::string& args) const {
        const std::string command =
            "\"" + tool_ + "\" " + args + " > \"" + (dir_ / "out.txt") + "\" 2> \"" + (dir_ / "err.txt") + "\"";
        // Gives the exit code, or -1 when the command didn't exit normally, so a crash differs
        // from the tool's codes 1 and 2.
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Quoted for the shell command only; checks made directly on the file system use dir_ without
    // the quotes.
    std::string Path(const std::string& name) const { return "\"" + (dir_ / name) + "\""; }
    static std::string Demo() { return "\"" + (fs::path(QEN_SOURCE_DIR) / "demo/config.txt").string() + "\""; }

    test::TempFolder dir_;
    std::string tool_;
};

TEST_F(QenConfigTool, TheDemoConfigurationRoundTrips) {
    ASSERT_EQ(Run("build " + Demo() + " " + Path("Config.bin")), 0) << dir_.ReadFile("err.txt");
    const std::string block = dir_.ReadFile("Config.bin");
    // Fatal, because the reads below go to fixed offsets as far as 2056.
    ASSERT_EQ(block.size(), kConfigBlockSize);
    const auto* b = reinterpret_cast<const uint8_t*>(block.data());
    EXPECT_EQ(block.substr(0, 4), "CsyS");
    EXPECT_EQ(ReadBE16(b + 4), 800);
    EXPECT_EQ(ReadBE16(b + 6), 600);
    EXPECT_EQ(b[8], 8);
    // Text fields are read up to their first zero byte, so this doesn't check what follows in the
    // field.
    EXPECT_EQ(std::string(block.c_str() + 304), "qendemo");
    EXPECT_EQ(std::string(block.c_str() + 480), "script");
    EXPECT_EQ(std::string(block.c_str() + 448), "graph");
    EXPECT_EQ(ReadBE32(b + 248), 0x51444D31u);
    // The block holds the number as four big-endian bytes; the cast turns 0xFFFFFFFF back into -1.
    EXPECT_EQ(int32_t(ReadBE32(b + 2056)), -1);
    EXPECT_EQ(std::string(block.c_str() + 256), "QenEngine \x83\x66\x83\x82") << "the title in Shift-JIS";

    ASSERT_EQ(Run("dump " + Path("Config.bin")), 0) << dir_.ReadFile("err.txt");
    const std::string text = dir_.ReadFile("out.txt");
    // Each expected line includes its line end, so a longer value such as "graph2" wouldn't match
    // "graph".
    for (const char* line : {"stage 800 600\n", "title QenEngine \xE3\x83\x87\xE3\x83\xA2\n", "folder 2 graph\n",
                             "picturekey QenDemoPictures\n", "gamedataid 0x51444D31\n", "streamlines -1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    dir_.WriteFile("again.txt", text);
    ASSERT_EQ(Run("build " + Path("again.txt") + " " + Path("Again.bin")), 0) << dir_.ReadFile("err.txt");
    EXPECT_EQ(dir_.ReadFile("Again.bin"), block) << "text -> block -> text -> block gives the same bytes";
}

TEST_F(QenConfigTool, ErrorsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"stage 800\n", "bad.txt:1: stage takes 2 numbers"},
        {"# comment\n\nstage 800 70000\n", "bad.txt:3: '70000' is not a number from 1 to 65535"},
        {"stage 8 8\ncolour red\n", "bad.txt:2: unknown field 'colour'"},
        {"stage 8 8\nfolder 4 x\n", "bad.txt:2: folder takes a type"},
        {"stage 8 8\nfolder 1 ../up\n", "bad.txt:2: a folder name is one plain path component"},
        {"stage 8 8\nsoundrow 8 show x\n", "bad.txt:2: soundrow takes a row"},
        {"stage 8 8\ngamekey k\n", "bad.txt: the stage size, the game and brand keys"},
    };
    for (const Case& c : cases) {
        dir_.WriteFile("bad.txt", c.text);
        EXPECT_EQ(Run("build " + Path("bad.txt") + " " + Path("bad.bin")), 1) << c.text;
        const std::string err = dir_.ReadFile("err.txt");
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " gave " << err;
        EXPECT_FALSE(fs::exists(dir_ / "bad.bin"));
    }
    // A block of the wrong size is refused, and the message states the size found.
    dir_.WriteFile("short.bin", std::string(100, 'C'));
    EXPECT_EQ(Run("dump " + Path("short.bin")), 1);
    EXPECT_NE(dir_.ReadFile("err.txt").find("100 bytes"), std::string::npos);
    // A command it doesn't know gives 2, apart from the 1 for bad input.
    EXPECT_EQ(Run("frobnicate"), 2);
    EXPECT_EQ(Run("--help"), 0);
}

// Every field of the text form comes back from the block's text.
TEST(ConfigText, EveryFieldSurvivesTheRoundTrip) {
    // The fields stand in the order and spelling in which the formatter writes them, because the
    // result is compared as one string.
    const std::string text =
        "stage 640 480\noptions 5\ntitle T\ngamekey g\nbrandkey b\ndisclabel DISC1\nfolder 1 s\nfolder 2 p\n"
        "folder 7 pat\npicturekey k\nthumbnail 80 60\nsaveslots 20\ngamedataid 0x00000007\nsettings ini\n"
        "documents sub\nromajikeys notstored\nsoundrow 0 show Effects\nsoundrow 6 hide\nbacklog 4096\n"
        "streamlines -2\npanbuffer 100\nfont archive a.ttf\nfont Sans\nfontfailure 1\n";
    ConfigBlock config;
    std::string error, back;
    ASSERT_TRUE(ParseConfigText(text, config, error)) << error;
    // Only the first of the two fonts comes from the archive, so only bit 0 is set.
    EXPECT_EQ(config.fontSourceMask, 1);
    EXPECT_EQ(config.soundDialogRows[6].hide, 1);
    std::array<uint8_t, kConfigBlockSize> block;
    // Going through the raw bytes matters: a field kept in the structure but left out of the block
    // would otherwise seem to survive.
    ASSERT_TRUE(WriteConfigBlock(config, FormatSettings{}, block, &error)) << error;
    ConfigBlock loaded;
    ASSERT_TRUE(LoadConfigBlock(block, FormatSettings{}, loaded));
    ASSERT_TRUE(FormatConfigText(loaded, back, error)) << error;
    EXPECT_EQ(back, text);
}

}  // namespace
}  // namespace qen
