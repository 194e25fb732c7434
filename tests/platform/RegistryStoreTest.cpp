/*
 * Checks a registry kept in a file, from its keys and values up to the ini-style class that
 * settings are read through. A RegistryStore loads the file into memory, is changed there and
 * reaches the disk on Save, so most tests open a second store on the same path to see what was
 * really written. TRegistryIniFile works on such a file below a root key and saves on UpdateFile
 * or when destroyed. Two stores may share a file, and a save must then keep the other's changes.
 */
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/TRegistryIniFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::TempFolder;

// Sets no type, so it relies on a default RegValue being the string kind.
RegValue Text(std::string s) {
    RegValue v;
    v.text = std::move(s);
    return v;
}

// The number is unsigned; a negative one is passed as its 32-bit pattern, so -5 becomes 0xFFFFFFFB
// and ReadInteger gives back -5.
RegValue Number(uint32_t n) {
    RegValue v;
    v.type = RegValue::Type::DWord;
    v.number = n;
    return v;
}

// "ソフト": the first character's trail byte is 0x5C, the key separator.
const std::string kSoft = "\x83\x5c\x83\x74\x83\x67";

TEST(RegistryStore, RoundTripsKeysAndValuesWhateverTheirBytes) {
    TempFolder tmp;
    const std::string file = tmp / "cfg/registry";  // the folder is made by the save
    {
        RegistryStore store(file);
        ASSERT_TRUE(store.Load());
        // The text holds the characters the file format uses itself: quotes, percent, equals,
        // brackets and a line break. Unescaped, they would end the value early or look like a key
        // line.
        store.WriteValue("SOFTWARE\\Brand\\" + kSoft, "SaveDataPath", Text("C:\\a \"b\" 100%=\r\n[x]"));
        store.WriteValue("SOFTWARE\\Brand\\" + kSoft, "FormLeft", Number(0xFFFFFF85));
        store.WriteValue("SOFTWARE\\Brand\\" + kSoft, "", Text(""));  // the default value
        ASSERT_TRUE(store.CreateKey("SOFTWARE\\Empty"));
        ASSERT_TRUE(store.Save());
    }
    // A second store, with the first one gone, so everything read below comes from the disk.
    RegistryStore again(file);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(again.SkippedLines(), 0);
    const std::string key = "software\\BRAND\\" + kSoft;  // names compare without ASCII case
    EXPECT_EQ(again.ReadValue(key, "savedatapath"), Text("C:\\a \"b\" 100%=\r\n[x]"));
    EXPECT_EQ(again.ReadValue(key, "FormLeft"), Number(0xFFFFFF85));
    EXPECT_EQ(again.ReadValue(key, ""), Text(""));
    EXPECT_FALSE(again.ReadValue(key, "FormTop"));
    EXPECT_TRUE(again.KeyExists("SOFTWARE\\Empty"));
    EXPECT_FALSE(again.KeyExists("SOFTWARE\\" + kSoft));  // only below Brand
    EXPECT_EQ(again.SubKeyNames("SOFTWARE"), (std::vector<std::string>{"Brand", "Empty"}));
}

TEST(RegistryStore, KeyTreeAsTheSettingsResetUsesIt) {
    TempFolder tmp;
    RegistryStore store(tmp / "registry");
    ASSERT_TRUE(store.Load());
    // Writing a value also makes the missing keys on its path, so SOFTWARE and Brand exist without
    // CreateKey and outlive the deletion of Game.
    store.WriteValue("SOFTWARE\\Brand\\Game", "x", Number(1));
    store.WriteValue("SOFTWARE\\Brand\\Game\\Deeper", "y", Number(2));
    EXPECT_TRUE(store.HasSubKeys("SOFTWARE\\Brand"));
    EXPECT_TRUE(store.DeleteKey("SOFTWARE\\Brand\\GAME"));  // with everything below it
    EXPECT_FALSE(store.KeyExists("SOFTWARE\\Brand\\Game\\Deeper"));
    EXPECT_FALSE(store.HasSubKeys("SOFTWARE\\Brand"));
    EXPECT_TRUE(store.DeleteKey("SOFTWARE\\Brand"));
    // A key that is already gone gives false, which is how a caller tells it from a real deletion.
    EXPECT_FALSE(store.DeleteKey("SOFTWARE\\Brand"));
    EXPECT_TRUE(store.KeyExists("SOFTWARE"));
    EXPECT_TRUE(store.KeyExists(""));  // the hive itself
    // Separators alone name no key, so there is nothing to create.
    EXPECT_FALSE(store.CreateKey("\\\\"));
    EXPECT_FALSE(store.DeleteValue("SOFTWARE", "none"));
}

TEST(RegistryStore, TwoGamesSavingAtOnceKeepBothSettings) {
    TempFolder tmp;
    const std::string file = tmp / "registry";
    // Both stores load before either one saves, so neither has the other's key in memory.
    RegistryStore first(file), second(file);
    ASSERT_TRUE(first.Load());
    ASSERT_TRUE(second.Load());
    first.WriteValue("SOFTWARE\\A\\One", "v", Number(1));
    second.WriteValue("SOFTWARE\\B\\Two", "v", Number(2));
    // The order of changes within one store must survive the merge: v is written and deleted with
    // its key, then the key returns with w alone. Replayed in another order, v could come back or
    // w be lost.
    second.DeleteKey("SOFTWARE\\B\\Two");
    second.WriteValue("SOFTWARE\\B\\Two", "w", Number(3));
    ASSERT_TRUE(first.Save());
    // The file now holds the first store's key, which this store never loaded. Writing out only
    // its own memory would erase A\One, so the save has to merge.
    ASSERT_TRUE(second.Save());
    RegistryStore after(file);
    ASSERT_TRUE(after.Load());
    EXPECT_EQ(after.ReadValue("SOFTWARE\\A\\One", "v"), Number(1));
    EXPECT_FALSE(after.ReadValue("SOFTWARE\\B\\Two", "v"));
    EXPECT_EQ(after.ReadValue("SOFTWARE\\B\\Two", "w"), Number(3));
    EXPECT_EQ(second.ReadValue("SOFTWARE\\A\\One", "v"), Number(1));  // the save brought the other's keys in
}

TEST(RegistryStore, BadFilesAreReportedAndNeverWrittenOver) {
    TempFolder tmp;
    const std::string foreign = "[SOFTWARE\\x]\n\"v\"=d:00000001\n";  // no header: not ours
    tmp.WriteFile("foreign", foreign);
    RegistryStore store(tmp / "foreign");
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.Usable());
    // The write changes memory only; after the failed load it is Save that must refuse, leaving
    // the file byte for byte as it was.
    store.WriteValue("SOFTWARE\\x", "v", Number(2));
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(tmp.ReadFile("foreign"), foreign);
    EXPECT_THROW(TRegistryIniFile("SOFTWARE\\x", tmp / "foreign"), ERegistryException);

    // Damaged lines of our own file are skipped; the rest stays readable.
    tmp.WriteFile("damaged",
                  "QenEngine registry 1\n"
                  "\"orphan\"=d:00000001\n"           // before any key
                  "[SOFTWARE\\G]\n"
                  "\"a\"=d:0000000A\n"
                  "\"b\"=d:12\n"                      // short number
                  "\"c\"=x:1\n"                       // unknown kind
                  "\"d\"=s:bad%4\n"                   // cut escape
                  "\"e=s:no closing quote\n"
                  "[SOFTWARE\\%ZZ]\n"                 // bad escape in a key
                  "\"f\"=s:ok%25\r\n");
    RegistryStore damaged(tmp / "damaged");
    ASSERT_TRUE(damaged.Load());
    // The seven are orphan, b, c, d, e, the key line with %ZZ, and f. The line of f is well
    // formed, but it counts because its key was rejected; it must not fall to SOFTWARE\G, the last
    // good key.
    EXPECT_EQ(damaged.SkippedLines(), 7);
    EXPECT_EQ(damaged.ReadValue("SOFTWARE\\G", "a"), Number(10));
    EXPECT_FALSE(damaged.ReadValue("SOFTWARE\\G", "b"));
    EXPECT_FALSE(damaged.ReadValue("SOFTWARE\\G", "f"));  // its key line was bad
}

TEST(RegistryStore, FailedSaveLeavesTheOldFile) {
    TempFolder tmp;
    const std::string file = tmp / "registry";
    {
        RegistryStore store(file);
        // No Load comes first here: a store on a file that does not exist yet can be written and
        // saved directly.
        store.WriteValue("K", "v", Number(1));
        ASSERT_TRUE(store.Save());
    }
    const std::string before = tmp.ReadFile("registry");
    test::FaultyFileSystem faulty;
    {
        ScopedFileSystem use(faulty);
        // Makes the rename onto the final name fail, so the new content never takes the place of
        // the old.
        faulty.FailRename("registry");
        RegistryStore store(file);
        ASSERT_TRUE(store.Load());
        store.WriteValue("K", "v", Number(2));
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(tmp.ReadFile("registry"), before);
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(Files().List(tmp.path(), entries));
    // A failed save must not leave a half-finished file behind; only the lock file may stay next
    // to the registry.
    for (const FolderEntry& e : entries) EXPECT_TRUE(e.name == "registry" || e.name == "registry.lock") << e.name;
}

TEST(TRegistryIniFile, ValueKindsAsTheSettingsReadThem) {
    TempFolder tmp;
    const std::string file = tmp / "registry";
    {
        RegistryStore seed(file);
        seed.WriteValue("SOFTWARE\\Brand\\Game", "AsText", Text("123"));
        seed.WriteValue("SOFTWARE\\Brand\\Game", "NotNumber", Text("12a"));
        seed.WriteValue("SOFTWARE\\Brand\\Game", "Number", Number(uint32_t(-5)));
        ASSERT_TRUE(seed.Save());
    }
    {
        TRegistryIniFile ini("SOFTWARE\\Brand", file);
        EXPECT_EQ(ini.ReadInteger("Game", "AsText", 0), 123);
        // The text must be a number as a whole: "12a" gives the default 7, not 12.
        EXPECT_EQ(ini.ReadInteger("Game", "NotNumber", 7), 7);
        EXPECT_EQ(ini.ReadInteger("Game", "Number", 0), -5);
        EXPECT_EQ(ini.ReadInteger("Game", "Missing", 100), 100);
        // Any value but zero reads as true, here -5.
        EXPECT_TRUE(ini.ReadBool("Game", "Number", false));
        EXPECT_EQ(ini.ReadString("Game", "AsText", ""), "123");
        EXPECT_EQ(ini.ReadString("Game", "Missing", "d"), "d");
        // The conversion goes one way: ReadInteger accepts text that is a number, but ReadString
        // throws on a stored number.
        EXPECT_THROW(ini.ReadString("Game", "Number", ""), ERegistryException);
        ini.WriteInteger("Game", "AsText", 456);  // stays a string
        // There is no earlier value whose kind could be kept, so this one is stored as a number,
        // unlike AsText above.
        ini.WriteInteger("Game", "FormLeft", 12);
        ini.WriteBool("Game", "FullscreenFlag", true);
        ini.WriteString("Game", "CD_Alias", "D:\\");
    }  // written by the destructor
    RegistryStore after(file);
    ASSERT_TRUE(after.Load());
    EXPECT_EQ(after.ReadValue("SOFTWARE\\Brand\\Game", "AsText"), Text("456"));
    EXPECT_EQ(after.ReadValue("SOFTWARE\\Brand\\Game", "FormLeft"), Number(12));
    EXPECT_EQ(after.ReadValue("SOFTWARE\\Brand\\Game", "FullscreenFlag"), Number(1));
    EXPECT_EQ(after.ReadValue("SOFTWARE\\Brand\\Game", "CD_Alias"), Text("D:\\"));

    // Opening creates the key, saved at once by UpdateFile.
    TRegistryIniFile fresh("SOFTWARE\\NewBrand", file);
    // The object is still alive when check loads the file, so the key can only have been written
    // by this call and not by the destructor.
    EXPECT_TRUE(fresh.UpdateFile());
    RegistryStore check(file);
    ASSERT_TRUE(check.Load());
    EXPECT_TRUE(check.KeyExists("SOFTWARE\\NewBrand"));
    EXPECT_FALSE(check.HasSubKeys("SOFTWARE\\NewBrand"));
}

}  // namespace
}  // namespace qen
