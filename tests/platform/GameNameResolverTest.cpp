/*
 * Checks that a game's file name, with its backslashes, drive letter or wrong letter case, becomes
 * a real path below a base folder. The fixture builds a small tree in a temporary folder for its
 * tests, and each test asks a resolver of its own. In the answer, ok says that the name is valid
 * and its folders were found, exists says that the last component was found too, and path is
 * spelled as on disk. SplitGameName and FoldAsciiCase, the text steps, are checked without a
 * folder.
 */
#include "platform/GameNameResolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::TempFolder;

class GameNameResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.MakeFolder("Top/Scripts");
        tmp.MakeFolder("Top/表示");
        tmp.WriteFile("Top/Scripts/Start.bsd", "s");
        tmp.WriteFile("Top/表示/画像.lag", "p");
        tmp.WriteFile("Top/Config.bin", "c");
    }
    TempFolder tmp;
    GameNameResolver resolver;
};

TEST_F(GameNameResolverTest, ResolvesEachComponentWithoutCase) {
    struct Case { const char* name; const char* want; bool exists; };
    const Case cases[] = {
        {"top\\SCRIPTS\\start.BSD", "Top/Scripts/Start.bsd", true},
        {"\\Top\\config.bin", "Top/Config.bin", true},            // leading separator
        {"C:\\TOP\\Config.BIN", "Top/Config.bin", true},          // drive dropped
        {"Top/Scripts//./Start.bsd", "Top/Scripts/Start.bsd", true},
        // 表示\画像.lag: the trail byte of 表 is 0x5C and must not split the name.
        {"TOP\\\x95\x5c\x8e\xa6\\\x89\xe6\x91\x9c.LAG", "Top/表示/画像.lag", true},
        {"top\\scripts\\New.bsd", "Top/Scripts/New.bsd", false},  // missing last component
        {"Top", "Top", true},
    };
    for (const Case& c : cases) {
        // Names go in as Shift-JIS and paths come out as UTF-8. Found components take the spelling
        // on disk; a missing last one keeps the caller's, so New.bsd gives ok without exists.
        const ResolvedName r = resolver.Resolve(tmp.path(), c.name);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.exists, c.exists) << c.name;
        EXPECT_EQ(r.path, tmp / c.want) << c.name;
    }
}

TEST_F(GameNameResolverTest, RefusesMissingFoldersBadNamesAndConfinedParents) {
    EXPECT_FALSE(resolver.Resolve(tmp.path(), "Top\\Nothing\\a.bsd").ok);
    EXPECT_FALSE(resolver.Resolve(tmp.path(), "Top\\Config.bin\\x").ok);  // a file is no folder
    EXPECT_FALSE(resolver.Resolve(tmp.path(), "Top\\a\x82").ok);        // cut Shift-JIS
    // Top/Config.bin does exist, but the first step already leaves the base Top, so a confined
    // lookup refuses it.
    EXPECT_FALSE(resolver.Resolve(tmp / "Top", "..\\Top\\Config.bin", NameConfinement::Confined).ok);
    // Depth below the base runs 1, 0, -1: the second parent step is the one that is refused.
    EXPECT_FALSE(resolver.Resolve(tmp / "Top", "Scripts\\..\\..\\x", NameConfinement::Confined).ok);
    // Unconfined, the parent step is allowed and stays in the path unfolded; top is then matched
    // in the parent's listing.
    const ResolvedName up = resolver.Resolve(tmp / "Top", "..\\top\\CONFIG.BIN");
    EXPECT_TRUE(up.ok);
    EXPECT_TRUE(up.exists);
    EXPECT_EQ(up.path, tmp / "Top/../Top/Config.bin");
}

TEST_F(GameNameResolverTest, MatchedNameExistsAndTrailingParentIsAFolder) {
    // A name in the listing is taken, even when it leads nowhere (a dangling
    // link): a writer must not treat it as free and create through it.
    ASSERT_EQ(::symlink((tmp / "nowhere").c_str(), (tmp / "Top/Dangling.dat").c_str()), 0);
    const ResolvedName link = resolver.Resolve(tmp.path(), "top\\DANGLING.DAT");
    EXPECT_TRUE(link.ok);
    EXPECT_TRUE(link.exists);
    EXPECT_EQ(link.path, tmp / "Top/Dangling.dat");
    EXPECT_EQ(Files().Open(link.path, OpenMode::CreateNew), kNoFile);
    EXPECT_FALSE(Files().Exists(tmp / "nowhere"));

    const ResolvedName up = resolver.Resolve(tmp / "Top", "Scripts\\..");
    EXPECT_TRUE(up.ok);
    EXPECT_TRUE(up.exists);
    EXPECT_EQ(up.path, tmp / "Top/Scripts/..");
    EXPECT_TRUE(resolver.Resolve(tmp.path(), "").exists);  // the base folder itself
}

TEST_F(GameNameResolverTest, CacheSeesFilesCreatedThroughTheSeam) {
    // This first lookup matters: it gives the resolver a chance to keep a listing of Top from
    // before the file was there.
    ResolvedName r = resolver.Resolve(tmp.path(), "top\\NEW.txt");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.exists);
    // The new file differs in case from the name asked for, so the path checked below can only
    // come from a fresh listing.
    const FileHandle h = Files().Open(tmp / "Top/New.Txt", OpenMode::CreateNew);
    ASSERT_NE(h, kNoFile);
    Files().Close(h);
    r = resolver.Resolve(tmp.path(), "top\\NEW.txt");
    EXPECT_TRUE(r.exists);
    EXPECT_EQ(r.path, tmp / "Top/New.Txt");
    ASSERT_TRUE(Files().Remove(r.path));
    EXPECT_FALSE(resolver.Resolve(tmp.path(), "top\\NEW.txt").exists);
}

TEST_F(GameNameResolverTest, ExactCasePreferredThenFirstInByteOrder) {
    // Needs a case-sensitive file system, where this is a second file beside Start.bsd.
    tmp.WriteFile("Top/Scripts/start.bsd", "lower");
    EXPECT_EQ(resolver.Resolve(tmp.path(), "Top\\Scripts\\start.bsd").path, tmp / "Top/Scripts/start.bsd");
    // START.BSD matches neither file exactly; S (0x53) sorts before s (0x73), so Start.bsd wins.
    EXPECT_EQ(resolver.Resolve(tmp.path(), "Top\\Scripts\\START.BSD").path, tmp / "Top/Scripts/Start.bsd");
}

TEST(SplitGameName, KeepsTrailBytesAndParents) {
    EXPECT_EQ(SplitGameName("D:\\a\\\x95\x5c\\..\\b/"),
              (std::vector<std::string>{"a", "\x95\x5c", "..", "b"}));
    EXPECT_EQ(FoldAsciiCase("AbC表Ｚ"), "abc表Ｚ");  // UTF-8: only ASCII letters fold
}

}  // namespace
}  // namespace qen
