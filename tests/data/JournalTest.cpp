/*
 * Tests the debug journal, which is driven through free functions that share one open file and one
 * size limit. The fixture freezes the clock, so the time stamp in each file name is known
 * beforehand, and gives each test its own folder. The tests open a journal, write lines, close it
 * and compare the files byte for byte. They cover the roll to a numbered continuation file, names
 * that are already taken and files that cannot be created.
 */
#include "data/Journal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::TempFolder;

// 26 December 2026, 12:34:56.
LocalDateTime FixedTime(int second = 56) {
    LocalDateTime t;
    t.year = 2026; t.month = 12; t.day = 26;
    t.hour = 12; t.minute = 34; t.second = second; t.weekday = 6;
    return t;
}

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::OverrideLocalTime(FixedTime()); }
    // Runs even when an ASSERT has ended the test early, so an open journal, a lowered limit or a
    // fixed clock does not carry over into the next test.
    void TearDown() override {
        JournalClose();
        JournalSetLimit(kJournalLimit);
        Clock::OverrideLocalTime(std::nullopt);
    }
    std::vector<std::string> Names() {
        std::vector<FolderEntry> entries;
        Files().List(tmp.path(), entries);
        std::vector<std::string> names;
        for (auto& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder tmp;
};

TEST_F(JournalTest, NamesTheFileFromTheStartTimeAndWritesLines) {
    JournalOpen(tmp.path(), false);
    ASSERT_TRUE(JournalIsOn());
    // The stamp has two digits each for year, month, day, hour, minute and second; the seven
    // digits after it number the continuation files from 0.
    EXPECT_EQ(JournalCurrentPath(), tmp / "DebugJournal261226123456_0000000.txt");
    JournalWriteLine("Init. Start");
    JournalWriteLine("");
    // The first argument goes straight in front of "Script", so an empty one leaves the plain
    // word.
    JournalScriptLoad("Menu", "menu0.bsd", true);
    JournalScriptLoad("", "%s%n.bsd", false);  // outside text is never a format
    JournalClose();
    EXPECT_FALSE(JournalIsOn());
    JournalClose();  // a second close writes nothing
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000000.txt"),
              "Start\r\nInit. Start\r\n\r\n[MenuScript Load \"menu0.bsd\" Success]\r\n"
              "[Script Load \"%s%n.bsd\" Failed!!]\r\nEnd\r\n");
    JournalWriteLine("after close");  // off: nothing happens
    EXPECT_EQ(Names().size(), 1u);
}

TEST_F(JournalTest, TraceLineFormat) {
    // The offset is in hex with at least four digits and grows when needed, the opcode is in two
    // hex digits (181 is B5), and the length is decimal, padded to three places.
    struct Case { uint32_t offset; uint8_t length, opcode; const char* want; };
    const Case cases[] = {
        {0x1A2B, 4, 5, "1A2B {$05:  4}"},
        {0, 255, 181, "0000 {$B5:255}"},
        {0x12345, 12, 0x30, "12345 {$30: 12}"},
    };
    JournalOpen(tmp.path(), false);
    std::string want = "Start\r\n";
    for (const Case& c : cases) {
        // A record starts with its length, then its opcode.
        const uint8_t record[4] = {c.length, c.opcode, 0, 0};
        JournalTrace(c.offset, record);
        want += std::string(c.want) + "\r\n";
    }
    const uint8_t cut[1] = {4};
    JournalTrace(0, std::span<const uint8_t>(cut, 1));  // too short to trace
    JournalClose();
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000000.txt"), want + "End\r\n");
}

TEST_F(JournalTest, RollsOverBeforeAFilePassesOneMegabyte) {
    JournalOpen(tmp.path(), false);
    const std::string text(998, 'x');  // 1,000 bytes with CR LF
    // "Start\r\n" is 7 bytes; 1,048 lines make 1,048,007 bytes, the 1,049th would pass the limit.
    for (int i = 0; i < 1048; ++i) JournalWriteLine(text);
    EXPECT_EQ(Files().SizeOf(tmp / "DebugJournal261226123456_0000000.txt"), 1048007);
    JournalWriteLine("short");        // 1,048,014: still fits
    JournalWriteLine(text);           // 1,049,014 would pass it
    JournalClose();
    const std::string first = tmp.ReadFile("DebugJournal261226123456_0000000.txt");
    // The closing marker is 16 characters and CR LF, 18 bytes, added after the last line that
    // fitted.
    EXPECT_EQ(first.size(), 1048014u + 18u);
    // 28 bytes are "x" with its line end (3), "short" with its own (7) and the marker (18).
    EXPECT_EQ(first.substr(first.size() - 28), "x\r\nshort\r\n(...Continue...)\r\n");
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000001.txt"),
              "(...Continue...)\r\n" + text + "\r\nEnd\r\n");
}

TEST_F(JournalTest, LineAndLineEndStayTogetherAtTheLimit) {
    JournalSetLimit(20);
    JournalOpen(tmp.path(), false);   // 7 bytes
    JournalWriteLine("0123456789");   // 19 bytes: fits
    JournalWriteLine("");             // 21 would pass: the empty line goes to the next file
    JournalWriteLine("a");
    JournalClose();
    // The marker does not count against the limit: this file ends at 19 + 18 = 37 bytes with a
    // limit of 20.
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000000.txt"),
              "Start\r\n0123456789\r\n(...Continue...)\r\n");
    // A continuation file already over the limit still takes one line, then rolls.
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000001.txt"),
              "(...Continue...)\r\n\r\n(...Continue...)\r\n");
    // The opening marker is 18 bytes and "a" with its line end makes 21, past the limit, yet the
    // line is written. A new file must take its first line at any size, or the journal would roll
    // without end.
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000002.txt"), "(...Continue...)\r\na\r\nEnd\r\n");
}

TEST_F(JournalTest, NeverReplacesAnExistingJournal) {
    tmp.WriteFile("DebugJournal261226123456_0000000.txt", "another run");
    tmp.WriteFile("DebugJournal261226123457_0000001.txt", "left over");
    JournalOpen(tmp.path(), false);
    ASSERT_TRUE(JournalIsOn());
    // Number 0 of second 56 is taken, so the stamp moves on by one second and the number stays 0.
    EXPECT_EQ(JournalCurrentPath(), tmp / "DebugJournal261226123457_0000000.txt");
    // "Start" took 7 bytes and "line" needs 6, so this limit forces a roll; number 1 is taken, so
    // the roll goes on to 2.
    JournalSetLimit(10);
    JournalWriteLine("line");
    EXPECT_EQ(JournalCurrentPath(), tmp / "DebugJournal261226123457_0000002.txt");
    JournalClose();
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000000.txt"), "another run");
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123457_0000001.txt"), "left over");
}

TEST_F(JournalTest, StampCarriesIntoTheNextYear) {
    LocalDateTime t;
    t.year = 2026; t.month = 12; t.day = 31; t.hour = 23; t.minute = 59; t.second = 59;
    Clock::OverrideLocalTime(t);
    tmp.WriteFile("DebugJournal261231235959_0000000.txt", "taken");
    JournalOpen(tmp.path(), false);
    // Moving on by one second carries through every part of the date.
    EXPECT_EQ(JournalCurrentPath(), tmp / "DebugJournal270101000000_0000000.txt");
}

TEST_F(JournalTest, StaysOffWhenFilesCannotBeCreated) {
    JournalOpen(tmp / "no-such-folder", false);
    EXPECT_FALSE(JournalIsOn());
    JournalWriteLine("nothing");  // safe while off

    test::FaultyFileSystem faulty;
    // Declared after faulty and so destroyed before it, which keeps the replacement alive while it
    // is in use.
    ScopedFileSystem use(faulty);
    faulty.FailOpen("DebugJournal261226123456_0000001.txt");
    JournalSetLimit(10);
    JournalOpen(tmp.path(), false);
    ASSERT_TRUE(JournalIsOn());
    JournalWriteLine("rolls");  // the continuation cannot be created
    EXPECT_FALSE(JournalIsOn());
    JournalWriteLine("dropped");
    JournalClose();
    // The marker goes into the old file before the new one is opened, so it remains when that
    // fails. "rolls" is lost, and no "End" follows because the journal is already off.
    EXPECT_EQ(tmp.ReadFile("DebugJournal261226123456_0000000.txt"), "Start\r\n(...Continue...)\r\n");
}

}  // namespace
}  // namespace qen
