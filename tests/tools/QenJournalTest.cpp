// qenjournal over a journal laid out by hand: Shift-JIS and CR LF in, UTF-8
// out, each traced command named, and with the scripts their text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"
#include "tests/tools/ToolRun.h"

namespace qen {
namespace {

// These tests run the built qenjournal as a child process on a temporary folder that the fixture
// fills before the test body. SetUp assembles two small scripts and writes a journal whose offsets
// point into them. The tests compare the merged text and the exit status: with the scripts, with
// the journal alone, and with arguments the tool has to refuse.
const std::string kTool = std::string(QEN_BINARY_DIR) + "/qenjournal";

int RunTool(const std::string& arguments, std::string& output) {
    return test::RunToolProcess(kTool, arguments, output);
}

class QenJournal : public testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without
        // the tool skips these tests instead of failing them.
        if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "qenjournal not built";
        // The journal below relies on where these commands start: picture at 0000, update at 000E,
        // wait at 0016. A title of another length would move the later two.
        const std::vector<uint8_t> init = AssembleScript("picture 0 \"title\"\nupdate 0\nwait anyclick\n");
        const std::vector<uint8_t> sub = AssembleScript("end");
        dir.WriteFile("GameInit.bsd", std::string(init.begin(), init.end()));
        dir.WriteFile("Sub.bsd", std::string(sub.begin(), sub.end()));
        dir.WriteFile("DebugJournal.txt",
                      "Start\r\n"
                      "[Script Load \"GameInit\" Success]\r\n"
                      "0000 {$30:  8}\r\n"
                      "000E {$2D:  8}\r\n"
                      "[System Script Load \"Sub\" Success]\r\n"
                      "0000 {$9B:  4}\r\n"
                      "0016 {$82:  8}\r\n"  // back in GameInit
                      "0040 {$30:  8}\r\n"  // in no script given
                      "\x83\x66\x83\x82\r\n"
                      "End\r\n");
    }
    std::string Path(const std::string& name) { return "\"" + (dir / name) + "\""; }
    test::TempFolder dir;
};

TEST_F(QenJournal, NamesEachCommandAndShowsItsText) {
    std::string out;
    ASSERT_EQ(RunTool(Path("DebugJournal.txt") + " " + Path("GameInit.bsd") + " " + Path("Sub.bsd"), out), 0) << out;
    // Offset 0016 lies past Sub's single command, so the line is resolved in GameInit; 0040 fits
    // neither script and gets the bare command name.
    EXPECT_EQ(out,
              "Start\n"
              "[Script Load \"GameInit\" Success]\n"
              "0000 {$30:  8}  GameInit: picture 0 \"title\"\n"
              "000E {$2D:  8}  GameInit: update 0\n"
              "[System Script Load \"Sub\" Success]\n"
              "0000 {$9B:  4}  Sub: end\n"
              "0016 {$82:  8}  GameInit: wait anyclick\n"
              "0040 {$30:  8}  picture\n"
              "\xE3\x83\x87\xE3\x83\xA2\n"
              "End\n");

    ASSERT_EQ(RunTool(Path("DebugJournal.txt"), out), 0) << out;
    EXPECT_NE(out.find("000E {$2D:  8}  update\n"), std::string::npos) << out;
    EXPECT_NE(out.find("0016 {$82:  8}  wait\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("\r"), std::string::npos);
}

TEST_F(QenJournal, RefusesWhatItCannotRead) {
    std::string out;
    EXPECT_EQ(RunTool(Path("missing.txt"), out), 1);
    // The journal exists but is no compiled script, which gives status 1 like the missing file; a
    // call without arguments gives 2.
    EXPECT_EQ(RunTool(Path("DebugJournal.txt") + " " + Path("DebugJournal.txt"), out), 1);
    EXPECT_NE(out.find("is not a compiled script"), std::string::npos) << out;
    EXPECT_EQ(RunTool("", out), 2);
}

}  // namespace
}  // namespace qen
