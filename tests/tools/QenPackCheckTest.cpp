// qenpack check: a fixture game with one fault of each kind, loose and packed,
// and the packer leaving the fixed blocks out of tables that live in Top.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/ConfigWriter.h"
#include "tests/support/LagEncoder.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

namespace qen {
namespace {

// The fixture builds a small game without faults: a configuration block, three scripts and two
// keyed pictures. The tests then damage or rearrange that tree, run qenpack on it and look for
// expected lines in its output. The same checks are run on the loose folder and on an archive
// packed from it, so both ways of reading a game have to give the same findings.
const std::string kTool = std::string(QEN_BINARY_DIR) + "/qenpack";

int RunTool(const std::string& arguments, std::string& output) {
    return test::RunToolProcess(kTool, arguments, output);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }
std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Makes a picture of one flat grey, 0x40 in all three channels, scrambled with the given key. The
// size_t casts come before the multiplication, so the byte count is not computed in 32-bit signed
// arithmetic.
std::string Lag(int32_t w, int32_t h, const std::string& key) {
    LagImage image;
    image.width = w, image.height = h;
    image.pixels.assign(size_t(w) * size_t(h) * 3, 0x40);
    LagOptions options;
    options.key = key;
    return Str(EncodeLag(image, options));
}

class QenPackCheck : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "qenpack not built";
        config = SampleConfig();  // 640 x 480, key "lagkey"
        for (const char* f : {"game", "game/Top", "game/Top/script", "game/Top/graph"}) dir.MakeFolder(f);
        WriteConfig();
        // Every name used here has its file: GameMenu below, bg at the full 640 x 480 and emblem
        // at 30 x 20. The small size is accepted for picture 4, whereas picture 0 is checked
        // against the stage.
        Script("GameInit", "picture 0 \"bg\"\npicture 4 \"emblem\"\ngotofile \"GameMenu\"\n");
        Script("GameMenu", "end");
        Script("GameBodyScript", "end");
        dir.WriteFile("game/Top/graph/bg.lag", Lag(640, 480, config.pictureKey));
        dir.WriteFile("game/Top/graph/emblem.lag", Lag(30, 20, config.pictureKey));
    }
    // Stores the current state of config, so a test that changes a field has to call this again.
    // The ASSERT leaves only this helper when it fails; the calling test body goes on.
    void WriteConfig() {
        std::array<uint8_t, kConfigBlockSize> block;
        ASSERT_TRUE(WriteConfigBlock(config, FormatSettings{}, block));
        dir.WriteFile("game/Top/Config.bin", std::string(block.begin(), block.end()));
    }
    void Script(const std::string& name, const std::string& text) {
        dir.WriteFile("game/Top/script/" + name + ".bsd", Str(AssembleScript(text)));
    }
    // Looks for each line anywhere in the output, so the order of the reports is free, and one
    // missing line does not hide the next.
    void ExpectLines(const std::string& output, const std::vector<std::string>& lines) {
        for (const std::string& line : lines) EXPECT_NE(output.find(line), std::string::npos) << line << " in\n" << output;
    }

    test::TempFolder dir;
    ConfigBlock config;
};

TEST_F(QenPackCheck, ASoundGamePassesLooseAndPacked) {
    std::string out;
    EXPECT_EQ(RunTool("check " + Quoted(dir / "game"), out), 0) << out;
    // Three scripts and two pictures make the 5 entries; Config.bin is not counted.
    EXPECT_NE(out.find("5 entries checked, 0 problems"), std::string::npos) << out;
    ASSERT_EQ(RunTool("pack " + Quoted(dir / "game") + " " + Quoted(dir / "game.pck"), out), 0) << out;
    EXPECT_EQ(RunTool("check " + Quoted(dir / "game.pck"), out), 0) << out;
}

TEST_F(QenPackCheck, ReportsEachKindOfFault) {
    // Replaces the sound GameInit from SetUp. The first picture command takes 14 bytes, which is
    // why the fault in the second is expected at offset 14. The screen command names og, which
    // exists but is cut below, so it must add no report of a missing picture.
    Script("GameInit",
           "picture 0 \"small\"\npicture 3 \"nothere\"\ncallfile \"NoScript\"\nscreen b:113 b:len w:0 w:0 w:0 w:0 "
           "ref:2 | \"og\"\nend\n");
    std::remove((dir / "game/Top/script/GameBodyScript.bsd").c_str());
    const std::string cut = Str(AssembleScript("end\nend\nend"));
    // Three end commands of 4 bytes make 12 code bytes. Taking 8 bytes off the file leaves 8 of
    // them, so 4 of the bytes removed lay behind the code.
    dir.WriteFile("game/Top/script/Cut.bsd", cut.substr(0, cut.size() - 8));
    dir.WriteFile("game/Top/script/Junk.bsd", "not a script at all, though long enough");
    dir.WriteFile("game/Top/graph/small.lag", Lag(320, 240, config.pictureKey));
    const std::string whole = Lag(8, 8, config.pictureKey);
    dir.WriteFile("game/Top/graph/og.lag", whole.substr(0, whole.size() / 2));
    dir.WriteFile("game/Top/graph/other.lag", Lag(8, 8, "anotherkey"));
    dir.WriteFile("game/Top/graph/bad.bmp", "BM but no bitmap");
    const std::vector<std::string> expected = {
        "table 1 Cut.bsd: truncated: its header announces 12 code bytes, the file holds 8",
        "table 1 Junk.bsd: not a compiled script",
        "table 2 og.lag: cannot be decoded",
        "table 2 other.lag: cannot be decoded",
        "table 2 bad.bmp: cannot be decoded",
        "the scripts folder has no GameBodyScript.bsd",
        "table 1 GameInit.bsd at offset 0: loads \"small\" (320 x 240) as a background on the 640 x 480 stage",
        "table 1 GameInit.bsd at offset 14: names the picture \"nothere\", which is missing",
        "names the script \"NoScript\", which is missing",
    };
    std::string out;
    EXPECT_EQ(RunTool("check " + Quoted(dir / "game"), out), 1);
    ExpectLines(out, expected);
    // The count matches the nine expected lines, so an extra report fails the test too. The
    // leading comma keeps 19 problems from matching.
    EXPECT_NE(out.find(", 9 problems"), std::string::npos) << out;

    // Packed, the same faults show through the archive.
    ASSERT_EQ(RunTool("pack " + Quoted(dir / "game") + " " + Quoted(dir / "QENDatas.pck"), out), 0) << out;
    // With the loose tree moved out of its place, the second check has to find the faults in
    // QENDatas.pck.
    std::filesystem::rename(dir / "game/Top", dir / "Top.away");
    EXPECT_EQ(RunTool("check " + Quoted(dir.path()), out), 1);
    ExpectLines(out, expected);
    EXPECT_NE(RunTool("check " + Quoted(dir / "nowhere"), out), 0);
}

TEST_F(QenPackCheck, TablesKeptInTopHoldNoFixedBlocks) {
    config.folderNames[3] = "";  // the sounds live in Top itself
    // SetUp has already stored the block with the sample folder names, so the change counts only
    // after it is written again.
    WriteConfig();
    dir.WriteFile("game/Top/Splash.msg", "Loading\r\n");
    dir.WriteFile("game/Top/theme.wav", "RIFF");
    std::string out;
    ASSERT_EQ(RunTool("pack " + Quoted(dir / "game") + " " + Quoted(dir / "game.pck"), out), 0) << out;
    ASSERT_EQ(RunTool("list " + Quoted(dir / "game.pck"), out), 0) << out;
    // Table 3 goes with folderNames[3]. Its folder now also holds Config.bin and Splash.msg, and
    // the two checks below make sure that neither is listed as an entry.
    EXPECT_NE(out.find("3\ttheme.wav\t"), std::string::npos) << out;
    EXPECT_EQ(out.find("Config.bin"), std::string::npos) << out;
    EXPECT_EQ(out.find("Splash.msg"), std::string::npos) << out;
}

}  // namespace
}  // namespace qen
