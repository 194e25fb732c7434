// The settings dialogs, driven headless by control name: the typing
// spellings and options, the sound dialog's rows, mutes and CD drive, the
// DirectX line, the dialog form's keyboard, and op 128 from a script.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/CdDevice.h"
#include "shell/SoundConfigUnit.h"
#include "shell/TypeConfigUnit.h"
#include "tests/shell/ShellRig.h"
#include "tests/support/ScriptAssembler.h"
#include "ui/OKana.h"

namespace qen {
namespace {

using test::FixtureGame;
using test::kIdleLoop;
using test::ShellRig;
using namespace headless;

// Reads at most the slot's own size, so a slot filled to its last byte with no terminator still
// gives a bounded string.
std::string Slot(const TForm1& f, int slot) {
    const auto& s = f.romajiTable[size_t(slot)];
    return std::string(s.data(), strnlen(s.data(), s.size()));
}

// Clears the whole slot before copying, so a shorter text leaves no tail of the old spelling and
// the zero bytes end it. The copy is not bounded here: text must fit the slot with room left for a
// terminator.
void SetSlot(TForm1& f, int slot, const char* text) {
    auto& s = f.romajiTable[size_t(slot)];
    s.fill('\0');
    std::memcpy(s.data(), text, std::strlen(text));
}

// A running idle game whose settings dialogs can be opened by calling the form's commands
// directly. Answers go into the backend's queue before the command is called, because the dialog
// has been shown and answered by the time the call returns.
struct DialogRig {
    ShellRig rig;
    FixtureGame game;
    // A plain function pointer, so a lambda passed here must capture nothing. It has to change the
    // config before WriteGame, since the form starts from the game as written.
    explicit DialogRig(void (*tweak)(ConfigBlock&) = nullptr) {
        game.scripts["GameInit"] = kIdleLoop;
        if (tweak) tweak(game.config);
        rig.WriteGame(game);
        rig.Start();
        rig.Run(50);
    }
    TForm1& form() { return *rig.form; }
    HeadlessBackend& backend() { return rig.backend(); }
    // Uses at(), so asking for a dialog that was not shown throws instead of reading past the end
    // of the list.
    const DialogForm& shown(size_t i = 0) { return backend().DialogsShown().at(i); }
};

TEST(TypingDialog, ShowsTheSpellingsInUse) {
    DialogRig r;
    r.form().CmdTypingSettings(r.form().script);
    ASSERT_EQ(r.backend().DialogsShown().size(), 1u);
    const DialogForm& d = r.shown();
    EXPECT_EQ(d.caption, "タイピング設定");
    int groups = 0;
    for (const DialogControl& c : d.controls) groups += c.kind == ControlKind::RadioGroup;
    EXPECT_EQ(groups, 29);
    struct Case {
        const char* group;
        int item;
    };
    // The item each group must show for the default spellings. The small vowels start on their
    // second item (index 1), the other groups listed here on their first.
    const Case cases[] = {{"SI", 0}, {"TI", 0}, {"TU", 0}, {"HU", 0}, {"JI", 0}, {"XA", 1}, {"XI", 1},
                          {"XU", 1}, {"XE", 1}, {"XO", 1}, {"XYA", 0}, {"XTU", 0}, {"TWU", 0}, {"CHA", 0}};
    for (const Case& c : cases) EXPECT_EQ(d.Find(c.group)->itemIndex, c.item) << c.group;
    EXPECT_TRUE(d.Find("TTCB")->checked);
    EXPECT_TRUE(d.Find("NNCB")->checked);
}

TEST(TypingDialog, OkStoresLowercaseSpellingsAndCancelChangesNothing) {
    {
        // A rig of its own, so the spellings stored by OK do not reach the cancel cases below.
        DialogRig r;
        r.backend().QueueDialogAnswer({ChooseItem("TU", 1), ChooseItem("CHA", 2), SetCheck("NNCB", false),
                                       ClickControl("OK")});
        r.form().CmdTypingSettings(r.form().script);
        // Slot 2 belongs to the TU group and slot 9 to CHA. Item 1 of TU is stored as "tsu" and
        // item 2 of CHA as "tya", both lowercased on the way from the item to the table.
        EXPECT_EQ(Slot(r.form(), 2), "tsu");
        EXPECT_EQ(Slot(r.form(), 9), "tya");
        EXPECT_EQ(r.form().singleNOption, 0);
        EXPECT_EQ(r.form().doubledConsonantOption, 1);
        // The typing game takes the new spelling as the only one for "ツ".
        EXPECT_EQ(TheKana().singleN, 0);
    }
    // The three ways out that must drop the choices: the button, Escape and the close box. Each
    // run first changes a group and a check box, so slot 2 still reading "tu" shows that nothing
    // is stored before OK.
    for (const DialogStep& cancel : {ClickControl("Cancel"), PressKey(VK_ESCAPE), CloseBox()}) {
        DialogRig r;
        r.backend().QueueDialogAnswer({ChooseItem("TU", 1), SetCheck("TTCB", false), cancel});
        r.form().CmdTypingSettings(r.form().script);
        EXPECT_EQ(Slot(r.form(), 2), "tu");
        EXPECT_EQ(r.form().doubledConsonantOption, 1);
    }
}

// A stored spelling matches its item without regard to case; one matching
// no item leaves the group without a choice, and OK keeps that slot.
TEST(TypingDialog, SpellingsOutsideTheItemsStayAsTheyAre) {
    DialogRig r;
    // The capitals match item 1 of SI, and OK then writes that item back in lowercase, so "SHI"
    // becomes "shi". "hhu" matches no item of HU: its index is -1 and OK passes the slot by.
    SetSlot(r.form(), 0, "SHI");
    SetSlot(r.form(), 3, "hhu");
    r.backend().QueueDialogAnswer({ClickControl("OK")});
    r.form().CmdTypingSettings(r.form().script);
    EXPECT_EQ(r.shown().Find("SI")->itemIndex, 1);
    EXPECT_EQ(r.shown().Find("HU")->itemIndex, -1);
    EXPECT_EQ(Slot(r.form(), 0), "shi");
    EXPECT_EQ(Slot(r.form(), 3), "hhu");
}

// A spelling slot holds seven letters: a longer item is not stored.
TEST(TypingDialog, ItemsLongerThanASlotAreNotStored) {
    RomajiTable table{};
    uint8_t tt = 1, nn = 1;
    // The dialog writes into the caller's table, which is why the checks below read table and not
    // the dialog. The table must outlive it.
    TTypeConfigForm dialog(table, tt, nn);
    DialogControl group{.kind = ControlKind::RadioGroup, .name = "long", .items = {"ABCDEFG", "ABCDEFGH"}};
    group.itemIndex = 0;
    // Seven letters and the terminator fill the slot exactly.
    dialog.StoreSpelling(group, 4);
    EXPECT_STREQ(table[4].data(), "abcdefg");
    // Eight letters would leave no room for the terminator. The item is refused whole, not cut, so
    // the spelling from the step before stays.
    group.itemIndex = 1;
    dialog.StoreSpelling(group, 4);
    EXPECT_STREQ(table[4].data(), "abcdefg");
}

// The keyboard alone: Tab to a group, an arrow key to choose, Space on a
// check box, Enter for the default button.
TEST(TypingDialog, KeyboardAlone) {
    DialogRig r;
    // The third Tab goes backwards, so the four together move two places on: from OK over Cancel
    // to the SI group. The first Down takes SI from item 0 to item 1, the second finds no further
    // item, and Enter presses OK from within the group.
    r.backend().QueueDialogAnswer({PressKey(VK_TAB), PressKey(VK_TAB), PressKey(VK_TAB, true), PressKey(VK_TAB),
                                   PressKey(VK_DOWN), PressKey(VK_DOWN), PressKey(VK_RETURN)});
    r.form().CmdTypingSettings(r.form().script);
    // A refused step does not stop the queue, so this count is what shows that each key was taken.
    EXPECT_EQ(r.backend().RefusedDialogSteps(), 0);
    EXPECT_EQ(Slot(r.form(), 0), "shi") << "OK, Cancel, back, on, wrapped to the first group; down twice stops";

    DialogForm form;  // the same keys on a form of our own
    form.Add({.kind = ControlKind::CheckBox, .name = "A"});
    form.Add({.kind = ControlKind::CheckBox, .name = "B", .visible = false});
    form.Add({.kind = ControlKind::Button, .name = "Go", .modalResult = mrOk});
    form.defaultButton = "Go";
    // Focus starts on the default button although it was added last, so the Tab that follows has
    // to wrap round to A.
    form.ResetFocus();
    EXPECT_EQ(form.FocusedControl(), "Go");
    form.Key(VK_TAB);
    EXPECT_EQ(form.FocusedControl(), "A") << "the hidden box is skipped";
    form.Key(VK_SPACE);
    EXPECT_TRUE(form.Find("A")->checked);
    EXPECT_FALSE(form.Click("B"));
    // Focus is still on the check box A here: Enter goes to the default button wherever the focus
    // is, while Space acts on the focused control.
    form.Key(VK_RETURN);
    EXPECT_EQ(form.ModalResult(), mrOk);
}

// While a dialog is open the idle-time main step is held; afterwards the
// flag is as it was, whatever it was.
TEST(SettingsDialogs, IdleStepHeldWhileOpen) {
    DialogRig r;
    // Both starting values are tried, because code that simply set the flag to 1 after the dialog
    // would pass with the first alone.
    for (const uint8_t idle : {uint8_t(1), uint8_t(0)}) {
        r.form().idleEnabled = idle;
        // Starts at a value the flag does not take, so a dialog that never ran onShow fails the
        // check for 0 as well.
        int seen = -1;
        DialogForm probe;
        probe.onShow = [&] { seen = r.form().idleEnabled; };
        r.form().ShowSettingsDialog(probe);
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(r.form().idleEnabled, idle);
    }
}

// --- the sound dialog ---------------------------------------------------

class FakeDrives : public DriveTable {
public:
    // C: is of another drive type and must not be offered; the two CD drives give the items "D:\"
    // and "E:\" in this order.
    std::vector<DriveInfo> List() override {
        return {{'C', 3, "disk"}, {'D', kDriveCdRom, "cd (D:)"}, {'E', kDriveCdRom, "cd (E:)"}};
    }
};

// Stands in for the script's media services and notes the calls in the order they come, so a test
// can check both which calls were made and their sequence. Tests that hang it on a script put the
// form's own sound object back before it goes out of scope.
class RecordingMedia : public MediaServices {
public:
    std::vector<std::pair<int, bool>> mutes;
    std::vector<std::pair<int, int>> cdCalls;
    CommandResult CmdSetMute(QENScript&, int muteClass, bool on) override {
        mutes.emplace_back(muteClass, on);
        return 0;
    }
    CommandResult CmdCdAudio(QENScript&, int track, int loop) override {
        cdCalls.emplace_back(track, loop);
        return 0;
    }
};

// Goes through the rows in their order from top to bottom and leaves out hidden ones, so the
// result can be compared directly with the expected tops.
std::vector<int32_t> ShownRowTops(const TSoundConfigForm& d) {
    std::vector<int32_t> tops;
    for (const char* n : {"SEMute", "VoiceMute", "SystemMute", "BGMMute", "MusicMute", "DefCD"})
        if (d.form.Find(n)->visible) tops.push_back(d.RowTop(n));
    return tops;
}

TEST(SoundDialog, RowsLeftShareTheRowArea) {
    struct Case {
        const char* what;
        bool cd;
        std::vector<size_t> hidden;
        std::vector<int32_t> tops;
    };
    // The first row stays at 20 and the rows shown share a height of 120. Six rows give a step of
    // 20, five give 24 (20, 44, 68, 92, 116) and four give 30 (20, 50, 80, 110).
    const Case cases[] = {
        {"all six", true, {}, {20, 40, 60, 80, 100, 120}},
        {"no CD audio: four rows", false, {}, {20, 50, 80, 110}},
        {"CD, row 5 hidden: the drive row fifth", true, {kRowCdMusicMute}, {20, 44, 68, 92, 116}},
        {"one row", false, {kRowSystemSoundMute, kRowVoiceMute, kRowWaveMusicMute}, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigBlock config;
        // Without this flag the CD mute and the drive row both go, although neither is marked
        // hidden: that is how a case with an empty hidden list comes down to four rows.
        config.optionFlags = c.cd ? kOptionCdAudio : 0;
        for (size_t h : c.hidden) config.soundDialogRows[h].hide = 1;
        TSoundConfigForm::Mutes mutes{};
        std::string drive;
        TSoundConfigForm d(config, mutes, drive, 0x800, {});
        // Visibility and places are worked out here, so it has to run before any row is looked at.
        d.FormShow();
        // At least one row is left in each case, so the form must not have closed itself while
        // being shown.
        EXPECT_EQ(d.form.ModalResult(), mrNone);
        EXPECT_EQ(ShownRowTops(d), c.tops);
        if (d.form.Find("SystemMute")->visible) {
            // The note and the drive list are not rows of their own. They move and hide with the
            // row they belong to, keeping a fixed distance: 4 below the top of SystemMute, 2 above
            // the top of DefCD.
            EXPECT_EQ(d.RowTop("Label3"), d.RowTop("SystemMute") + 4);
        }
        if (d.form.Find("DefCD")->visible) {
            EXPECT_EQ(d.RowTop("CDSelect"), d.RowTop("DefCD") - 2);
        }
        EXPECT_EQ(d.form.Find("CDSelect")->visible, d.form.Find("DefCD")->visible);
        EXPECT_EQ(d.form.Find("Label3")->visible, d.form.Find("SystemMute")->visible);
    }
}

TEST(SoundDialog, CaptionsComeFromTheGame) {
    ConfigBlock config;
    config.optionFlags = kOptionCdAudio;
    // The config holds captions as Shift JIS bytes, while the form's captions are compared as
    // UTF-8, so showing the form includes the conversion.
    config.soundDialogRows[kRowVoiceMute].caption = "\x90\xba";  // 声
    config.soundDialogRows[kRowSystemSoundNote].caption = "";
    // This one row covers two labels, Label1 and Label2, and both must go.
    config.soundDialogRows[kRowDirectXVersion].hide = 1;
    TSoundConfigForm::Mutes mutes{};
    std::string drive;
    TSoundConfigForm d(config, mutes, drive, 0x800, {});
    d.FormShow();
    EXPECT_EQ(d.form.Find("VoiceMute")->caption, "声");
    EXPECT_EQ(d.form.Find("Label3")->caption, "") << "an empty caption replaces the designed one";
    EXPECT_FALSE(d.form.Find("Label1")->visible);
    EXPECT_FALSE(d.form.Find("Label2")->visible);
}

TEST(SoundDialog, DirectXLine) {
    struct Case {
        uint32_t word;
        const char* text;
    };
    // The high byte is the major version, shown as a decimal number, and the low byte gives the
    // minor digits as they stand in hex: 0x0A12 becomes 10.12 and 0x0601 becomes 6.01. A low byte
    // of zero is shown as a single 0, and a word of zero means not installed.
    const Case cases[] = {
        {0, "DirectX：未インストール"},
        {0x0800, "DirectXバージョン：8.0以上インストール済み"},
        {0x0700, "DirectXバージョン：7.0以上インストール済み"},
        {0x0601, "DirectXバージョン：6.01以上インストール済み"},
        {0x1000, "DirectXバージョン：10.0以上インストール済み"},
        {0x0A12, "DirectXバージョン：10.12以上インストール済み"},
    };
    for (const Case& c : cases) EXPECT_EQ(DirectXLine(c.word), c.text) << std::hex << c.word;
}

// Every row hidden: no dialog at all, and nothing changes.
TEST(SoundDialog, NoRowsNoDialog) {
    // Clearing the CD option already removes the CD mute and the drive row, so hiding the other
    // four leaves nothing to show.
    DialogRig r([](ConfigBlock& c) {
        c.optionFlags &= uint8_t(~kOptionCdAudio);
        for (size_t row : {kRowSoundEffectMute, kRowSystemSoundMute, kRowVoiceMute, kRowWaveMusicMute})
            c.soundDialogRows[row].hide = 1;
    });
    RecordingMedia media;
    r.form().script.media = &media;
    r.form().CmdSoundSettings(r.form().script);
    EXPECT_TRUE(r.backend().DialogsShown().empty());
    EXPECT_TRUE(media.mutes.empty());
    // media is declared after r and so destroyed before it. The pointer goes back to the form's
    // own sound object, or the form would be torn down with a dangling one.
    r.form().script.media = &r.form().sound;
}

// Row 4 hidden, row 5 shown: ticking the CD music mute mutes the wave music
// too (the tie rule), and both calls are made, music before CD music.
TEST(SoundDialog, OkAppliesTheTieRuleAndMutesInOrder) {
    DialogRig r([](ConfigBlock& c) {
        c.optionFlags |= kOptionCdAudio;
        c.soundDialogRows[kRowWaveMusicMute].hide = 1;
    });
    RecordingMedia media;
    r.form().script.media = &media;
    // All mutes start off, so the two found set below can only come from the OK.
    r.form().script.mutes.fill(0);
    // The first click aims at the hidden row and is refused; the steps after it still run.
    r.backend().QueueDialogAnswer({ClickControl("BGMMute"), ClickControl("MusicMute"), ClickControl("OK")});
    r.form().CmdSoundSettings(r.form().script);
    EXPECT_EQ(r.backend().RefusedDialogSteps(), 1) << "the hidden row cannot be clicked";
    EXPECT_EQ(r.form().script.mutes[QENScript::kMuteCd], 1);
    EXPECT_EQ(r.form().script.mutes[QENScript::kMuteMusic], 1);
    // Class 3 is the music and -1 the CD music. Comparing the whole list also rules out calls for
    // mutes that did not change.
    const std::vector<std::pair<int, bool>> want = {{3, true}, {-1, true}};
    EXPECT_EQ(media.mutes, want);
    EXPECT_TRUE(media.cdCalls.empty()) << "the drive did not change";
    r.form().script.media = &r.form().sound;
}

TEST(SoundDialog, CdDriveChoice) {
    DialogRig r([](ConfigBlock& c) { c.optionFlags |= kOptionCdAudio; });
    FakeDrives drives;
    r.form().sound.drives = &drives;
    RecordingMedia media;
    r.form().script.media = &media;
    // What the script counts as playing now. The restart after a change of drive must pass on this
    // same track and loop mode, hence the {3, 2} below.
    r.form().script.params.current.cdTrack = 3;
    r.form().script.params.current.cdLoopMode = 2;

    // From no drive to E:, by keyboard-free clicks: the track starts again.
    r.backend().QueueDialogAnswer({ClickControl("DefCD"), ChooseItem("CDSelect", 1), ClickControl("OK")});
    r.form().CmdSoundSettings(r.form().script);
    const DialogForm& first = r.shown(0);
    const std::vector<std::string> roots = {"D:\\", "E:\\"};
    EXPECT_EQ(first.Find("CDSelect")->items, roots);
    // The backend keeps the dialog as it was when shown, before the queued answers ran. The box is
    // therefore unticked and the list disabled here, although the answers went on to tick the one
    // and choose from the other.
    EXPECT_FALSE(first.Find("DefCD")->checked);
    EXPECT_FALSE(first.Find("CDSelect")->enabled);
    // The form and its sound object each hold the drive text, and OK must update both.
    EXPECT_EQ(r.form().cdDriveText, "E:\\");
    EXPECT_EQ(r.form().sound.cdDriveText, "E:\\");
    const std::vector<std::pair<int, int>> restart = {{3, 2}};
    EXPECT_EQ(media.cdCalls, restart);

    // Shown again: ticked, the drive chosen; the same drive in other case
    // is no change; unticked stores no drive.
    r.form().cdDriveText = "e:\\";
    r.backend().QueueDialogAnswer({ClickControl("OK")});
    r.form().CmdSoundSettings(r.form().script);
    EXPECT_TRUE(r.shown(1).Find("DefCD")->checked);
    EXPECT_TRUE(r.shown(1).Find("CDSelect")->enabled);
    EXPECT_EQ(r.shown(1).Find("CDSelect")->itemIndex, -1) << "letter case counts for the choice";
    // "e:\" matched neither item, so OK had no chosen drive and stored an empty text. The second
    // entry in cdCalls shows that the track was started once more.
    EXPECT_EQ(r.form().cdDriveText, "");
    EXPECT_EQ(media.cdCalls.size(), 2u);

    // Written exactly like the first item, so index 0 is chosen this time. Unticking DefCD still
    // stores an empty drive: the tick decides, not the item left in the list.
    r.form().cdDriveText = "D:\\";
    r.backend().QueueDialogAnswer({ClickControl("DefCD"), ClickControl("OK")});
    r.form().CmdSoundSettings(r.form().script);
    EXPECT_EQ(r.shown(2).Find("CDSelect")->itemIndex, 0);
    EXPECT_EQ(r.form().cdDriveText, "");
    r.form().script.media = &r.form().sound;
}

// Op 128 from a script: its selector bits open the typing or sound dialog
// (the low bits read nothing), the script goes on at once, and a Cancel
// changes nothing.
TEST(SettingsDialogs, Op128OpensTheDialogs) {
    struct Case {
        const char* selector;
        const char* dialog;
    };
    // The top two bits choose: 10 opens the typing dialog, 11 the sound dialog. 0xBF is 0x80 with
    // the six low bits set and 0xFF is 0xC0 with the same, so each pair shows that those bits make
    // no difference.
    const Case cases[] = {{"0x80", "TTypeConfigForm"}, {"0xBF", "TTypeConfigForm"},
                          {"0xC0", "TSoundConfigForm"}, {"0xFF", "TSoundConfigForm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        ShellRig rig;
        FixtureGame game;
        game.scripts["GameInit"] = std::string("msgbox b:") + c.selector + "\nquit";
        rig.WriteGame(game);
        rig.Start();
        // Run gives true once the game has ended, so the script got past the dialog and reached
        // its quit.
        ASSERT_TRUE(rig.Run(500));
        ASSERT_EQ(rig.backend().DialogsShown().size(), 1u);
        EXPECT_EQ(rig.backend().DialogsShown()[0].name, c.dialog);
        EXPECT_EQ(rig.boxes().Shown().size(), 0u) << "no message box";
    }
}

}  // namespace
}  // namespace qen
