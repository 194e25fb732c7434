// The program coming up and going down: the command line, every refusal of
// a start-up, the Shift+Ctrl reset, the first script and the quit sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "data/Journal.h"
#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "platform/SingleInstanceLock.h"
#include "shell/CommandLine.h"
#include "shell/ShellMessages.h"
#include "tests/shell/ShellRig.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ReadWhole;
using test::ShellRig;

TEST(CommandLine, DataFolderAndSwitches) {
    struct Case {
        std::vector<std::string> params;
        std::string folder;  // "" none
        bool g, j, mf, m;
    };
    // The folder comes from the last complete pair. Switch letters match in either case but need
    // the slash, and when "/mf" is given too, "/m" isn't reported. "../up" taken from "/start"
    // resolves to "/up".
    const Case cases[] = {
        {{"/d", "/games/x", "/J"}, "/games/x", false, true, false, false},
        {{"/J"}, "", false, true, false, false},
        {{"/d", "/games/x"}, "/games/x", false, false, false, false},  // the pair alone reads no switch
        {{"-J"}, "", false, false, false, false},
        {{"/j", "/g"}, "", true, true, false, false},
        {{"/d", "/a", "/d", "/b", "/M"}, "/b", false, false, false, true},
        {{"/D", "rel/dir", "/mf", "/m"}, "/start/rel/dir", false, false, true, false},
        {{"/J", "/d"}, "", false, true, false, false},  // a trailing "/d" has no folder
        {{"/d", "../up", "/G"}, "/up", true, false, false, false},
    };
    for (const Case& c : cases) {
        ProgramArguments args;
        args.params = c.params;
        args.startFolder = "/start";
        const std::string folder = FindDataFolderSwitch(args);
        EXPECT_EQ(folder, c.folder) << c.params[0] << " " << c.params.size();
        const CommandLineSwitches s = ReadCommandLineSwitches(args, !folder.empty());
        EXPECT_EQ(s.archiveOnly, c.g) << c.params[0];
        EXPECT_EQ(s.journal, c.j) << c.params[0];
        EXPECT_EQ(s.materialForced, c.mf) << c.params[0];
        EXPECT_EQ(s.materialLoose, c.m) << c.params[0];
    }
}

TEST(CommandLine, RelativeFolderIsTakenFromTheStartingDirectory) {
    EXPECT_EQ(AbsolutePath("game", "/home/p"), "/home/p/game");
    EXPECT_EQ(AbsolutePath("./a//b/../c", "/x"), "/x/a/c");
    EXPECT_EQ(AbsolutePath("/abs", "/x"), "/abs");
}

// One stored DWord value of the fixture game's key, as an earlier run left it.
void StoreGameValue(ShellRig& rig, const FixtureGame& game, const char* name, uint32_t value) {
    // Call this before the form is made, since the value stands for an earlier run. Load's result
    // is ignored because a fresh rig has no settings file yet. The ASSERT leaves just this helper,
    // so a caller goes on after a failed save.
    RegistryStore store(rig.registryFile());
    store.Load();
    store.WriteValue("SOFTWARE\\" + game.config.brandKey + "\\" + game.config.gameKey, name,
                     RegValue{RegValue::Type::DWord, {}, value});
    ASSERT_TRUE(store.Save());
}

// What every refused start-up must do: its boxes, then a close at the first
// show without any settings written.
void ExpectRefused(ShellRig& rig, const std::vector<std::string>& texts) {
    // The rig must have no stored values beforehand, because the last check takes the mere
    // presence of the settings file as a write. The size check has to leave the helper before the
    // loop, which indexes the shown boxes by the expected count.
    ASSERT_TRUE(rig.Run(100)) << "the program should end at its first show";
    const auto& shown = rig.boxes().Shown();
    ASSERT_EQ(shown.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(shown[i].text, texts[i]) << "box " << i;
    EXPECT_EQ(rig.form->Tag, 1);
    EXPECT_FALSE(Files().Exists(rig.registryFile())) << "a refused start writes no settings";
}

TEST(StartUp, RefusalsCloseInOrder) {
    struct Case {
        const char* what;
        void (*setUp)(FixtureGame&, ShellRig&);
        std::string text;
        bool constructorFinished;  // "Init. Start" written
    };
    // Each row changes one thing in a game that would otherwise start. The 8-bit screen is refused
    // inside the constructor, before its "Init. Start" line, while the other rows let the
    // constructor finish and end with the mount failure text.
    const Case cases[] = {
        {"no data", [](FixtureGame& g, ShellRig&) { g.writeConfig = false; }, kMountFailedText, true},
        {"game key with a separator", [](FixtureGame& g, ShellRig&) { g.config.gameKey = "../x"; }, kMountFailedText, true},
        {"brand key with a colon", [](FixtureGame& g, ShellRig&) { g.config.brandKey = "a:b"; }, kMountFailedText, true},
        {"empty game key", [](FixtureGame& g, ShellRig&) { g.config.gameKey.clear(); }, kMountFailedText, true},
        {"empty brand key", [](FixtureGame& g, ShellRig&) { g.config.brandKey.clear(); }, kMountFailedText, true},
        {"stage too large", [](FixtureGame& g, ShellRig&) { g.config.stageWidth = 4000; }, kMountFailedText, true},
        {"no stage", [](FixtureGame& g, ShellRig&) { g.config.stageHeight = 0; }, kMountFailedText, true},
        {"8-bit screen", [](FixtureGame&, ShellRig& r) { r.backend().SetScreen({1920, 1080, 8}); }, kColourDepthText, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellRig rig;
        FixtureGame game;
        // The change comes before WriteGame and Start because it may alter the config block, leave
        // it out, or set the screen the constructor looks at.
        c.setUp(game, rig);
        rig.WriteGame(game);
        rig.Start({"/J"});
        EXPECT_EQ(rig.form->startup.initFailed, 1);
        ExpectRefused(rig, {c.text});
        const std::string journal = ReadWhole(JournalCurrentPath());
        EXPECT_EQ(journal.find("Init. Start\r\n") != std::string::npos, c.constructorFinished);
        EXPECT_NE(journal.find("Init Failed!!\r\n"), std::string::npos);
        // The error dialogs come after an error beep; the depth box is a plain
        // message box with its icon.
        const std::vector<BeepKind> beeps = rig.boxes().Beeps();
        EXPECT_EQ(beeps, c.constructorFinished ? std::vector<BeepKind>{BeepKind::Error} : std::vector<BeepKind>{});
    }
}

TEST(StartUp, SecondCopyIsRefusedAndLeavesTheFirstAlone) {
    ShellRig rig;
    FixtureGame game;
    rig.WriteGame(game);
    SingleInstanceLock first;
    // The lock's name is the brand key and the game key joined by an underscore, the same name the
    // program asks for. Holding it here plays the first copy.
    ASSERT_EQ(first.TryAcquire(game.config.brandKey + "_" + game.config.gameKey), SingleInstanceLock::Result::Acquired);
    rig.Start();
    EXPECT_EQ(rig.form->startup.mutexOwned, 0);
    ExpectRefused(rig, {game.config.gameTitle + kAlreadyRunningText});
    // The refused copy must not release a lock it doesn't own, or a third copy could start beside
    // the first.
    EXPECT_TRUE(first.Owned());
    // The box's caption is the game's title for the depth refusal only; this
    // one is the error kind's.
    EXPECT_EQ(rig.boxes().Shown()[0].kind, mtError);
}

TEST(StartUp, ColourDepthBoxTakesTheGameTitleAsCaption) {
    ShellRig rig;
    FixtureGame game;
    rig.WriteGame(game);
    rig.backend().SetScreen({1920, 1080, 8});
    rig.Start();
    ASSERT_TRUE(rig.Run(100));
    ASSERT_EQ(rig.boxes().Shown().size(), 1u);
    // The title comes from the game's config block, so the config has been read by the time the
    // depth is refused. The rig itself sets the application title to "QenEngine".
    EXPECT_EQ(rig.boxes().Shown()[0].caption, game.config.gameTitle);
}

TEST(StartUp, MissingGameInitEndsAfterTheLoadersReport) {
    ShellRig rig;
    FixtureGame game;
    // Unlike a refusal, this failure comes after the system is set up. The journal gets the
    // success line and also "Init. Failed!!" with a dot, a different line from the refusals' "Init
    // Failed!!". The settings file exists by then, so ExpectRefused wouldn't fit here.
    game.scripts.erase("GameInit");
    rig.WriteGame(game);
    rig.Start({"/J"});
    ASSERT_TRUE(rig.Run(100));
    ASSERT_EQ(rig.boxes().Shown().size(), 1u);
    EXPECT_NE(rig.boxes().Shown()[0].text.find("'GameInit'"), std::string::npos);
    // The load made the brand's key; nothing was written into it.
    RegistryStore store(rig.registryFile());
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.KeyExists("SOFTWARE\\" + game.config.brandKey));
    EXPECT_FALSE(store.KeyExists("SOFTWARE\\" + game.config.brandKey + "\\" + game.config.gameKey));
    const std::string journal = ReadWhole(JournalCurrentPath());
    EXPECT_NE(journal.find("System Init. Success\r\n"), std::string::npos);
    EXPECT_NE(journal.find("Init. Failed!!\r\n"), std::string::npos);
}

TEST(StartUp, MissingMenuScriptFailsTheStart) {
    ShellRig rig;
    FixtureGame game;
    // GameMenu is required, unlike the numbered menus, so its absence sets initFailed and shows a
    // box.
    game.scripts.erase("GameMenu");
    rig.WriteGame(game);
    rig.Start();
    ASSERT_TRUE(rig.Run(100));
    EXPECT_EQ(rig.form->startup.initFailed, 1);
    EXPECT_EQ(rig.boxes().Shown().size(), 1u);
}

TEST(StartUp, OptionalMenusStopAtTheFirstMissingOne) {
    ShellRig rig;
    FixtureGame game;
    // The numbered menus load in order until one is missing, and the gap is passed over without a
    // box. An empty script still gets a code address, so a null codeBase means a slot that wasn't
    // loaded, not one with nothing in it.
    game.scripts["GameMenu1"] = "";
    game.scripts["GameMenu3"] = "";  // after a missing GameMenu2: never loaded
    game.scripts["GameInit"] = kIdleLoop;
    rig.WriteGame(game);
    rig.Start();
    EXPECT_FALSE(rig.Run(200));
    EXPECT_TRUE(rig.boxes().Shown().empty());
    EXPECT_EQ(rig.form->script.menuCursors[3].codeBase, nullptr);
    EXPECT_NE(rig.form->script.menuCursors[1].codeBase, nullptr);
}

TEST(StartUp, ScriptThatEndsTheGameWritesTheSettings) {
    ShellRig rig;
    FixtureGame game;
    rig.WriteGame(game);
    rig.Start();
    // The fixture's GameInit is "quit", so the script itself ends the program, and this way out
    // writes the settings under the game's own key.
    ASSERT_TRUE(rig.Run(500));
    EXPECT_TRUE(rig.boxes().Shown().empty());
    EXPECT_EQ(rig.form->Tag, 1);
    RegistryStore store(rig.registryFile());
    ASSERT_TRUE(store.Load());
    const std::string section = "SOFTWARE\\" + game.config.brandKey + "\\" + game.config.gameKey;
    EXPECT_TRUE(store.ReadValue(section, "user_voice_vol").has_value());
    EXPECT_TRUE(store.ReadValue(section, "SaveDataPath").has_value());
}

TEST(StartUp, CloseRequestRunsTheQuitSequence) {
    ShellRig rig;
    FixtureGame game;
    // The idle loop keeps the game running, so the end of the program below is due to the close
    // request. The default GameBodyScript is empty, so there is no close item to run first.
    game.scripts["GameInit"] = kIdleLoop;
    rig.WriteGame(game);
    rig.Start();
    EXPECT_FALSE(rig.Run(100));
    rig.backend().Inject(headless::CloseRequest());
    EXPECT_TRUE(rig.Run(100));
    EXPECT_EQ(rig.form->Tag, 1);
    EXPECT_EQ(rig.form->script.waitState, 2);
    EXPECT_TRUE(Files().Exists(rig.registryFile()));
}

TEST(StartUp, CloseRequestAsksTheGamesCloseItem) {
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = kIdleLoop;
    // The special item (message part 11) never ends by itself.
    game.scripts["GameBodyScript"] = "msgdef b:6 b:11\nspin: let sys:0xE001 0\njump @spin\n";
    rig.WriteGame(game);
    rig.Start();
    EXPECT_FALSE(rig.Run(100));
    rig.backend().Inject(headless::CloseRequest());
    EXPECT_FALSE(rig.Run(100)) << "the game's close item runs instead";
    // A nesting count of 1 shows the close item running on top of the main script. Tag still being
    // 0 at the end shows that neither request began the quit sequence.
    EXPECT_EQ(rig.form->script.params.nestingCount, 1);
    EXPECT_TRUE(rig.boxes().Beeps().empty());
    rig.backend().Inject(headless::CloseRequest());
    EXPECT_FALSE(rig.Run(100)) << "while it runs a close request only beeps";
    EXPECT_EQ(rig.boxes().Beeps().size(), 1u);
    EXPECT_EQ(rig.form->Tag, 0);
}

TEST(StartUp, FirstShowSetsTheQuarterAnglesExactly) {
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = kIdleLoop;
    rig.WriteGame(game);
    rig.Start();
    rig.Run(20);
    const TForm1& f = *rig.form;
    // Entry i stands for the angle 180 + 6 * i degrees: entry 0 is 180, 5 is 210, 15 is 270 and 45
    // is 450, the same as 90. The quarter turns are compared without tolerance because computing
    // them through a rounded pi can leave tiny remainders, such as a cosine of 270 degrees that
    // isn't quite 0.
    EXPECT_EQ(f.sinTable[15], -1.0);
    EXPECT_EQ(f.cosTable[15], 0.0);
    EXPECT_EQ(f.cosTable[0], -1.0);
    EXPECT_EQ(f.sinTable[45], 1.0);
    EXPECT_NEAR(f.sinTable[5], std::sin(210.0 * 3.14159265358979323846 / 180.0), 1e-12);
}

TEST(StartUp, CaptionMarksLooseData) {
    ShellRig rig;
    FixtureGame game;
    game.scripts["GameInit"] = kIdleLoop;
    rig.WriteGame(game);
    rig.Start();
    rig.Run(20);
    // The rig's game is a loose Top folder, so the window's caption gets the suffix; the
    // application title stays the plain game title.
    EXPECT_EQ(rig.backend().Caption(), game.config.gameTitle + kNoPackingSuffix);
    EXPECT_EQ(rig.app().Title, game.config.gameTitle);
}

// Shift+Ctrl held at start: decided once, at the constructor; a release
// before the create event changes nothing.
TEST(StartUp, ShiftCtrlResetPath) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ShellRig rig;
        FixtureGame game;
        rig.WriteGame(game);
        const std::string brand = "SOFTWARE\\" + game.config.brandKey;
        {
            // The value gives the reset something to delete, and its 40 would show in userVolumes
            // if the settings were loaded. This game's key is the sole one under the brand, so OK
            // takes the brand key with it.
            RegistryStore store(rig.registryFile());
            store.Load();
            store.WriteValue(brand + "\\" + game.config.gameKey, "user_bgm_vol", RegValue{RegValue::Type::DWord, {}, 40});
            ASSERT_TRUE(store.Save());
        }
        const std::string before = ReadWhole(rig.registryFile());
        rig.backend().Hold(VK_SHIFT);
        rig.backend().Hold(VK_CONTROL);
        ProgramArguments args;
        args.params = {"/d", rig.gameFolder()};
        // The form is built by hand because ShellRig::Start runs the constructor and the create
        // event in one go, and Shift has to be released between them.
        rig.form = std::make_unique<TForm1>(rig.app(), args, rig.gameFolder());
        rig.backend().Hold(VK_SHIFT, false);
        rig.backend().QueueDialogAnswer({headless::ClickControl(ok ? "OKBtn" : "CancelBtn")});
        rig.form->FormCreate();
        EXPECT_EQ(rig.form->script.userVolumes[1], 0) << "the settings were not read";
        ASSERT_TRUE(rig.Run(100));
        ASSERT_EQ(rig.backend().DialogsShown().size(), 1u);
        const DialogForm& shown = rig.backend().DialogsShown()[0];
        EXPECT_EQ(shown.name, "TDelRegDlg");
        EXPECT_EQ(shown.Find("Label1")->caption,
                  " 本ソフトのレジストリを削除し、設定内容を初期化します。\n初期化してもセーブデータは削除されません。");
        EXPECT_TRUE(rig.boxes().Shown().empty()) << "a dialog of its own, not a message box";
        ASSERT_FALSE(rig.boxes().Beeps().empty());
        EXPECT_EQ(rig.boxes().Beeps().back(), BeepKind::Question);
        RegistryStore after(rig.registryFile());
        ASSERT_TRUE(after.Load());
        if (ok) {
            EXPECT_FALSE(after.KeyExists(brand)) << "the brand key had no other game";
        } else {
            EXPECT_EQ(ReadWhole(rig.registryFile()), before) << "nothing written";
        }
    }
}

// The reset dialog keeps the settings unless OK is chosen on purpose: Enter,
// Escape and the close box all answer Cancel, and the program still ends.
TEST(StartUp, ResetBoxDefaultsToCancel) {
    // The last, empty answer gives the dialog no step at all and must end as a cancel too. Enter
    // cancels because CancelBtn is the default button, which is checked below.
    const std::vector<DialogStep> answers[] = {
        {headless::PressKey(VK_RETURN)}, {headless::PressKey(VK_ESCAPE)}, {headless::CloseBox()}, {}};
    for (const std::vector<DialogStep>& answer : answers) {
        ShellRig rig;
        FixtureGame game;
        rig.WriteGame(game);
        // Without a stored value there would be nothing to lose, and an unchanged file would prove
        // little.
        StoreGameValue(rig, game, "user_bgm_vol", 40);
        const std::string before = ReadWhole(rig.registryFile());
        rig.backend().Hold(VK_SHIFT);
        rig.backend().Hold(VK_CONTROL);
        rig.backend().QueueDialogAnswer(answer);
        rig.Start();
        ASSERT_TRUE(rig.Run(100)) << "the reset path ends at the first show";
        ASSERT_EQ(rig.backend().DialogsShown().size(), 1u);
        EXPECT_EQ(rig.backend().DialogsShown()[0].defaultButton, "CancelBtn");
        EXPECT_EQ(ReadWhole(rig.registryFile()), before);
    }
}

// A game whose documents subfolder is empty only loses the subfolder; it
// still starts.
TEST(StartUp, EmptyDocumentsSubfolderIsNoRefusal) {
    ShellRig rig;
    FixtureGame game;
    // The flag asks for a subfolder whose name is empty. The start clears the flag in the form's
    // copy of the config rather than fail.
    game.config.documentsSubfolderFlag = 1;
    game.config.documentsSubfolder.clear();
    game.scripts["GameInit"] = kIdleLoop;
    rig.WriteGame(game);
    rig.Start();
    EXPECT_FALSE(rig.Run(20));
    EXPECT_EQ(rig.form->startup.initFailed, 0);
    EXPECT_EQ(rig.form->config.documentsSubfolderFlag, 0);
}

TEST(StartUp, ResetOfferedOnlyWhenNothingFailed) {
    ShellRig rig;
    FixtureGame game;
    rig.WriteGame(game);
    SingleInstanceLock first;
    // The held lock makes the start fail while the reset keys are down. The refusal has to win, as
    // a reset here would delete settings the running copy may be using.
    ASSERT_EQ(first.TryAcquire(game.config.brandKey + "_" + game.config.gameKey), SingleInstanceLock::Result::Acquired);
    rig.backend().Hold(VK_SHIFT);
    rig.backend().Hold(VK_CONTROL);
    rig.Start();
    ASSERT_TRUE(rig.Run(100));
    ASSERT_EQ(rig.boxes().Shown().size(), 1u);
    EXPECT_EQ(rig.boxes().Shown()[0].text, game.config.gameTitle + kAlreadyRunningText);
}

TEST(StartUp, PrepareGameRunsAtTheFirstScriptJump) {
    ShellRig rig;
    FixtureGame game;
    // GameInit jumps to a second script, whose idle loop keeps the game up for the checks. It is
    // this jump that applies the stored full-screen flag.
    game.scripts["GameInit"] = "gotofile \"Next\"";
    game.scripts["Next"] = kIdleLoop;
    rig.WriteGame(game);
    StoreGameValue(rig, game, "FullscreenFlag", 1);
    rig.Start();
    // The message loop hasn't run yet, so GameInit hasn't made its jump.
    EXPECT_FALSE(rig.form->display.IsFullScreen()) << "not before the first jump";
    EXPECT_FALSE(rig.Run(100));
    EXPECT_EQ(rig.form->script.resetPendingFlag, 0);
    EXPECT_TRUE(rig.form->display.IsFullScreen()) << "the stored full-screen flag applied";
    EXPECT_EQ(rig.backend().PixelAt(320, 240), 0u) << "a black stage";
    EXPECT_TRUE(rig.boxes().Shown().empty());
}

}  // namespace
}  // namespace qen
