// The save folder's record files: read flags, access counts, the back-log
// store and user data files, each checked against bytes laid out by hand
// where its layout matters, with hostile files.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "platform/FileSystem.h"
#include "script/AccessCounts.h"
#include "script/BackLogStore.h"
#include "script/ReadFlagStore.h"
#include "script/SaveFileFormat.h"
#include "script/UserDataFile.h"
#include "script/services/SavedStateServices.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen::test {
namespace {

// Builds a registry with big-endian numbers: a 32-byte header with the row count at offset 4, then
// 40 bytes per script holding its message count and its own index. For three scripts that is 152
// bytes, with the second row at 72. The record files made from it are little-endian.
std::vector<uint8_t> Registry(const std::vector<uint32_t>& counts) {
    std::vector<uint8_t> r(32 + 40 * counts.size(), 0);
    r[0] = 'S', r[1] = 'T', r[2] = 'M', r[3] = 'P';
    WriteBE32(&r[4], uint32_t(counts.size()));
    for (size_t i = 0; i < counts.size(); ++i) {
        WriteBE32(&r[32 + 40 * i], counts[i]);
        WriteBE32(&r[32 + 40 * i + 4], uint32_t(i));
    }
    return r;
}

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadFileBytes(path, b, 1 << 26);
    return b;
}

// ASSERT_TRUE needs a function returning void, and a failure here leaves Put but not the test that
// called it.
void Put(const std::string& path, const std::vector<uint8_t>& b) { ASSERT_TRUE(WriteFileAtomic(path, b.data(), b.size())); }

// The counters here are 4 bits wide, two to a byte, so 100, 600 and 50 messages need 50, 300 and
// 25 bytes. Blocks are padded to a multiple of 8. They start behind the 16-byte header and three
// 24-byte rows: 16 + 72 = 88, then 88 + 56 = 144, then 144 + 304 = 448, and the file ends at 448 +
// 32 = 480.
TEST(ReadFlags, RecordFileLayoutFromTheRegistry) {
    TempFolder t;
    ReadFlagStore flags;
    flags.Build(Registry({100, 600, 50}), t / "demo_trf.aks");
    ASSERT_TRUE(flags.HasTable());
    EXPECT_EQ(flags.Bits(), 4);
    EXPECT_EQ(flags.LargestBlock(), 304u);
    const std::vector<uint8_t> f = Bytes(t / "demo_trf.aks");
    ASSERT_EQ(f.size(), 480u);
    EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "STMP");
    // Number of scripts, largest padded block and bits per counter, behind the four signature
    // bytes.
    const uint32_t want[] = {3, 304, 4};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadLE32(&f[4 + 4 * i]), want[i]);
    // Message count, block length before padding, and block offset from the start of the file.
    const uint32_t rows[3][3] = {{100, 50, 88}, {600, 300, 144}, {50, 25, 448}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadLE32(&f[16 + 24 * i]), rows[i][0]);
        EXPECT_EQ(ReadLE32(&f[16 + 24 * i + 4]), rows[i][1]);
        EXPECT_EQ(ReadLE32(&f[16 + 24 * i + 8]), rows[i][2]);
        EXPECT_EQ(ReadLE32(&f[16 + 24 * i + 12]), 0u);
    }
}

TEST(ReadFlags, CountersSaturateAndSitInTheirBits) {
    TempFolder t;
    ReadFlagStore flags;
    flags.Build(Registry({2000, 200000}), t / "f.aks");  // largest above 8,192: one bit
    ASSERT_EQ(flags.Bits(), 1);
    ASSERT_TRUE(flags.LoadBlock(0));
    // Increment returns the count from before the call, so a one-bit counter gives 0 and then 1,
    // and stays at 1.
    EXPECT_EQ(flags.Increment(0, 9), 0);
    EXPECT_EQ(flags.Increment(0, 9), 1);
    EXPECT_EQ(flags.Get(0, 8), 0);
    flags.Flush();
    // The block starts behind the 16-byte header and two 24-byte rows. Counters fill a byte from
    // its top bit down, so counter 8 is bit 7 and counter 9 is bit 6.
    EXPECT_EQ(Bytes(t / "f.aks")[16 + 48 + 1], 0x40);  // counter 9: bit 6 of byte 1

    ReadFlagStore two;
    two.Build(Registry({3000, 5000}), t / "g.aks");
    ASSERT_EQ(two.Bits(), 2);
    ASSERT_TRUE(two.LoadBlock(1));
    // Two bits hold at most 3, so the fifth call still finds 3 instead of wrapping to 0. The
    // neighbours read next show that no bits spill over.
    for (const int32_t want : {0, 1, 2, 3, 3}) EXPECT_EQ(two.Increment(1, 5), want);
    EXPECT_EQ(two.Get(1, 4), 0);
    EXPECT_EQ(two.Get(1, 6), 0);
    // Rows not cached, positions past the row, no table: 256.
    EXPECT_EQ(two.Get(0, 1), 256);
    EXPECT_EQ(two.Get(1, 5001), 256);
    // Set takes the count before the position: 300 goes to position 7 and is cut to 3.
    EXPECT_EQ(two.Set(1, 300, 7), 1);
    EXPECT_EQ(two.Get(1, 7), 3);
    // Kept across a new start, and a changed registry starts afresh.
    two.Flush();
    ReadFlagStore again;
    again.Build(Registry({3000, 5000}), t / "g.aks");
    ASSERT_TRUE(again.LoadBlock(1));
    EXPECT_EQ(again.Get(1, 5), 3);
    std::vector<uint8_t> other = Registry({3000, 5000});
    // One changed signature byte is enough to drop the saved counters, yet the table itself is
    // still built.
    other[0] = 'X';
    again.Build(other, t / "g.aks");
    ASSERT_TRUE(again.LoadBlock(1));
    EXPECT_EQ(again.Get(1, 5), 0);
    ReadFlagStore none;
    none.Build({}, t / "h.aks");
    EXPECT_FALSE(none.HasTable());
    EXPECT_EQ(none.Increment(0, 0), 256);
}

TEST(ReadFlags, HostileFilesAndRegistries) {
    TempFolder t;
    const std::vector<uint8_t> reg = Registry({100, 600, 50});
    struct Case { const char* what; std::function<void(std::vector<uint8_t>&)> spoil; };
    // Offsets 4 and 12 are the header's script count and counter width; 16 + 4 and 16 + 8 are the
    // first row's block length and offset. Cutting the file to 20 bytes leaves the header and only
    // part of the first row.
    const Case cases[] = {
        {"block past the end", [](auto& f) { WriteLE32(&f[16 + 8], 100000); }},
        {"block size lies", [](auto& f) { WriteLE32(&f[16 + 4], 9999); }},
        {"too many scripts", [](auto& f) { WriteLE32(&f[4], 0x7FFFFFFF); }},
        {"bad counter width", [](auto& f) { WriteLE32(&f[12], 3); }},
        {"cut short", [](auto& f) { f.resize(20); }},
    };
    // The first Build makes a good file, which is spoiled on disk. The second must not trust it: a
    // size of 480 and a loadable last row show that the file was replaced.
    for (const Case& c : cases) {
        ReadFlagStore flags;
        flags.Build(reg, t / "r.aks");
        std::vector<uint8_t> f = Bytes(t / "r.aks");
        c.spoil(f);
        Put(t / "r.aks", f);
        flags.Build(reg, t / "r.aks");  // made anew from the registry
        ASSERT_TRUE(flags.HasTable()) << c.what;
        EXPECT_EQ(Bytes(t / "r.aks").size(), 480u) << c.what;
        EXPECT_TRUE(flags.LoadBlock(2)) << c.what;
    }
    std::vector<uint8_t> bad = reg;
    // A row must carry its own position, here 1. Unlike a spoiled record file, a bad registry
    // cannot be rebuilt from anything, so no table results.
    WriteBE32(&bad[32 + 40 + 4], 7);  // row index out of place
    ReadFlagStore flags;
    flags.Build(bad, t / "s.aks");
    EXPECT_FALSE(flags.HasTable());
    bad = reg;
    WriteBE32(&bad[4], 1000);  // more rows than the registry holds
    flags.Build(bad, t / "s.aks");
    EXPECT_FALSE(flags.HasTable());
}

TEST(AccessCounts, RowsCountsAndTheFile) {
    TempFolder t;
    const FileRefBytes a{0, 0, 1, 2}, b{0, 0, 2, 2};
    AccessCountTable table;
    table.SetFile(t / "demoPck.aks", 0, true);  // a game id of 0 still reads back
    // The last two arguments work as a pair: 1, 1 counts up, 0, 0 clears, and 1, 0 leaves the
    // count as it was.
    table.Update(a, "", 1, 1);
    table.Update(a, "", 1, 1);
    table.Update(b, "", 0, 0);  // a clear on an unknown resource adds a 0 row
    EXPECT_EQ(table.Get(a, ""), 2u);
    EXPECT_EQ(table.Get(b, ""), 0u);
    EXPECT_EQ(table.RowCount(), 2u);
    table.Update(a, "", 1, 0);  // touch
    EXPECT_EQ(table.Get(a, ""), 2u);
    // With this set, an unknown resource is ignored, so the row count stays at 2.
    table.noNewRows = true;
    table.Update(FileRefBytes{0, 0, 9, 2}, "", 1, 1);
    EXPECT_EQ(table.RowCount(), 2u);
    table.noNewRows = false;
    // Fifteen new resources join the two known ones, which makes the 17 rows of 16 bytes checked
    // below.
    for (uint8_t i = 10; i < 25; ++i) table.Update(FileRefBytes{0, 0, i, 2}, "", 1, 1);
    ASSERT_TRUE(table.Save());
    std::vector<uint8_t> f = Bytes(t / "demoPck.aks");
    EXPECT_EQ(f.size(), 32u + 17 * 16);
    // Scrambling is its own inverse for the same game id: this call makes the bytes readable, and
    // the same call further down hides them again before the file goes back.
    ScrambleRecordFile(f, 0);
    EXPECT_EQ(ReadLE32(&f[24]), 17u);
    EXPECT_EQ(ReadLE32(&f[28]), 17u);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), f.begin() + 32));  // the reference as the script gave it
    EXPECT_EQ(ReadLE32(&f[32 + 12]), 2u);

    // A frozen count stays.
    WriteLE32(&f[32 + 12], 0xFFFFFFFF);
    ScrambleRecordFile(f, 0);
    Put(t / "demoPck.aks", f);
    AccessCountTable read;
    read.SetFile(t / "demoPck.aks", 0, true);
    // A count of 0xFFFFFFFF neither wraps to 0 when counted up nor gives way to a clear.
    read.Update(a, "", 1, 1);
    read.Update(a, "", 0, 0);
    EXPECT_EQ(read.Get(a, ""), 0xFFFFFFFFu);
    EXPECT_EQ(read.Get(b, ""), 0u);
    EXPECT_EQ(read.RowCount(), 17u);
}

TEST(AccessCounts, LooseNamesIgnoreExtensionAndLetterCase) {
    TempFolder t;
    AccessCountTable table;
    table.SetFile(t / "demoNopck.aks", 7, false);
    // The first two names share a row, since they differ only in letter case and extension. The
    // third has the same bare name but another reference, so it gets its own row.
    table.Update(FileRefBytes{0, 0, 0, 2}, "Bg01.lag", 1, 1);
    table.Update(FileRefBytes{0, 0, 0, 2}, "bG01.BMP", 1, 1);
    table.Update(FileRefBytes{0, 0, 0, 3}, "bg01.wav", 1, 1);
    EXPECT_EQ(table.RowCount(), 2u);
    EXPECT_EQ(table.Get(FileRefBytes{0, 0, 0, 2}, "BG01"), 2u);
    table.Update(FileRefBytes{0, 0, 0, 2}, std::string(60, 'n') + ".lag", 1, 1);
    ASSERT_TRUE(table.Save());
    EXPECT_EQ(Bytes(t / "demoNopck.aks").size(), 32u + 3 * 44);
    AccessCountTable read;
    read.SetFile(t / "demoNopck.aks", 7, false);
    // Rows have a fixed 44 bytes, so a long name is cut to fit. A lookup with 35 letters therefore
    // finds the entry made with 60.
    EXPECT_EQ(read.Get(FileRefBytes{0, 0, 0, 2}, std::string(35, 'n')), 1u);
}

TEST(AccessCounts, BrokenFilesLeaveNoTableAndAreKept) {
    TempFolder t;
    // 1 and 31 bytes are too short for the 32-byte header; 40 bytes hold a header and 8 more, far
    // less than the 1000 rows it claims.
    for (const size_t size : {size_t(1), size_t(31), size_t(40)}) {
        std::vector<uint8_t> f(size, 0x55);
        if (size == 40) WriteLE32(&f[28], 1000);  // more rows than bytes (read unscrambled)
        Put(t / "x.aks", f);
        AccessCountTable table;
        table.SetFile(t / "x.aks", 0, true);
        table.Update(FileRefBytes{0, 0, 1, 2}, "", 1, 1);
        EXPECT_EQ(table.Get(FileRefBytes{0, 0, 1, 2}, ""), 0u) << size;
        // Save must refuse, or the counts still in the damaged file would be overwritten by an
        // empty table.
        EXPECT_FALSE(table.Save()) << size;
        EXPECT_EQ(Bytes(t / "x.aks"), f) << size;
    }
}

TEST(BackLog, EntriesAndTheirLengths) {
    BackLogStore log;
    // A store of 64 bytes that frees at least 17 when it is full. An entry is an 8-byte header and
    // its text with a terminator, rounded up to a multiple of 8, so "abc" takes 16.
    log.InitBackLog(64, 17);
    ASSERT_TRUE(log.AppendLogEntry("abc"));
    EXPECT_EQ(log.used, 16u);
    EXPECT_EQ(log.count, 1u);
    const uint8_t first[16] = {8, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_TRUE(std::equal(first, first + 16, log.buffer.begin()));
    log.AppendLogEntry("1234567");   // 7 bytes: rounded 8
    EXPECT_EQ(LogEntryHeader::ReadFrom(log.GetLogEntry(1)).roundedLength, 8);
    EXPECT_EQ(LogEntryHeader::ReadFrom(log.GetLogEntry(1)).previousLength, 8);
    log.AppendLogEntry("12345678");  // 8 bytes: rounded 16
    EXPECT_EQ(LogEntryHeader::ReadFrom(log.GetLogEntry(2)).roundedLength, 16);
    EXPECT_EQ(log.used, 56u);
    EXPECT_EQ(log.GetLogEntry(3), nullptr);
    // Full: the oldest entries go, at least the drop chunk.
    log.AppendLogEntry("xy");
    EXPECT_EQ(log.count, 2u);
    EXPECT_EQ(BackLogStore::EntryText(log.GetLogEntry(0)), "12345678");
    // The oldest entry has nothing before it, so its back link must be reset to 0 when the entries
    // ahead of it are dropped.
    EXPECT_EQ(LogEntryHeader::ReadFrom(log.GetLogEntry(0)).previousLength, 0);
    EXPECT_EQ(log.newest, 24u);
    uint32_t offsets[4] = {};
    EXPECT_EQ(log.ListLogEntryOffsets(offsets, 4), 2u);
    EXPECT_EQ(offsets[1], 24u);
    // Extending: "xy" + "12345" is 7 bytes, still 8; one more byte makes 16.
    ASSERT_TRUE(log.AppendToLastLogEntry("12345"));
    EXPECT_EQ(log.used, 40u);
    // Eight letters and the terminator need 9 bytes, so the text area grows from 8 to 16 and the
    // store from 40 to 48 bytes.
    ASSERT_TRUE(log.AppendToLastLogEntry("z"));
    EXPECT_EQ(BackLogStore::EntryText(log.GetLogEntry(1)), "xy12345z");
    EXPECT_EQ(log.used, 48u);
    // The unused tail is kept at zero, so nothing of dropped or moved entries remains there.
    EXPECT_TRUE(std::all_of(log.buffer.begin() + log.used, log.buffer.end(), [](uint8_t b) { return b == 0; }));
    // A text that cannot fit the empty store is not stored.
    EXPECT_FALSE(log.AppendLogEntry(std::string(100, 'q')));
    EXPECT_EQ(log.count, 2u);
    ASSERT_TRUE(log.RemoveNewestEntry());
    EXPECT_EQ(log.count, 1u);
    EXPECT_EQ(log.used, 24u);
    EXPECT_EQ(log.newest, 0u);
}

TEST(BackLog, SavedAndLoadedThroughTheRecordFile) {
    TempFolder t;
    BackLogStore log;
    log.InitBackLog(256, 64);
    log.SetRecordFiles(t / "demo", 0x1234);
    log.AppendLogEntry("first");
    log.AppendLogEntry("second");
    ASSERT_TRUE(log.SaveBackLog(0));
    const std::vector<uint8_t> f = Bytes(t / "demo_0.lgb");
    ASSERT_EQ(f.size(), 32u + 256);
    // Used bytes, store size, entry count, drop chunk and offset of the newest entry. "first"
    // takes 8 + 8 bytes, so "second" starts at 16. The header is readable as it stands; the whole
    // 256-byte buffer follows it scrambled.
    const uint32_t head[] = {log.used, 256, 2, 64, 16};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ReadLE32(&f[4 * i]), head[i]);
    EXPECT_NE(std::string(f.begin() + 40, f.begin() + 45), "first");  // scrambled

    BackLogStore back;
    back.InitBackLog(256, 8);
    back.SetRecordFiles(t / "demo", 0x1234);
    ASSERT_TRUE(back.LoadBackLog(0));
    EXPECT_EQ(back.count, 2u);
    EXPECT_EQ(back.dropChunk, 8u);  // the file's drop chunk is not taken
    EXPECT_EQ(BackLogStore::EntryText(back.GetLogEntry(1)), "second");
    // A missing file leaves the store; a store too small for the file, a
    // broken chain or a wrong length empties it.
    EXPECT_FALSE(back.LoadBackLog(5));
    EXPECT_EQ(back.count, 2u);
    // The file describes a 256-byte store, which 64 bytes cannot take. The entry "x" is put in
    // first so that the emptying can be seen.
    BackLogStore small;
    small.InitBackLog(64, 8);
    small.SetRecordFiles(t / "demo", 0x1234);
    small.AppendLogEntry("x");
    EXPECT_FALSE(small.LoadBackLog(0));
    EXPECT_EQ(small.count, 0u);
    std::vector<uint8_t> broken = f;
    // The chain holds two entries, so a count of three contradicts it. The header is not scrambled
    // and can be changed directly.
    WriteLE32(&broken[8], 3);  // count says three
    Put(t / "demo_1.lgb", broken);
    EXPECT_FALSE(back.LoadBackLog(1));
    EXPECT_EQ(back.count, 0u);
    broken = f;
    broken.resize(100);
    Put(t / "demo_2.lgb", broken);
    back.AppendLogEntry("y");
    EXPECT_FALSE(back.LoadBackLog(2));
    EXPECT_EQ(back.count, 0u);

    // A save that fails leaves the previous file whole.
    FaultyFileSystem faulty;
    ScopedFileSystem scope(faulty);
    // With the rename failing, the new contents do not reach the real name, so the file must still
    // equal the bytes read at the start.
    faulty.FailRename("demo_0.lgb");
    log.AppendLogEntry("third");
    EXPECT_FALSE(log.SaveBackLog(0));
    EXPECT_EQ(Bytes(t / "demo_0.lgb"), f);
}

TEST(UserData, RecordsRoundTripAndTheFileLayout) {
    TempFolder t;
    const std::string path = t / "mine.dat";
    UserDataFile file;
    uint32_t draws = 0;
    ASSERT_EQ(file.Create(path, [&] { return draws++ + 300; }), kUserDataSuccess);
    const int32_t values[] = {1, 2, 3};
    EXPECT_EQ(file.WriteInts(values), kUserDataSuccess);
    EXPECT_EQ(file.WriteText("hello"), kUserDataSuccess);
    std::vector<uint8_t> f = Bytes(path);
    // An 8-byte header, three numbers of 8 bytes each with their check words, a 4-byte text
    // length, and "hello" padded to 8.
    ASSERT_EQ(f.size(), 8u + 24 + 4 + 8);
    EXPECT_EQ(f[0], 'V');
    EXPECT_EQ(f[1], 'f');
    EXPECT_EQ(ReadLE16(&f[2]), 4);
    // Four key bytes 0..254, the first drawn the highest.
    EXPECT_EQ(ReadLE32(&f[4]), uint32_t(45 << 24 | 46 << 16 | 47 << 8 | 48));
    EXPECT_EQ(file.ReadInts(1, [](size_t, int32_t) {}), kUserDataNotOpenInMode);

    UserDataFile reader;
    ASSERT_EQ(reader.Open(path), kUserDataSuccess);
    EXPECT_EQ(reader.WriteInts(values), kUserDataNotOpenInMode);
    std::vector<int32_t> got(3);
    EXPECT_EQ(reader.ReadInts(3, [&](size_t i, int32_t v) { got[i] = v; }), kUserDataSuccess);
    EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3}));
    std::string text;
    EXPECT_EQ(reader.ReadText(text), kUserDataSuccess);
    EXPECT_EQ(text, "hello");
    // Three numbers and one text make four records; a text counts once whatever its length.
    EXPECT_EQ(reader.recordCounter(), 4u);
    EXPECT_EQ(reader.ReadText(text), kUserDataShortRead);

    // A text of a multiple of four bytes is stored without a terminator.
    UserDataFile w;
    ASSERT_EQ(w.Create(t / "four.dat", [] { return 1u; }), kUserDataSuccess);
    // With no terminator in the file, the reader has to take the end of "abcd" from the stored
    // length.
    EXPECT_EQ(w.WriteText("abcd"), kUserDataSuccess);
    EXPECT_EQ(Bytes(t / "four.dat").size(), 8u + 4 + 4);
    UserDataFile r;
    ASSERT_EQ(r.Open(t / "four.dat"), kUserDataSuccess);
    EXPECT_EQ(r.ReadText(text), kUserDataSuccess);
    EXPECT_EQ(text, "abcd");
}

TEST(UserData, ChangedAndForeignFilesAreDetected) {
    TempFolder t;
    const std::string path = t / "mine.dat";
    UserDataFile file;
    ASSERT_EQ(file.Create(path, [] { return 9u; }), kUserDataSuccess);
    const int32_t values[] = {5, 6};
    file.WriteInts(values);
    UserDataFile reader;
    // The reader is opened before the file changes and must still notice both changes, so its
    // reads cannot rest on what Open saw.
    ASSERT_EQ(reader.Open(path), kUserDataSuccess);
    std::vector<uint8_t> f = Bytes(path);
    f[8 + 8] ^= 1;  // the second record's check word
    Put(path, f);
    int32_t first = 0;
    // Numbers are handed over one by one as they pass their check, so the caller already has 5
    // when the second record fails. A failed read can leave a destination partly filled.
    EXPECT_EQ(reader.ReadInts(2, [&](size_t i, int32_t v) { if (i == 0) first = v; }), kUserDataBadCheck);
    EXPECT_EQ(first, 5);
    f[5] ^= 1;  // the key
    Put(path, f);
    // The header is checked again at each read and comes before the records, so the changed key is
    // reported although the bad check word is still there.
    EXPECT_EQ(reader.ReadInts(1, [](size_t, int32_t) {}), kUserDataBadHeader);
    Put(t / "other.dat", {'X', 'Y', 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(UserDataFile().Open(t / "other.dat"), kUserDataBadHeader);
    EXPECT_EQ(UserDataFile().Open(t / "none.dat"), kUserDataMissing);
    // An object with no file open gives the same code as one opened for the other direction.
    EXPECT_EQ(UserDataFile().ReadInts(1, [](size_t, int32_t) {}), kUserDataNotOpenInMode);
}

}  // namespace
}  // namespace qen::test
