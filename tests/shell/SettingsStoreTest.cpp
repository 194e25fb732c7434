// The settings store: round trips in both forms, the value rules of the load,
// the mute tie rule, the ini search and a failed write reported.
#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "platform/TIniFile.h"
#include "shell/SettingsIniSearch.h"
#include "shell/ShareRegIni.h"
#include "tests/shell/ShellRig.h"
#include "tests/support/FaultyFileSystem.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;

// A started main window on an idle game, in registry or ini mode.
struct SettingsRig {
    // The store kind is read from the game's config, so it and the tweak have to be set before
    // WriteGame. Unlike a full run, this only starts the game; a test that needs the window shown
    // calls Run itself.
    explicit SettingsRig(bool iniMode, void (*tweak)(ConfigBlock&) = nullptr) {
        game.config.settingsStore = iniMode ? 1 : 0;
        game.scripts["GameInit"] = kIdleLoop;
        if (tweak) tweak(game.config);
        rig.WriteGame(game);
        rig.Start();
    }
    TForm1& form() { return *rig.form; }
    // The registry key the form reads and writes. Tests use it to plant values in the registry
    // file directly.
    std::string section() const { return "SOFTWARE\\" + game.config.brandKey + "\\" + game.config.gameKey; }
    std::string iniPath() { return rig.root() / ("Documents/" + game.config.brandKey + "_" + game.config.gameKey + ".ini"); }

    ShellRig rig;
    FixtureGame game;
};

// Gives the form values that differ from its defaults. The window is moved through the backend and
// not by setting windowLeft and windowTop, because the write takes the place from the window
// itself; the negative top checks that the sign survives being stored.
void SetSomeValues(TForm1& f) {
    QENScript& s = f.script;
    s.params.savePath = "/saves/game.dat";
    f.app.GetBackend().MoveWindow(33, -7);  // the player moved the window
    s.userVolumes = {10, 20, 30};
    s.mutes = {1, 0, 1, 1, 0, 1};
    f.cdDriveText = "/media/cd/";
    // The array elements not listed become zero, which ends the spelling.
    f.romajiTable[0] = {'s', 'h', 'i'};
    f.doubledConsonantOption = 0;
}

TEST(SettingsStore, RoundTripInBothForms) {
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "ini" : "registry");
        SettingsRig r(ini);
        SetSomeValues(r.form());
        ASSERT_TRUE(r.form().WriteSettingsStore(r.form().script));
        if (ini) {
            EXPECT_TRUE(Files().IsFile(r.iniPath())) << "made in the documents folder";
        }

        // Read back into a fresh state.
        TForm1& f = r.form();
        // Each value is set to something other than what was stored, so a key the load skipped
        // would show up in the checks.
        f.script.params.savePath.clear();
        f.script.userVolumes = {0, 0, 0};
        f.script.mutes = {};
        f.cdDriveText.clear();
        f.romajiTable[0] = {'s', 'i'};
        f.doubledConsonantOption = 1;
        // Forgets the path found by the write, so the load has to find the ini file again.
        f.script.settingsIniPath.clear();
        f.LoadSettingsStore(f.script);
        EXPECT_EQ(f.script.params.savePath, "/saves/game.dat");
        EXPECT_EQ(f.script.params.windowLeft, 33);
        EXPECT_EQ(f.script.params.windowTop, -7);
        EXPECT_EQ(f.script.userVolumes, (std::array<int16_t, 3>{10, 20, 30}));
        EXPECT_EQ(f.script.mutes, (std::array<uint8_t, 6>{1, 0, 1, 1, 0, 1}));
        EXPECT_EQ(f.cdDriveText, "/media/cd/");
        EXPECT_STREQ(f.romajiTable[0].data(), "shi");
        EXPECT_EQ(f.doubledConsonantOption, 0);
    }
}

TEST(SettingsStore, IniModeUsesTheRomajiSection) {
    SettingsRig r(true);
    ASSERT_TRUE(r.form().WriteSettingsStore(r.form().script));
    TIniFile ini(r.iniPath());
    EXPECT_EQ(ini.ReadString("Rome_Table", "ktbl_twu", ""), "twu");
    // The default "none" comes back only if the key is missing, which shows that the spelling went
    // to Rome_Table and not to the game's section as well.
    EXPECT_EQ(ini.ReadString(r.game.config.gameKey, "ktbl_twu", "none"), "none");
    EXPECT_EQ(ini.ReadString(r.game.config.gameKey, "FullscreenFlag", ""), "0");
}

TEST(SettingsStore, TheWindowPlaceIsTakenFromTheWindowAndGivenBackAtShow) {
    SettingsRig r(false);
    TForm1& f = r.form();
    r.rig.backend().MoveWindow(140, 90);  // the player moved the window
    ASSERT_TRUE(f.WriteSettingsStore(f.script));
    // Zeroed so that 140 and 90 can only come back from the store.
    f.script.params.windowLeft = f.script.params.windowTop = 0;
    f.LoadSettingsStore(f.script);
    // Moves the window away after the load: the position checked at the end must then have been
    // set by the first show, not left over from the move above.
    r.rig.backend().MoveWindow(0, 0);
    r.rig.Run(10);  // the first show places the window
    EXPECT_EQ(r.rig.backend().WindowPosition(), (TPoint{140, 90}));
}

TEST(SettingsStore, FirstStartCentresTheWindowAndMakesTheDefaultSavePath) {
    SettingsRig r(true);  // ini mode: nothing to read at the first start
    const TForm1& f = r.form();
    // The 640 by 480 window in the middle of a 1920 by 1080 screen: 1280 / 2 = 640 from the left
    // and 600 / 2 = 300 from the top.
    EXPECT_EQ(f.script.params.windowLeft, (1920 - 640) >> 1);
    EXPECT_EQ(f.script.params.windowTop, (1080 - 480) >> 1);
    EXPECT_EQ(f.script.userVolumes, (std::array<int16_t, 3>{100, 100, 100}));
    EXPECT_EQ(f.script.params.savePath, r.rig.root() / ("Documents/" + r.game.config.gameKey + ".dat"));
}

TEST(SettingsStore, StoredValuesAreCheckedAsTheyAreRead) {
    SettingsRig r(false);
    TForm1& f = r.form();
    {
        // Writes straight to the registry file, going round the form, so that values the form
        // itself would not store can be tried.
        RegistryStore store(r.rig.registryFile());
        ASSERT_TRUE(store.Load());
        auto dword = [&](const char* name, uint32_t v) {
            store.WriteValue(r.section(), name, RegValue{RegValue::Type::DWord, {}, v});
        };
        auto text = [&](const char* name, std::string v) {
            store.WriteValue(r.section(), name, RegValue{RegValue::Type::String, std::move(v), 0});
        };
        dword("user_voice_vol", 150);
        // Stored as a large unsigned number. The load has to take it as -5 again and raise it to
        // 0, not cut it to 100.
        dword("user_bgm_vol", uint32_t(-5));
        dword("user_se_vol", 65636);  // its low 16 bits are 100
        text("ktbl_si", "SHI");
        text("ktbl_ti", "chiiiiii");  // eight bytes: no room in the slot
        text("ktbl_tu", "");
        text("SaveDataPath", std::string(300, 'a'));
        ASSERT_TRUE(store.Save());
    }
    f.LoadSettingsStore(f.script);
    // The order is voice, music, effects: 150 comes down to 100, -5 goes up to 0.
    EXPECT_EQ(f.script.userVolumes, (std::array<int16_t, 3>{100, 0, 100}));
    // The load keeps the stored letter case; lowercasing belongs to the typing dialog's OK. The
    // two spellings after it, one too long and one empty, are refused and leave the defaults "ti"
    // and "tu".
    EXPECT_STREQ(f.romajiTable[0].data(), "SHI");
    EXPECT_STREQ(f.romajiTable[1].data(), "ti");
    EXPECT_STREQ(f.romajiTable[2].data(), "tu");
    EXPECT_EQ(f.script.params.savePath, r.rig.root() / ("Documents/" + r.game.config.gameKey + ".dat"))
        << "a path too long for its field gives the default";
}

TEST(SettingsStore, ValueOfTheWrongKindEndsItsGroupOnly) {
    struct Case {
        const char* key;
        bool cdAliasRead;  // a later key of the main group
        bool volumesRead;
    };
    // The load reads its keys in groups, and a value of the wrong kind ends the group it is in. A
    // bad ktbl_si costs only spellings, while a bad SaveDataPath stands early in the main group
    // and takes CD_Alias and the volumes with it.
    const Case cases[] = {
        {"ktbl_si", true, true},     // the romaji group is separate
        {"SaveDataPath", false, false},  // everything after it stays unread
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SettingsRig r(false);
        TForm1& f = r.form();
        {
            RegistryStore store(r.rig.registryFile());
            ASSERT_TRUE(store.Load());
            // Both are texts: a number where a text belongs cannot be read.
            store.WriteValue(r.section(), c.key, RegValue{RegValue::Type::DWord, {}, 3});
            // Two good values that stand after SaveDataPath in the reading order. Whether they
            // arrive shows how far the load got.
            store.WriteValue(r.section(), "CD_Alias", RegValue{RegValue::Type::String, "/cd/", 0});
            store.WriteValue(r.section(), "user_se_vol", RegValue{RegValue::Type::DWord, {}, 7});
            ASSERT_TRUE(store.Save());
        }
        f.cdDriveText.clear();
        f.LoadSettingsStore(f.script);
        // Compares two truths: the value must have arrived exactly when the case says so.
        EXPECT_EQ(f.cdDriveText == "/cd/", c.cdAliasRead);
        EXPECT_EQ(f.script.userVolumes[2] == 7, c.volumesRead);
    }
}

TEST(SettingsStore, RomajiKeysOffWritesNoneOfThem) {
    SettingsRig r(true, [](ConfigBlock& c) { c.romajiKeysNotStored = 1; });
    ASSERT_TRUE(r.form().WriteSettingsStore(r.form().script));
    TIniFile ini(r.iniPath());
    // A missing section proves that not one spelling key was written, and CD_Alias in the game's
    // section that the write itself took place.
    EXPECT_FALSE(ini.SectionExists("Rome_Table"));
    EXPECT_TRUE(ini.ValueExists(r.game.config.gameKey, "CD_Alias"));
}

TEST(SettingsStore, MuteTieRule) {
    struct Case {
        std::vector<size_t> hidden;
        std::array<uint8_t, 6> stored;  // voice, music, effects, all, cd, system
        std::array<uint8_t, 6> want;
    };
    // A hidden row's mute cannot be set by the player, so it follows another. Hidden effects are
    // switched off; hidden system and voice mutes copy effects (1 gives 1 and 1). Of the two music
    // mutes, a hidden one copies the shown one, and with both hidden the wave music copies effects
    // while the CD mute stays as it was.
    const Case cases[] = {
        {{kRowSoundEffectMute}, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {{kRowSystemSoundMute, kRowVoiceMute}, {0, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 1}},
        {{kRowWaveMusicMute, kRowCdMusicMute}, {0, 0, 1, 0, 0, 0}, {0, 1, 1, 0, 0, 0}},
        {{kRowWaveMusicMute}, {0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0}},
        {{kRowCdMusicMute}, {0, 1, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0}},
    };
    SettingsRig r(false);
    TForm1& f = r.form();
    for (const Case& c : cases) {
        // All cases share one form, so rows hidden by the case before must be shown again first.
        for (auto& row : f.config.soundDialogRows) row.hide = 0;
        for (size_t row : c.hidden) f.config.soundDialogRows[row].hide = 1;
        f.script.mutes = c.stored;
        f.ApplyMuteTieRule(f.script);
        EXPECT_EQ(f.script.mutes, c.want) << "first hidden row " << c.hidden[0];
    }
}

TEST(SettingsStore, QuittingInFullScreenKeepsTheWindowPlace) {
    SettingsRig r(false);
    TForm1& f = r.form();
    f.Left = 120;
    f.Top = 80;
    // The first switch to full screen notes 120, 80 as the window's place. Left and Top are then
    // set to 0, and if the second call took the place anew or the write used the current values,
    // the stored place would be lost.
    f.SetFullScreen(true);
    f.SetFullScreen(true);  // a second call keeps the first place
    f.Left = 0;
    f.Top = 0;
    ASSERT_TRUE(f.WriteSettingsStore(f.script));
    EXPECT_EQ(f.script.params.windowLeft, 120);
    EXPECT_EQ(f.script.params.windowTop, 80);
    EXPECT_EQ(f.script.params.fullScreenSetting, 1);
}

TEST(SettingsStore, FailedWriteIsReported) {
    for (const bool ini : {false, true}) {
        SCOPED_TRACE(ini ? "ini" : "registry");
        SettingsRig r(ini);
        TForm1& f = r.form();
        // The same write succeeds first, so the failure below can be put down to the fault alone.
        ASSERT_TRUE(f.WriteSettingsStore(f.script));
        test::FaultyFileSystem faulty;
        // The store reaches its final file by a rename, in both forms, so refusing the rename to
        // that name is enough to make the write fail.
        faulty.FailRename(ini ? r.game.config.brandKey + "_" + r.game.config.gameKey + ".ini" : "registry");
        // Declared after faulty, so the normal file system is back before faulty is destroyed.
        ScopedFileSystem scoped(faulty);
        f.script.userVolumes[0] = 55;
        EXPECT_FALSE(f.WriteSettingsStore(f.script));
    }
}

TEST(SettingsIniSearch, FirstPlaceThatHasItOrCanMakeIt) {
    test::TempFolder t;
    t.MakeFolder("docs");
    t.MakeFolder("data");
    t.MakeFolder("sys");
    SettingsIniPlaces p;
    p.fileName = "B_g.ini";
    p.documentsFolder = t / "docs";
    p.dataFolder = t / "data";
    p.systemFolder = t / "sys";
    // ExistingOnly makes no file: with nothing in the three folders the answer is empty.
    EXPECT_EQ(FindSettingsIniFile(p, IniSearchMode::ExistingOnly), "");
    t.WriteFile("sys/B_g.ini", "");
    EXPECT_EQ(FindSettingsIniFile(p, IniSearchMode::ExistingOnly), t / "sys/B_g.ini");
    // The system folder's file is still there, so this shows that the data folder comes before it.
    t.WriteFile("data/B_g.ini", "");
    EXPECT_EQ(FindSettingsIniFile(p, IniSearchMode::ExistingOnly), t / "data/B_g.ini");
    // With a subfolder set, the files in data and sys no longer count, as they lie outside a Sub
    // folder. Create then takes the documents folder, first in the order, and makes both folder
    // and file.
    p.subfolder = "Sub";
    EXPECT_EQ(FindSettingsIniFile(p, IniSearchMode::Create), t / "docs/Sub/B_g.ini") << "the subfolder is made";
    EXPECT_TRUE(Files().IsFile(t / "docs/Sub/B_g.ini"));
}

TEST(SettingsIniSearch, FileNameKeepsWholeCharacters) {
    EXPECT_EQ(SettingsIniFileName("Brand", "game"), "Brand_game.ini");
    // The brand part is cut to 24 bytes, so 30 letters become 24.
    EXPECT_EQ(SettingsIniFileName(std::string(30, 'b'), "g"), std::string(24, 'b') + "_g.ini");
    // 23 ASCII bytes then a two-byte character: the character does not fit.
    EXPECT_EQ(SettingsIniFileName(std::string(23, 'b') + "\x82\xa0", "g"), std::string(23, 'b') + "_g.ini");
}

TEST(SettingsIniSearch, KeysWithASeparatorGiveNoFile) {
    // Found by fuzz_ini_search: a brand key of ":/s" named a file in a folder
    // below the place searched; "../" would have left it.
    for (const auto& [brand, game] : {std::pair{":/s", ""}, {"Brand", "../../evil"}, {"a/", "b"}})
        EXPECT_EQ(SettingsIniFileName(brand, game), "") << brand << " " << game;
    // A backslash trail byte is part of its character, not a separator.
    EXPECT_EQ(SettingsIniFileName("\x83\x5c", "g"), "\xe3\x82\xbd_g.ini");
    test::TempFolder t;
    t.MakeFolder("docs");
    // With docs/x_ in place, the path docs/x_/../../evil.ini would really lead to evil.ini in the
    // test's root folder, which is the file looked for at the end.
    t.MakeFolder("docs/x_");
    SettingsIniPlaces places{SettingsIniFileName("x", "/../../evil"), t / "docs", "", "", ""};
    // The refused keys gave an empty file name, and for that the search must return nothing even
    // when it may create files.
    EXPECT_EQ(FindSettingsIniFile(places, IniSearchMode::Create), "");
    EXPECT_FALSE(Files().Exists(t / "evil.ini"));
}

TEST(ShareRegIni, ClosedStoreRefusesEveryCall) {
    ShareRegIni store;
    // A closed store throws even on reads that carry a default, so a caller cannot take the
    // default for a stored value.
    EXPECT_THROW(store.ReadString("s", "n", ""), EShareRegIni);
    EXPECT_THROW(store.WriteInteger("s", "n", 1), EShareRegIni);
    try {
        store.ReadBool("s", "n", false);
    } catch (const EShareRegIni& e) {
        EXPECT_STREQ(e.what(), "no initialize.");
    }
    test::TempFolder t;
    // One store holds one file at a time. The refused second open must leave the first in place:
    // the flag written next has to end up in a.ini.
    ASSERT_TRUE(store.OpenIni(t / "a.ini"));
    EXPECT_FALSE(store.OpenIni(t / "b.ini")) << "already open";
    store.WriteBool("s", "flag", true);
    EXPECT_TRUE(store.Close());
    // Read after Close, when the file is complete. A bool is stored as 1 and the lines end in CR
    // LF.
    EXPECT_EQ(test::ReadWhole(t / "a.ini"), "[s]\r\nflag=1\r\n");
}

// An ini file too large to be a settings file is not left to block every
// save: it is renamed beside itself, whole, and fresh settings are written
// at quit.
TEST(SettingsStore, UnreadableIniFileIsKeptAsideAndFreshSettingsWritten) {
    ShellRig rig;
    FixtureGame game;
    game.config.settingsStore = 1;
    // The game quits at once, because the settings are written at quit. This is why the test
    // builds its own rig and not a SettingsRig, whose game idles.
    game.scripts["GameInit"] = "quit";
    rig.WriteGame(game);
    const std::string name = SettingsIniFileName(game.config.brandKey, game.config.gameKey);
    const std::string big(5 * 1024 * 1024, 'x');
    // Must be there before Start, where the settings are first read.
    rig.root().WriteFile("Documents/" + name, big);
    rig.Start();
    ASSERT_TRUE(rig.Run(100));
    std::string aside;
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(Files().List(rig.root() / "Documents", entries));
    // Looks for the name by its beginning, as the test does not fix what follows "unreadable-".
    for (const FolderEntry& entry : entries)
        if (entry.name.rfind(name + ".unreadable-", 0) == 0) aside = entry.name;
    ASSERT_FALSE(aside.empty()) << "kept beside itself";
    EXPECT_EQ(Files().SizeOf(rig.root() / ("Documents/" + aside)), int64_t(big.size())) << "whole";
    TIniFile fresh(rig.root() / ("Documents/" + name));
    EXPECT_TRUE(fresh.Readable());
    EXPECT_TRUE(fresh.SectionExists(game.config.gameKey)) << "fresh settings written at quit";
}

}  // namespace
}  // namespace qen
