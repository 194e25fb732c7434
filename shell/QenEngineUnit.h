#pragma once
// TForm1: the engine's main window and the owner of every long-lived engine
// object. One instance exists, made by the program entry and reached through
// the program-wide pointer Form1. Its methods lie in the subsystems they
// serve: this folder holds the life cycle (start-up, shut-down), the main
// step, input dispatch and the settings store; the stage surfaces and their
// composition live in graphics/, the message and interface windows in ui/,
// transitions in effects/ and sound, movies and animation in media/. Those
// folders define their TForm1 methods in their own files.
//
// Members are listed in the order the constructor builds them; the
// destructor releases them in the reverse order.
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ConfigBlock.h"
#include "graphics/StageSurfaces.h"
#include "media/MediaUnit.h"
#include "platform/Application.h"
#include "platform/DialogForm.h"
#include "platform/SingleInstanceLock.h"
#include "platform/TMainMenu.h"
#include "platform/TBitmap.h"
#include "platform/TRect.h"
#include "platform/TTimer.h"
#include "script/QenScriptUnit.h"
#include "script/services/MessageServices.h"
#include "script/services/ShellServices.h"
#include "script/services/SystemValueHost.h"
#include "shell/ButtonRecord.h"
#include "shell/CDisplay.h"
#include "shell/CommandLine.h"
#include "shell/ExitStatus.h"
#include "shell/HideBackForm.h"
#include "shell/MenuForm.h"
#include "shell/SettingsIniSearch.h"
#include "ui/ChoiceWindow.h"
#include "ui/LayoutLayer.h"
#include "ui/LogViewSettings.h"
#include "ui/MesStepAction.h"
#include "ui/MessageWindowState.h"
#include "ui/TypingCaptions.h"
#include "ui/TypingState.h"

namespace qen {

class BackLogStore;
class QENFileEng;
class SaveData;
class StageEffects;
class QenFileScriptSource;

// The stage size twice: the window's client and the full-screen size.
struct GameInfoRecord {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t fullWidth = 0;
    int32_t fullHeight = 0;
};

// What start-up decided, read by the first show and by the program entry.
struct StartupFlags {
    uint8_t initFailed = 0;
    uint8_t shownOnce = 0;
    uint8_t mutexOwned = 0;
    // Shift and Ctrl were down when the constructor looked: the settings are
    // not read and, when nothing else failed, the reset dialog is offered.
    uint8_t shiftCtrlHeld = 0;
};

// The romaji spellings of the typing game: 29 slots of at most 7 bytes.
inline constexpr int kRomajiSlotCount = 29;
inline constexpr size_t kRomajiSlotBytes = 8;
using RomajiTable = std::array<std::array<char, kRomajiSlotBytes>, kRomajiSlotCount>;

class TForm1 : public WindowEvents,
               public ShellServices,
               public SystemValueHost,
               public StageSurfaces,
               public MessageServices,
               public ScreenLayerServices,
               public PictureSlotServices {
public:
    // Runs the constructor's start-up steps on the command line as given;
    // splashDataFolder is the folder the splash window took from "/d" ("" when
    // none).
    TForm1(TApplication& app, const ProgramArguments& args, const std::string& splashDataFolder);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ---------------------------------------------------------------------
    // Life cycle (shell/)
    // ---------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormDestroy();
    bool PrepareGame(QENScript& script) override;
    void QuitGame() override;
    // Ends the program in order from a refused start-up: journal line, quit
    // flag, close.
    void CloseAfterFailedStart(const char* journalLine);
    // Starts the first script "GameInit" as a jump; false when it does not load.
    bool StartGameInit();
    // A failed start: the first one names the exit status; the line (UTF-8,
    // what a person needs beside the box: file, name, why) goes to stderr
    // and, when the journal is on, into it.
    void NoteStartFailure(ExitStatus status, const std::string& line);
    // Every script error box also reports its text with the script and the
    // command offset, on stderr and in the journal.
    void ReportScriptError(QENScript& script, std::string_view cp932Text) override;
    // What the program entry returns: the first start failure, else a script
    // error if the game showed one, else success.
    ExitStatus FinalExitStatus() const;
    // SIGTERM, SIGINT or SIGHUP: a started game quits as at any quit (its
    // settings written), without asking; a refused or unstarted one closes.
    void QuitOnSignal();

    // ---------------------------------------------------------------------
    // Main step and timers (shell/)
    // ---------------------------------------------------------------------
    void AppIdle(bool& done);
    void AppIdleStep(bool& done);
    // Whether anything changes without input: the click-wait icon, a part
    // animation, a sound fade, the stream line, a layer motion, typing.
    bool MovesByItself();
    void QuietenAnimationBeat(bool done);
    void StepClickWaitIcon();
    void AnimTimerTimer();
    void WaitTimerTimer();
    void AutoModeWaitTimerTimer();
    void MenuDisableTimerTimer();
    void MatNotFoundTimerTimer();
    // The CD player's end-of-play notice (flags 1: played to its end): when
    // the player stops there rather than loop, the track and loop the save
    // state remembers are cleared, unless a nested script runs.
    void OnMciNotify(uint32_t flags, uint32_t deviceId);

    // ---------------------------------------------------------------------
    // Input dispatch (shell/); the WindowEvents overrides call these.
    // ---------------------------------------------------------------------
    void FormKeyDown(uint16_t& key, TShiftState shift);
    uint16_t HandleKeyButton(uint16_t key);
    void FormKeyPress(char& key);
    void FormMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void FormMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void FormMouseMove(TShiftState shift, int32_t x, int32_t y);
    void FormMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint pos, bool& handled);
    void FormDblClick();
    void FormCloseQuery(bool& canClose);
    void PickChoice();
    void MoveChoiceCursor(int step);
    void PressButton(ButtonRecord& button);
    void ReleaseButton(ButtonRecord& button);
    void ReleaseLayoutButton(TMouseButton button, int32_t rightClickButton, TPoint at);
    void ToggleMessageWindowHidden();
    bool OverMenuStrip(int32_t x, int32_t y) const;
    // The message window counts as shown: not hidden, or running while hidden.
    bool IsShown() const;

    void OnShow() override { FormShow(); }
    void OnKeyDown(uint16_t& key, TShiftState shift) override;
    void OnKeyPress(char& key) override;
    void OnMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y) override;
    void OnMouseUp(TMouseButton b, TShiftState s, int32_t x, int32_t y) override;
    void OnMouseMove(TShiftState s, int32_t x, int32_t y) override;
    void OnMouseWheel(TShiftState s, int32_t d, TPoint p, bool& h) override;
    void OnDblClick() override;
    void OnCloseQuery(bool& canClose) override { FormCloseQuery(canClose); }

    // ---------------------------------------------------------------------
    // Settings store (shell/SettingsStore.cpp)
    // ---------------------------------------------------------------------
    void LoadSettingsStore(QENScript& script) override;
    void SaveSettings(QENScript& script) override;
    // The same with its result: false when the store did not open or a write
    // failed.
    bool WriteSettingsStore(QENScript& script);
    void ApplyMuteTieRule(QENScript& script);
    // The mute calls for each class whose flag differs from before, in the
    // order voice, music, effects, CD music, system sound.
    void ApplyChangedMutes(QENScript& script, const std::array<uint8_t, QENScript::kMuteCount>& before);
    SettingsIniPlaces IniPlaces() const;
    std::string DefaultSavePath() const;

    // ---------------------------------------------------------------------
    // Shell services the script engine calls
    // ---------------------------------------------------------------------
    bool IdleEnabled() override { return idleEnabled != 0; }
    void SetIdleEnabled(bool on) override { idleEnabled = on ? 1 : 0; }
    bool QuitFlag() override { return Tag != 0; }
    void SetQuitFlag() override { Tag = 1; }
    bool MaterialCheckMode() override { return script.materialCheckFlag != 0; }
    bool IsFullScreen() override { return display.IsFullScreen(); }
    void SetFullScreen(bool full) override;
    int32_t PressedLayoutButton() override { return pressedLayoutButton; }
    void SetPressedLayoutButton(int32_t index) override { pressedLayoutButton = index; }
    void StartWaitTimer(uint32_t ms) override;
    void StartAutoModeTimer(uint32_t ms) override;
    // Arms the menu lock: 500 ms later the menus go grey if a nested script
    // still runs.
    void StartMenuDisableTimer() override { MenuDisableTimer.SetEnabled(true); }
    void ClearMenuCaptions(int menu) override;
    void AddMenuCaption(int menu, std::string_view caption) override;
    // The settings dialogs of op 128 (shell/SettingsDialogs.cpp); modal,
    // the idle-time main step held while they are open.
    void CmdTypingSettings(QENScript& script) override;
    void CmdSoundSettings(QENScript& script) override;
    int ShowSettingsDialog(DialogForm& form);

    // System values the main window answers.
    int32_t ClientWidth() override { return gameInfo.clientWidth; }
    int32_t ClientHeight() override { return gameInfo.clientHeight; }
    int32_t DisplayWidth() override { return DispImageBounds.Width(); }
    int32_t DisplayHeight() override { return DispImageBounds.Height(); }
    bool PackMode() override;
    int32_t TakeWheelNotches() override { return Take(wheelCounter); }
    int32_t TakeLeftClicks() override { return Take(leftClickCounter); }
    int32_t TakeRightClicks() override { return Take(rightClickCounter); }
    bool MessageWindowShown() override { return messageWindowShown != 0; }
    void ClearWindowShownFlags(bool choice) override;
    void SelectSmoothedMemo(bool smoothed) override;

    // ---------------------------------------------------------------------
    // Stage surfaces and composition (graphics/): the surfaces, RedrawRect,
    // PresentFrame, DispImagePaint and the layer operations come with the
    // StageSurfaces base; these make and free them for this window.
    // ---------------------------------------------------------------------
    void CreateSurfaces();
    void FreeSurfaces();
    // The layers as system values see them: destination and size.
    LayerGeometry Layer(int index) override;
    void SetLayerRects(int layerCode, int32_t width, int32_t height) override;

    // ---------------------------------------------------------------------
    // Message window (ui/): the stepper's host, geometry and drawing
    // ---------------------------------------------------------------------
    int32_t MessageStep();
    CommandResult StepMessage() override;
    void FinishPage(int redraw);
    // Pixels per line (at least 1) and whole lines in the text rect (at least 1).
    int16_t MessageLineHeight();
    int16_t MessageLinesPerPage(int16_t lineHeight);
    void ClearMessageText();
    void AddMessageLine(const std::string& line, bool noRedraw);
    void ScrollMessageLine();
    // The message font for both memos (the anti-jagged one at twice the size).
    void SetMessageFont(const TFont& font);
    void LayoutMessageWindow();
    bool LoadMessageFrame(bool front);
    bool MessageWindowVisible() override;
    // The message area, then a visible Infoplate and an open choice window.
    void RedrawMessageArea() override;
    void DrawMessageWindowLayer(TBitmap& target, const TRect& rect, const TRect* second) override;
    void DrawMessageWindowLayer(TBitmap& target, const TRect& rect, bool drawBack, bool drawFront,
                                const TRect* second);
    void DrawMessageText(TBitmap& target, const TRect& rect, int32_t firstLine, int32_t yOffset, const TRect* second);
    // The stepper's redraws into WorkBitmap: the layer over a typed line, one
    // frame of the smooth scroll; then the rect to the screen, and the wait
    // for a step's time.
    void DrawTypedText(const TRect& rect, bool back, bool front);
    // The part of the text rect that a character typed into memo line `line`
    // changes: the line's pitch, or its character cell when that is taller.
    TRect TypedLineBand(int32_t line);
    void DrawScrollFrame(const TRect& rect, int32_t offset, bool back, bool front);
    void ShowWorkRect(const TRect& rect);
    void WaitMessageDue(uint32_t due);

    // Message-text commands (ui/MessageCommand.cpp).
    CommandResult CmdMessage(QENScript& s, const CommandRecord& rec, int code) override;
    CommandResult CmdClearMessage(QENScript& s) override;
    // The speaker line to the name plate and the message to the back log;
    // false after an error box.
    bool RecordSpeakerAndLog(QENScript& s, std::string_view text, bool append, bool speaker);

    // Message parts and wait icons (ui/MessageParts.cpp).
    bool SetButtonFrame(ButtonRecord& button, int32_t frame);
    void ShowPageWaitIcon(bool redraw);
    void ShowClickWaitIcon(bool redraw) override;
    void HideClickWaitIcon(bool redraw);
    void ShowTextProgressIcon(bool redraw);
    void HideTextProgressIcon(bool redraw);
    void HideWaitIcons() override;
    bool UpdateMuteButton(bool redraw);
    void SetFaceplateVisible(bool visible, bool redraw) override;
    bool SetInfoplateVisible(bool visible, bool redraw);
    static void ExtendRect(TRect& rect, const TRect& other);
    void ComputeButtonArea();
    bool UpdateButtonHoverFrame(int index, int32_t x, int32_t y);
    void UpdateButtonHover(int32_t x, int32_t y);
    void EnableSystemButtons(bool on) override;
    // Index of the topmost hit among count records, -1 when none.
    int32_t HitTestButtons(int32_t x, int32_t y, const ButtonRecord* buttons, int32_t count);
    bool InButtonArea(int32_t x, int32_t y);
    void ShiftRect(TRect& rect, int32_t dx, int32_t dy);

    // Message-window settings (ui/MessageWindowCommands.cpp).
    CommandResult CmdMessageFrame(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdMessageArea(QENScript& s, int32_t l, int32_t t, int32_t r, int32_t b) override;
    CommandResult CmdMessageFont(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdMessageColours(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdMessageInset(QENScript& s, bool copy, int32_t l, int32_t t, int32_t r, int32_t b) override;
    CommandResult CmdMessageInsets(QENScript& s, const int32_t (&text)[4], const int32_t (&fill)[4]) override;
    CommandResult CmdMessagePart(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdMessagePartFrame(QENScript& s, int part, int frame) override;
    CommandResult CmdMessagePartState(QENScript& s, int button, int frame) override;
    CommandResult CmdMessageWindowShow(QENScript& s, bool show) override;
    CommandResult CmdFaceplateFrame(QENScript& s, int frame) override;
    CommandResult CmdFaceplateShow(QENScript& s, bool shown) override;
    CommandResult CmdFaceplateShownQuery(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdFaceplateFrameQuery(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdFaceplateReserve(QENScript& s, const CommandRecord& rec) override;
    // The record of a script part number (-2..10); null for any other.
    ButtonRecord* MessagePartRecord(int part);
    // 0, or 3 after the error box.
    CommandResult DefineMessagePart(QENScript& s, const PartDefinition& d);
    // The Faceplate's frame, its visibility kept.
    void SetFaceplateFrame(int frame);

    // Name plate and reserved Faceplates (ui/NamePlate.cpp).
    bool SetNamePlate(std::string_view line, bool redraw, std::string* nameOut);
    bool SetNamePlate(std::string_view speaker, bool redraw) override;
    void RenderPlateName();
    void DrawNamePlate(TBitmap& target, const TRect& clip);
    void TurnNamePlateOnWhenComplete();
    bool NamePlateShown() override;
    void SetNamePlateShown(bool shown) override;
    bool ShowReservedFaceplate(int32_t n, int32_t m);
    CommandResult CmdNamePlateArea(QENScript& s, const int32_t (&box)[4], const int32_t (&margins)[4]) override;
    CommandResult CmdNamePlateFont(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdNamePlateColours(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdNamePlateText(QENScript& s, const char* text) override;

    // The window into overlay 1 and its mask for a stage clear's transition
    // (ui/MessageBake.cpp); with refresh the stage is shown again. 1.
    int BakeMessageWindow(bool refresh);

    // Infoplate (ui/Infoplate.cpp).
    InfoplateStatus Infoplate() override;
    void LayoutInfoplateTexts();
    void DrawInfoplate(TBitmap& target, const TRect& clip);
    // Redraws a visible Infoplate of a shown window: 1, else 0; the slot form
    // only with auto-redraw and the slot on the current page.
    CommandResult RedrawInfoplate();
    CommandResult RedrawInfoplateSlot(int slot);
    CommandResult CmdInfoplateClear(QENScript& s) override;
    CommandResult CmdInfoplatePage(QENScript& s, int16_t page) override;
    CommandResult CmdInfoplateRedraw(QENScript& s) override;
    CommandResult CmdInfoplateShow(QENScript& s, bool visible) override;
    CommandResult CmdInfoplateText(QENScript& s, int slot, const char* text) override;
    CommandResult CmdInfoplateTextBox(QENScript& s, int slot, int32_t x, int32_t y, int32_t w, int32_t h) override;
    CommandResult CmdInfoplateTextColour(QENScript& s, int slot, int red, int green, int blue) override;
    CommandResult CmdInfoplateTextFont(QENScript& s, int slot, int font, int size, int align, int style) override;
    CommandResult CmdInfoplateTextPage(QENScript& s, int slot, int page) override;

    // ---------------------------------------------------------------------
    // Back log (ui/BackLogView.cpp, ui/BackLogCommands.cpp)
    // ---------------------------------------------------------------------
    CommandResult CmdLogOn(QENScript& s) override;
    CommandResult CmdLogOff(QENScript& s) override;
    CommandResult CmdLogSkipNext(QENScript& s) override;
    CommandResult CmdLogStop(QENScript& s) override;
    CommandResult CmdLogResume(QENScript& s) override;
    CommandResult CmdLogClear(QENScript& s) override;
    CommandResult CmdLogSave(QENScript& s) override;
    CommandResult CmdLogLoad(QENScript& s) override;
    CommandResult CmdLogAddText(QENScript& s, std::string_view text) override;
    CommandResult CmdLogGetEntry(QENScript& s, int32_t buffer, int32_t index) override;
    CommandResult CmdLogView(QENScript& s, bool open) override;
    CommandResult CmdLogGetUsed(QENScript& s, uint16_t dest) override;
    CommandResult CmdLogGetSize(QENScript& s, uint16_t dest) override;
    CommandResult CmdLogGetCount(QENScript& s, uint16_t dest) override;
    CommandResult CmdLogSetDropSize(QENScript& s, int32_t size) override;
    CommandResult CmdLogRemoveLast(QENScript& s, int32_t count) override;
    CommandResult CmdLogArea(QENScript& s, const int32_t (&area)[4]) override;
    CommandResult CmdLogTextRect(QENScript& s, bool absolute, const int32_t (&values)[4]) override;
    CommandResult CmdLogParts(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLogFormat(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLogFont(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdLogColours(QENScript& s, const CommandRecord& rec) override;
    CommandResult LogPlayerInput(QENScript& s, int kind) override;
    // The store the commands and the view work on (null without save data).
    BackLogStore* LogStore();
    // The default log parts picture, its buttons and the view's rectangles.
    void LayoutDefaultLogButtons();
    // The log parts picture (target 16000 and above) onto the stage.
    bool StoreLogParts(std::unique_ptr<TBitmap> picture, std::unique_ptr<TBitmap> mask);
    void SetLogViewActive(bool active);
    void LayoutLogView();
    void LogDispImagePaint();
    void PaintLogView(TBitmap& target, const TRect& rect);
    void DrawLogLines(TBitmap& target, const TRect& rect);
    void DrawLogLine(TBitmap& target, const TRect& clip, std::string_view line, int32_t y);
    void DrawLogButtons(TBitmap& target, const TRect& rect);
    // The backdrop, then the view's lines, bars and buttons over rect.
    void RepaintLogRect(const TRect& rect);
    void UpdateLogButtons();
    void HoverLogButton(int32_t index, bool hovered);
    // Moves the scroll position to `to` (clamped); true when it changed, and
    // then the buttons follow and the view is repainted.
    bool ScrollLogTo(int32_t to);
    void LogButtonAction(int kind);
    void LogFormKeyDown(uint16_t& key, TShiftState shift);
    void LogFormKeyPress(char& key);
    void LogFormMouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void LogFormMouseMove(TShiftState shift, int32_t x, int32_t y);
    void LogFormMouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void LogFormMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint pos, bool& handled);
    void LogIdle(bool& done);
    bool LogViewActive() const { return logView.active != 0; }

    // ---------------------------------------------------------------------
    // Choice window and layout layer (ui/); the typing game, neutral until
    // it lands.
    // ---------------------------------------------------------------------
    void CloseChoiceWindow();
    void UpdateChoiceHover(TShiftState shift, int32_t x, int32_t y);
    int32_t HitTestChoice(int32_t x, int32_t y);
    TRect ChoiceWindowRect() override;
    // The choice window over the message window.
    bool ChoiceWindowShown() override;
    void DrawChoiceWindow(TBitmap& target) override;
    bool ChoicePictureLoaded() override;
    bool HoverLayoutButton(int32_t index, bool on);
    int32_t LayoutButtonCount();
    ButtonRecord* LayoutButtons();
    // The layout layer over the stage, and where its pictures go.
    bool LayoutShown() override;
    void DrawLayout(TBitmap& target, const TRect& clip) override;
    bool StorePicture(int32_t target, std::unique_ptr<TBitmap> picture, std::unique_ptr<TBitmap> mask) override;
    char JudgeTypingKey(char key);
    // Typing game (ui/TypingGame.cpp).
    bool TypingMode() override { return typingMode != 0; }
    TypingCounters Typing() override;
    int32_t TakeCompletedAlternatives() override;
    CommandResult CmdTypingPhrase(QENScript& s, int index, const char* reading, const char* display) override;
    CommandResult CmdTypingStart(QENScript& s, int count, bool hasReading) override;
    CommandResult CmdTypingProblem(QENScript& s, const char* reading, const char* display) override;
    CommandResult CmdTypingBindCaption(QENScript& s, int binding, int caption) override;
    CommandResult CmdTypingQuery(QENScript& s, uint16_t finishedDest, int32_t missDest) override;
    CommandResult CmdTypingEnd(QENScript& s) override;
    void DropTypingProblemCache() override;
    bool HasFetchedProblem() override;
    int32_t FetchTypingProblem(QENScript& s, int32_t number, uint32_t fileRef, const char* name) override;
    int32_t StartTyping(bool prepare);
    void UpdateTypingRects();
    int32_t QueryTyping(int32_t missDest);
    void FinishTyping(int alternative);
    // What a caption bound to the typing game shows.
    std::string TypingCaptionText(int kind, int alternative, bool pendingRomaji) const;
    // A caption text command for a bound caption, into the typing state.
    void SetTypingCaptionText(int kind, int alternative, std::string_view text);
    void ApplyKanaSpellings();
    void PlaySystemSound(int slot);
    // The CD player's decision on a notice: true when it stopped (media/).
    bool CdAudioNotifyStops(uint32_t flags, uint32_t deviceId);
    bool CdDefaultLoop() override;
    void SetCdDefaultLoop(bool on) override;
    // The part animations as a layer of the paint order (media/).
    bool AnimationActive() override;
    void TickAnimation() override;
    void DrawAnimation(TBitmap& target, const TRect& rect) override;
    // The movie over the screen and the player it plays on (media/).
    void DrawMovie(TBitmap& screen, const TRect& clip, int32_t dx, int32_t dy) override;
    void SetUpMoviePlayer();

    // ---------------------------------------------------------------------
    // Start-up and shut-down work of other units (fonts, material check,
    // saved state, back log, tile grid); neutral until they land.
    // ---------------------------------------------------------------------
    // The game's fonts (shell/GameFonts.cpp): font i's file, none when its
    // name is not one plain file name; the install undoes itself on failure.
    std::optional<std::string> GameFontPath(size_t index) const;
    bool InstallGameFonts();
    void RemoveGameFonts();
    // The first count fonts, then the extraction folder.
    void RemoveGameFonts(size_t count);
    bool ClearExtractionFolder();
    // Material-check mode (shell/MaterialCheck.cpp).
    void SetMaterialCheckMode(bool forced);
    bool CreateMissingMaterialLog();
    void AppendMissingMaterialLog(std::string_view name, std::string_view kind);
    void ReportMissingMaterial(QENScript& script, std::string_view path, std::string_view kind) override;
    void ShowMissingMaterial(std::string_view name, std::string_view kind);
    // The notice over the stage while it shows.
    void PaintMissingMaterialNotice(TBitmap& screen, const TRect& area);
    void SetLogDropSize();
    void OpenReadFlags();
    void SaveRecordFiles();
    bool InitSaveData();
    void CreateSaveFilesWhenMissing(const std::string& savePath);
    void CreateVariableViewer();
    // The saved state's answers to the system values (script/SaveData).
    void IncrementAccessCount(const FileRefBytes& ref, std::string_view name) override;
    int32_t GetReadCount(int32_t row, int32_t position) override;
    void SetReadCount(int32_t row, int32_t position, int32_t count) override;
    int32_t ReadFlagCounterWidth() override;
    void LoadReadFlagBlock(int32_t row) override;
    void FlushReadFlags() override;
    // Menu bar and full screen (shell/MenuBar.cpp, shell/FullScreen.cpp).
    void BuildMainMenu(TMainMenu& menu);
    void RebuildMenus() override;
    void MenuItemClick(TMenuItem& item);
    // Op 123: kind 0/1 unchecks/checks, 2/4 disables/enables item (0 or
    // below: the top item) of menu.
    void SetMenuItemState(int menu, int item, int kind) override;
    void EnableMenus(bool on) override;
    // Alt in full screen: the menu-bar window with the keyboard on it.
    void OpenMenuBar();
    void HideMenuBar();
    void PaintBox1MouseMove(TShiftState shift, int32_t x, int32_t y);
    // Where the player moved the window since it was placed (into Left, Top).
    void TakeWindowPlace();
    void ShowBackWindow(uint32_t mode) override;
    void OnBackdropButton(TMouseButton button, bool down) override;
    // Starts a body item (special: the close item) as a nested script: 1
    // started, 0 not (a nested script already runs), -1 no special item.
    int RunBodyItem(int item, bool special) { return script.RunBodyItem(item, special); }
    void SetDisplayArea(int32_t x, int32_t y, int32_t width, int32_t height);
    void ClearLayers();

    // ---------------------------------------------------------------------
    // Text through masks (graphics/OrgFontDrawUnit.h): the line drawers on
    // TextMask, the mask painters and the 1-bit frame utilities.
    // ---------------------------------------------------------------------
    void SetTextFont(const TFont& font);
    void SetTextFontDouble(const TFont& font);
    void DrawTextMasked(TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y, std::string_view text);
    void DrawTextAntiJag(TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y, std::string_view text);
    bool BlendAntiJagMask(TBitmap& bitmap, const TRect& rect, TBitmap& mask, const TRect& maskRect, TColor colour);
    bool DrawMonoMask(TBitmap& bitmap, TBitmap& mask, const TRect& rect, const TRect& maskRect, TColor colour);
    void MakeMono1(TBitmap& bitmap, bool widen);
    bool CropPictureAndMask(TBitmap& picture, TBitmap& mask, const TRect& rect);
    bool MaskCoversRect(const TBitmap& mask, const TRect& rect);
    static bool MaskRowHasOpaqueByte(const uint8_t* row, int32_t width);

    // ---------------------------------------------------------------------
    // Transitions, layer motion, stream lines (effects/); neutral until then.
    // ---------------------------------------------------------------------
    // The screen update without a transition (code 0: show at once, 2:
    // compose only), as the main step asks for it.
    bool UpdateStage(uint32_t code);
    bool StepStreamLine(bool& changed, bool restarted);
    bool StreamLinePassedEnd();
    void RestartStreamLine();
    bool StepLayerMotion(bool& changed);

    // ---------------------------------------------------------------------
    // Components of the form
    // ---------------------------------------------------------------------
    TApplication& app;
    // The main window's Tag: the quit flag. Set, a close request closes.
    int32_t Tag = 0;
    std::string Caption;
    int32_t Left = 0;
    int32_t Top = 0;
    // Hidden picture holders; the layers and the stage as last shown are
    // StageSurfaces'.
    std::unique_ptr<TBitmap> MesAreaTextField, MesAreaSave, LogPalDefPat;
    // PaintBox1 is the full-screen menu strip (DispImage is StageSurfaces').
    TRect PaintBox1Bounds = Bounds(0, 0, 640, 20);
    // Face names of the four caption fonts (Shift-JIS), 16 pixels.
    std::array<std::string, 4> CaptionFontNames;
    TTimer AnimTimer;
    TTimer WaitTimer;
    TTimer AutoModeWaitTimer;
    TTimer MenuDisableTimer;
    TTimer MatNotFoundTimer;
    // The window's menu bar (empty in full screen), the menu-bar window of
    // full screen, the backdrop, and where the window was last placed.
    TMainMenu MainMenu1;
    TMenuForm MenuForm{app};
    THideBackForm HideBackForm{app};
    TPoint windowPlaced;
    // The missing-material notice, a red panel over the stage's top-left
    // corner, and the label of the material's kind on it.
    struct NoticePanel {
        TRect bounds = Bounds(0, 0, 320, 48);
        std::string caption = "Error : ";  // Shift-JIS
        bool visible = false;
        std::unique_ptr<TBitmap> picture;  // drawn when first shown
    };
    NoticePanel MatNotFoundLbl;
    std::string MatNotFoundCatLabel = " [-----] ";

    // ---------------------------------------------------------------------
    // Engine objects held by value, in build order
    // ---------------------------------------------------------------------
    std::array<TRect, 4> typingRects{};
    TypingState typing;
    TypingCaptions typingCaptions{*this};
    // The cached problem file, its name without extension and its count.
    std::vector<uint8_t> problemCache;
    std::string problemCacheName;
    int32_t problemCacheCount = 0;
    std::string extractionFolder;
    std::string exDataFolder;
    QENScript script;
    CDisplay display;
    std::string dataFolder;
    std::string topFolder;
    // Message parts 0 to 10 (0 click-wait icon, 1 text-progress icon, 2 mute
    // button, 3 to 10 system buttons) and the Faceplate at 11.
    std::array<ButtonRecord, 12> messageParts{};
    ButtonRecord infoplate{};
    std::array<InfoplateTextSlot, kInfoplateSlotCount> infoplateSlots{};
    // The union of the defined parts 0 to 10: hover and presses are tested
    // only inside it; whether some part shows its hover frame.
    TRect buttonArea;
    uint8_t hoverActive = 0;
    MessageWindowGeometry messageWindow;
    MessageMemo messageMemo;
    NamePlateState namePlate;
    // The Faceplate's picture as its definition named it.
    FileRefBytes faceplateFile{};
    std::string faceplateName;
    std::array<ButtonRecord, 7> logButtons{};
    LogViewSettings logView;
    // The idle handler the view put aside while it is open.
    std::function<void(bool&)> idleBeforeLogView;
    ChoiceWindow choiceWindow{*this};
    LayoutLayer layoutLayer{*this};
    // The sound device and buffers, CD audio and the part-animation player
    // (media/): the script engine's media service, before the message
    // stepper.
    MediaUnit sound;
    MesStepAction OMesStepAction{*this};

    // ---------------------------------------------------------------------
    // Owned by pointer
    // ---------------------------------------------------------------------
    std::array<std::vector<std::string>, 4> gameMenuLists;
    std::unique_ptr<QENFileEng> fileEng;
    std::unique_ptr<QenFileScriptSource> scriptSource;
    // The screen update, its transitions and the patterns they read.
    std::unique_ptr<StageEffects> stageEffects;
    // The save folder's files: save file, snapshots, record files, user data.
    std::unique_ptr<SaveData> saveData;

    // ---------------------------------------------------------------------
    // Start-up state
    // ---------------------------------------------------------------------
    ConfigBlock config;
    GameInfoRecord gameInfo;
    StartupFlags startup;
    SingleInstanceLock instanceLock;
    CommandLineSwitches switches;
    uint8_t fontsInstalled = 0;
    // Sine and cosine of 60 angles in 6-degree steps.
    std::array<double, 60> sinTable{};
    std::array<double, 60> cosTable{};
    uint8_t useAntiJagMemo = 0;
    // The single-instance lock could not be made at all (no usable runtime
    // folder): the game runs without it.
    uint8_t lockUnavailable = 0;
    uint8_t mmxAvailable = 0;
    ExitStatus startFailure = ExitStatus::kOk;
    int32_t scriptErrorsShown = 0;
    uint8_t stoppedBySignal = 0;

    // ---------------------------------------------------------------------
    // Main step and input state
    // ---------------------------------------------------------------------
    uint8_t idleEnabled = 0;
    uint8_t typingMode = 0;
    uint8_t messageWindowShown = 0;
    uint8_t choiceWindowShown = 0;
    uint8_t layoutShown = 0;
    uint8_t layoutPending = 0;
    uint8_t layoutAutoShow = 1;
    uint8_t streamLineActive = 0;
    uint8_t streamChanged = 0;
    int32_t leftClickCounter = 0;
    int32_t rightClickCounter = 0;
    int32_t wheelCounter = 0;
    int32_t pressedMessagePart = -1;
    int32_t pressedLayoutButton = -1;
    int32_t hoveredLayoutButton = -1;
    int32_t rightClickButtonId = -1;

    // ---------------------------------------------------------------------
    // Settings the store feeds
    // ---------------------------------------------------------------------
    RomajiTable romajiTable{};
    uint8_t doubledConsonantOption = 1;
    uint8_t singleNOption = 1;
    // The screen the window is placed on (the window's default place).
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // The CD drive the player chose ("CD_Alias"); "" = search for the disc.
    std::string cdDriveText;
    // The registry stand-in's file; "" = the user's store.
    std::string registryStoreFile;

    // 1,024 bytes of the unseeded generator and the cursor through them.
    std::array<uint8_t, 1024> RandomByteTable{};
    uint32_t randomByteCursor = 0;

private:
    static int32_t Take(int32_t& counter) {
        const int32_t n = counter;
        counter = 0;
        return n;
    }
    // False with the failure's class and line when the data cannot be used.
    bool MountFileLayer(ExitStatus& status, std::string& why);
    std::string DescribeMountFailure(ExitStatus& status) const;
    bool TakeSingleInstanceLock();
    void RunSettingsResetPath();
    void SetUpTimers();
    void RunConstructorSteps(const ProgramArguments& args, const std::string& splashDataFolder);
    void InstallSaveData();
    bool ReadTopFile(std::string_view name, std::vector<uint8_t>& out);
    bool CaptureStage(TBitmap& thumbnail, bool areaAverage);
};

// The program-wide pointer to the one main window (null while none exists).
extern TForm1* Form1;

}  // namespace qen
