/*
 * Checks the folder that a game's files are unpacked into: how its name is made from a key, who
 * may use it, which file names it accepts and how it is emptied. Open comes first, since no path
 * is given before it succeeds. The tests work on real folders, links and modes inside a temporary
 * folder.
 */
#include "platform/ExtractionFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::TempFolder;

// Separators, colons and control characters become "_", while dots stay, as the added suffix keeps
// ".." from being a parent reference.
TEST(ExtractionFolder, NameIsOneSafeComponent) {
    struct Case { std::string key; const char* want; };
    const Case cases[] = {
        {"MyGame", "MyGame_EXs"},
        {"..", ".._EXs"},
        {"a/../b\\c:d", "a_.._b_c_d_EXs"},
        {std::string("key\0junk", 8), "key_EXs"},          // the field ends at its NUL
        {"\x83\x51\x81\x5b\x83\x80", "ゲーム_EXs"},
        {"x\x01y", "x_y_EXs"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractionFolder::NameForKey(c.key), c.want) << c.want;
    // The 400 bytes form 200 two-byte characters, or 600 bytes in UTF-8, so the name has to be cut
    // to fit the 255 bytes common file systems allow.
    EXPECT_LE(ExtractionFolder::NameForKey(std::string(400, '\x82')).size(), 255u);
}

TEST(ExtractionFolder, CreatesPrivateFolderAndRefusesForeignOnes) {
    TempFolder tmp;
    ExtractionFolder folder;
    ASSERT_TRUE(folder.Open("Game", tmp.path()));
    EXPECT_EQ(folder.Path(), tmp / "Game_EXs");
    struct stat st{};
    // lstat looks at the entry itself, so a link in place of the folder would not pass as one.
    ASSERT_EQ(lstat(folder.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    chmod(folder.Path().c_str(), 0755);
    ExtractionFolder again;
    ASSERT_TRUE(again.Open("Game", tmp.path()));  // ours: taken over and closed up again
    ASSERT_EQ(lstat(again.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    tmp.MakeFolder("elsewhere");
    // The target is a folder of the same user, so it is the link itself that is refused.
    ASSERT_EQ(symlink((tmp / "elsewhere").c_str(), (tmp / "Linked_EXs").c_str()), 0);
    ExtractionFolder linked;
    EXPECT_FALSE(linked.Open("Linked", tmp.path()));
    EXPECT_FALSE(linked.IsOpen());
    tmp.WriteFile("File_EXs", "x");
    EXPECT_FALSE(linked.Open("File", tmp.path()));
}

TEST(ExtractionFolder, PlacesOnlySingleComponents) {
    TempFolder tmp;
    ExtractionFolder folder;
    EXPECT_FALSE(folder.PathFor("font.ttf"));  // not open yet
    ASSERT_TRUE(folder.Open("Game", tmp.path()));
    // The last name ends in a lead byte without its trail byte, so it cannot be converted.
    const char* refused[] = {"", ".", "..", "a/b", "..\\x", "\\x", "C:x", "sub\\font.ttf", "bad\x82"};
    for (const char* name : refused) EXPECT_FALSE(folder.PathFor(name)) << name;
    EXPECT_EQ(folder.PathFor("font.TTF"), folder.Path() + "/font.TTF");
    EXPECT_EQ(folder.PathFor("\x83\x51\x81\x5b\x83\x80.ttf"), folder.Path() + "/ゲーム.ttf");
    // Two leading dots are fine when more follows; the name ".." alone is what gets refused.
    EXPECT_EQ(folder.PathFor("..ttf"), folder.Path() + "/..ttf");
}

TEST(ExtractionFolder, DeleteNeverFollowsLinksOrLeavesTheFolder) {
    TempFolder tmp;
    tmp.MakeFolder("outside/deep");
    tmp.WriteFile("outside/keep.txt", "keep");
    tmp.WriteFile("outside/deep/keep2.txt", "keep");
    ExtractionFolder folder;
    ASSERT_TRUE(folder.Open("Game", tmp.path()));
    const std::string root = folder.Path();
    tmp.WriteFile("Game_EXs/font.ttf", "f");
    tmp.MakeFolder("Game_EXs/sub/subsub");
    tmp.WriteFile("Game_EXs/sub/subsub/x", "x");
    ASSERT_EQ(symlink((tmp / "outside").c_str(), (root + "/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "outside/keep.txt").c_str(), (root + "/sub/filelink").c_str()), 0);
    // This link leads to the temporary folder itself, so following it would also delete the files
    // outside.
    ASSERT_EQ(symlink("..", (root + "/up").c_str()), 0);

    // Empties the folder but keeps it, and the object stays open; RemoveAll further down also
    // deletes the folder and closes the object.
    ASSERT_TRUE(folder.RemoveContents());
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(Files().List(root, entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(tmp.ReadFile("outside/keep.txt"), "keep");
    EXPECT_EQ(tmp.ReadFile("outside/deep/keep2.txt"), "keep");

    tmp.WriteFile("Game_EXs/again", "a");
    ASSERT_TRUE(folder.RemoveAll());
    EXPECT_FALSE(Files().Exists(root));
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_TRUE(Files().IsFolder(tmp / "outside/deep"));
}

}  // namespace
}  // namespace qen
