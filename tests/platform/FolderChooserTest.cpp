// The folder choice: walking the folders, typed paths, and a choice that
// gives only a real folder this user can write into; the headless backend
// answers it from a queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/FolderChooser.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen::test {
namespace {

using State = FolderChooser::State;

struct Tree {
    TempFolder root;
    Tree() {
        root.MakeFolder("saves");
        root.MakeFolder("saves/b");
        root.MakeFolder("saves/a");
        root.MakeFolder("saves/.hidden");
        root.WriteFile("saves/file.txt", "x");
    }
};

TEST(FolderChooser, WalksTheFoldersFromTheNearestOneThatIsThere) {
    Tree t;
    // The old folder is gone: the choice starts in its nearest parent.
    FolderChooser c("Game", t.root / "saves/gone/deeper/");
    EXPECT_EQ(c.Folder(), t.root / "saves");
    EXPECT_EQ(c.Subfolders(), (std::vector<std::string>{"a", "b"}));  // sorted; no files, no hidden ones
    EXPECT_FALSE(c.Enter("file.txt"));
    EXPECT_FALSE(c.Enter(".."));
    EXPECT_EQ(c.Folder(), t.root / "saves");
    EXPECT_TRUE(c.Enter("b"));
    EXPECT_EQ(c.Folder(), t.root / "saves/b");
    EXPECT_TRUE(c.Subfolders().empty());
    c.Up();
    EXPECT_EQ(c.Folder(), t.root / "saves");

    struct Case { std::string typed; bool moves; std::string want; };
    const Case cases[] = {
        {t.root / "saves/a/../b//", true, t.root / "saves/b"},
        {"saves/a", false, t.root / "saves/b"},              // relative: not a folder here
        {t.root / "saves/file.txt", false, t.root / "saves/b"},
        {t.root / "nowhere", false, t.root / "saves/b"},
        {"/", true, "/"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.GoTo(k.typed), k.moves) << k.typed;
        EXPECT_EQ(c.Folder(), k.want) << k.typed;
        EXPECT_EQ(c.Problem().empty(), k.moves) << k.typed;
    }
    c.Up();
    EXPECT_EQ(c.Folder(), "/");
    EXPECT_EQ(c.GetState(), State::Open);
    EXPECT_FALSE(c.Result());
}

TEST(FolderChooser, GivesOnlyAFolderThatCanBeWritten) {
    Tree t;
    FolderChooser c("Game", t.root / "saves/a");
    // Nothing can be made there: the choice stays open with the reason.
    FaultyFileSystem faulty;
    {
        ScopedFileSystem scope(faulty);
        faulty.FailOpen(".qen-write-check-" + std::to_string(::getpid()));
        EXPECT_FALSE(c.Accept());
    }
    EXPECT_EQ(c.GetState(), State::Open);
    EXPECT_FALSE(c.Problem().empty());
    EXPECT_FALSE(c.Result());
    // A folder removed while it was shown.
    ASSERT_TRUE(Files().RemoveFolder(t.root / "saves/a"));
    EXPECT_FALSE(c.Accept());
    c.Up();
    ASSERT_TRUE(c.Accept());
    EXPECT_EQ(c.Result(), t.root / "saves");
    std::vector<FolderEntry> left;
    ASSERT_TRUE(Files().List(t.root / "saves", left));
    EXPECT_EQ(left.size(), 3u);  // the check left nothing behind
    FolderChooser cancelled("Game", t.root.path());
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Result());
}

TEST(FolderChooser, HeadlessAnswersComeFromTheQueue) {
    Tree t;
    HeadlessBackend backend;
    backend.QueueFolderAnswer([&](FolderChooser& c) { c.GoTo(t.root / "nowhere"); });
    backend.QueueFolderAnswer([&](FolderChooser& c) { c.Enter("b"), c.Accept(); });
    backend.QueueFolderAnswer([&](FolderChooser& c) { c.Cancel(); });  // left for the next choice
    FolderChooser c("Game", t.root / "saves");
    backend.ChooseFolder(c);
    EXPECT_EQ(c.Result(), t.root / "saves/b");
    FolderChooser second("Game", t.root / "saves");
    backend.ChooseFolder(second);
    EXPECT_EQ(second.GetState(), State::Cancelled);
    FolderChooser third("Other", t.root.path());
    backend.ChooseFolder(third);  // no answer left: cancelled
    EXPECT_EQ(third.GetState(), State::Cancelled);
    ASSERT_EQ(backend.FolderChoices().size(), 3u);
    EXPECT_EQ(backend.FolderChoices()[2], std::make_pair(std::string("Other"), t.root.path()));
}

}  // namespace
}  // namespace qen::test
