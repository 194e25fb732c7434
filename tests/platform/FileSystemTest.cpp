/*
 * Checks the file layer on real files in a temporary folder: handles, path kinds, renames,
 * listings, and the helpers that read or write a whole file. Callers reach it through Files(),
 * which a scoped object can point at another implementation. The last test uses this to put in a
 * file system that cuts or fails chosen calls, and looks at how the helpers react.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::FaultyFileSystem;
using test::TempFolder;

// Failures are told by value: kNoFile from Open, -1 from Seek, Write and SizeOf. A read at the end
// gives 0, which is not an error.
TEST(FileSystem, RoundTripSeekTellSize) {
    TempFolder tmp;
    FileSystem& fs = Files();
    const std::string path = tmp / "a.bin";
    FileHandle h = fs.Open(path, OpenMode::CreateReplace);
    ASSERT_NE(h, kNoFile);
    EXPECT_EQ(fs.Write(h, "hello world", 11), 11);
    EXPECT_EQ(fs.Tell(h), 11);
    EXPECT_EQ(fs.Size(h), 11);
    EXPECT_TRUE(fs.Close(h));

    h = fs.Open(path, OpenMode::Read);
    ASSERT_NE(h, kNoFile);
    char buf[32] = {};
    EXPECT_EQ(fs.Seek(h, 6, SeekOrigin::Begin), 6);
    // From offset 6 only 5 of the 11 bytes are left, though 32 were asked for.
    EXPECT_EQ(fs.Read(h, buf, sizeof buf), 5);  // short at the end, reported as such
    EXPECT_EQ(std::string(buf, 5), "world");
    EXPECT_EQ(fs.Read(h, buf, sizeof buf), 0);
    EXPECT_EQ(fs.Seek(h, 0, SeekOrigin::End), 11);
    EXPECT_EQ(fs.Seek(h, -20, SeekOrigin::Current), -1);  // before the start
    // Takes its own offset, so it reads "hello" although the last successful seek went to the end.
    EXPECT_EQ(fs.ReadAt(h, 0, buf, 5), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(fs.Write(h, "x", 1), -1);  // opened for reading only
    fs.Close(h);

    EXPECT_EQ(fs.Open(path, OpenMode::CreateNew), kNoFile);  // exists
    EXPECT_EQ(fs.Open(tmp / "missing", OpenMode::Read), kNoFile);
    EXPECT_EQ(fs.Open(tmp.path(), OpenMode::Read), kNoFile);  // a folder
    EXPECT_EQ(fs.Kind(path), PathKind::File);
    EXPECT_EQ(fs.Kind(tmp.path()), PathKind::Folder);
    EXPECT_EQ(fs.Kind(tmp / "missing"), PathKind::Missing);
    EXPECT_EQ(fs.SizeOf(path), 11);
    EXPECT_EQ(fs.SizeOf(tmp / "missing"), -1);
}

TEST(FileSystem, OnlyRegularFilesOpen) {
    // A pipe named by game data must neither block the open nor read as a file.
    TempFolder tmp;
    const std::string fifo = tmp / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // On POSIX systems a plain open of a pipe for reading waits for a writer, so a mistake here
    // would show as a hanging test.
    for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite, OpenMode::CreateReplace})
        EXPECT_EQ(Files().Open(fifo, mode), kNoFile) << int(mode);
    EXPECT_EQ(Files().Kind(fifo), PathKind::Other);
    EXPECT_EQ(Files().Open("/dev/null", OpenMode::Read), kNoFile);  // a device
    // A regular file opened the same way reads normally (blocking mode restored).
    tmp.WriteFile("plain", "abc");
    const FileHandle h = Files().Open(tmp / "plain", OpenMode::Read);
    ASSERT_NE(h, kNoFile);
    char buf[4] = {};
    EXPECT_EQ(Files().Read(h, buf, 4), 3);
    Files().Close(h);
}

TEST(FileSystem, RenameReplacesAndChangesGeneration) {
    TempFolder tmp;
    tmp.WriteFile("old", "old content");
    tmp.WriteFile("new", "new");
    // The value of the counter has no meaning here; the test needs it to differ after the rename.
    const uint64_t before = FileSystemGeneration();
    EXPECT_TRUE(Files().Rename(tmp / "new", tmp / "old"));
    EXPECT_NE(FileSystemGeneration(), before);
    EXPECT_EQ(tmp.ReadFile("old"), "new");
    EXPECT_FALSE(Files().Exists(tmp / "new"));
    // The source is gone after the first rename, so the second one fails and leaves the target
    // alone.
    EXPECT_FALSE(Files().Rename(tmp / "new", tmp / "old"));
    EXPECT_TRUE(Files().Remove(tmp / "old"));
    EXPECT_FALSE(Files().Remove(tmp / "old"));
}

TEST(FileSystem, ListsEntriesWithSizesIncludingHidden) {
    TempFolder tmp;
    tmp.WriteFile("one.PAN", std::string(70000, 'x'));
    tmp.WriteFile(".hidden", "abc");
    ASSERT_TRUE(Files().MakeFolder(tmp / "Sub"));
    EXPECT_FALSE(Files().MakeFolder(tmp / "Sub"));
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(Files().List(tmp.path(), entries));
    // The listing order is not relied on. Sorting by bytes puts "." before capitals and capitals
    // before small letters, which gives the indexes used below.
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, ".hidden");
    EXPECT_EQ(entries[0].size, 3u);
    EXPECT_EQ(entries[1].name, "Sub");
    EXPECT_TRUE(entries[1].isFolder);
    EXPECT_EQ(entries[2].name, "one.PAN");
    EXPECT_EQ(entries[2].size, 70000u);
    EXPECT_FALSE(entries[2].isFolder);
    EXPECT_FALSE(Files().List(tmp / "none", entries));
    EXPECT_TRUE(Files().RemoveFolder(tmp / "Sub"));
}

TEST(FileSystem, AtomicWriteAndWholeRead) {
    TempFolder tmp;
    const std::string path = tmp / "settings.ini";
    ASSERT_TRUE(WriteFileAtomic(path, "a=1\n", 4));
    ASSERT_TRUE(WriteFileAtomic(path, "a=2\n", 4));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes, 100));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a=2\n");
    // The file has 4 bytes and the limit is 3, so the read is refused and not cut short.
    EXPECT_FALSE(ReadFileBytes(path, bytes, 3));  // larger than allowed
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(Files().List(tmp.path(), entries));
    EXPECT_EQ(entries.size(), 1u);  // no temporary left behind
}

TEST(FaultyFileSystem, InjectsShortReadsAndWrites) {
    TempFolder tmp;
    tmp.WriteFile("data.bin", "0123456789");
    FaultyFileSystem faulty;
    // Files() returns the faulty object while this one lives. It is declared after the faulty
    // object and so goes first.
    ScopedFileSystem use(faulty);
    FileSystem& fs = Files();
    ASSERT_EQ(&fs, &faulty);

    // The first read gets 3 of the 10 bytes, and the next one, free of the rule, gets the
    // remaining 7.
    faulty.LimitNextRead("data.bin", 3);  // by last component
    FileHandle h = fs.Open(tmp / "data.bin", OpenMode::Read);
    char buf[16];
    EXPECT_EQ(fs.Read(h, buf, 10), 3);
    EXPECT_EQ(fs.Read(h, buf, 10), 7);  // the rule was for one read
    fs.Close(h);

    std::vector<uint8_t> bytes;
    faulty.LimitEveryRead(tmp / "data.bin", 4);  // by full path
    // A read that brings 4 of the 10 bytes makes the helper fail; partial content is not reported
    // as success.
    EXPECT_FALSE(ReadFileBytes(tmp / "data.bin", bytes, 100));

    // The limit counts bytes over all writes to the file: 3 pass, then 2 of the next 4, and after
    // that a write gives -1.
    faulty.FailWritesAfter("out.bin", 5);
    h = fs.Open(tmp / "out.bin", OpenMode::CreateReplace);
    ASSERT_NE(h, kNoFile);
    EXPECT_EQ(fs.Write(h, "abc", 3), 3);
    EXPECT_EQ(fs.Write(h, "defg", 4), 2);  // straddles the limit
    EXPECT_EQ(fs.Write(h, "h", 1), -1);
    fs.Close(h);
    EXPECT_EQ(tmp.ReadFile("out.bin"), "abcde");

    // Drops the earlier rules, so each of the following checks meets one fault.
    faulty.Clear();
    faulty.FailOpen("data.bin");
    EXPECT_EQ(fs.Open(tmp / "data.bin", OpenMode::Read), kNoFile);
    faulty.Clear();
    // The rule names the target. The rename is the step that brings the file into place, so when
    // it fails no settings.ini may appear.
    faulty.FailRename("settings.ini");
    EXPECT_FALSE(WriteFileAtomic(tmp / "settings.ini", "x", 1));
    EXPECT_FALSE(fs.Exists(tmp / "settings.ini"));
}

}  // namespace
}  // namespace qen
