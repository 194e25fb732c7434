#pragma once
// QENScript: the script engine object, a member of the main window and alive
// exactly as long as it. It owns the loaded scripts and the cursors that walk
// them, the call stacks, the wait state with the references that receive a
// wait's outcome, the 64 string buffers, the saveable state OParams, and the
// engine states that other subsystems keep here because the commands that set
// them run on the script object.
//
// The object is laid out in sections; each section names what it holds. Add
// new members to the section they belong to (or to the marked section of the
// loader, dispatcher and run loop).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/BackLogSwitches.h"
#include "script/OParams.h"
#include "script/PlayClock.h"
#include "script/SaveSlotRecord.h"
#include "script/SystemSettings.h"
#include "script/services/SystemValueHost.h"
#include "script/CommandRecord.h"
#include "script/ScriptFile.h"
#include "script/ScriptFileSource.h"
#include "script/services/EffectServices.h"
#include "script/services/MediaServices.h"
#include "script/services/PictureServices.h"
#include "script/services/SavedStateServices.h"
#include "script/services/ChoiceServices.h"
#include "script/services/LayoutServices.h"
#include "script/services/MessageServices.h"
#include "script/services/ShellServices.h"

namespace qen {

class LittleString;
class QENFile;
class StageSurfaces;
class TBitmap;
class TLADGDecode;
struct ConfigBlock;
struct LittleStringDelete {
    void operator()(LittleString* s) const;
};

// Where a script stands. Offsets count from the code base; a script has run
// out when the current offset is not below the code size.
struct ScriptCursor {
    const uint8_t* codeBase = nullptr;  // first code byte, behind the file header
    uint32_t codeSize = 0;
    uint32_t localCount = 0;            // named locals in the file (viewer, value table)
    uint32_t currentOffset = 0;         // next byte to read
    uint32_t commandOffset = 0;         // the command being run
    int32_t* locals = nullptr;          // the slot's 64 locals

    bool RunOut() const { return currentOffset >= codeSize; }
    // The command record at the current offset; past the end of the code
    // nothing is read, not even where it would be.
    CommandRecord Record() const {
        const uint32_t avail = currentOffset < codeSize ? codeSize - currentOffset : 0;
        return CommandRecord{avail ? codeBase + currentOffset : nullptr, avail};
    }
    // Whether n more bytes from the current offset lie inside the code.
    bool Holds(uint32_t n) const { return currentOffset <= codeSize && n <= codeSize - currentOffset; }
};

// The 16-bit reference by which a command names a variable or a system value.
// Bit 15: a system value (writable only with bit 13 set too); bits 13 and 14:
// a local of the running script; anything else: a global.
struct VariableRef {
    enum class Kind { Global, Local, SystemValue };
    static constexpr uint16_t kSystemBit = 0x8000;
    static constexpr uint16_t kLocalBits = 0x6000;
    static constexpr uint16_t kWritableSystemBits = 0xA000;

    uint16_t raw = 0;

    Kind kind() const {
        if (raw & kSystemBit) return Kind::SystemValue;
        if ((raw & kLocalBits) == kLocalBits) return Kind::Local;
        return Kind::Global;
    }
    // The variable number (global or local) or the system-value code.
    uint16_t index() const { return kind() == Kind::Local ? uint16_t(raw & 0x1FFF) : raw; }
    bool writableSystemValue() const { return (raw & kWritableSystemBits) == kWritableSystemBits; }
};

// The 19 binary operators of the arithmetic, indexed-variable and condition
// commands (codes 0 to 18; any other code gives the left operand).
enum OperatorCode : int32_t {
    kOpAdd = 0, kOpSub, kOpMul, kOpDiv, kOpMod,
    kOpAnd, kOpOr, kOpXor, kOpAndNot, kOpShl, kOpShr,
    kOpTestBits, kOpLogicalOr, kOpEq, kOpNe, kOpLt, kOpLe, kOpGt, kOpGe,
};

class QENScript {
public:
    QENScript();
    ~QENScript();
    QENScript(const QENScript&) = delete;
    QENScript& operator=(const QENScript&) = delete;

    // ---------------------------------------------------------------------
    // Script slots: buffers, cursors, local blocks, call stacks
    // ---------------------------------------------------------------------
    // One block, cut into nine script buffers and the unpack buffer.
    static constexpr size_t kScriptBufferSize = 267264;
    static constexpr size_t kUnpackBufferSize = 267284;
    static constexpr size_t kScriptBufferCount = 9;
    static constexpr size_t kScriptBlockSize = kScriptBufferCount * kScriptBufferSize + kUnpackBufferSize;
    // 256 KiB of code and the 20-byte header: keeps a script inside its buffer.
    static constexpr size_t kScriptReadLimit = 262164;
    static constexpr int kLocalCount = SaveSlotRecord::kLocalCount;
    static constexpr int kGlobalCount = SaveSlotRecord::kGlobalCount;
    static constexpr int kMenuCount = 4;
    static constexpr int kMenuItemCount = 48;
    static constexpr int kBodyItemCount = 8;
    // Local blocks held by the object (the main script's are in the record).
    enum LocalBlock { kMenu0Locals = 0, kBodyLocals = 4, kSystemLocals = 5, kLocalBlockCount = 6 };

    std::unique_ptr<uint8_t[]> scriptBlock;
    uint8_t* mainScriptBuffer = nullptr;
    uint8_t* systemScriptBuffer = nullptr;
    uint8_t* problemBuffer = nullptr;       // a typing-game problem file being read
    uint8_t* problemCacheBuffer = nullptr;  // the cached typing-game problem file
    std::array<uint8_t*, kMenuCount> menuScriptBuffers{};
    uint8_t* bodyScriptBuffer = nullptr;
    uint8_t* unpackBuffer = nullptr;        // a compressed entry while it is decoded

    ScriptCursor mainCursor;
    ScriptCursor systemCursor;
    std::array<ScriptCursor, kMenuCount> menuCursors;
    ScriptCursor bodyCursor;
    // The cursor the dispatcher, the operand readers and StoreVariable use.
    ScriptCursor* currentCursor = &mainCursor;
    // Points at the record's locals; StartScript clears it.
    int32_t* mainLocals = nullptr;
    std::array<std::array<int32_t, kLocalCount>, kLocalBlockCount> localBlocks{};

    // The main call stack lives in the save slot record; the system script's here.
    CallStack systemCallStack;
    // The stack that subroutine calls and returns use.
    CallStack* currentCallStack = nullptr;
    CallStack& mainCallStack() { return params.current.callStack; }

    // Current and previous script names and the current script's reference:
    // set by the loader, swapped by nested scripts, read by the journal, the
    // variable viewer and the read-flag store.
    std::string currentScriptName;
    std::string previousScriptName;
    FileRefBytes currentScriptFileRef{};

    // ---------------------------------------------------------------------
    // Wait state and outcome references
    // ---------------------------------------------------------------------
    // 0 running, else the last command result the run loop kept.
    int32_t waitState = 0;
    // VariableRefs (in 32-bit words) that receive a wait's outcome.
    uint32_t choiceOutcomeRef = 0;
    uint32_t layoutButtonOutcomeRef = 0;
    uint32_t timedWaitOutcomeRef = 0;
    // Copies of the three above while nested scripts run.
    std::array<uint32_t, 3> parkedOutcomeRefs{};
    uint8_t runThroughFlag = 0;
    uint8_t resetPendingFlag = 0;
    // The sound channel a sound-end wait waits for.
    uint16_t waitedSoundChannel = 0;

    // ---------------------------------------------------------------------
    // String buffers
    // ---------------------------------------------------------------------
    static constexpr int kStringBufferCount = 64;
    static constexpr uint32_t kStringBufferCapacity = 1024;
    std::array<std::unique_ptr<LittleString, LittleStringDelete>, kStringBufferCount> stringBuffers;

    // A buffer-number operand: direct, the field itself (above 63 the
    // invalid-buffer box and -1); else a variable's value AND 63.
    int GetStringBufferNumber(uint16_t field, bool direct);
    // Sets a buffer to text, cut to 1,023 bytes; 3 for -1 (and after the
    // invalid-buffer box for any other number outside 0..63), else 0.
    CommandResult SetStringBuffer(int number, std::string_view text);
    // Appends with the same cut.
    void AppendToStringBuffer(int number, std::string_view text);
    std::string_view StringBufferText(int number) const;
    // The title of save slot n; empty until the save data holds one.
    std::string SaveSlotTitle(int slot);

    // ---------------------------------------------------------------------
    // Waits and message boxes
    // ---------------------------------------------------------------------
    // The click wait: 0x100000E, or 0 when skip mode lets it pass (force
    // waits in skip mode too).
    CommandResult CmdClickWait(bool force);
    // A layout-button wait whose button id goes to ref.
    CommandResult CmdWaitLayoutButton(uint16_t ref);
    CommandResult CmdWaitSound(uint16_t channel);
    CommandResult CmdWaitSeconds(uint32_t seconds);
    // A timed wait of count x 10 ms that a click cuts; the outcome goes to ref.
    CommandResult CmdWaitTimedClick(int32_t count, uint16_t ref);
    // Modal boxes with the run step paused; both give 1.
    CommandResult ShowNoticeBox(int boxType, std::string_view text);
    CommandResult ShowQuestionBox(uint16_t ref, int boxType, uint8_t buttons, std::string_view text);

    // ---------------------------------------------------------------------
    // Saveable state
    // ---------------------------------------------------------------------
    OParams params{this};
    // The game's configuration, installed by the main window (titles, keys,
    // the slot count).
    const ConfigBlock* configBlock = nullptr;

    // ---------------------------------------------------------------------
    // Variables and operators
    // ---------------------------------------------------------------------
    // The value of any VariableRef operand. Globals above 511 and locals above
    // 63 lie outside the variables and read 0.
    int32_t ReadVariable(uint16_t ref);
    // The one routine through which a command result reaches a variable.
    // Returns the command result of a writable system value's write (1 asks
    // the command to yield), else 0. Out-of-range globals and locals and
    // read-only system values are left alone.
    int32_t StoreVariable(uint16_t ref, int32_t value);
    // a op b with 32-bit wrap-around; integer division and remainder are
    // defined for every pair (divisor 0 gives a).
    static int32_t ApplyOperator(int32_t a, int32_t op, int32_t b);
    std::array<int32_t, kGlobalCount>& globals() { return params.current.globals; }
    // The 512 globals := 0; with locals, the running script's 64 locals too.
    void ClearVariables(bool locals);

    // ---------------------------------------------------------------------
    // System values
    // ---------------------------------------------------------------------
    // 0xC000..0xC03C information, 0xE000..0xE054 settings; other codes give -1.
    // Some reads reset a counter or advance the play time.
    int32_t ReadSystemValue(uint16_t code);
    // Stores, clamps and applies a setting 0xE000..0xE054; 1 after 0xE000 and
    // 0xE001, 0 otherwise (also for codes that cannot be written).
    int32_t WriteSystemValue(uint16_t code, int32_t value);
    // Re-applies the channel levels after a user-volume write (0xE032..0xE034).
    void RefreshChannelVolume(uint16_t code);

    SystemSettings settings;
    // The main window's side of the system values; the neutral host until the
    // main window installs its own.
    SystemValueHost* systemHost = &neutralHost_;

    // ---------------------------------------------------------------------
    // Play clock, play time and file version
    // ---------------------------------------------------------------------
    // The play-time update: adds the whole seconds since the base and keeps
    // the sub-second rest in the base. Returns the play seconds.
    int32_t UpdatePlayTime();
    // After a slot load: the loaded play time, counted from now.
    void RestartPlayTime(int32_t seconds);
    // The play time a slot being written records: the last save time becomes
    // now and the counters are kept, then updated. For the memory slot the
    // kept counters come back afterwards, so keeping a state in memory does
    // not advance the play time.
    int32_t TakeSlotPlayTime(bool memorySlot);
    // Op 74: when byte 2 of the command is 0 the play clock starts again now.
    CommandResult CmdResetPlayClock(const CommandRecord& rec);

    // Wall-clock time since the game was shown (system values 0xC003..0xC005);
    // the main window starts it when it is first shown.
    PlayClock playClock;

    int32_t playSeconds = 0;
    uint32_t playBase = 0;        // timeGetTime reading the next seconds count from
    int32_t keptPlaySeconds = 0;
    uint32_t keptPlayBase = 0;
    uint32_t lastSaveTime = 0;
    uint32_t constructionTime = 0;
    // One byte per dotted part of the program's version, first part on top.
    uint32_t programVersion = 0;

    // ---------------------------------------------------------------------
    // Error reports
    // ---------------------------------------------------------------------
    // The error box for callers that hold the script object.
    void ReportError(std::string_view text);

    // ---------------------------------------------------------------------
    // Engine states kept here for other subsystems
    // ---------------------------------------------------------------------
    // Work bitmaps of the picture loader and the wave effects: 1,024 x 1,024,
    // one 32-bit, one 8-bit with the grey palette of the masks.
    static constexpr int32_t kWorkBitmapSize = 1024;
    std::unique_ptr<TBitmap> workBitmap32;
    std::unique_ptr<TBitmap> workBitmap8;
    // The message commands' line list.
    std::vector<std::string> messageLines;
    // The back log's switches (code 75); the store is the saved state's.
    BackLogSwitches backLog;
    // Smoothed message text width in 1/10,000 of twice the text width (0xE004).
    uint32_t antiJagWidthFactor = 10125;
    std::string settingsIniPath;
    // Choice table colours, pitch and margin.
    uint32_t choiceColours[4] = {0x00FF00, 0x80FF0000, 0xFFFFFF, 0x80FFFFFF};
    int32_t choiceRowPitch = 20;
    int32_t choiceMarginPx = 1;
    std::string gameDiscRoot;
    std::string movieSubfolder;
    // Fade time slots, ms.
    std::array<uint32_t, 5> fadeTimeSlots = {4096, 8064, 12032, 2048, 1024};
    // Sound mutes: voice, music, sound effects, all sounds, CD music, system sounds.
    enum Mute { kMuteVoice, kMuteMusic, kMuteEffects, kMuteAll, kMuteCd, kMuteSystem, kMuteCount };
    std::array<uint8_t, kMuteCount> mutes{};
    // User volumes in percent: voice, music, sound effects (0xE032..0xE034).
    std::array<int16_t, 3> userVolumes{};
    // Movie backdrop colour as a Windows colour (0x00BBGGRR).
    uint32_t movieBackdropColour = 0;
    uint8_t skipMissingMovie = 1;
    uint8_t infoplateRedrawFlag = 0;  // 0xC035
    // Stage height from which bottom-anchored positions count, and the
    // vertical offset of the stage area.
    int16_t stageHeight = 0;
    int16_t backgroundOffset = 0;
    uint8_t materialCheckFlag = 0;
    // Why the next script error box is shown, when the code that shows it
    // knows more than the box says (ASCII, e.g. "truncated: ..."); reported
    // with the box and cleared.
    std::string failureDetail;
    // Bit t set: uses of resources of type t are not counted in the access counts.
    uint32_t optionBits = 0;
    // The status word of the last user data operation (code 168).
    uint32_t userDataStatus = 0;
    // Read-flag state.
    int32_t mainReadFlagRow = -1;
    int32_t messageChainStart = -1;
    int32_t readFlagCounters[2] = {0, 0};
    int32_t readSkipThreshold = 255;
    int32_t lastMessageSerial = -1;
    int32_t lastMessageReadCount = 256;  // 0xC03B
    uint8_t readSkipBytes[4] = {0, 0, 1, 0};
    uint8_t osFlag = 1;
    // Menu and body items as the definition pass records them.
    uint8_t menuItemSelectable[kMenuCount][kMenuItemCount] = {};
    uint8_t menuItemChecked[kMenuCount][kMenuItemCount] = {};
    uint8_t bodyItemEnabled[kBodyItemCount] = {};
    uint8_t bodyButtonVisibilityOption = 0;

    // ---------------------------------------------------------------------
    // Script files and nested scripts
    // ---------------------------------------------------------------------
    // Starts a script file: the jump form replaces the main script, the call
    // form runs it as the nested system script. At most five arguments are
    // taken. A script that cannot be read leaves the running scripts, their
    // locals and names as they were; false after its error box.
    bool StartScript(FileRefBytes fileRef, std::string_view name, const int32_t* args, int count, bool call);
    // Starts a menu item (never item 0, the menu's title) as a nested script.
    bool RunMenuItem(int menu, int item);
    // Starts body item index (0..7) or the special item (index 0): 1 started;
    // 0 not (no such item, or a nested script runs); -1 no special item.
    int RunBodyItem(int index, bool special);
    // The first nesting's set-up, and undoing its screen and menu effects.
    void EnterNested();
    void LeaveNested();
    // The main script's name and call depth when the first nesting began:
    // whatever ends the nesting brings them back.
    std::string nestedMainScriptName;
    int32_t nestedMainCallDepth = 0;
    // A script being started is read here first and swapped with its slot's
    // buffer once it has proved to be a script.
    std::unique_ptr<uint8_t[]> scratchScriptBlock;
    uint8_t* scratchScriptBuffer = nullptr;

    // ---------------------------------------------------------------------
    // Loader, definition pass, dispatcher and run loop
    // ---------------------------------------------------------------------
    // Neighbour services; the neutral ones until the main window installs its
    // own. scriptFiles: where compiled scripts are read from.
    ShellServices* shell = &neutralShell_;
    MessageServices* message = &neutralMessage_;
    ChoiceServices* choices = &neutralChoices_;
    LayoutServices* layout = &neutralLayout_;
    EffectServices* effects = &neutralEffects_;
    MediaServices* media = &neutralMedia_;
    PictureServices* pictures = &neutralPictures_;
    ScriptFileSource* scriptFiles = &neutralScriptFiles_;
    SavedStateServices* savedState = &neutralSavedState_;

    // Reads a compiled script (its name's extension made ".bsd") from the
    // scripts into `buffer`, at most kScriptReadLimit bytes of it and never
    // more than `capacity`; `size` gets the bytes actually read. 0 read, -1
    // not opened, -3 short read, -4 a compressed entry that does not decode
    // or would not fit. With record set the name and reference become the
    // current script's first.
    int ReadScriptFile(FileRefBytes& fileRef, std::string_view name, bool record, uint8_t* buffer,
                       size_t capacity, uint32_t& size);
    // The same into a buffer of its own, sized to what was read.
    int ReadScriptFile(FileRefBytes& fileRef, std::string_view name, bool record, std::vector<uint8_t>& buffer);
    // Start-up loads: 0 loaded and defined; 1 failed after an error box; 2
    // (menus 1 to 3) the menu does not exist.
    int LoadMenuScript(int menu);
    int LoadBodyScript();
    // The serial of the first message of the main script's message chain at
    // or after offset; -1 when there is none.
    int32_t FindMessageSerial(uint32_t offset);
    // Points a slot's cursor at a script read into buffer; false when the
    // bytes hold no script header.
    bool SetUpSlotCursor(ScriptCursor& cursor, const uint8_t* buffer, uint32_t size, ScriptFileHeader& header);
    void PointCursorAt(ScriptCursor& cursor, const uint8_t* buffer, const ScriptFileHeader& header);

    // Definition pass over the current cursor's script: false after its error box.
    // One step over a command without running it: what it was.
    enum class DefinitionStep { kBad, kOther, kMenuItem, kBodyItem, kSpecialItem };
    // caption: receives a menu item's caption; itemIndex: where a body or
    // special item goes (a body script is being walked).
    DefinitionStep StepDefinition(std::string_view* caption, int* itemIndex);
    bool DefineMenuItems(int menu, std::string_view name);
    bool DefineBodyItems(std::string_view name);
    std::array<int32_t, kMenuCount> menuItemCounts{};
    std::array<std::array<uint32_t, kMenuItemCount>, kMenuCount> menuItemOffsets{};
    std::array<uint8_t, kBodyItemCount> bodyItemDefined{};
    std::array<uint32_t, kBodyItemCount> bodyItemOffsets{};
    uint8_t specialItemDefined = 0;
    uint32_t specialItemOffset = 0;
    int32_t bodyItemCount = 0;
    int32_t specialItemCount = 0;

    // One run step from the idle pass.
    void RunStep();
    // Steps the running volume fades of channels 1 to 4.
    void StepSoundFades();
    // Executes the command at the current cursor.
    CommandResult ExecuteCommand();
    CommandResult Dispatch(const CommandRecord& rec);

    // Operand forms. A long operand at byte i: the immediate, or the value of
    // the VariableRef in its last two bytes.
    int32_t LongOperand(const CommandRecord& rec, uint32_t i, bool immediate) {
        return immediate ? rec.S32(i) : ReadVariable(rec.U16(i + 2));
    }
    int32_t ShortOperand(const CommandRecord& rec, uint32_t i, bool immediate) {
        return immediate ? int32_t(rec.U16(i)) : ReadVariable(rec.U16(i));
    }
    // A short operand whose immediate flag is bit k of byte 3.
    int32_t FlaggedShort(const CommandRecord& rec, uint32_t i, unsigned k) {
        return ShortOperand(rec, i, rec.Bit(3, k));
    }
    // A short operand the layout calls signed: an immediate is sign-extended.
    int32_t SignedShort(const CommandRecord& rec, uint32_t i, bool immediate) {
        return immediate ? int32_t(rec.S16(i)) : ReadVariable(rec.U16(i));
    }
    // The structure error box; 3.
    CommandResult StructureError();
    // Moves the current cursor past n bytes of inline data: 0, or 3 after the
    // structure error box when they run past the end of the code.
    CommandResult SkipInline(uint32_t n);
    // Takes n bytes of inline data as a text (up to its first zero byte);
    // false after the structure error box. n = 0 gives no text (null data).
    bool TakeInlineText(uint32_t n, std::string_view& text);

    // Control flow.
    CommandResult JumpTo(uint32_t target);
    CommandResult CmdCall(const CommandRecord& rec);
    CommandResult CmdReturn();
    CommandResult CmdScriptFileCommand(const CommandRecord& rec);
    CommandResult CmdCompareJump(const CommandRecord& rec);
    CommandResult CmdEvaluateJump(const CommandRecord& rec);
    CommandResult CmdItemEnd(uint32_t captionLength);

    // Variable commands.
    CommandResult CmdArithmetic(const CommandRecord& rec);
    CommandResult CmdBitOperation(const CommandRecord& rec);
    CommandResult CmdFindExtreme(const CommandRecord& rec);
    CommandResult CmdIndexedVariable(const CommandRecord& rec);
    CommandResult CmdRandom(const CommandRecord& rec);
    CommandResult CmdSetSlotInfo(const CommandRecord& rec);
    CommandResult CmdPackBytes(const CommandRecord& rec);

    // Families whose operands other units decode; each receives the whole
    // record and consumes its inline data.
    CommandResult CmdScriptFile(const CommandRecord& rec, bool call);
    CommandResult ReturnFromNested();
    CommandResult RunChoiceCommand(const CommandRecord& rec);
    CommandResult RunWindowCommand(const CommandRecord& rec);
    CommandResult RunTypingCommand(const CommandRecord& rec);
    CommandResult RunInputCommand(const CommandRecord& rec);
    CommandResult RunPictureCommand(const CommandRecord& rec);
    CommandResult RunStageEffectCommand(const CommandRecord& rec);
    CommandResult RunSoundCommand(const CommandRecord& rec);
    CommandResult RunStringBufferCommand(const CommandRecord& rec);
    CommandResult RunRecordCommand(const CommandRecord& rec);
    CommandResult RunMessageBoxCommand(const CommandRecord& rec);
    CommandResult RunWaitCommand(const CommandRecord& rec);
    CommandResult RunSaveCommand(const CommandRecord& rec);

    // A string operand: the inline text, or a string buffer's text, by the
    // text and immediate flags. False after the structure error box (inline
    // text past the code); a bad buffer number shows its box, leaves 3 in the
    // wait state and gives the empty text.
    bool GetStringBufferOperand(uint16_t number, bool textFlag, uint32_t inlineLength, bool immediate,
                                std::string_view& text);
    // Typing-game families.
    CommandResult TypingPhrasesCommand(const CommandRecord& rec);
    CommandResult TypingProblemDataCommand(const CommandRecord& rec);
    // Window families, decoded per command.
    CommandResult BackLogCommand(const CommandRecord& rec);
    CommandResult NamePlateCommand(const CommandRecord& rec);
    CommandResult InfoplateCommand(const CommandRecord& rec);
    CommandResult MessageWindowCommand(const CommandRecord& rec);
    // Four flagged shorts from byte i on, their flags from bit k of byte 3 on.
    void FlaggedRect(const CommandRecord& rec, uint32_t i, unsigned k, int32_t (&out)[4]);

    // Stage state the stage and effect commands keep: the last OpeGraph
    // picture (reference, mask flag, name) and the default transition speed.
    static constexpr size_t kOpeGraphNameSize = 38;
    FileRefBytes opeGraphRef{};
    uint8_t opeGraphMaskFlag = 0;
    std::array<char, kOpeGraphNameSize> opeGraphName{};
    uint8_t defaultTransitionSpeed = 0;
    static constexpr size_t kMosaicRegionSize = 48;
    // The region record of a mosaic command.
    std::array<uint8_t, kMosaicRegionSize> BuildMosaicRegion(const CommandRecord& rec);

    // Picture loader and the picture and layer commands (graphics/). The
    // stage, the file layer and the picture key are the main window's; the
    // loader fails while any is missing.
    StageSurfaces* stage = nullptr;
    QENFile* pictureFiles = nullptr;
    struct LadgDecoderDelete {
        void operator()(TLADGDecode* d) const;
    };
    std::unique_ptr<TLADGDecode, LadgDecoderDelete> ladgDecoder;
    // The "vi" record of the last decoded picture; byte 0 is "v" only when it
    // had one.
    std::array<uint8_t, 16> LastViRecord{};
    // Per picture buffer: its segment height and the segments it was laid
    // out for.
    std::array<uint16_t, 2> segmentHeights{};
    std::array<int32_t, 2> bufferSegments{};
    // Bytes 0 to 7 of the last screen update (the default speed is
    // defaultTransitionSpeed).
    std::array<uint8_t, 8> ScreenUpdateRecord{};

    // target: a picture target code. width and height receive the picture's
    // size; maskFlag in: non-zero asks for a key-colour mask, out: the
    // picture has a mask; ownStrip (may be null) receives whether a ".lag"
    // picture carries its own picture-buffer strip.
    bool LoadPicture(FileRefBytes& ref, std::string_view name, int32_t target, int32_t x, int32_t y,
                     int32_t& width, int32_t& height, uint8_t& maskFlag, uint32_t keyColour, uint8_t* ownStrip);
    // Codes 13 and 14 only; x = 0x7FFFFFFF takes the segment count from the
    // picture's "vi" record.
    bool LoadBufferPicture(FileRefBytes& ref, std::string_view name, int32_t target, int32_t x, int32_t y,
                           int32_t& width, int32_t& height, uint8_t& maskFlag, uint32_t keyColour, uint8_t* ownStrip);
    bool LoadPictureKeyed(FileRefBytes& ref, std::string_view name, uint32_t colourKey, int32_t target,
                          int32_t* width, int32_t* height);
    // Bit 31 of the word; the colour is bits 0 to 23 rotated right by 8.
    static bool UnpackColourKey(uint32_t colourKey, uint32_t& colour);
    CommandResult CmdOpeGraph(const FileRefBytes& ref, std::string_view name, bool maskWanted);

    CommandResult CmdLoadPicture(const CommandRecord& rec);
    // Places, records and gives a buffer to a picture just loaded into a layer (codes 0 to 6).
    CommandResult PlaceLoadedPicture(const CommandRecord& rec, int code, const FileRefBytes& ref,
                                     const std::string& name, int32_t w, int32_t h, uint8_t ownStrip);
    CommandResult LoadPictureBuffer(int code, const FileRefBytes& ref, int32_t count, std::string_view name);
    CommandResult ShowPictureBufferSegment(int code, bool usePlace, int32_t y, int32_t x, int32_t segment);
    CommandResult CmdUpdateScreen(const CommandRecord& rec, int mode);
    CommandResult CmdFillScreenRect(int32_t x, int32_t y, int32_t width, int32_t height, int red, int green,
                                    int blue, int alpha);
    CommandResult CmdSetDisplayArea(int32_t left, int32_t top, int32_t width, int32_t height);
    CommandResult CmdClearLayers(int code);
    // The layer's rectangles at its recorded position; a negative size takes
    // the layer bitmap's.
    void SetLayerRects(int code, int32_t width, int32_t height);

    // The movie rectangle the movie commands keep (left, top, right, bottom).
    std::array<int32_t, 4> movieRect{};
    CommandResult MovieCommand(const CommandRecord& rec);

    CommandResult LayerWaveCommand(const CommandRecord& rec);
    CommandResult LayerMotionCommand(const CommandRecord& rec);
    CommandResult StreamLineCommand(const CommandRecord& rec);

    // Game end and the extra slot written after a script error.
    void EndGame();
    bool SlotTablesExist() const;
    void WriteExtraSlot();
    // The variable viewer, refreshed after every command while it is on.
    bool variableViewerOn = false;
    void RefreshVariableViewer();

private:
    SystemValueHost neutralHost_;
    ShellServices neutralShell_;
    MessageServices neutralMessage_;
    ChoiceServices neutralChoices_;
    LayoutServices neutralLayout_;
    EffectServices neutralEffects_;
    NoMediaServices neutralMedia_;
    PictureServices neutralPictures_;
    ScriptFileSource neutralScriptFiles_;
    SavedStateServices neutralSavedState_;

    int32_t* LocalSlot(uint16_t number);
    int32_t* GlobalSlot(uint16_t number);
};

// The script error report: a modal error box with an OK button. "\n" (a
// backslash and an n) becomes a line break. The caller then returns 3.
void ShowScriptError(QENScript& script, std::string_view text);
// Backslash-n to CR LF, walking by Shift-JIS characters (the error box and
// the script's own message boxes).
std::string ExpandMessageEscapes(std::string_view text);

// True while any key of the keyboard (not a mouse button) is held.
bool IsAnyKeyDown();

// The packed program version of a dotted version text.
uint32_t PackFileVersion(std::string_view text);
// This program's own version, packed.
uint32_t GetOwnFileVersion();

}  // namespace qen
