/*
 * Checks how the settings file class reads, buffers and saves its entries, using real files in a
 * temporary folder, and checks a 32-bit integer parser. Written values stay in memory until
 * UpdateFile, so the tests compare the file's exact bytes before and after that call. Failures
 * come from a faulty file system that is put in use for one scope, and the bytes on disk must then
 * stay as they were.
 */
#include "platform/TIniFile.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/SettingsText.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::TempFolder;

TEST(TIniFile, ReadsTheFormsGamesWrite) {
    TempFolder tmp;
    // CRLF and bare LF line ends are mixed on purpose, as are blanks around a name and its value,
    // quotes around a value and a name that comes twice in another case.
    tmp.WriteFile("g.ini",
                  "; comment\r\n"
                  "[GameKey]\r\n"
                  "  FormLeft = 120 \r\n"
                  "FormTop=0x20\n"
                  "SaveDataPath=\"C:\\My Documents\\g.dat\"\r\n"
                  "Empty=\r\n"
                  "Bad=12a\r\n"
                  "formleft=999\r\n"        // the first of two equal names counts
                  "[rome_table]\r\n"
                  "ktbl_si=SHI\r\n"
                  "ktbl_tt=1\r\n"
                  "[\x83\x41]\r\n"           // a section named by a two-byte character
                  "v=\x83\x5c\r\n");
    TIniFile ini(tmp / "g.ini");
    EXPECT_TRUE(ini.Readable());
    // The default of -1 appears nowhere in the file, so a failed lookup cannot pass for a hit.
    EXPECT_EQ(ini.ReadInteger("GameKey", "FormLeft", -1), 120);
    EXPECT_EQ(ini.ReadInteger("gamekey", "FORMTOP", -1), 0x20);
    EXPECT_EQ(ini.ReadString("GameKey", "SaveDataPath", ""), "C:\\My Documents\\g.dat");
    // A name with nothing behind its equals sign is present with an empty value, so the default
    // must not come back.
    EXPECT_EQ(ini.ReadString("GameKey", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadInteger("GameKey", "Bad", 7), 7);         // no number: the default
    EXPECT_EQ(ini.ReadInteger("GameKey", "Missing", 100), 100);
    EXPECT_EQ(ini.ReadString("Rome_Table", "ktbl_si", ""), "SHI");
    EXPECT_TRUE(ini.ReadBool("Rome_Table", "ktbl_tt", false));
    EXPECT_FALSE(ini.ReadBool("Rome_Table", "ktbl_nn", false));
    // The second byte, 0x5C, is also the ASCII backslash. The value must come back with both
    // bytes.
    EXPECT_EQ(ini.ReadString("\x83\x41", "v", ""), "\x83\x5c");
    // 0x41 and 0x61 are the ASCII codes of A and a, so folding case byte by byte would wrongly
    // find the section stored as 83 41.
    EXPECT_FALSE(ini.SectionExists("\x83\x61"));  // trail bytes do not fold
    EXPECT_FALSE(ini.ValueExists("Rome_Table", "FormLeft"));
}

TEST(TIniFile, WritesKeepTheRestAndLandAtomically) {
    TempFolder tmp;
    tmp.WriteFile("g.ini", "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    {
        // The inner scope destroys the object before the final comparison, so the bytes checked
        // below include whatever its destructor does.
        TIniFile ini(tmp / "g.ini");
        ini.WriteInteger("a", "X", -5);     // replaces, keeping the file's spelling of the section
        ini.WriteBool("A", "flag", true);   // joins its section
        ini.WriteString("C", "path", "\x95\x5c");
        EXPECT_EQ(tmp.ReadFile("g.ini"), "; keep me\n[A]\nx=1\n\n[B]\ny=2\n");  // nothing written yet
        ASSERT_TRUE(ini.UpdateFile());
    }
    // The LF input comes out with CRLF throughout. The new flag goes behind the last entry of its
    // section, ahead of the blank line, and the new section goes to the end.
    EXPECT_EQ(tmp.ReadFile("g.ini"), "; keep me\r\n[A]\r\nX=-5\r\nflag=1\r\n\r\n[B]\r\ny=2\r\n[C]\r\npath=\x95\x5c\r\n");
    TIniFile again(tmp / "g.ini");
    EXPECT_EQ(again.ReadInteger("A", "x", 0), -5);
    EXPECT_EQ(again.ReadString("c", "PATH", ""), "\x95\x5c");

    TIniFile fresh(tmp / "new.ini");  // missing: created by the first update
    fresh.WriteString("S", "k", "v");
    // Each refused write would change how the file reads back: a line break starts another line,
    // an equals sign moves the end of the name, and a bracket closes the section header early. The
    // exceptions leave the earlier k=v pending, and the update below writes just that.
    EXPECT_THROW(fresh.WriteString("S", "k", "two\r\nlines"), EIniFileException);
    EXPECT_THROW(fresh.WriteString("S", "a=b", "v"), EIniFileException);
    EXPECT_THROW(fresh.WriteString("S]", "k", "v"), EIniFileException);
    ASSERT_TRUE(fresh.UpdateFile());
    EXPECT_EQ(tmp.ReadFile("new.ini"), "[S]\r\nk=v\r\n");
}

TEST(TIniFile, FailedOrUnreadableFilesAreNeverReplaced) {
    TempFolder tmp;
    tmp.WriteFile("g.ini", "[A]\nx=1\n");
    {
        test::FaultyFileSystem faulty;
        // The faulty file system is declared first, so it is destroyed after the scope object that
        // refers to it.
        ScopedFileSystem use(faulty);
        faulty.FailRename("g.ini");
        {
            // This scope has to close before the fault is cleared. The destructor tries the write
            // again, and without the fault it would put x=2 into the file.
            TIniFile ini(tmp / "g.ini");
            ini.WriteInteger("A", "x", 2);
            EXPECT_FALSE(ini.UpdateFile());  // reported, not counted as success
        }  // the destructor's try fails the same way
        faulty.Clear();
        faulty.FailOpen("g.ini");
        // A file that exists but cannot be opened is not treated like a missing one. Its contents
        // are unknown, so an update would replace x=1 with y=3 alone; it has to refuse instead.
        TIniFile unreadable(tmp / "g.ini");
        EXPECT_FALSE(unreadable.Readable());
        EXPECT_EQ(unreadable.ReadInteger("A", "x", 9), 9);
        unreadable.WriteInteger("A", "y", 3);
        EXPECT_FALSE(unreadable.UpdateFile());
    }
    EXPECT_EQ(tmp.ReadFile("g.ini"), "[A]\nx=1\n");
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(Files().List(tmp.path(), entries));
    EXPECT_EQ(entries.size(), 1u);  // no temporary left behind

    // A missing file is created by an update, but a missing folder makes the update fail.
    TIniFile inFolderThatIsMissing(tmp / "none/g.ini");
    inFolderThatIsMissing.WriteBool("A", "b", false);
    EXPECT_FALSE(inFolderThatIsMissing.UpdateFile());
}

TEST(SettingsText, Int32Forms) {
    struct Case { const char* text; bool hex; std::optional<int32_t> want; };
    // Decimal text must fit a signed 32-bit value, so 2147483648 is refused. Hexadecimal text may
    // fill all 32 bits, so 0xFFFFFFFF becomes -1, while 0x123456789 needs 33 bits and is refused.
    // The prefix counts only when the flag allows it.
    const Case cases[] = {
        {"0", false, 0}, {" 42 ", false, 42}, {"-7", false, -7}, {"+3", false, 3},
        {"2147483647", false, INT32_MAX}, {"-2147483648", false, INT32_MIN},
        {"2147483648", false, std::nullopt}, {"99999999999999999999", false, std::nullopt},
        {"", false, std::nullopt}, {"-", false, std::nullopt}, {"1 2", false, std::nullopt},
        {"0x10", false, std::nullopt}, {"0x10", true, 16}, {"0XfF", true, 255},
        {"0xFFFFFFFF", true, -1}, {"0x123456789", true, std::nullopt}, {"0xg", true, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInt32Text(c.text, c.hex), c.want) << c.text;
}

}  // namespace
}  // namespace qen
