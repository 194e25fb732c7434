// The loader reading through the file layer, loose and from an archive (where
// compiled scripts are stored compressed).
#include <gtest/gtest.h>

#include <cstring>

#include "data/QenFileReadUnit.h"
#include "platform/FileSystem.h"
#include "shell/QenFileScriptSource.h"
#include "tests/script/ScriptRig.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::ScriptRig;
using test::TempFolder;

// Assembles a menu and a body script, writes them with a config block into a loose tree, packs
// that tree into an archive, and loads both scripts from each copy in turn. Either way the return
// codes, code sizes and menu code bytes must match, with no message box shown.
std::string AsText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(ScriptLoaderOverFileLayer, LooseAndPacked) {
    TempFolder t;
    std::string menu;
    // As i stays below 500, the modulo changes nothing and each of the 200 lines names its own
    // variable.
    for (int i = 0; i < 200; ++i) menu += "let v:g" + std::to_string(i % 500) + " l:" + std::to_string(i) + "\n";
    const std::vector<uint8_t> menuFile = AssembleScript(menu);
    const std::vector<uint8_t> bodyFile = AssembleScript("let v:g1 l:2\nend");

    for (const char* folder : {"loose", "loose/Top", "loose/Top/script", "packed"}) t.MakeFolder(folder);
    std::array<uint8_t, kConfigBlockSize> config;
    ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
    t.WriteFile("loose/Top/Config.bin", std::string(config.begin(), config.end()));
    t.WriteFile("loose/Top/script/GameMenu.bsd", AsText(menuFile));
    // LoadBodyScript has to find the script under this mixed-case name in both rounds.
    t.WriteFile("loose/Top/script/gamebodyscript.BSD", AsText(bodyFile));
    NoteFileSystemChange();
    std::string error;
    ASSERT_TRUE(PackTopTreeToFile(t / "loose", t / "packed/QENDatas.pck", &error)) << error;

    for (const bool packed : {false, true}) {
        const std::string data = t / (packed ? "packed" : "loose");
        QENFileEng files(data + "/Top/");
        ConfigBlock block;
        ASSERT_TRUE(files.Mount(data, block, kMountDefault));
        // Makes sure the second round really reads the archive and not loose files.
        ASSERT_EQ(files.IsPacked(), packed);
        QenFileScriptSource source(files);
        ScriptRig rig;
        // Holds the address of source, which is declared before rig and so outlives it.
        rig.script->scriptFiles = &source;
        EXPECT_EQ(rig.script->LoadMenuScript(0), 0) << packed;
        // No second menu script was written, so index 1 gives 2 instead of 0.
        EXPECT_EQ(rig.script->LoadMenuScript(1), 2) << packed;
        EXPECT_EQ(rig.script->LoadBodyScript(), 0) << packed;
        const ScriptCursor& c = rig.script->menuCursors[0];
        // Checked with ASSERT because the memcmp below uses codeSize as its length.
        ASSERT_EQ(c.codeSize, menuFile.size() - 24) << packed;  // less header and name-table length
        EXPECT_EQ(std::memcmp(c.codeBase, menuFile.data() + 20, c.codeSize), 0) << packed;
        EXPECT_EQ(rig.script->bodyCursor.codeSize, bodyFile.size() - 24) << packed;
        EXPECT_TRUE(rig.Boxes().empty()) << packed;
    }
}

}  // namespace
}  // namespace qen
