// qenpack end to end: pack a loose tree, list the archive, extract entries.
#include "data/QenFileReadUnit.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <memory>
#include <string>

namespace qen {
namespace {

// These tests drive qenpack through the shell and check its exit status, its listing and the bytes
// it extracts. The fixture writes a loose game whose file contents are mostly plain placeholder
// text, since packing does not decode them. One test follows the files through pack, list and
// extract and then mounts the archive with the engine's own QENFile; the other goes through the
// failures, including archives written under different format constants.
const std::string kTool = std::string(QEN_BINARY_DIR) + "/qenpack";

// Runs the tool; `environment` goes in front ("NAME=value ...").
int RunTool(const std::string& arguments, std::string* output = nullptr, const std::string& environment = "") {
    // The assignments stand before the quoted tool name, so the shell sets them for this one
    // process and later runs are not affected.
    const std::string command = environment + " \"" + kTool + "\" " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string out;
    char buffer[512];
    // The pipe is read until it ends before pclose waits for the process; a tool with much output
    // could otherwise block on a full pipe.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int status = pclose(pipe);
    if (output) *output = out;
    // pclose returns a wait status, not an exit code. A process ended by a signal gives -1, which
    // no expected status in these tests equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

class QenPack : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "qenpack not built";
        std::array<uint8_t, kConfigBlockSize> config;
        ConfigBlock fields = SampleConfig();
        // The font is named in the configuration and its file lies in Ex_data, outside Top. The
        // listing test expects it as an entry of table 8.
        fields.fontNames = {"font.ttf"};
        fields.fontSourceMask = 1;
        ASSERT_TRUE(WriteConfigBlock(fields, FormatSettings{}, config));
        for (const char* folder : {"game", "game/Top", "game/Top/script", "game/Top/graph", "game/Ex_data"})
            dir.MakeFolder(folder);
        dir.WriteFile("game/Top/Config.bin", std::string(config.begin(), config.end()));
        dir.WriteFile("game/Top/Splash.msg", "Loading\r\n");
        dir.WriteFile("game/Top/script/GameInit.bsd", script);
        dir.WriteFile("game/Top/graph/bg.lag", "lag bytes");
        dir.WriteFile("game/Top/graph/\xe7\x94\xbb.bmp", "BM picture");  // 画.bmp
        dir.WriteFile("game/Ex_data/font.ttf", "font bytes");
    }

    test::TempFolder dir;
    // One long run of the same letter, so that the packer has something to compress: 3000 + 3 =
    // 3003 bytes, the unpacked size expected in the listing. The 9 and 10 byte files are expected
    // to stay plain.
    std::string script = std::string(3000, 's') + "end";
};

TEST_F(QenPack, PacksListsAndExtracts) {
    ASSERT_EQ(RunTool("pack --seed 0 " + Quoted(dir / "game") + " " + Quoted(dir / "QENDatas.pck")), 0);
    std::string listing;
    ASSERT_EQ(RunTool("list " + Quoted(dir / "QENDatas.pck"), &listing), 0);
    EXPECT_NE(listing.find("1\tGameInit.bsd\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\tcompressed\t3003\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("2\tbg.lag\t9\tplain\t9\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("2\t\xe7\x94\xbb.bmp\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("8\tfont.ttf\t10\tplain\t10\n"), std::string::npos) << listing;

    // The entry was packed as GameInit.bsd, so this also checks that names are found whatever
    // their case. Comparing with script shows that the compressed entry unpacks to the same bytes.
    ASSERT_EQ(RunTool("extract " + Quoted(dir / "QENDatas.pck") + " 1 gameinit.bsd " + Quoted(dir / "out.bsd")), 0);
    EXPECT_EQ(dir.ReadFile("out.bsd"), script);
    ASSERT_EQ(RunTool("extract " + Quoted(dir / "QENDatas.pck") + " 2 \xe7\x94\xbb.bmp " + Quoted(dir / "out.bmp")), 0);
    EXPECT_EQ(dir.ReadFile("out.bmp"), "BM picture");

    // The engine mounts what the tool wrote, message included.
    QENFile file(dir / "Top/");
    ConfigBlock config;
    ASSERT_TRUE(file.Mount(dir.path(), config, kMountDefault));
    EXPECT_TRUE(file.IsPacked());
    EXPECT_EQ(config.gameKey, "qentest");
}

TEST_F(QenPack, ReportsFailures) {
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 2 stands for a missing or unknown command, 1 for a command that was understood but
    // failed. A seed that is no number counts as the second kind.
    const Case cases[] = {
        {"", 2},
        {"frobnicate", 2},
        {"pack " + Quoted(dir / "nothing") + " " + Quoted(dir / "x.pck"), 1},
        {"list " + Quoted(dir / "missing.pck"), 1},
        {"list " + Quoted(dir / "game/Top/Config.bin"), 1},
        {"pack --seed x " + Quoted(dir / "game") + " " + Quoted(dir / "x.pck"), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(RunTool(c.arguments), c.status) << c.arguments;
    ASSERT_EQ(RunTool("pack " + Quoted(dir / "game") + " " + Quoted(dir / "QENDatas.pck")), 0);
    EXPECT_EQ(RunTool("extract " + Quoted(dir / "QENDatas.pck") + " 1 missing.bsd " + Quoted(dir / "o")), 1);
    // The font is in table 8, so asking table 9 for it must fail even though the name exists in
    // the archive.
    EXPECT_EQ(RunTool("extract " + Quoted(dir / "QENDatas.pck") + " 9 font.ttf " + Quoted(dir / "o")), 1);
    // An archive written with other constants is refused under the defaults.
    const std::string other = "QEN_PACK_HEADER_CHECK=01020304";
    ASSERT_EQ(RunTool("pack " + Quoted(dir / "game") + " " + Quoted(dir / "other.pck"), nullptr, other), 0);
    EXPECT_EQ(RunTool("list " + Quoted(dir / "other.pck")), 1);
    // A value of the wrong length ends in status 1 as well. The same archive opens below once the
    // variable has the value it was packed with.
    EXPECT_EQ(RunTool("list " + Quoted(dir / "other.pck"), nullptr, "QEN_PACK_HEADER_CHECK=0102"), 1);
    std::string listing;
    EXPECT_EQ(RunTool("list " + Quoted(dir / "other.pck"), &listing, other), 0);
    EXPECT_NE(listing.find("GameInit.bsd"), std::string::npos);
}

}  // namespace
}  // namespace qen
