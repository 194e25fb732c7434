/*
 * Checks which folders are chosen for settings, documents and runtime files as environment
 * variables and the user-dirs.dirs file change. A scoped helper sets each variable and puts the
 * old value back, so inner blocks can override outer ones. All paths point into a temporary
 * folder, which keeps the user's real folders out of the test.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include "tests/support/TempFolder.h"

namespace qen {
namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    // The old value is copied because setenv may invalidate the pointer that getenv returned. The
    // name is kept as a bare pointer and must outlive the object, which string literals do. A null
    // value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // A variable that was not set before is removed again rather than left empty. Nested objects
    // unwind in reverse order, so each one restores what it found.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserFolders, FollowTheXdgVariables) {
    test::TempFolder tmp;
    tmp.MakeFolder("home");
    tmp.MakeFolder("conf");
    ScopedEnv home("HOME", (tmp / "home").c_str());
    // Removed so that a setting on the machine running the test cannot decide the result.
    ScopedEnv noDocs("XDG_DOCUMENTS_DIR", nullptr);
    {
        // The trailing slash is deliberate: the expected folder is the same as without it.
        ScopedEnv config("XDG_CONFIG_HOME", (tmp / "conf/").c_str());
        EXPECT_EQ(ConfigFolder(), tmp / "conf/qenengine");
        // No Documents folder: made (0700), never the home folder itself.
        EXPECT_EQ(DocumentsFolder(), tmp / "home/Documents");
        struct stat st{};
        ASSERT_EQ(stat((tmp / "home/Documents").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(DocumentsFolder(), tmp / "home/Documents");
        // The file is looked up under XDG_CONFIG_HOME. The desktop line must be passed over and
        // $HOME replaced by its value. The new answer also shows that the earlier result was not
        // kept.
        tmp.WriteFile("conf/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
        EXPECT_EQ(DocumentsFolder(), tmp / "home/Docs");
        {
            // The environment variable wins over the entry in the file, which still names Docs.
            ScopedEnv docs("XDG_DOCUMENTS_DIR", (tmp / "mydocs").c_str());
            EXPECT_EQ(DocumentsFolder(), tmp / "mydocs");
        }
        // A disabled documents folder (the home folder itself) does not count.
        tmp.WriteFile("conf/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n");
        EXPECT_EQ(DocumentsFolder(), tmp / "home/Documents");
    }
    {
        ScopedEnv relative("XDG_CONFIG_HOME", "relative/path");  // ignored: not absolute
        EXPECT_EQ(ConfigFolder(), tmp / "home/.config/qenengine");
    }
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", (tmp / "run").c_str());
        EXPECT_EQ(RuntimeFolder(), tmp / "run/qenengine");
    }
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
        // Without a runtime folder the fallback lies under TMPDIR and carries the user number, so
        // users who share a temporary folder get different names.
        ScopedEnv temp("TMPDIR", (tmp / "t").c_str());
        EXPECT_EQ(RuntimeFolder(), tmp / ("t/qenengine-" + std::to_string(getuid())));
    }
    // None of the three levels exists yet, so the parents have to be made too.
    ASSERT_TRUE(MakeFolders(tmp / "a/b/c", 0700));
    struct stat st{};
    ASSERT_EQ(stat((tmp / "a/b/c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(MakeFolders(tmp / "a/b/c"));  // already there
    tmp.WriteFile("file", "x");
    // A plain file stands where a parent folder is needed, so this has to fail.
    EXPECT_FALSE(MakeFolders(tmp / "file/sub"));
}

}  // namespace
}  // namespace qen
