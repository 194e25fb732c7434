// The save folder gone at start: the warning, then the folder window over the
// game's (here answered by the headless backend). A folder that can be
// written becomes the save folder; cancelling ends the game and touches
// nothing.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "script/SavedStateMessages.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;

struct GoneFolderGame {
    ShellRig rig;
    FixtureGame game;
    std::string gone;

    GoneFolderGame() {
        game.scripts["GameInit"] = "gotofile \"Next\"";  // the first jump sets the save data up
        game.scripts["Next"] = kIdleLoop;
        rig.WriteGame(game);
        gone = rig.root() / "Documents/gone/qentest.dat";
        RegistryStore store(rig.registryFile());
        store.Load();
        store.WriteValue("SOFTWARE\\" + game.config.brandKey + "\\" + game.config.gameKey, "SaveDataPath",
                         RegValue{RegValue::Type::String, gone, 0});
        EXPECT_TRUE(store.Save());
    }
};

TEST(SaveFolderChoice, AChosenFolderBecomesTheSaveFolder) {
    GoneFolderGame g;
    Files().MakeFolder(g.rig.root() / "picked");
    g.rig.backend().QueueFolderAnswer([&](FolderChooser& c) {
        c.GoTo(g.rig.root() / "picked");
        c.Accept();
    });
    g.rig.Start();
    EXPECT_FALSE(g.rig.Run(200));
    ASSERT_EQ(g.rig.boxes().Shown().size(), 1u);
    EXPECT_EQ(g.rig.boxes().Shown()[0].text, kSaveFolderMissingText);
    ASSERT_EQ(g.rig.backend().FolderChoices().size(), 1u);
    // The window bears the game's title and opens where the old folder was.
    EXPECT_EQ(g.rig.backend().FolderChoices()[0],
              std::make_pair(std::string("QenEngine Test"), g.rig.root() / "Documents"));
    EXPECT_EQ(g.rig.form->script.params.savePath, g.rig.root() / "picked/qentest.dat");
    EXPECT_TRUE(Files().IsFile(g.rig.root() / "picked/qentest.dat"));
}

TEST(SaveFolderChoice, CancellingEndsTheGameAndChangesNothing) {
    GoneFolderGame g;
    g.rig.backend().QueueFolderAnswer([](FolderChooser& c) { c.Cancel(); });
    g.rig.Start();
    EXPECT_TRUE(g.rig.Run(200));
    ASSERT_EQ(g.rig.boxes().Shown().size(), 2u);
    EXPECT_EQ(g.rig.boxes().Shown()[1].text, kNoSaveFolderText);
    EXPECT_EQ(g.rig.form->script.params.savePath, g.gone);
    std::vector<FolderEntry> documents;
    ASSERT_TRUE(Files().List(g.rig.root() / "Documents", documents));
    EXPECT_TRUE(documents.empty());
}

}  // namespace
}  // namespace qen
