// The whole instruction set, one row per operation code: which service or
// handler each code reaches, what the command gives and where the next
// command starts. Every neighbour service is replaced by a probe that logs
// the operation called and answers with a marker result, so a row shows at
// once whether the dispatcher passes the handler's result on or gives its own.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/LittleString.h"
#include "platform/Application.h"
#include "platform/headless/HeadlessBackend.h"
#include "script/ScriptMessages.h"
#include "tests/script/ScriptRig.h"

namespace qen {
namespace {

using test::ScriptBytes;
using test::ScriptRig;

// What every probed handler gives: no real handler result looks like it.
constexpr CommandResult kMark = 0x55;
constexpr uint16_t kDest = 10;  // global 10, where the rows store their results

using Log = std::vector<std::string>;

// What every probe shares: the log it writes and the marker answer.
class Probe {
protected:
    explicit Probe(Log& log) : log_(log) {}
    // Logs one call and gives the marker. A command that returns 0x55 has passed the handler's
    // result on; one that returns 0 after a logged call has given its own, as the rows for
    // CmdChoiceArea and CmdFillScreenRect expect.
    CommandResult Mark(std::string call) {
        log_.push_back(std::move(call));
        return kMark;
    }
    // A whole-record handler consumes its own inline data.
    CommandResult Whole(QENScript& s, const CommandRecord& r, const char* call) {
        // Moves the cursor over the inline data, which the dispatcher leaves to these handlers.
        // Without this step the check of the next offset would fail: code 10 with the text "ab"
        // has a fixed part of 6 bytes and 3 inline bytes, so the next command starts at 9.
        const CommandResult skip = SkipInlineData(s, r);
        // A failed skip is returned without a log entry, so the row then shows both a wrong result
        // and a missing call.
        return skip != 0 ? skip : Mark(call);
    }
    // Shared by all six probes of a Probes object, so calls to different services stand in one
    // list in the order they were made. It is a reference: the log has to outlive the probes.
    Log& log_;
};

// Methods that receive a whole record with inline data go through Whole. The others receive
// operands the dispatcher has already decoded, and the probe logs just those that a row checks,
// such as the value and text of a choice. Coordinates and most flags are accepted without being
// logged, so a row says nothing about them.
class ProbeMessages : public MessageServices, private Probe {
public:
    explicit ProbeMessages(Log& log) : Probe(log) {}

    // Codes 10, 11 and 12 all arrive here. The int argument is not logged, so their rows prove the
    // route but not the value that came with each code.
    CommandResult CmdMessage(QENScript& s, const CommandRecord& r, int) override { return Whole(s, r, "CmdMessage"); }
    CommandResult CmdClearMessage(QENScript&) override { return Mark("CmdClearMessage"); }
    CommandResult CmdChoiceClear(QENScript&) override { return Mark("CmdChoiceClear"); }
    // A null text is logged as "none", which keeps it apart from an empty one. Operand bytes 5 0 0
    // 0 must give "CmdChoiceAdd 5 none"; with 3 as the second byte and "ab" inline it is
    // "CmdChoiceAdd 5 ab".
    CommandResult CmdChoiceAdd(QENScript&, int value, const char* text) override {
        return Mark("CmdChoiceAdd " + std::to_string(value) + " " + (text ? text : "none"));
    }
    CommandResult CmdChoiceShow(QENScript&, uint16_t) override { return Mark("CmdChoiceShow"); }
    CommandResult CmdChoiceColour(QENScript&, const CommandRecord&) override { return Mark("CmdChoiceColour"); }
    CommandResult CmdChoiceFont(QENScript&, const CommandRecord&) override { return Mark("CmdChoiceFont"); }
    // The row for this form of code 42 expects 0 in spite of the marker, so the dispatcher has to
    // drop this result. The inset form below has its marker passed on.
    CommandResult CmdChoiceArea(QENScript&, int32_t, int32_t, int32_t, int32_t) override { return Mark("CmdChoiceArea"); }
    CommandResult CmdChoiceInset(QENScript&, bool, int32_t, int32_t, int32_t, int32_t) override {
        return Mark("CmdChoiceInset");
    }
    CommandResult CmdMenuPictChip(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdMenuPictChip"); }
    CommandResult CmdLogOn(QENScript&) override { return Mark("CmdLogOn"); }
    CommandResult CmdSetRightClickButton(QENScript&, int32_t) override { return Mark("CmdSetRightClickButton"); }
    CommandResult ClearLayout(QENScript&, int, int32_t, bool) override { return Mark("ClearLayout"); }
    CommandResult CmdLayoutBackground(QENScript& s, const CommandRecord& r) override {
        return Whole(s, r, "CmdLayoutBackground");
    }
    CommandResult CmdLayoutPart(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdLayoutPart"); }
    CommandResult CmdLayoutButton(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdLayoutButton"); }
    CommandResult CmdLayoutCaption(QENScript&, const CommandRecord&) override { return Mark("CmdLayoutCaption"); }
    CommandResult CmdLayoutFillArea(QENScript&, const CommandRecord&) override { return Mark("CmdLayoutFillArea"); }
    CommandResult CmdLayoutLevel(QENScript&, int) override { return Mark("CmdLayoutLevel"); }
    CommandResult CmdCaptionFont(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdCaptionFont"); }
    CommandResult CmdFaceplateFrame(QENScript&, int) override { return Mark("CmdFaceplateFrame"); }
    CommandResult CmdNamePlateText(QENScript&, const char* text) override {
        return Mark(std::string("CmdNamePlateText ") + (text ? text : "none"));
    }
    CommandResult CmdInfoplateRedraw(QENScript&) override { return Mark("CmdInfoplateRedraw"); }
    CommandResult CmdAlignCaption(QENScript&, int32_t, int32_t) override { return Mark("CmdAlignCaption"); }
    CommandResult CmdShowLayoutItem(QENScript&, int, bool, int32_t) override { return Mark("CmdShowLayoutItem"); }
    CommandResult CmdMouse(QENScript&, const CommandRecord&) override { return Mark("CmdMouse"); }
    CommandResult CmdFillAreaRect(QENScript&, int32_t, const int32_t (&)[4], bool, uint8_t, uint32_t, uint8_t) override {
        return Mark("CmdFillAreaRect");
    }
    CommandResult CmdGlyph(QENScript&, int32_t, int32_t, bool, int) override { return Mark("CmdGlyph"); }
    // An empty text leaves the entry ending in a blank. The row that takes its text from the empty
    // string buffer 3 expects exactly "CmdCaptionText ", so a null pointer, logged as "none",
    // would fail it.
    CommandResult CmdCaptionText(QENScript&, int32_t, const char* text, const CommandRecord&) override {
        return Mark(std::string("CmdCaptionText ") + (text ? text : "none"));
    }
    CommandResult CmdCaptionColours(QENScript&, const CommandRecord&) override { return Mark("CmdCaptionColours"); }
    CommandResult CmdGetButtonFrame(QENScript&, int32_t, uint16_t) override { return Mark("CmdGetButtonFrame"); }
    CommandResult CmdMessagePartFrame(QENScript&, int, int) override { return Mark("CmdMessagePartFrame"); }
    CommandResult CmdMessageWindowShow(QENScript&, bool) override { return Mark("CmdMessageWindowShow"); }
    CommandResult CmdMessageFrame(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdMessageFrame"); }
    // Answers with the nonzero marker as well, yet the row for code 79 expects CmdTypingStart to
    // follow. The result of a phrase therefore must not end the command.
    CommandResult CmdTypingPhrase(QENScript&, int index, const char* reading, const char* display) override {
        return Mark("CmdTypingPhrase " + std::to_string(index) + " " + (reading ? reading : "none") + " " +
                    (display ? display : "none"));
    }
    CommandResult CmdTypingStart(QENScript&, int count, bool) override {
        return Mark("CmdTypingStart " + std::to_string(count));
    }
    CommandResult CmdTypingProblem(QENScript&, const char* reading, const char* display) override {
        return Mark(std::string("CmdTypingProblem ") + (reading ? reading : "none") + " " + (display ? display : "none"));
    }
    CommandResult CmdTypingBindCaption(QENScript&, int, int) override { return Mark("CmdTypingBindCaption"); }
    CommandResult CmdTypingQuery(QENScript&, uint16_t, int32_t) override { return Mark("CmdTypingQuery"); }
    CommandResult CmdTypingEnd(QENScript&) override { return Mark("CmdTypingEnd"); }
    void DropTypingProblemCache() override { log_.push_back("DropTypingProblemCache"); }
    // Answers with a plain number, not a command result. The row for code 83 holds the values 1
    // and 4, and the second one has to arrive as the problem number.
    int32_t FetchTypingProblem(QENScript&, int32_t number, uint32_t, const char*) override {
        log_.push_back("FetchTypingProblem " + std::to_string(number));
        return 0;
    }
    void SamplePointer() override { log_.push_back("SamplePointer"); }
    // 42 differs from the -5 the destination starts with, so finding it in global 10 shows that
    // code 77 stored this answer.
    int32_t MouseTravelDistance() override {
        log_.push_back("MouseTravelDistance");
        return 42;
    }
};

class ProbeEffects : public EffectServices, private Probe {
public:
    explicit ProbeEffects(Log& log) : Probe(log) {}
    // The colour is logged because the two rows for code 50 differ in nothing else: a first
    // operand byte of 0 must give 255 255 255, a 1 must give 0 0 0.
    CommandResult FillBackground(QENScript&, int r, int g, int b) override {
        return Mark("FillBackground " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b));
    }
    // There is no result to hand back here or in the next method. Mark is called for its log entry
    // alone, and the rows for codes 61 and 62 expect the command's own 0.
    void CmdRedrawStage(QENScript&, int) override { Mark("CmdRedrawStage"); }
    void CmdClearStageBlack(QENScript&, int) override { Mark("CmdClearStageBlack"); }
    CommandResult CmdSetShapePoints(QENScript&, const CommandRecord&) override { return Mark("CmdSetShapePoints"); }
    CommandResult CmdSetMorphFrames(QENScript&, const CommandRecord&) override { return Mark("CmdSetMorphFrames"); }
    CommandResult CmdStartLayerWave(QENScript&, int, int32_t) override { return Mark("CmdStartLayerWave"); }
    CommandResult CmdFlash(QENScript&, int) override { return Mark("CmdFlash"); }
    CommandResult CmdQuake(QENScript&, int) override { return Mark("CmdQuake"); }
    CommandResult CmdStartLayerMotion(QENScript&, bool) override { return Mark("CmdStartLayerMotion"); }
    CommandResult CmdStreamLineOn(QENScript&) override { return Mark("CmdStreamLineOn"); }
    CommandResult CmdLoadAlphaFadePattern(QENScript&, uint32_t, std::string_view name) override {
        return Mark("CmdLoadAlphaFadePattern " + std::string(name));
    }
};

class ProbeMedia : public MediaServices, private Probe {
public:
    explicit ProbeMedia(Log& log) : Probe(log) {}
    CommandResult CmdAnimation(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdAnimation"); }
    CommandResult CmdAnimIsPlaying(QENScript&, int32_t, uint16_t) override { return Mark("CmdAnimIsPlaying"); }
    CommandResult CmdSetSoundLevels(QENScript&, const CommandRecord&) override { return Mark("CmdSetSoundLevels"); }
    CommandResult CmdPlaySound(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdPlaySound"); }
    // Two codes lead here. Code 51 with operand bytes 2 3 1 0 must arrive as channel 3 and fade
    // 129, code 53 with 2 0 0 4 as channel 2 and fade 4.
    CommandResult CmdStopSound(QENScript&, int channel, int fade) override {
        return Mark("CmdStopSound " + std::to_string(channel) + " " + std::to_string(fade));
    }
    CommandResult CmdCdAudio(QENScript&, int, int) override { return Mark("CmdCdAudio"); }
    CommandResult CmdMovieOpen(QENScript& s, const CommandRecord& r) override { return Whole(s, r, "CmdMovieOpen"); }
    // The answer 3 belongs in the destination global, not in the command result. When the last
    // operand byte of code 56 is 3 instead of 0, its row expects no call here and global 10 still
    // at -5.
    int GetSoundState(QENScript&, int channel) override {
        log_.push_back("GetSoundState " + std::to_string(channel));
        return 3;
    }
    int32_t CmdCdState(QENScript&) override {
        log_.push_back("CmdCdState");
        return 1;
    }
    // Gives the same 1 as CmdCdState, so the log entry is what tells codes 57 and 58 apart.
    int32_t IsMovieOpen(QENScript&) override {
        log_.push_back("IsMovieOpen");
        return 1;
    }
    CommandResult CmdLoadSystemSound(QENScript& s, const CommandRecord& r) override {
        return Whole(s, r, "CmdLoadSystemSound");
    }
    CommandResult CmdSetMute(QENScript&, int, bool) override { return Mark("CmdSetMute"); }
    // Code 72 comes here when its first operand byte is 0. With a 1 its row expects an empty log
    // and the text in movieSubfolder with a backslash added.
    void SetDiscPath(QENScript&, std::string_view path) override { log_.push_back("SetDiscPath " + std::string(path)); }
    CommandResult CmdLoadTypingSound(QENScript&, int, uint32_t, std::string_view name) override {
        return Mark("CmdLoadTypingSound " + std::string(name));
    }
    CommandResult CmdSetFadeTime(QENScript&, int, int32_t) override { return Mark("CmdSetFadeTime"); }
};

class ProbePictures : public PictureServices, private Probe {
public:
    explicit ProbePictures(Log& log) : Probe(log) {}
    // The same two steps as Whole: consume the inline data, then log the call.
    CommandResult CmdLoadPicture(QENScript& s, const CommandRecord& r) override {
        const CommandResult skip = SkipInlineData(s, r);
        return skip != 0 ? skip : Mark("CmdLoadPicture");
    }
    // The mode separates code 45, which must pass 1, from code 49, which must pass 0. Code 49
    // records that begin with 112 or 114 do not get this far: the first kind deals with the
    // default transition speed, the second goes to CmdOpeGraph.
    CommandResult CmdUpdateScreen(QENScript&, const CommandRecord&, int mode) override {
        return Mark("CmdUpdateScreen " + std::to_string(mode));
    }
    // std::to_string turns the bool into 0 or 1, so a set mask with the name "ab" reads
    // "CmdOpeGraph ab 1".
    CommandResult CmdOpeGraph(QENScript&, uint32_t, std::string_view name, bool mask) override {
        return Mark("CmdOpeGraph " + std::string(name) + " " + std::to_string(mask));
    }
    CommandResult LoadPictureBuffer(QENScript&, int buffer, uint32_t, int32_t, std::string_view name) override {
        return Mark("LoadPictureBuffer " + std::to_string(buffer) + " " + std::string(name));
    }
    // Another marker that must not come through: code 116 expects the call in the log and 0 as the
    // result.
    CommandResult CmdFillScreenRect(QENScript&, int32_t, int32_t, int32_t, int32_t, uint8_t, uint32_t) override {
        return Mark("CmdFillScreenRect");
    }
    CommandResult CmdSetDisplayArea(QENScript&, int32_t, int32_t, int32_t, int32_t) override {
        return Mark("CmdSetDisplayArea");
    }
    CommandResult CmdClearLayers(QENScript&, int) override { return Mark("CmdClearLayers"); }
};

class ProbeSavedState : public SavedStateServices, private Probe {
public:
    explicit ProbeSavedState(Log& log) : Probe(log) {}
    // The 9 has to reach the destination global while the command itself gives 0. The name is
    // copied into the log entry, since the operands only describe bytes held elsewhere.
    int32_t GetAccessCount(QENScript&, const AccessCountOperands& op) override {
        log_.push_back("GetAccessCount " + std::string(op.name));
        return 9;
    }
    // The true given here must not show up as the command's result: code 104 expects 0, with
    // create logged as 1.
    bool SetSnapshotBitmap(QENScript&, bool create) override {
        log_.push_back("SetSnapshotBitmap " + std::to_string(create));
        return true;
    }
    // The slot is logged because the two save forms differ in it: the record starting with 136
    // carries slot 2, the one starting with 144 must pass -1.
    CommandResult CmdSaveSlot(QENScript&, int32_t slot) override { return Mark("CmdSaveSlot " + std::to_string(slot)); }
    CommandResult CmdReadSlotInfo(QENScript&, const SlotInfoOperands&) override { return Mark("CmdReadSlotInfo"); }
    int32_t OpenSaveData(QENScript&) override {
        log_.push_back("OpenSaveData");
        return 6;
    }
    // The status is unsigned while Dest takes an int32_t, which is why the row for code 168 casts
    // it.
    uint32_t CreateUserDataFile(QENScript&, std::string_view name) override {
        log_.push_back("CreateUserDataFile " + std::string(name));
        return kUserDataSuccess;
    }
};

class ProbeShell : public ShellServices, private Probe {
public:
    explicit ProbeShell(Log& log) : Probe(log) {}
    // Reports a failed preparation. Codes 21 and 22 then end with 3 and start nothing, so their
    // rows need no script file.
    bool PrepareGame(QENScript&) override {
        log_.push_back("PrepareGame");
        return false;
    }
    // The log order is menu, item, kind, which is not the order in the record. Operand bytes 7 0 0
    // 2 0 1 0 3 0 0 hold item 2, kind 1 and then menu 3, and must give "SetMenuItemState 3 2 1".
    void SetMenuItemState(int menu, int item, int kind) override {
        log_.push_back("SetMenuItemState " + std::to_string(menu) + " " + std::to_string(item) + " " +
                       std::to_string(kind));
    }
    void CmdTypingSettings(QENScript&) override { log_.push_back("CmdTypingSettings"); }
};

// One full set of replacement services with their common log. Do not copy it: the probes in a copy
// would still write to the log of the object they were copied from.
struct Probes {
    // Declared first because members are constructed in this order and each probe below is given a
    // reference to it.
    Log log;
    ProbeMessages messages{log};
    ProbeEffects effects{log};
    ProbeMedia media{log};
    ProbePictures pictures{log};
    ProbeSavedState savedState{log};
    ProbeShell shell{log};

    // Hands the script the addresses of the members, so this object has to stay where it is while
    // commands run. Call it before the first ExecuteCommand, or the calls would not reach the
    // probes.
    void Install(QENScript& s) {
        s.message = &messages;
        s.effects = &effects;
        s.media = &media;
        s.pictures = &pictures;
        s.savedState = &savedState;
        s.shell = &shell;
    }
};

// Copies the text out of string buffer n, so the returned string does not depend on what the
// buffer holds later. The number is not checked here; it has to name an existing buffer.
std::string Buffer(ScriptRig& rig, int n) { return std::string(rig.script->stringBuffers[size_t(n)]->view()); }

// One command: its operand bytes (from byte 2; the length byte is
// 2 + their count) and the inline data that follows the fixed part.
struct Row {
    // One row covers one form of a code. Codes that branch on an operand have several rows, such
    // as 49 or 114.
    uint8_t code;
    std::vector<uint8_t> operands;
    // Not counted in the length byte. Its size has to agree with the length operands in the fixed
    // part, otherwise the row would test a broken record.
    std::vector<uint8_t> inlineData;
    // kMark where the dispatcher must hand the handler's result on, otherwise the value the
    // command gives by itself.
    CommandResult result;
    // The exact list of calls in order. An empty list is a check too: it means that no probe may
    // have been called.
    Log calls;
    // Where the next command starts; -1: right behind the inline data.
    int64_t next = -1;
    // Looks at effects that the log cannot show, such as globals, string buffers, boxes or the
    // call stack. Left null where the common checks are enough.
    std::function<void(ScriptRig&)> check = nullptr;
};

// Adds the terminating zero byte, which counts in the stated length. "ab" becomes 3 bytes, hence
// the many operand bytes of 3 in rows with inline text.
std::vector<uint8_t> Text(const std::string& t) {
    std::vector<uint8_t> v(t.begin(), t.end());
    v.push_back(0);
    return v;
}

// Global 10 starts at -5 in each row, so a different value proves a store, and expecting -5 proves
// that nothing was stored.
void StoresIntoDest(ScriptRig& rig, int32_t value) { EXPECT_EQ(rig.Global(kDest), value); }
// The value is captured by copy because the check runs long after this call has returned.
std::function<void(ScriptRig&)> Dest(int32_t value) {
    return [value](ScriptRig& rig) { StoresIntoDest(rig, value); };
}

// The operation codes without an operation: result 0, no effect.
const std::vector<int>& CodesWithoutOperation() {
    // Built on the first call and kept, so each caller gets the same vector. TablesCoverAllCodes
    // depends on this: it takes begin() and end() from two separate calls.
    static const std::vector<int> codes = [] {
        std::vector<int> c = {7, 8, 9, 14, 15, 16, 17, 24, 25, 26, 27, 36, 37, 43, 44, 78, 87, 101, 115, 118, 119, 124, 131};
        // The gaps between these ranges, 140, 155, 156, 168 and 176, are codes that have rows in
        // InstructionSet. The 23 single codes and ranges of 5, 14, 11, 7 and 4 add up to 64.
        for (int k = 135; k <= 139; ++k) c.push_back(k);
        for (int k = 141; k <= 154; ++k) c.push_back(k);
        for (int k = 157; k <= 167; ++k) c.push_back(k);
        for (int k = 169; k <= 175; ++k) c.push_back(k);
        for (int k = 177; k <= 180; ++k) c.push_back(k);
        return c;
    }();
    return codes;
}

// Operand helpers: a 32-bit big-endian value, a 16-bit one.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    // The left side is taken by value, so the append changes a private copy. Rows have to spell
    // out std::vector<uint8_t>{...} on the left of a plus, since a bare brace list cannot be an
    // operand.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<uint8_t> L4(int32_t v) { return ScriptBytes::Imm(v); }
// Serves for references as well as plain numbers: W2(kDest) gives the bytes 00 0A, which a
// destination operand reads as global 10.
std::vector<uint8_t> W2(uint16_t v) { return ScriptBytes::Ref(v); }

// Builds the table anew on each call. A row reads: code, operand bytes, inline data, expected
// result, expected calls, then optionally the next offset and a check. To add a form, add a row;
// to give a code its first row, also take it out of CodesWithoutOperation and adjust the two
// counts in TablesCoverAllCodes.
std::vector<Row> InstructionSet() {
    // Three bytes with the terminator. The same text is used in most rows with inline data, so a
    // handler that receives a wrong start or length shows up in the logged text.
    const auto ab = Text("ab");
    const uint8_t eq = kOpEq;
    // Rows that jump go to offset 0, which cannot be mistaken for falling through. A conditional
    // jump here is 2 + 2 + 4 + 4 + 4 = 16 bytes long, so it ends at 0 when taken and at 16 when
    // not. The row for code 30 with -1 and 1 must end at 16: compared unsigned, -1 would be the
    // larger value and the jump would be taken.
    return {
        // Variables.
        {0, W2(kDest) + L4(7), {}, 0, {}, -1, Dest(7)},
        {1, W2(kDest) + L4(11), {}, 0, {}, -1, Dest(4)},
        {2, std::vector<uint8_t>{uint8_t(kOpSub), 0x83} + W2(kDest) + W2(0) + L4(6) + L4(2), {}, 0, {}, -1, Dest(4)},
        {3, std::vector<uint8_t>{1, 3} + W2(kDest) + W2(0) + L4(8) + L4(0), {}, 0, {}, -1, Dest(9)},
        // Maximum of globals 11 (4) and 12 (9): position 1 into global 11, one match into the count.
        {4, std::vector<uint8_t>{0x80, 2} + W2(0) + W2(kDest) + W2(11) + W2(12), {}, 0, {}, -1,
         [](ScriptRig& rig) { StoresIntoDest(rig, 1); EXPECT_EQ(rig.Global(11), 1); }},
        {5, std::vector<uint8_t>{1, 0, 0x80, 1} + W2(13) + L4(77) + W2(kDest), {}, 0, {}, -1, Dest(77)},
        {6, W2(kDest) + std::vector<uint8_t>{3, 0, 0, 0} + L4(5) + L4(5), {}, 0, {}, -1, Dest(5)},
        {134, std::vector<uint8_t>{1, 1} + L4(5), {}, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_EQ(rig.script->params.current.slotInfo[0], 5); }},
        {134, std::vector<uint8_t>{0x81, 1, 0, 0} + W2(0) + W2(kDest), {}, kMark, {"CmdReadSlotInfo"}},
        {140, std::vector<uint8_t>{0, 0} + W2(kDest) + W2(0x0F) + L4(2) + L4(3) + L4(4) + L4(1), {}, 0, {}, -1,
         Dest(0x01020304)},

        // Control flow.
        {18, W2(0) + L4(0), {}, 0, {}, 0},
        {19, W2(0) + L4(0), {}, 0, {}, 0,
         [](ScriptRig& rig) {
             // The call must leave one entry on the stack.
             EXPECT_EQ(rig.script->currentCallStack->depth, 1);
             // The stored offset is the one behind the call record, 2 + 2 + 4 = 8, so a return
             // goes on with the next command and does not repeat the call.
             EXPECT_EQ(rig.script->currentCallStack->offsets[0], 8);
         }},
        {20, W2(0), {}, 3, {}, -1, [](ScriptRig& rig) { EXPECT_EQ(rig.LastBox(), kBadReturnText); }},
        // With the reset pending, the first script-file command prepares the
        // game; a failed preparation starts nothing.
        {21, {0, 0, 0, 0}, {}, 3, {"PrepareGame"}},
        {22, {0, 0, 0, 0}, {}, 3, {"PrepareGame"}},
        {23, {0, 0}, {}, 0, {}, -1, [](ScriptRig& rig) { EXPECT_EQ(rig.script->runThroughFlag, 1); }},
        {28, std::vector<uint8_t>{3, 0} + L4(1) + L4(1) + L4(0), {}, 0, {}, 0},
        {29, std::vector<uint8_t>{3, 0} + L4(1) + L4(2) + L4(0), {}, 0, {}, 0},
        {30, std::vector<uint8_t>{3, 0} + L4(2) + L4(1) + L4(0), {}, 0, {}, 0},
        {30, std::vector<uint8_t>{3, 0} + L4(-1) + L4(1) + L4(0), {}, 0, {}},  // signed: not taken
        {31, std::vector<uint8_t>{3, 0} + L4(1) + L4(2) + L4(0), {}, 0, {}, 0},
        {32, std::vector<uint8_t>{3, 0} + L4(1) + L4(1) + L4(0), {}, 0, {}, 0},
        {33, std::vector<uint8_t>{3, 0} + L4(1) + L4(1) + L4(0), {}, 0, {}, 0},
        {34, std::vector<uint8_t>{3, eq} + L4(1) + L4(1) + L4(0), {}, 0, {}, 0},
        {35, std::vector<uint8_t>{3, eq} + L4(1) + L4(2) + L4(0), {}, 0, {}, 0},
        {35, std::vector<uint8_t>{3, eq} + L4(1) + L4(1) + L4(0), {}, 0, {}},
        {84, W2(0) + L4(3), ab, 0, {}},
        {122, {3, 0}, ab, 0, {}},  // outside a nested script: the caption is skipped
        {127, {6, 0}, {}, 0, {}},
        {155, {0, 0}, {}, 2, {}},
        {156, {0, 0}, {}, 2, {}},
        {181, {0, 0}, {}, 3, {}, -1, [](ScriptRig& rig) { EXPECT_EQ(rig.LastBox(), kNotAllowedText); }},

        // Message window, choices, layout, plates, back log, menu bar.
        {10, W2(3) + W2(0), ab, kMark, {"CmdMessage"}},
        {11, W2(3) + W2(0), ab, kMark, {"CmdMessage"}},
        {12, W2(3) + W2(0), ab, kMark, {"CmdMessage"}},
        {10, W2(0x4003) + W2(0), {}, kMark, {"CmdMessage"}},  // the text is a string buffer's
        {13, {0, 0}, {}, kMark, {"CmdClearMessage"}},
        {38, {0, 0}, {}, kMark, {"CmdChoiceClear"}},
        {39, {0x05, 3, 0, 0}, ab, kMark, {"CmdChoiceAdd 5 ab"}},
        {39, {0x05, 0, 0, 0}, {}, kMark, {"CmdChoiceAdd 5 none"}},
        {40, W2(kDest), {}, kMark, {"CmdChoiceShow"}},
        {41, {0, 0}, {}, kMark, {"CmdChoiceColour"}},
        {41, {1, 0}, {}, kMark, {"CmdChoiceFont"}},
        {42, std::vector<uint8_t>{0, 0x0F} + L4(0) + L4(0), {}, 0, {"CmdChoiceArea"}},
        {42, std::vector<uint8_t>{1, 0x0F} + L4(0) + L4(0), {}, kMark, {"CmdChoiceInset"}},
        {42, {2, 0, 0, 0, 3, 0}, ab, kMark, {"CmdMenuPictChip"}},
        {75, {0, 0}, {}, kMark, {"CmdLogOn"}},
        {94, {0, 1, 0, 3}, {}, kMark, {"CmdSetRightClickButton"}},
        {94, {1, 1, 0, 3}, {}, 0, {}},
        {95, {0, 0, 0, 0, 0, 0}, {}, kMark, {"ClearLayout"}},
        {96, {0, 3, 0, 0}, ab, kMark, {"CmdLayoutBackground"}},
        {97, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, ab, kMark, {"CmdLayoutPart"}},
        {98, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0}, ab, kMark, {"CmdLayoutButton"}},
        {99, {0, 0}, {}, kMark, {"CmdLayoutCaption"}},
        {100, {0, 0}, {}, kMark, {"CmdLayoutFillArea"}},
        {102, {1, 0}, {}, kMark, {"CmdLayoutLevel"}},
        {103, {0, 0, 0, 0, 3, 0}, ab, kMark, {"CmdCaptionFont"}},
        {105, {1, 1, 0, 0, 0, 2}, {}, kMark, {"CmdFaceplateFrame"}},
        {106, {2, 3}, ab, kMark, {"CmdNamePlateText ab"}},
        {107, {1, 0}, {}, kMark, {"CmdInfoplateRedraw"}},
        {108, {0, 3, 0, 1, 0, 2}, {}, kMark, {"CmdAlignCaption"}},
        {109, {1, 1, 0, 1, 0, 0}, {}, kMark, {"CmdShowLayoutItem"}},
        {110, {0, 0}, {}, kMark, {"CmdMouse"}},
        {112, std::vector<uint8_t>{0x1F, 1} + L4(0) + L4(0) + L4(0) + L4(0), {}, kMark, {"CmdFillAreaRect"}},
        {113, {3, 0, 0, 1, 0, 2}, {}, kMark, {"CmdGlyph"}},
        {114, {0x01, 0, 0, 1, 0, 3}, ab, kMark, {"CmdCaptionText ab"}},
        {114, {0x20, 0, 0, 1, 0, 3}, {}, kMark, {"CmdCaptionColours"}},
        {114, {0x81, 0, 0, 1, 0, 3}, {}, kMark, {"CmdCaptionText "}},  // string buffer 3: the empty text
        {117, std::vector<uint8_t>{0, 1, 0, 1} + W2(kDest), {}, kMark, {"CmdGetButtonFrame"}},
        // Menu entry state: the shell is told, the command gives 0; a record
        // of 8 bytes addresses menu 0.
        {123, {7, 0, 0, 2, 0, 1}, {}, 0, {"SetMenuItemState 0 2 1"}},
        {123, {7, 0, 0, 2, 0, 1, 0, 3, 0, 0}, {}, 0, {"SetMenuItemState 3 2 1"}},
        {125, {1, 0xFF}, {}, kMark, {"CmdMessagePartFrame"}},
        {126, {1, 0}, {}, kMark, {"CmdMessageWindowShow"}},
        {127, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, ab, kMark, {"CmdMessageFrame"}},

        // Pictures, screen updates, effects.
        {45, {0, 0}, {}, kMark, {"CmdUpdateScreen 1"}},
        {48, {0, 3, 0, 0, 0, 1}, ab, kMark, {"CmdLoadPicture"}},
        {49, {0, 0}, {}, kMark, {"CmdUpdateScreen 0"}},
        {49, {112, 0, 0, 0, 0, 3}, {}, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_EQ(rig.script->defaultTransitionSpeed, 3); }},
        {49, {112, 1, 0, 0, 0, 3}, {}, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_NE(rig.script->defaultTransitionSpeed, 3); }},
        {49, std::vector<uint8_t>{114, 3} + L4(0) + L4(0) + L4(1), ab, kMark, {"CmdOpeGraph ab 1"}},
        {50, {0, 0}, {}, kMark, {"FillBackground 255 255 255"}},
        {50, {1, 0}, {}, kMark, {"FillBackground 0 0 0"}},
        {52, {1, 0}, {}, 0, {}, -1, [](ScriptRig& rig) { EXPECT_EQ(rig.script->params.current.overlayOrder, 1); }},
        {61, {2, 0}, {}, 0, {"CmdRedrawStage"}},
        {62, {2, 0}, {}, 0, {"CmdClearStageBlack"}},
        {63, std::vector<uint8_t>{0x81, 5, 0, 1, 0, 3} + L4(0), ab, kMark, {"LoadPictureBuffer 5 ab"}},
        {64, {0, 0}, {}, kMark, {"CmdSetShapePoints"}},
        {65, {0, 0}, {}, kMark, {"CmdSetMorphFrames"}},
        {66, {0x10, 0, 1, 0, 0, 5}, {}, kMark, {"CmdStartLayerWave"}},
        {67, {1, 0}, {}, kMark, {"CmdFlash"}},
        {68, {1, 0}, {}, kMark, {"CmdQuake"}},
        {69, {0, 0}, {}, kMark, {"CmdStartLayerMotion"}},
        {70, {0, 0}, {}, kMark, {"CmdStreamLineOn"}},
        {71, std::vector<uint8_t>{0, 3} + L4(0), ab, kMark, {"CmdLoadAlphaFadePattern ab"}},
        {116, std::vector<uint8_t>{1, 2, 3, 4, 0x0F, 0} + L4(0) + L4(0), {}, 0, {"CmdFillScreenRect"}},
        {120, {0, 0}, {}, kMark, {"CmdSetDisplayArea"}},
        {121, std::vector<uint8_t>{0x0F, 0} + L4(0) + L4(0), {}, kMark, {"CmdSetDisplayArea"}},
        {129, {1, 0}, {}, kMark, {"CmdClearLayers"}},

        // Sound, CD audio, movies, part animation.
        {46, {0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, ab, kMark, {"CmdAnimation"}},
        {47, std::vector<uint8_t>{0, 1, 0, 1} + W2(kDest), {}, kMark, {"CmdAnimIsPlaying"}},
        {51, {0, 0}, {}, kMark, {"CmdSetSoundLevels"}},
        {51, {2, 3, 1, 0}, {}, kMark, {"CmdStopSound 3 129"}},
        {51, {3, 0}, {}, 0, {}},
        {53, {1, 3, 0, 0, 0, 0}, ab, kMark, {"CmdPlaySound"}},
        {53, {2, 0, 0, 4}, {}, kMark, {"CmdStopSound 2 4"}},
        {54, {0, 0, 1, 1, 0, 2}, {}, kMark, {"CmdCdAudio"}},
        {55, {0, 0, 3, 0}, ab, kMark, {"CmdMovieOpen"}},
        {56, W2(kDest) + std::vector<uint8_t>{2, 0}, {}, 0, {"GetSoundState 2"}, -1, Dest(3)},
        {56, W2(kDest) + std::vector<uint8_t>{2, 3}, {}, 0, {}, -1, Dest(-5)},
        {57, W2(kDest), {}, 0, {"CmdCdState"}, -1, Dest(1)},
        {58, W2(kDest), {}, 0, {"IsMovieOpen"}, -1, Dest(1)},
        {59, {0, 3, 0, 0}, ab, kMark, {"CmdLoadSystemSound"}},
        {60, {1, 1}, {}, 0, {"CmdSetMute"}},
        {72, {0, 3}, ab, 0, {"SetDiscPath ab"}},
        {72, {1, 3}, ab, 0, {}, -1, [](ScriptRig& rig) { EXPECT_EQ(rig.script->movieSubfolder, "ab\\"); }},
        {176, std::vector<uint8_t>{0, 0x81} + L4(500), {}, kMark, {"CmdSetFadeTime"}},

        // Typing game.
        {79, {1, 0, 3, 0, 0, 0, 3, 0, 0, 0}, Text("ab") + Text("cd"), kMark, {"CmdTypingPhrase 0 ab cd", "CmdTypingStart 1"}},
        {80, {3, 3, 0, 0}, Text("ab") + Text("cd"), kMark, {"CmdTypingProblem ab cd"}},
        {81, std::vector<uint8_t>{0, 3} + L4(1), ab, kMark, {"CmdLoadTypingSound ab"}},
        {82, {1, 2}, {}, kMark, {"CmdTypingBindCaption"}},
        {83, std::vector<uint8_t>{1, 0} + L4(1) + L4(4), {}, 0, {"FetchTypingProblem 4"}},
        {85, W2(kDest) + W2(0), {}, kMark, {"CmdTypingQuery"}},
        {86, {0, 0}, {}, kMark, {"CmdTypingEnd"}},
        {86, {1, 0}, {}, 0, {"DropTypingProblemCache"}},

        // String buffers.
        {88, std::vector<uint8_t>{0xC1, 3} + W2(2) + W2(0), ab, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_EQ(Buffer(rig, 2), "ab"); }},
        // Join: target 3 := inline text A, then text B (buffer of global 13's value, 0: empty).
        {89, std::vector<uint8_t>{0xC9, 0} + W2(3) + W2(0) + W2(13) + std::vector<uint8_t>{3, 0}, ab, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_EQ(Buffer(rig, 3), "ab"); }},
        // Compare two inline texts, case folded.
        {90, std::vector<uint8_t>{0xC3, 0} + W2(kDest) + W2(0) + W2(0) + std::vector<uint8_t>{0, 3}, Text("ab") + Text("AB"),
         0, {}, -1, Dest(1)},
        {91, std::vector<uint8_t>{0x81, 9} + W2(5) + W2(0), {}, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_EQ(Buffer(rig, 5), "Unknow Option"); }},
        {92, std::vector<uint8_t>{0x80, 0} + W2(6) + W2(3) + std::vector<uint8_t>{0}, ab, 0, {}, -1,
         [](ScriptRig& rig) { EXPECT_EQ(Buffer(rig, 6), "ab"); }},
        // Measure option 1: the byte length of inline text operand 0.
        {93, std::vector<uint8_t>{1, 1, 1, 1, 1, 0, 0, 0} + W2(kDest) + W2(3), ab, 0, {}, -1, Dest(2)},

        // Records, saves, user data, waits, boxes, system.
        {73, std::vector<uint8_t>{0, 3} + W2(kDest) + W2(0) + L4(1), ab, 0, {"GetAccessCount ab"}, -1, Dest(9)},
        {74, {0, 0}, {}, 0, {}},
        {76, std::vector<uint8_t>{6, 0} + W2(kDest), {}, 0, {}, -1, Dest(0)},
        {77, {0, 0}, {}, 0, {"SamplePointer"}},
        {77, std::vector<uint8_t>{1, 0, 0, 0} + W2(kDest), {}, 0, {"MouseTravelDistance"}, -1, Dest(42)},
        {104, {0, 0}, {}, 0, {"SetSnapshotBitmap 1"}},
        {111, W2(kDest), {}, 0, {}, -1, Dest(0)},
        {128, {0x02, 0x40, 0, 0, 0, 3}, ab, 1, {}, -1, [](ScriptRig& rig) { EXPECT_EQ(rig.LastBox(), "ab"); }},
        {128, {0x80, 0}, {}, 0, {"CmdTypingSettings"}},
        {130, {3, 0}, {}, 0x100000F, {}},
        {130, {5, 0}, {}, 1, {}},
        {130, {11, 0}, {}, 0, {}},
        // Save into a slot: the command gives 0 whatever the save answers.
        {132, {136, 1, 0, 0, 0, 2}, {}, 0, {"CmdSaveSlot 2"}},
        {132, {144, 0, 0, 0, 0, 0}, {}, 0, {"CmdSaveSlot -1"}},
        {132, {137, 0}, {}, 2, {}},
        {133, W2(kDest), {}, 0, {"OpenSaveData"}, -1, Dest(6)},
        {168, std::vector<uint8_t>{0, 0} + W2(kDest) + Text("ab") + std::vector<uint8_t>{0}, {}, 0,
         {"CreateUserDataFile ab"}, -1, Dest(int32_t(kUserDataSuccess))},
    };
}

// A fresh script with the row's single command loaded at offset 0 and the probes in place. One is
// built for each row, so globals, buffers and the log carry nothing over from the row before.
struct InstructionSetRig {
    // Declared first, so the application object with its headless backend exists before the script
    // rig is constructed and is destroyed after it.
    TApplication app{MakeHeadlessBackend()};
    ScriptRig rig;
    Probes probes;

    explicit InstructionSetRig(const Row& row) {
        // Comes before the row's command can run, so that each of the six services it may use is a
        // probe.
        probes.Install(*rig.script);
        ScriptBytes b;
        // Writes just the length byte and the code; the loops below append the rest. The length
        // covers these two bytes and the operands, so a row may have at most 253 operand bytes
        // before the cast to a byte wraps.
        b.Raw(uint8_t(2 + row.operands.size()), row.code);
        for (uint8_t v : row.operands) b.Bytes({v});
        // Follows the fixed part directly. For code 39 with "ab" the code is 6 bytes of record and
        // then 3 of text, 9 in all.
        for (uint8_t v : row.inlineData) b.Bytes({v});
        rig.LoadMain(b);
        // Makes codes 21 and 22 ask the shell to prepare the game first, which the probe refuses.
        // Without the flag their rows would not see the PrepareGame call they expect.
        rig.script->resetPendingFlag = 1;
        // A start value that the rows use as a sign of "not written", as in the code 56 row that
        // expects Dest(-5).
        rig.Global(kDest) = -5;
        // Globals 11 and 12 are the inputs for the variable rows. Code 1 copies the 4 from global
        // 11. Code 4 looks for the maximum of 4 and 9, finds it at position 1, counting from 0,
        // and overwrites global 11 with that position.
        rig.Global(11) = 4;
        rig.Global(12) = 9;
        // Its value selects string buffer 0, which is empty, as the second text of the join row.
        // "ab" joined with nothing stays "ab".
        rig.Global(13) = 0;
    }
};

// Names the row in a failure message, with the operands in decimal; code 57 gives "code 57 { 0 10
// }". The inline data is left out, so rows that differ only there would read alike.
std::string Describe(const Row& row) {
    std::string s = "code " + std::to_string(row.code) + " {";
    // std::to_string promotes the byte to int and prints its number; appending v itself would add
    // a raw character.
    for (uint8_t v : row.operands) s += " " + std::to_string(v);
    return s + " }";
}

// Runs one command per row and compares the result, the calls, the cursor and then the row's own
// effects. The expectations do not stop the test, so one run reports all rows that disagree.
TEST(InstructionSet, EveryCodeReachesItsOperation) {
    for (const Row& row : InstructionSet()) {
        InstructionSetRig r(row);
        EXPECT_EQ(r.rig.script->ExecuteCommand(), row.result) << Describe(row);
        // Compares the complete list, so an extra call or a changed order fails just like a
        // missing one.
        EXPECT_EQ(r.probes.log, row.calls) << Describe(row);
        // For rows without a jump the next command starts behind everything the row supplied: code
        // 79 has 10 operand bytes and two texts of 3, so 2 + 10 + 6 = 18.
        const int64_t next = row.next >= 0 ? row.next : int64_t(2 + row.operands.size() + row.inlineData.size());
        EXPECT_EQ(r.rig.script->mainCursor.currentOffset, uint32_t(next)) << Describe(row);
        // Most rows have no check of their own, and calling an empty std::function would throw.
        if (row.check) row.check(r.rig);
        // The definition pass steps over the command as far as it ran
        // (jumps aside).
        if (row.next < 0) {
            // Views the code from its start again, where the row's command lies; the cursor itself
            // has already moved on.
            const CommandRecord rec{r.rig.script->mainCursor.codeBase, r.rig.script->mainCursor.codeSize};
            // InlineDataLength has to find the same amount that ExecuteCommand consumed. If the
            // two disagreed, a pass that only steps over commands would land in the middle of a
            // record. For code 39 with "ab" this is 6 + 3 = 9.
            EXPECT_EQ(rec.Length() + InlineDataLength(rec), uint32_t(next)) << Describe(row);
        }
    }
}

TEST(InstructionSet, CodesWithoutOperationDoNothing) {
    for (int code : CodesWithoutOperation()) {
        // Nonzero operand bytes, so that a handler reached by mistake would have something to act
        // on.
        const Row row{uint8_t(code), {1, 2, 3, 4, 5, 6}, {}, 0, {}};
        InstructionSetRig r(row);
        EXPECT_EQ(r.rig.script->ExecuteCommand(), 0) << code;
        // Together with the next checks this covers the places where an effect could show: service
        // calls, boxes and the destination global. Only the cursor moves, by the 8 bytes of the
        // record.
        EXPECT_TRUE(r.probes.log.empty()) << code;
        EXPECT_TRUE(r.rig.Boxes().empty()) << code;
        EXPECT_EQ(r.rig.script->mainCursor.currentOffset, 8u) << code;
        EXPECT_EQ(r.rig.Global(kDest), -5) << code;
    }
}

// The two lists together name each of the 182 codes exactly once.
TEST(InstructionSet, TablesCoverAllCodes) {
    // A set, because codes with several forms appear in several rows and have to count once.
    std::set<int> withOperation;
    for (const Row& row : InstructionSet()) withOperation.insert(row.code);
    std::set<int> without(CodesWithoutOperation().begin(), CodesWithoutOperation().end());
    // 118 and 64 make 182, the number of codes from 0 to 181. These counts change whenever a code
    // moves from one list to the other.
    EXPECT_EQ(withOperation.size(), 118u);
    EXPECT_EQ(without.size(), 64u);
    // count() on a set is 0 or 1, so unequal counts mean that exactly one list holds the code. A
    // code in both or in neither fails.
    for (int code = 0; code <= 181; ++code)
        EXPECT_NE(withOperation.count(code), without.count(code)) << code;
    // No row may use a code above 181. For the other list this follows from the checks above: 182
    // codes in exactly one list each use up all 118 + 64 entries.
    EXPECT_LE(*withOperation.rbegin(), 181);
}

// Whatever the code, a length byte below 4 is a broken record.
TEST(InstructionSet, EveryCodeNeedsFourBytes) {
    // Runs over all byte values, including 182 to 255, for which no operation exists. The length
    // is therefore checked before the code matters.
    for (int code = 0; code <= 255; ++code) {
        ScriptRig rig;
        Probes probes;
        probes.Install(*rig.script);
        ScriptBytes b;
        // Six more bytes follow the 3 that the record claims, so the refusal comes from the stated
        // length and not from reaching the end of the code.
        b.Raw(3, uint8_t(code), {0, 0, 0, 0, 0, 0});
        rig.LoadMain(b);
        EXPECT_EQ(rig.script->ExecuteCommand(), 3) << code;
        EXPECT_EQ(rig.Boxes(), std::vector<std::string>{kStructureErrorText}) << code;
        // The broken record must be refused before a handler sees it, so not even one probe call
        // is allowed.
        EXPECT_TRUE(probes.log.empty()) << code;
    }
}

}  // namespace
}  // namespace qen
