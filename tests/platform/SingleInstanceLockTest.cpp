/*
 * Checks a lock, keyed by name and folder, that one holder at a time can own, both between objects
 * in one process and between processes. The name is turned into a file name of hex digits, and
 * TryAcquire works on that file in the given folder. Its result separates a lock held by another
 * from a folder or file that cannot be used. Release lets the next caller acquire the same name.
 */
#include "platform/SingleInstanceLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using R = SingleInstanceLock::Result;

TEST(SingleInstanceLock, SecondCopyRefusedUntilTheFirstReleases) {
    test::TempFolder tmp;
    SingleInstanceLock first, second, other;
    EXPECT_EQ(first.TryAcquire("Brand_Game", tmp.path()), R::Acquired);
    EXPECT_TRUE(first.Owned());
    EXPECT_EQ(second.TryAcquire("Brand_Game", tmp.path()), R::HeldElsewhere);
    EXPECT_FALSE(second.Owned());
    EXPECT_EQ(other.TryAcquire("Brand_Other", tmp.path()), R::Acquired);

    // Another process sees the lock too.
    const pid_t child = fork();
    // The child leaves through _exit, so it runs neither the destructors of the objects copied
    // from the parent nor the rest of the test run. Its exit code carries the result back.
    if (child == 0) {
        SingleInstanceLock inChild;
        _exit(inChild.TryAcquire("Brand_Game", tmp.path()) == R::HeldElsewhere ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.Release();
    EXPECT_EQ(second.TryAcquire("Brand_Game", tmp.path()), R::Acquired);
}

TEST(SingleInstanceLock, NamesFromGameDataStayOneComponent) {
    // Each byte becomes two hex digits: A is 41, _ is 5f and b is 62. Dots and slashes therefore
    // never reach the file name.
    EXPECT_EQ(SingleInstanceLock::FileNameFor("A_b"), "415f62.lock");
    EXPECT_EQ(SingleInstanceLock::FileNameFor("../x"), "2e2e2f78.lock");
    EXPECT_EQ(SingleInstanceLock::FileNameFor("\x83\x5c"), "835c.lock");
    // At two digits a byte, 300 bytes would need 600 characters, so long names are shortened.
    const std::string longName(300, 'k');
    const std::string name = SingleInstanceLock::FileNameFor(longName);
    EXPECT_LT(name.size(), 255u);
    EXPECT_NE(name, SingleInstanceLock::FileNameFor(longName + "x"));  // the hash tells them apart
    test::TempFolder tmp;
    SingleInstanceLock lock;
    EXPECT_EQ(lock.TryAcquire("../../etc/x", tmp.path()), R::Acquired);
    EXPECT_EQ(tmp.ReadFile("2e2e2f2e2e2f6574632f78.lock"), "");
}

TEST(SingleInstanceLock, RefusesALinkedFolderOrLockFile) {
    test::TempFolder tmp;
    tmp.MakeFolder("real");
    ASSERT_EQ(::symlink((tmp / "real").c_str(), (tmp / "link").c_str()), 0);
    SingleInstanceLock lock;
    EXPECT_EQ(lock.TryAcquire("G", tmp / "link"), R::Failed);
    // The link's target does not exist, and 47 is the hex form of G. The dangling link must be
    // refused, not followed to create a file.
    ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), (tmp / "real/47.lock").c_str()), 0);
    EXPECT_EQ(lock.TryAcquire("G", tmp / "real"), R::Failed);
    EXPECT_EQ(lock.TryAcquire("G", tmp / "missing"), R::Failed);
}

}  // namespace
}  // namespace qen
