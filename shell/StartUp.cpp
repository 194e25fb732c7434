// The main window's life: the constructor's start-up steps and refusals,
// the create and first-show events, the one-time preparation at the first
// script jump, the quit function and the order of shut-down.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "data/Journal.h"
#include "data/LzssCode.h"
#include "data/QenFileReadUnit.h"
#include "effects/StageEffects.h"
#include "graphics/BlendTables.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/GameNameResolver.h"
#include "platform/MessageDlg.h"
#include "platform/RegistryStore.h"
#include "platform/PathComponents.h"
#include "script/SaveData.h"
#include "shell/QenEngineUnit.h"
#include "shell/QenFileScriptSource.h"
#include "shell/ShellMessages.h"

namespace qen {

namespace {

// The index is the spelling slot used by the typing dialog's groups, so the order must match the
// slot numbers there. Slot 17, "la", belongs to the group XA, where it selects the second item,
// LA.
constexpr const char* kRomajiDefaults[kRomajiSlotCount] = {
    "si",  "ti",  "tu",  "hu",  "ji",  "sya", "syu", "sye", "syo", "cha", "chu", "che", "cho", "ja", "ju",
    "je",  "jo",  "la",  "li",  "lu",  "le",  "lo",  "xya", "xyu", "xyo", "xtu", "xka", "xke", "twu",
};

// The caption fonts' face names: ＭＳ ゴシック, ＭＳ 明朝, ＭＳ Ｐゴシック, ＭＳ Ｐ明朝.
constexpr const char* kCaptionFontFaces[4] = {
    "\x82l\x82r \x83S\x83V\x83" "b\x83N",
    "\x82l\x82r \x96\xbe\x92\xa9",
    "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N",
    "\x82l\x82r \x82o\x96\xbe\x92\xa9",
};

// All three are milliseconds; 16 gives at most about 62 animation ticks a second.
constexpr uint32_t kAnimTickMs = 16;
constexpr uint32_t kMenuLockMs = 500;
constexpr uint32_t kMissingNoticeMs = 5000;
// The largest stage the fixed compose surfaces hold.
constexpr int32_t kWorkSurfaceSize = 1152;

// The run-time library's generator, unseeded: the same bytes every run.
class UnseededRand {
public:
    // A linear congruential step in unsigned arithmetic, which wraps at 2^32. The result is 0 to
    // 32767: from state 1 the new state is 2745024, and its upper half gives 41 as the first
    // value.
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_ = 1;
};

// Why the configuration cannot be played, or "" when it can. The keys and
// the subfolder become parts of file names: each must stay one plain,
// non-empty name (an empty subfolder only clears its flag, later). The
// compose surfaces have a fixed size, so a stage they cannot hold (or none at
// all) cannot be shown. The save file's used-slot mask tells 31 slots apart,
// no more.
std::string ConfigurationRefusal(const ConfigBlock& c) {
    // The value is CP932 text from the configuration, so it is converted to UTF-8 for the message.
    // An empty value gets its own wording, since a pair of bare quotes would tell the reader
    // little.
    auto name = [](const char* what, const std::string& v) {
        return std::string(what) + (v.empty() ? " is empty" : " \"" + Cp932ToUtf8Lossy(v) + "\" is not one plain name");
    };
    // The first check that fails decides the message; the later ones are not reached.
    if (!IsSafePathComponent(c.brandKey)) return name("the brand key", c.brandKey);
    if (!IsSafePathComponent(c.gameKey)) return name("the game key", c.gameKey);
    // Passes when the flag is off or the subfolder is empty, so only a subfolder that would be
    // used can refuse the start.
    if (c.documentsSubfolderFlag && !c.documentsSubfolder.empty() && !IsSafePathComponent(c.documentsSubfolder))
        return name("the documents subfolder", c.documentsSubfolder);
    if (c.saveSlotCount > save_format::kMaxSlotCount)
        return "the slot count " + std::to_string(c.saveSlotCount) + " is above " +
               std::to_string(save_format::kMaxSlotCount);
    // 1 and 1152 both fit, 0 and 1153 do not.
    const bool stageFits = c.stageWidth > 0 && c.stageHeight > 0 && c.stageWidth <= kWorkSurfaceSize &&
                           c.stageHeight <= kWorkSurfaceSize;
    if (stageFits) return {};
    return "the stage size " + std::to_string(c.stageWidth) + " x " + std::to_string(c.stageHeight) +
           " is outside 1 to " + std::to_string(kWorkSurfaceSize);
}

void ErrorBox(const char* text) {
    MessageBeep(BeepKind::Error);
    MessageDlg(text, mtError, MsgDlgButton(mbOK));
}

// The plain box of the sound and processor refusals: OK, no icon, the
// application's title as caption.
void PlainBox(TApplication& app, const char* text) {
    MessageBoxWithCaption(text, app.Title, mtCustom, MsgDlgButton(mbOK));
}

// Does nothing while the journal is off, so callers need not test for it. Callers that build their
// line in UTF-8 convert it to CP932 first.
void Journal(const char* line) {
    if (JournalIsOn()) JournalWriteLine(line);
}

}  // namespace

// Connects the script object to this window and its parts, then runs the start-up steps. The
// wiring comes first because those steps load the settings through script. A refusal does not
// throw: it sets startup.initFailed, which FormCreate and FormShow read later.
TForm1::TForm1(TApplication& application, const ProgramArguments& args, const std::string& splashDataFolder)
    : app(application),
      AnimTimer(application),
      WaitTimer(application),
      AutoModeWaitTimer(application),
      MenuDisableTimer(application),
      MatNotFoundTimer(application) {
    Form1 = this;
    // Only the letters are copied, without a terminator. The typing dialog reads a slot up to its
    // first zero, so the rest of the slot has to be zero already.
    for (int i = 0; i < kRomajiSlotCount; ++i) {
        const std::string_view d = kRomajiDefaults[i];
        std::copy(d.begin(), d.end(), romajiTable[size_t(i)].begin());
    }
    UnseededRand rand;
    // Keeps the low byte of each value, so the table starts with 41 on every run. It is filled
    // before the stage effects are given it below.
    for (uint8_t& b : RandomByteTable) b = uint8_t(rand.Next());
    for (int i = 0; i < 4; ++i) CaptionFontNames[size_t(i)] = kCaptionFontFaces[i];
    SetUpTimers();
    script.shell = this;
    script.systemHost = this;
    script.message = this;
    script.choices = &choiceWindow;
    script.layout = &layoutLayer;
    layoutLayer.typing = &typingCaptions;
    screenLayers = this;
    pictureSlots = this;
    script.media = &sound;
    sound.updateMuteButton = [this](bool redraw) { UpdateMuteButton(redraw); };
    stageEffects = std::make_unique<StageEffects>(*this, script);
    stageEffects->randomBytes.Use(RandomByteTable);
    script.effects = stageEffects.get();
    // These hooks let the effects read and change the window's layout and message flags without
    // holding them. The layout's shown state follows layoutAutoShow only while a layout is
    // pending.
    stageEffects->window.tieLayoutShown = [this] {
        if (layoutPending) layoutShown = layoutAutoShow;
    };
    stageEffects->window.messageWindowShown = [this] { return messageWindowShown != 0; };
    stageEffects->window.hideMessageWindow = [this] { messageWindowShown = 0; };
    stageEffects->window.bakeMessageWindow = [this] { BakeMessageWindow(true); };
    stageEffects->window.setStreamLineRunning = [this](bool on) { streamLineActive = on; };
    InstallSaveData();
    const ScreenInfo screen = app.GetBackend().Screen();
    screenWidth = screen.width;
    screenHeight = screen.height;
    RunConstructorSteps(args, splashDataFolder);
}

// Every timer but AnimTimer is switched off here until something needs it. WaitTimer and
// AutoModeWaitTimer get no interval at this point, while the menu lock and the missing-material
// notice have fixed lengths.
void TForm1::SetUpTimers() {
    AnimTimer.SetInterval(kAnimTickMs);
    AnimTimer.OnTimer = [this] { AnimTimerTimer(); };
    WaitTimer.SetEnabled(false);
    WaitTimer.OnTimer = [this] { WaitTimerTimer(); };
    AutoModeWaitTimer.SetEnabled(false);
    AutoModeWaitTimer.OnTimer = [this] { AutoModeWaitTimerTimer(); };
    MenuDisableTimer.SetEnabled(false);
    MenuDisableTimer.SetInterval(kMenuLockMs);
    MenuDisableTimer.OnTimer = [this] { MenuDisableTimerTimer(); };
    MatNotFoundTimer.SetEnabled(false);
    MatNotFoundTimer.SetInterval(kMissingNoticeMs);
    MatNotFoundTimer.OnTimer = [this] { MatNotFoundTimerTimer(); };
    paintChildWindows = [this](TBitmap& screen, const TRect& area) { PaintMissingMaterialNotice(screen, area); };
}

// Runs the steps in order of dependence: the folder, the journal in it, the mounted files with
// their configuration, then the checks that read that configuration. A refusal over fonts, colour
// depth or the lock returns at once and skips the closing steps; a failed mount skips only the
// else branch and still reaches them.
void TForm1::RunConstructorSteps(const ProgramArguments& args, const std::string& splashDataFolder) {
    switches = ReadCommandLineSwitches(args, !splashDataFolder.empty());
    // Decided once: the settings load and the reset offer both follow it.
    startup.shiftCtrlHeld = (app.GetAsyncKeyState(VK_SHIFT) & 0x8000) && (app.GetAsyncKeyState(VK_CONTROL) & 0x8000);

    // Without a folder from the splash, the executable's own folder is used, made absolute against
    // the start folder. This has to be settled before the journal opens and before the working
    // directory changes.
    dataFolder = splashDataFolder.empty() ? AbsolutePath(FolderOf(args.exePath), args.startFolder) : splashDataFolder;
    if (switches.journal) JournalOpen(dataFolder, false);
    std::error_code ignored;
    // This overload puts a failure into the error code instead of throwing a filesystem error. A
    // folder that does not exist therefore still reaches MountFileLayer, whose message can name
    // it.
    std::filesystem::current_path(dataFolder, ignored);
    messageWindowShown = 0;
    choiceWindowShown = 0;
    topFolder = JoinPath(dataFolder, "Top") + "/";

    // Created even if the mount then fails, because FormCreate hands its pointer to the sound part
    // on that path too.
    fileEng = std::make_unique<QENFileEng>(topFolder, nullptr, args.formatSettings);
    ExitStatus mountStatus = ExitStatus::kOk;
    std::string mountWhy;
    if (!MountFileLayer(mountStatus, mountWhy)) {
        // Only kNoGameData is turned into kNoDataFolder. Started without a folder beside no game
        // files, the line reads: no data folder given (/d FOLDER), and "..." holds neither
        // "QENDatas.pck" nor a "Top" folder.
        if (splashDataFolder.empty() && mountStatus == ExitStatus::kNoGameData) {
            mountStatus = ExitStatus::kNoDataFolder;
            mountWhy = "no data folder given (/d FOLDER), and " + mountWhy;
        }
        NoteStartFailure(mountStatus, mountWhy);
        ErrorBox(kMountFailedText);
        startup.initFailed = 1;
    } else {
        extractionFolder = fileEng->ExtractionFolderPath();
        exDataFolder = JoinPath(dataFolder, "Ex_data") + "/";
        ClearExtractionFolder();
        // fontsInstalled is kept for the destructor, which removes the fonts only when it is set.
        // A failed installation ends the start unless the configuration tolerates it.
        if (config.fontCount > 0) {
            fontsInstalled = InstallGameFonts() ? 1 : 0;
            if (!fontsInstalled && !config.fontFailureTolerated) {
                NoteStartFailure(ExitStatus::kCannotRunHere, "the game's fonts could not be installed");
                ErrorBox(kFontsFailedText);
                startup.initFailed = 1;
                return;
            }
        }
        // An 8-bit screen is refused; 15, 16, 24 and 32 bits pass.
        if (app.GetBackend().Screen().bitsPerPixel < 15) {
            NoteStartFailure(ExitStatus::kCannotRunHere,
                             "the screen has " + std::to_string(app.GetBackend().Screen().bitsPerPixel) +
                                 " bits per pixel; the game needs at least 15");
            MessageBoxWithCaption(kColourDepthText, config.gameTitle, mtError, MsgDlgButton(mbOK));
            startup.initFailed = 1;
            return;
        }
        // Taken only after the mount, since the lock's name is built from the configuration's
        // keys.
        if (!TakeSingleInstanceLock()) return;
        // With Shift and Ctrl held the stored settings are not read at all, and FormCreate goes to
        // the reset path instead. The variable viewer is made only for unpacked data.
        if (!startup.shiftCtrlHeld) {
            if (!fileEng->IsPacked()) CreateVariableViewer();
            LoadSettingsStore(script);
        }
    }
    SetLogDropSize();
    OpenReadFlags();
    if (switches.materialForced || switches.materialLoose) SetMaterialCheckMode(switches.materialForced);
    Journal("Init. Start");
}

// Mounts the data and fills config, then connects the script to both. On either failure config
// goes back to its default, so later steps never work with refused values; status and why are set
// for the caller to report.
bool TForm1::MountFileLayer(ExitStatus& status, std::string& why) {
    if (!fileEng->Mount(dataFolder, config, switches.archiveOnly ? kMountArchiveOrTop : kMountDefault)) {
        config = ConfigBlock{};
        why = DescribeMountFailure(status);
        return false;
    }
    // The refusal is a finished string of its own, so config can be cleared below without losing
    // the values quoted in it.
    const std::string refusal = ConfigurationRefusal(config);
    if (!refusal.empty()) {
        status = ExitStatus::kBadConfiguration;
        why = JoinPath(topFolder, "Config.bin") + ": refused: " + refusal;
        config = ConfigBlock{};
        return false;
    }
    script.configBlock = &config;
    // The source keeps using the file engine it is given, which is why the destructor releases the
    // source first.
    scriptSource = std::make_unique<QenFileScriptSource>(*fileEng);
    script.scriptFiles = scriptSource.get();
    return true;
}

// Called after a failed mount to find the reason by looking at the disk again, from the outside
// in: the folder, the archive, the loose folders, then Config.bin. Each test assumes the earlier
// ones found nothing. The status stays kNoGameData unless the folder itself is missing.
std::string TForm1::DescribeMountFailure(ExitStatus& status) const {
    status = ExitStatus::kNoGameData;
    const std::string shown = "\"" + dataFolder + "\"";
    if (!Files().IsFolder(dataFolder)) {
        status = Files().Exists(dataFolder) ? ExitStatus::kNoGameData : ExitStatus::kFolderMissing;
        return "data folder " + shown + (status == ExitStatus::kFolderMissing ? " does not exist" : " is not a folder");
    }
    const ResolvedName pack = ResolveGameName(dataFolder, "QENDatas.pck");
    const ResolvedName top = ResolveGameName(dataFolder, "Top");
    const ResolvedName instTop = ResolveGameName(dataFolder, "Inst_Top");
    // An archive that is present takes the blame before any loose folder is looked at.
    if (pack.ok && Files().IsFile(pack.path))
        return pack.path + ": the archive's tables or its Config.bin block cannot be read";
    const bool hasTop = top.ok && Files().IsFolder(top.path);
    if (!hasTop && !(instTop.ok && Files().IsFolder(instTop.path)))
        return shown + " holds neither \"QENDatas.pck\" nor a \"Top\" folder";
    if (!hasTop) return shown + " holds only \"Inst_Top\", which /G does not read";
    const ResolvedName bin = ResolveGameName(top.path, "Config.bin");
    if (!bin.ok || !Files().IsFile(bin.path)) return JoinPath(top.path, "Config.bin") + ": missing";
    const int64_t size = Files().SizeOf(bin.path);
    if (size != int64_t(kConfigBlockSize))
        return bin.path + ": " + std::to_string(size) + " bytes, not " + std::to_string(kConfigBlockSize);
    // Reached by elimination: the file exists and has the right size, so its content is what
    // remains.
    return bin.path + ": bad header (its check value or fields do not decode)";
}

// True means the start may go on, with or without the lock. The name joins both keys, "a" and "b"
// giving "a_b", so two different games can run side by side.
bool TForm1::TakeSingleInstanceLock() {
    const std::string name = config.brandKey + "_" + config.gameKey;
    switch (instanceLock.TryAcquire(name)) {
    case SingleInstanceLock::Result::Acquired: startup.mutexOwned = 1; return true;
    case SingleInstanceLock::Result::HeldElsewhere:
        NoteStartFailure(ExitStatus::kAlreadyRunning,
                         "\"" + Cp932ToUtf8Lossy(config.gameTitle) + "\" is already running in another process");
        ErrorBox((config.gameTitle + kAlreadyRunningText).c_str());
        startup.initFailed = 1;
        return false;
    case SingleInstanceLock::Result::Failed:
        // No private runtime folder to lock in: the game runs unguarded rather
        // than not at all.
        lockUnavailable = 1;
        // lockUnavailable stands in for mutexOwned in FormShow, which would otherwise close the
        // window as a failed start.
        Journal("Single-instance lock unavailable");
        return true;
    }
    return true;
}

// Second stage, after the constructor: opens the window and sets up surfaces, sound and processor
// checks. Apart from the reset path, a failure here only sets startup.initFailed and the rest
// still runs; FormShow then closes the window.
void TForm1::FormCreate() {
    // The window is the application's main form on every path, so that its
    // first show comes and closes a refused or reset start in order.
    app.SetMainWindow(this);
    app.OnQuitSignal = [this](int) { QuitOnSignal(); };
    // Setting initFailed makes the first show close the window after the reset. NoteStartFailure
    // is not called here, so the reset is not itself recorded as a failed start.
    if (!startup.initFailed && startup.shiftCtrlHeld) {
        RunSettingsResetPath();
        startup.initFailed = 1;
        return;
    }
    gameInfo = {config.stageWidth, config.stageHeight, config.stageWidth, config.stageHeight};
    if (config.documentsSubfolder.empty()) config.documentsSubfolderFlag = 0;
    // A refused mount leaves no stage size; the window still opens so that
    // the first show can close it in order.
    const int32_t w = gameInfo.clientWidth > 0 ? gameInfo.clientWidth : 640;
    const int32_t h = gameInfo.clientHeight > 0 ? gameInfo.clientHeight : 480;
    app.GetBackend().OpenWindow(w, h);
    // Has to come before the animation player's target is set below, since the player is given the
    // bare pointer to WorkBitmap.
    CreateSurfaces();
    idleEnabled = 0;
    app.OnIdle = [this](bool& done) { AppIdle(done); };
    sound.SetFiles(fileEng.get());
    // The part animations draw over the stage at the paint order's level;
    // a tick that changed something redraws the dirty rectangle.
    sound.animations.player.target = WorkBitmap.get();
    sound.animations.player.onRedraw = [this](const TRect& dirty) { RedrawAnimationRect(true, dirty); };
    SetUpMoviePlayer();
    // A refusal does not return, so the checks after it still run and may show boxes of their own.
    if (!sound.Open(&app.GetBackend(), 44100)) {
        PlainBox(app, kDirectSoundFailedText);
        startup.initFailed = 1;
    }
    mmxAvailable = HasMmx() ? 1 : 0;
    MmxAvailable = mmxAvailable != 0;
    if (config.needsMmx() && !mmxAvailable) {
        NoteStartFailure(ExitStatus::kCannotRunHere, "the game needs MMX, which this processor lacks");
        PlainBox(app, kNoMmxText);
        startup.initFailed = 1;
    }
    // The version is compared in hexadecimal form: 0x200 is refused, 0x300 passes.
    if (config.needsDirectSound3() && DirectXVersion() < 0x300) {
        NoteStartFailure(ExitStatus::kCannotRunHere, "the game needs a newer sound device than there is");
        PlainBox(app, kNeedsDirectSound3Text);
        startup.initFailed = 1;
    }
    // Paired with LzssFreeReservedBuffers in the destructor.
    LzssReserveBuffers();
    // The tile-break transition's grid; a stage it cannot tile leaves it empty.
    AllocTileGrid(config.stageWidth, config.stageHeight);
}

// The first failure decides the exit status; later ones are still written out. After kNoGameData,
// a kCannotRunHere adds its line but leaves the status alone. The line is UTF-8 for stderr and
// CP932 for the journal.
void TForm1::NoteStartFailure(ExitStatus status, const std::string& line) {
    if (startFailure == ExitStatus::kOk) startFailure = status;
    ReportToStderr(line);
    Journal(Utf8ToCp932Lossy(line).c_str());
}

// Puts the script's name, the position, the text and any detail on one line for stderr and the
// journal. The count it raises makes FinalExitStatus return kScriptError when nothing weightier
// happened.
void TForm1::ReportScriptError(QENScript& s, std::string_view cp932Text) {
    ++scriptErrorsShown;
    std::string where = "script \"" + Cp932ToUtf8Lossy(s.currentScriptName) + "\"";
    const ScriptCursor* c = s.currentCursor;
    // The position is added only when there is a cursor with code and its offset lies inside that
    // code; otherwise the line names the script alone.
    if (c && c->codeBase && c->commandOffset < c->codeSize) {
        char at[48];
        // The command number is the byte after the offset. At the last byte of the code, index 0
        // is read instead, so that the read stays inside the buffer.
        std::snprintf(at, sizeof at, " at offset 0x%X (command %u)", unsigned(c->commandOffset),
                      unsigned(c->codeBase[c->commandOffset + 1 < c->codeSize ? c->commandOffset + 1 : 0]));
        where += at;
    }
    // The box's lines on one line.
    std::string text;
    // Dropping the carriage return and turning the line feed into a space makes "a\r\nb" into "a
    // b", with a single space.
    for (char ch : Cp932ToUtf8Lossy(cp932Text)) {
        if (ch == '\r') continue;
        text += ch == '\n' ? ' ' : ch;
    }
    std::string line = where + ": " + text;
    if (!s.failureDetail.empty()) line += " (" + Cp932ToUtf8Lossy(s.failureDetail) + ")";
    ReportToStderr(line);
    Journal(Utf8ToCp932Lossy(line).c_str());
}

// A game that is up and not yet closing is ended through its script. Before the first show, after
// a failed start or once Tag is set, the window is closed directly.
void TForm1::QuitOnSignal() {
    stoppedBySignal = 1;
    if (startup.shownOnce && !startup.initFailed && Tag == 0) {
        script.EndGame();
        return;
    }
    Tag = 1;
    app.CloseMainWindow();
}

// A failed start outranks a signal, and a signal outranks script errors: a run with two script
// errors that is then stopped by a signal returns kStopped.
ExitStatus TForm1::FinalExitStatus() const {
    if (startFailure != ExitStatus::kOk) return startFailure;
    if (stoppedBySignal) return ExitStatus::kStopped;
    return scriptErrorsShown > 0 ? ExitStatus::kScriptError : ExitStatus::kOk;
}

void TForm1::CloseAfterFailedStart(const char* journalLine) {
    Journal(journalLine);
    Tag = 1;
    app.CloseMainWindow();
}

// Works on the first show only; later shows return at once. It loads the scripts, places and names
// the window, fills the tables and starts the GameInit script. Every failure leaves through
// CloseAfterFailedStart.
void TForm1::FormShow() {
    if (startup.shownOnce) return;
    startup.shownOnce = 1;
    if ((!startup.mutexOwned && !lockUnavailable) || startup.initFailed) {
        CloseAfterFailedStart("Init Failed!!");
        return;
    }
    // Menu script 0 must load. For 1 to 3 a result of 1 is a failure, while any other non-zero
    // result just ends the list: results 0, 0, 2 stop at script 2 with loaded still true, and the
    // body script comes next.
    bool loaded = script.LoadMenuScript(0) == 0;
    for (int n = 1; loaded && n <= 3; ++n) {
        const int r = script.LoadMenuScript(n);
        if (r == 1) loaded = false;
        if (r != 0) break;
    }
    if (loaded) loaded = script.LoadBodyScript() == 0;
    if (!loaded) {
        // The loader's box has reported the file and why.
        if (startFailure == ExitStatus::kOk) startFailure = ExitStatus::kScriptLoadFailed;
        startup.initFailed = 1;
        CloseAfterFailedStart("Init Failed!!");
        return;
    }
    Journal("System Init. Success");
    Left = script.params.windowLeft;
    Top = script.params.windowTop;
    app.GetBackend().MoveWindow(Left, Top);
    windowPlaced = TPoint{Left, Top};
    Caption = config.gameTitle;
    // The suffix goes on the window's caption alone; app.Title gets the bare game title.
    if (!fileEng->IsPacked()) Caption += kNoPackingSuffix;
    app.GetBackend().SetCaption(Caption);
    app.Title = config.gameTitle;
    RebuildMenus();
    // Sixty steps of 6 degrees, beginning at 180: entry 0 is 180, entry 10 is 240, entry 30 is 0.
    // Pi is not exact as a double, so the sine of 180 degrees would come out near 1.2e-16; the
    // four quarter entries are therefore overwritten below.
    for (int i = 0; i < 60; ++i) {
        const double angle = double(((i + 30) % 60) * 6) * std::numbers::pi / 180.0;
        sinTable[size_t(i)] = std::sin(angle);
        cosTable[size_t(i)] = std::cos(angle);
    }
    // The quarter angles exactly: 180, 270, 0 and 90 degrees.
    sinTable[0] = 0, cosTable[0] = -1;
    sinTable[15] = -1, cosTable[15] = 0;
    sinTable[30] = 0, cosTable[30] = 1;
    sinTable[45] = 1, cosTable[45] = 0;
    typingMode = 0;
    // The plain memo until a smoothing setting of the message window picks
    // the other (SelectSmoothedMemo).
    useAntiJagMemo = 0;
    ApplyKanaSpellings();
    script.settings.typingSeparator = 0x40;
    script.resetPendingFlag = 1;
    script.playClock.Start();
    SetDisplayArea(0, 0, config.stageWidth, config.stageHeight);
    // Started last, so that the script finds the menus, the clock and the display area set up.
    if (!StartGameInit()) {
        if (startFailure == ExitStatus::kOk) startFailure = ExitStatus::kGameInitFailed;
        CloseAfterFailedStart("Init. Failed!!");
    }
}

bool TForm1::StartGameInit() {
    // The loader reports a script that does not load in its own box.
    return script.StartScript(FileRefBytes{0, 0, 0, resource_type::kScripts}, "GameInit", nullptr, 0, false);
}

// Clears the layers and both stages, then allocates the effect and animation buffers and readies
// the disc and save data. No step's result is tested on its own; the outcome is read from the
// script's waitState at the end, where 3 means failure.
bool TForm1::PrepareGame(QENScript& s) {
    if (s.params.fullScreenSetting) SetFullScreen(true);
    ClearLayers();
    for (TBitmap* b : {BaseStage.get(), NewStage.get()}) {
        if (!b) continue;
        // Goes row by row through ScanLine, so it does not depend on how the rows lie in memory.
        // Done before DispImagePaint, which would otherwise paint the old contents.
        for (int32_t y = 0; y < b->Height(); ++y) std::fill_n(b->ScanLine(y), b->RowBytes(), uint8_t(0));
    }
    DispImagePaint();
    HideWaitIcons();
    s.effects->AllocStreamLineBuffer(s);
    s.effects->AllocAlphaFadeBuffer(s);
    s.media->AllocAnimationBuffer(s);
    // Handed over before the disc search, which runs in the sound part.
    sound.cdDriveText = cdDriveText;
    sound.FindDiscAtStart(s);
    InitSaveData();
    return s.waitState != 3;
}

// Sound is stopped and the settings are saved while the window and the file engine still exist;
// only then is the window closed. The record files are saved later, by the destructor.
void TForm1::QuitGame() {
    script.media->CmdStopSound(script, 0, 0);
    SaveSettings(script);
    Tag = 1;
    app.CloseMainWindow();
}

// A menu number outside 0 to 3 is ignored, here and in AddMenuCaption.
void TForm1::ClearMenuCaptions(int menu) {
    if (menu >= 0 && menu < 4) gameMenuLists[size_t(menu)].clear();
}

void TForm1::AddMenuCaption(int menu, std::string_view caption) {
    if (menu >= 0 && menu < 4) gameMenuLists[size_t(menu)].emplace_back(caption);
}

// Also false while there is no file engine.
bool TForm1::PackMode() { return fileEng && fileEng->IsPacked(); }

// Restores the display before the surfaces go. The destructor calls it first.
void TForm1::FormDestroy() {
    display.Restore(app.GetBackend());
    FreeSurfaces();
}

// The order matters: the record files are saved while the file engine exists, and the script
// source goes before the engine it reads from. The journal closes near the end so that earlier
// steps can still write to it.
TForm1::~TForm1() {
    FormDestroy();
    app.GetBackend().SetMenuBar(nullptr);
    for (auto& list : gameMenuLists) list.clear();
    if (fileEng) SaveRecordFiles();
    // The script object outlives these members but reads no file after this.
    scriptSource.reset();
    fileEng.reset();
    if (fontsInstalled) RemoveGameFonts();
    LzssFreeReservedBuffers();
    if (JournalIsOn()) JournalClose();
    if (app.MainWindow() == this) app.SetMainWindow(nullptr);
    // Both callbacks capture this object, and the application may outlive it.
    app.OnIdle = nullptr;
    app.OnQuitSignal = nullptr;
    if (Form1 == this) Form1 = nullptr;
}

}  // namespace qen
