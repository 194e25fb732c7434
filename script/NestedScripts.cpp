// Starting script files (jump and call), menu, body and special items, and
// the nested state in which they run above the parked main script.
#include "script/QenScriptUnit.h"

#include <algorithm>
#include <utility>

#include "data/Journal.h"
#include "script/ScriptFile.h"
#include "script/ScriptMessages.h"

namespace qen {

namespace {

constexpr char kMainPrefix[] = "";
constexpr char kSystemPrefix[] = "System ";
constexpr char kMenuScriptName[] = "GameMenu";
constexpr char kBodyScriptName[] = "GameBodyScript";
// Option bit 1: starts of script files are not counted in the access counts.
constexpr uint32_t kNoScriptAccessCounts = 1u << 1;
// No message chain, no read-flag row, no last message; no read count.
constexpr int32_t kNone = -1;
constexpr int32_t kNoReadCount = 256;
constexpr int kArgumentCount = SaveSlotRecord::kArgumentCount;

// What a new main script brings with it: its record entries, a fresh call
// stack, its message chain and read-flag row, and its header flags.
void TakeOverMainScript(QENScript& s, const ScriptFileHeader& header, const std::string& name,
                        const FileRefBytes& ref) {
    s.params.mainScriptFileName = ScriptEntryName(name);
    s.params.mainScriptFileRef = ref;
    if (s.params.nestingCount != 0) s.LeaveNested();
    s.params.nestingCount = 0;
    s.currentCallStack = &s.mainCallStack();
    s.mainCallStack().depth = 0;

    s.lastMessageSerial = kNone;
    s.lastMessageReadCount = kNoReadCount;
    const bool chained = header.version == 2;
    s.mainReadFlagRow = chained ? header.readFlagRow : kNone;
    s.messageChainStart = chained ? int32_t(header.chainStart) : kNone;
    if (s.mainReadFlagRow >= 0) s.systemHost->LoadReadFlagBlock(s.mainReadFlagRow);
    else s.systemHost->FlushReadFlags();
    s.settings.readSkipNoTransition = header.flags & 1;
    s.settings.readSkipTestNext = (header.flags >> 1) & 1;

    s.params.current.mainScript.fileRef = ref;
    SetRecordName(s.params.current.mainScript.name, name);  // cut on a character boundary
}

}  // namespace

bool QENScript::StartScript(FileRefBytes fileRef, std::string_view name, const int32_t* args, int count,
                            bool call) {
    // The name and arguments may lie in the buffer that this start replaces.
    const std::string scriptName(name);
    int32_t taken[kArgumentCount] = {};
    const int argumentCount = std::clamp(count, 0, kArgumentCount);
    if (args) std::copy(args, args + argumentCount, taken);

    // Read into the scratch buffer: until the file has proved to be a script,
    // the running script, its locals and its name stay as they are.
    if (!scratchScriptBuffer) {
        scratchScriptBlock.reset(new uint8_t[kScriptBufferSize]());
        scratchScriptBuffer = scratchScriptBlock.get();
    }
    const char* prefix = call ? kSystemPrefix : kMainPrefix;
    auto fail = [&](const char* tail) {
        ShowScriptError(*this, kScriptFileHeadText + scriptName + tail);
        if (JournalIsOn()) JournalScriptLoad(prefix, scriptName, false);
        return false;
    };
    uint32_t size = 0;
    const int read = ReadScriptFile(fileRef, scriptName, false, scratchScriptBuffer, kScriptBufferSize, size);
    if (read != 0) {
        failureDetail = ScriptEntryName(scriptName) + (read == -1 ? ": missing" : ": cannot be read");
        return fail(read == -1 ? kScriptOpenFailedTail : kScriptReadFailedTail);
    }
    ScriptFileHeader header;
    const std::span<const uint8_t> file(scratchScriptBuffer, size);
    if (const ScriptHeaderStatus status = ParseScriptHeader(file, header); status != ScriptHeaderStatus::kOk) {
        failureDetail = ScriptHeaderDetail(ScriptEntryName(scriptName), file, status, header);
        return fail(kScriptBadContentTail);
    }

    uint8_t*& slotBuffer = call ? systemScriptBuffer : mainScriptBuffer;
    std::swap(slotBuffer, scratchScriptBuffer);
    ScriptCursor& cursor = call ? systemCursor : mainCursor;
    std::fill(cursor.locals, cursor.locals + kLocalCount, 0);

    if (call) {
        // Parks the main script (on the first nesting) under its own name.
        previousScriptName = currentScriptName;
        if (params.nestingCount < UINT8_MAX) ++params.nestingCount;
        if (params.nestingCount == 1) EnterNested();
        systemCallStack.depth = 0;
        currentCallStack = &systemCallStack;
    } else {
        TakeOverMainScript(*this, header, scriptName, fileRef);
    }
    currentScriptName = scriptName;
    currentScriptFileRef = fileRef;
    // One argument area serves the main and the system script.
    params.current.arguments.fill(0);
    std::copy(taken, taken + argumentCount, params.current.arguments.begin());
    params.current.argumentCount = argumentCount;

    PointCursorAt(cursor, slotBuffer, header);
    currentCursor = &cursor;
    shell->SetIdleEnabled(true);
    if (JournalIsOn()) JournalScriptLoad(prefix, scriptName, true);
    return true;
}

CommandResult QENScript::CmdScriptFile(const CommandRecord& rec, bool call) {
    // Everything the command needs is copied out of the record first: the
    // start replaces the buffer that holds it. The count field has room for
    // seven, the argument area for five.
    const int count = std::min(rec.U8(2) >> 5, kArgumentCount);
    int32_t args[kArgumentCount] = {};
    for (int k = 0; k < count; ++k) args[k] = LongOperand(rec, uint32_t(8 + 4 * k), rec.Bit(2, unsigned(k)));
    const FileRefBytes ref = {rec.U8(4), rec.U8(5), rec.U8(6), rec.U8(7)};
    std::string_view text;
    if (!TakeInlineText(rec.U8(3), text)) return 3;
    const std::string name(text);

    if (!StartScript(ref, name, args, count, call)) return 3;
    if (!(optionBits & kNoScriptAccessCounts)) systemHost->IncrementAccessCount(ref, name);
    return 0;
}

bool QENScript::RunMenuItem(int menu, int item) {
    if (menu < 0 || menu >= kMenuCount) return false;
    // Item 0 is the menu's title in the menu bar.
    if (item <= 0 || item >= menuItemCounts[size_t(menu)] || item >= kMenuItemCount) return false;
    ScriptCursor& cursor = menuCursors[size_t(menu)];
    if (params.nestingCount < UINT8_MAX) ++params.nestingCount;
    currentCursor = &cursor;
    if (params.nestingCount == 1) EnterNested();
    previousScriptName = currentScriptName;
    currentScriptName = kMenuScriptName;
    cursor.currentOffset = menuItemOffsets[size_t(menu)][size_t(item)];
    cursor.commandOffset = cursor.currentOffset;
    waitState = 1;
    if (JournalIsOn()) JournalWriteLine("Menu Exec. " + std::to_string(menu) + " " + std::to_string(item));
    return true;
}

int QENScript::RunBodyItem(int index, bool special) {
    if (index < 0) return 0;
    if (special) {
        if (index >= 1) return 0;
        if (!specialItemDefined) return -1;
    } else if (index >= kBodyItemCount || !bodyItemDefined[size_t(index)]) {
        return 0;
    }
    if (params.nestingCount != 0) return 0;

    params.nestingCount = 1;
    currentCursor = &bodyCursor;
    EnterNested();
    previousScriptName = currentScriptName;
    currentScriptName = kBodyScriptName;
    bodyCursor.currentOffset = special ? specialItemOffset : bodyItemOffsets[size_t(index)];
    bodyCursor.commandOffset = bodyCursor.currentOffset;
    waitState = 1;
    if (JournalIsOn()) JournalWriteLine("Message Body Exec. " + std::to_string(index));
    return 1;
}

void QENScript::EnterNested() {
    message->CmdLayoutLevel(*this, 0);
    params.parkedWait = waitState;
    parkedOutcomeRefs = {choiceOutcomeRef, layoutButtonOutcomeRef, timedWaitOutcomeRef};
    // An item may call subroutines and end inside one, and further starts
    // while nested change the names: the main script gets back both as they
    // were now.
    nestedMainScriptName = currentScriptName;
    nestedMainCallDepth = mainCallStack().depth;
    shell->StartMenuDisableTimer();
    shell->EnableSystemButtons(false);
}

void QENScript::LeaveNested() {
    message->CmdLayoutLevel(*this, 1);
    shell->EnableMenus(true);
    shell->EnableSystemButtons(true);
}

CommandResult QENScript::ReturnFromNested() {
    currentCursor = &mainCursor;
    params.nestingCount = 0;
    currentCallStack = &mainCallStack();
    mainCallStack().depth = nestedMainCallDepth;
    currentScriptName = nestedMainScriptName;
    choiceOutcomeRef = parkedOutcomeRefs[0];
    layoutButtonOutcomeRef = parkedOutcomeRefs[1];
    timedWaitOutcomeRef = parkedOutcomeRefs[2];
    LeaveNested();
    return params.parkedWait;
}

}  // namespace qen
