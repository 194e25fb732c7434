// The qenasm command line: files in and out, the LZSS form, error lines.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/LzssCode.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptDisassembler.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The qenasm tool is run on files in a temporary folder, and its results are compared with what
// AssembleScript, DisassembleScript and LzssDecode give for the same script inside the test. This
// one source text serves both successful paths, plain and LZSS. The last test checks the exit
// status and the error text, which Run collects in err.txt.
const char kScript[] =
    ".version 2\n"
    "start: calc g1 add 1\n"
    "    msgtracked 1 \"\xE3\x81\x82\xE3\x81\x84\" g1 speaker\n"  // あい
    "    jlt g1 5 @start\n"
    "    end\n";

class QenasmTool : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = (fs::path(QEN_BINARY_DIR) / "qenasm").string();
        if (!fs::exists(tool_)) GTEST_SKIP() << "qenasm not built";
    }

    // The tool's exit code; its error output goes to err.txt.
    int Run(const std::string& args) const {
        // Only the error output is redirected here, so a caller can add its own redirection of
        // standard output to args, as the disassembly test does. Each run replaces err.txt; read
        // it before the next call.
        const std::string command = "\"" + tool_ + "\" " + args + " 2> \"" + (dir_ / "err.txt") + "\"";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Bytes Read(const std::string& name) const {
        const std::string s = dir_.ReadFile(name);
        return Bytes(s.begin(), s.end());
    }
    std::string Path(const std::string& name) const { return "\"" + (dir_ / name) + "\""; }

    test::TempFolder dir_;
    std::string tool_;
};

TEST_F(QenasmTool, AssemblesAndDisassemblesFiles) {
    dir_.WriteFile("in.txt", kScript);
    ASSERT_EQ(Run(Path("in.txt") + " " + Path("out.bsd")), 0) << dir_.ReadFile("err.txt");
    const Bytes compiled = Read("out.bsd");
    EXPECT_EQ(compiled, AssembleScript(kScript));

    ASSERT_EQ(Run("--disassemble " + Path("out.bsd") + " > " + Path("out.txt")), 0);
    std::string text, error;
    ASSERT_TRUE(DisassembleScript(compiled, text, error));
    EXPECT_EQ(dir_.ReadFile("out.txt"), text);
    // The listing need not equal kScript as text, but assembling it again has to give the same
    // bytes.
    EXPECT_EQ(AssembleScript(text), compiled);

    // --version overrides the text's header version
    ASSERT_EQ(Run("--version 1 " + Path("in.txt") + " " + Path("v1.bsd")), 0);
    // The source says version 2 and the option says 1, so equality with a script assembled as
    // version 1 shows that the option wins.
    EXPECT_EQ(Read("v1.bsd"), AssembleScript(kScript, uint8_t(1)));
}

TEST_F(QenasmTool, WritesAndReadsTheLzssForm) {
    dir_.WriteFile("in.txt", kScript);
    ASSERT_EQ(Run("--lzss " + Path("in.txt") + " " + Path("out.lzs")), 0) << dir_.ReadFile("err.txt");
    const Bytes want = AssembleScript(kScript);
    const Bytes packed = Read("out.lzs");
    // The decoder fills a buffer of given size, so the size is taken from the script assembled in
    // the test. Status and content are checked separately.
    Bytes unpacked(want.size());
    EXPECT_EQ(LzssDecode(packed, unpacked).status, LzssStatus::Exact);
    EXPECT_EQ(unpacked, want);

    ASSERT_EQ(Run("--disassemble --lzss " + Path("out.lzs") + " " + Path("out.txt")), 0);
    EXPECT_EQ(AssembleScript(dir_.ReadFile("out.txt")), want);
}

TEST_F(QenasmTool, ReportsErrorsWithFileAndLine) {
    dir_.WriteFile("bad.txt", "end\n  jump @nowhere\n");
    EXPECT_EQ(Run(Path("bad.txt") + " " + Path("out.bsd")), 1);
    // The undefined label stands on the second line of bad.txt, hence the 2 in the message.
    EXPECT_NE(dir_.ReadFile("err.txt").find("bad.txt:2: undefined label 'nowhere'"), std::string::npos)
        << dir_.ReadFile("err.txt");
    // The folder is new for this test, so an out.bsd here could only come from the failed run.
    EXPECT_FALSE(fs::exists(dir_ / "out.bsd"));

    dir_.WriteFile("junk.bsd", "not a script at all");
    EXPECT_EQ(Run("--disassemble " + Path("junk.bsd")), 1);
    EXPECT_NE(dir_.ReadFile("err.txt").find("magic"), std::string::npos);

    EXPECT_EQ(Run(Path("missing.txt") + " " + Path("out.bsd")), 1);
    EXPECT_EQ(Run("--bogus"), 2);
}

}  // namespace
}  // namespace qen
