// Material-check mode: when it is on, the log it starts with, the log lines
// byte for byte, and the red notice that shows the latest report for five
// seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;
namespace fs = std::filesystem;

std::string ReadLog(const ShellRig& rig) {
    std::ifstream in(rig.gameFolder() + "/NotFoundMaterial.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct CheckRig {
    ShellRig rig;
    FixtureGame game;
    explicit CheckRig(std::vector<std::string> params) {
        game.scripts["GameInit"] = kIdleLoop;
        rig.WriteGame(game);
        std::ofstream(rig.gameFolder() + "/NotFoundMaterial.txt") << "from the last run\r\n";
        rig.Start(std::move(params));
        rig.Run(50);
    }
    TForm1& form() { return *rig.form; }
};

// Loose data: either switch turns the mode on (and empties the log); packed
// data: only the forced one. Without the mode the old log stays as it was.
TEST(MaterialCheck, SwitchTable) {
    struct Case {
        bool packed;
        std::vector<std::string> params;
        bool on;
    };
    const Case cases[] = {{false, {}, false}, {false, {"/M"}, true}, {false, {"/MF"}, true},
                          {true, {}, false},  {true, {"/M"}, false}, {true, {"/MF"}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.packed ? "packed " : "loose ") + (c.params.empty() ? "none" : c.params[0]));
        ShellRig rig;
        FixtureGame game;
        game.scripts["GameInit"] = kIdleLoop;
        rig.WriteGame(game);
        const std::string folder = c.packed ? rig.PackGame() : rig.gameFolder();
        ASSERT_FALSE(folder.empty());
        const std::string log = folder + "/NotFoundMaterial.txt";
        std::ofstream(log) << "from the last run\r\n";
        rig.Start(c.params, folder);
        ASSERT_EQ(rig.form->PackMode(), c.packed);
        EXPECT_EQ(rig.form->script.materialCheckFlag != 0, c.on);
        std::ifstream in(log, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.on ? "" : "from the last run\r\n");
    }
}

TEST(MaterialCheck, LogLinesByteForByte) {
    CheckRig r({"/M"});
    // A folder path is cut to the file's name; a trail byte 0x5C ("ソ") is
    // no separator.
    r.form().ReportMissingMaterial(r.form().script, "cg\\sub\\bg01.bmp", "GRAPH");
    r.form().ReportMissingMaterial(r.form().script, "se\\\x83\x5c.wav", "SOUND");
    r.form().ReportMissingMaterial(r.form().script, "bg01.bmp", "GRAPH");
    r.form().ReportMissingMaterial(r.form().script, "x/y.pan", "ANIME");
    const std::string want = "GRAPH:\tbg01.bmp\r\n"
                             "SOUND:\t\x83\x5c.wav\r\n"
                             "GRAPH:\tbg01.bmp\r\n"
                             "ANIME:\ty.pan\r\n";
    EXPECT_EQ(ReadLog(r.rig), want);
}

// End to end: a script's missing picture is logged and noticed, and the
// script goes on without an error box.
TEST(MaterialCheck, MissingPictureOfAScript) {
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = "picture 0 \"nothere\"\nlet g1 7\n" + std::string(kIdleLoop);
    rig.WriteGame(game);
    rig.Start({"/M"});
    rig.Run(100);
    EXPECT_TRUE(rig.boxes().Shown().empty());
    EXPECT_EQ(rig.form->script.globals()[1], 7) << "the script went on";
    const std::string log = ReadLog(rig);
    EXPECT_EQ(log.rfind("GRAPH:\tnothere", 0), 0u) << log;
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_TRUE(rig.form->MatNotFoundLbl.visible);
}

// A log that is gone (deleted by the author while the game runs) is not made
// again: the lines are lost, the notice still shows.
TEST(MaterialCheck, MissingLogIsNotCreated) {
    CheckRig r({"/M"});
    fs::remove(r.rig.gameFolder() + "/NotFoundMaterial.txt");
    r.form().ReportMissingMaterial(r.form().script, "a.bmp", "ALPHA");
    EXPECT_FALSE(fs::exists(r.rig.gameFolder() + "/NotFoundMaterial.txt"));
    EXPECT_TRUE(r.form().MatNotFoundLbl.visible);
}

TEST(MaterialCheck, NoticeShowsTheLatestReportForFiveSeconds) {
    CheckRig r({"/M"});
    TForm1& f = r.form();
    const auto red = [&] { return r.rig.backend().PixelAt(4, 4) == 0xFF0000; };
    EXPECT_FALSE(red());
    f.ReportMissingMaterial(f.script, "cg\\first.bmp", "GRAPH");
    EXPECT_TRUE(red()) << "shown at once";
    EXPECT_EQ(f.MatNotFoundLbl.caption, "first.bmp");
    EXPECT_EQ(f.MatNotFoundCatLabel, " [ GRAPH ] ");
    r.rig.Run(3000);
    f.ReportMissingMaterial(f.script, "line.slp", "SLINE");
    EXPECT_EQ(f.MatNotFoundLbl.caption, "line.slp");
    EXPECT_EQ(f.MatNotFoundCatLabel, " [ SLINE ] ");
    r.rig.Run(4900);
    EXPECT_TRUE(f.MatNotFoundLbl.visible) << "five seconds from the second report";
    EXPECT_TRUE(red());
    r.rig.Run(200);
    EXPECT_FALSE(f.MatNotFoundLbl.visible);
    EXPECT_FALSE(f.MatNotFoundTimer.Enabled());
    EXPECT_FALSE(red()) << "the stage shows again where the panel was";
}

}  // namespace
}  // namespace qen
