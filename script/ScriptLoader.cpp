// Reading compiled scripts through the file layer, and loading the four menu
// scripts and the body script at start-up.
#include "script/QenScriptUnit.h"

#include <algorithm>

#include "data/Journal.h"
#include "script/ScriptFile.h"
#include "script/ScriptMessages.h"

namespace qen {

namespace {

// This value goes into byte 3 of a file reference. The menu and body loaders build their
// references with it, and ReadScriptFile writes it over whatever type the caller gave.
constexpr uint8_t kScriptResourceType = 1;
constexpr char kMenuPrefix[] = "Menu ";
constexpr char kBodyPrefix[] = "Body ";
constexpr char kBodyErrorPrefix[] = "Body Error";

// What a failed read or header says, for the report beside the box.
std::string ReadFailureDetail(const std::string& entry, int read) {
    // The cases mirror the results of ReadScriptFile. There, -1 stands both for a name that is not
    // plain and for an entry that does not open, so either one reads as missing here.
    switch (read) {
    case -1: return entry + ": missing";
    case -3: return entry + ": fewer bytes read than stored";
    case -4: return entry + ": the compressed entry does not decode";
    default: return entry + ": cannot be read";
    }
}

}  // namespace

// Returns 0 when the script is in buffer, -1 when the name is refused or does not open, -3 on a
// short read and -4 when a compressed entry does not fit or decode. Size stays 0 on each failure,
// though buffer may already hold part of the data. The buffer must have room for capacity bytes.
int QENScript::ReadScriptFile(FileRefBytes& fileRef, std::string_view name, bool record, uint8_t* buffer,
                              size_t capacity, uint32_t& size) {
    size = 0;
    // Recorded before the name is checked and before the type byte is replaced, so a failed load
    // still leaves the requested name and the caller's own reference behind.
    if (record) {
        currentScriptName = std::string(name);
        currentScriptFileRef = fileRef;
    }
    // Scripts live in the scripts folder whatever type a reference names: a
    // name from a save file must not reach an absolute path.
    fileRef[3] = kScriptResourceType;
    if (!IsPlainScriptName(name)) return -1;
    ScriptFileSource& files = *scriptFiles;
    if (!files.Open(fileRef, ScriptEntryName(name))) return -1;

    const int64_t limit = int64_t(std::min(capacity, kScriptReadLimit));
    // A negative size counts as 0 and a size above the limit is cut to it. The cut is no failure
    // at this point; ParseScriptHeader later refuses the file if its header names more code than
    // was read.
    const int64_t stored = std::clamp<int64_t>(files.StoredSize(), 0, int64_t(kScriptReadLimit));
    int result = 0;
    int shift = 0;
    if (files.IsCompressed(&shift)) {
        const uint32_t unpacked = files.OriginalSize();
        if (unpacked > capacity) {
            result = -4;  // would not fit the script buffer: refused before decoding
        } else if (files.Read(unpackBuffer, stored) != stored) {
            result = -3;
        } else if (!files.Decode({unpackBuffer, size_t(stored)}, shift, {buffer, unpacked})) {
            result = -4;
        } else {
            size = unpacked;
        }
    } else {
        const int64_t want = std::min(stored, limit);
        const int64_t got = files.Read(buffer, want);
        if (got != want) result = -3;
        else size = uint32_t(want);
    }
    // The branches above set result instead of returning, so that an opened entry reaches this one
    // Close on success and on failure.
    files.Close();
    return result;
}

int QENScript::ReadScriptFile(FileRefBytes& fileRef, std::string_view name, bool record,
                              std::vector<uint8_t>& buffer) {
    buffer.assign(kScriptBufferSize, 0);
    uint32_t size = 0;
    const int result = ReadScriptFile(fileRef, name, record, buffer.data(), buffer.size(), size);
    // The vector was sized to a full script buffer for the read. Now it shrinks to the bytes read,
    // or to nothing after a failure.
    buffer.resize(result == 0 ? size : 0);
    return result;
}

// A refused header leaves the cursor as it was. The version is not judged here; the caller finds
// it in header.
bool QENScript::SetUpSlotCursor(ScriptCursor& cursor, const uint8_t* buffer, uint32_t size,
                                ScriptFileHeader& header) {
    if (ParseScriptHeader({buffer, size}, header) != ScriptHeaderStatus::kOk) return false;
    PointCursorAt(cursor, buffer, header);
    return true;
}

// Offsets count from the first code byte, not from the start of the file: with a 20-byte version-1
// header, offset 0 is buffer + 20. The cursor keeps a pointer into buffer, so buffer must outlive
// its use. The locals pointer is left alone.
void QENScript::PointCursorAt(ScriptCursor& cursor, const uint8_t* buffer, const ScriptFileHeader& header) {
    cursor.codeBase = buffer + header.headerSize;
    cursor.codeSize = header.codeSize;
    cursor.localCount = header.localCount;
    cursor.currentOffset = 0;
    cursor.commandOffset = 0;
}

// Returns 0 when loaded, 1 on failure or for a menu number out of range, and 2 when a menu other
// than 0 has no file. The menu's locals, item count and captions are cleared before the read, so a
// failed load does not leave the old menu's state behind.
int QENScript::LoadMenuScript(int menu) {
    if (menu < 0 || menu >= kMenuCount) return 1;
    ScriptCursor* const saved = currentCursor;
    ScriptCursor& cursor = menuCursors[size_t(menu)];
    localBlocks[size_t(kMenu0Locals + menu)].fill(0);
    menuItemCounts[size_t(menu)] = 0;
    shell->ClearMenuCaptions(menu);

    // Menu 0 has no number in its name: menu 0 reads "GameMenu.bsd", menu 2 reads "GameMenu2.bsd".
    const std::string name = menu == 0 ? std::string("GameMenu") : "GameMenu" + std::to_string(menu);
    FileRefBytes ref = {0, 0, 0, kScriptResourceType};
    uint32_t size = 0;
    const int read = ReadScriptFile(ref, name, true, menuScriptBuffers[size_t(menu)], kScriptBufferSize, size);
    // The detail has to be in failureDetail before the box is shown, because ShowScriptError hands
    // the script to the shell's report and then clears the field.
    auto fail = [&](const char* head) {
        if (failureDetail.empty()) failureDetail = ScriptEntryName(name) + ": does not load";
        ShowScriptError(*this, WithQuotedName(head, name));
        if (JournalIsOn()) JournalScriptLoad(kMenuPrefix, name, false);
        return 1;
    };
    if (read == -1) {
        // Only menu 0 is required. For the others a missing file is a normal result, with no box
        // and no journal line.
        if (menu != 0) return 2;
        failureDetail = ReadFailureDetail(ScriptEntryName(name), read);
        return fail(kMenuOpenFailedText);
    }
    if (read != 0) {
        failureDetail = ReadFailureDetail(ScriptEntryName(name), read);
        return fail(kMenuReadFailedText);
    }
    ScriptFileHeader header;
    const std::span<const uint8_t> file(menuScriptBuffers[size_t(menu)], size);
    const ScriptHeaderStatus status = ParseScriptHeader(file, header);
    // The version is known once the magic is: a version-2 file is refused as
    // such even when it is too short for its longer header.
    if (header.version == 2) {
        failureDetail = ScriptEntryName(name) + ": version 2, which this engine does not run";
        return fail(kMenuBadVersionText);
    }
    if (status != ScriptHeaderStatus::kOk) {
        failureDetail = ScriptHeaderDetail(ScriptEntryName(name), file, status, header);
        return fail(kMenuBadContentText);
    }
    PointCursorAt(cursor, menuScriptBuffers[size_t(menu)], header);

    currentCursor = &cursor;
    const bool defined = DefineMenuItems(menu, name);
    // Put back before the result is tested, so the caller's script is current again whether or not
    // the items were defined.
    currentCursor = saved;
    if (!defined) return 1;
    shell->RebuildMenus();
    cursor.currentOffset = 0;
    cursor.commandOffset = 0;
    if (JournalIsOn()) JournalScriptLoad(kMenuPrefix, name, true);
    return 0;
}

// Takes the same steps as LoadMenuScript, but the body script is required: a missing file shows
// the box and returns 1, and there is no result 2.
int QENScript::LoadBodyScript() {
    ScriptCursor* const saved = currentCursor;
    localBlocks[kBodyLocals].fill(0);
    bodyItemDefined.fill(0);
    specialItemDefined = 0;
    bodyItemCount = 0;
    specialItemCount = 0;
    std::fill(std::begin(bodyItemEnabled), std::end(bodyItemEnabled), uint8_t(0));

    const std::string name = "GameBodyScript";
    FileRefBytes ref = {0, 0, 0, kScriptResourceType};
    uint32_t size = 0;
    const int read = ReadScriptFile(ref, name, true, bodyScriptBuffer, kScriptBufferSize, size);
    // The journal argument is false only for the version refusal, which shows its box without a
    // journal line.
    auto fail = [&](const char* text, bool journal) {
        ShowScriptError(*this, text);
        if (journal && JournalIsOn()) JournalScriptLoad(kBodyErrorPrefix, name, false);
        return 1;
    };
    const std::string entry = ScriptEntryName(name);
    if (read != 0) {
        failureDetail = ReadFailureDetail(entry, read);
        return fail(read == -1 ? kBodyOpenFailedText : kBodyReadFailedText, true);
    }
    ScriptFileHeader header;
    const std::span<const uint8_t> file(bodyScriptBuffer, size);
    const ScriptHeaderStatus status = ParseScriptHeader(file, header);
    if (header.version == 2) {
        failureDetail = entry + ": version 2, which this engine does not run";
        return fail(kBodyBadVersionText, false);
    }
    if (status != ScriptHeaderStatus::kOk) {
        failureDetail = ScriptHeaderDetail(entry, file, status, header);
        return fail(kBodyBadContentText, true);
    }
    PointCursorAt(bodyCursor, bodyScriptBuffer, header);

    currentCursor = &bodyCursor;
    const bool defined = DefineBodyItems(name);
    currentCursor = saved;
    if (!defined) return 1;
    bodyCursor.currentOffset = 0;
    bodyCursor.commandOffset = 0;
    if (JournalIsOn()) JournalScriptLoad(kBodyPrefix, name, true);
    return 0;
}

int32_t QENScript::FindMessageSerial(uint32_t offset) {
    // The chain belongs to the main script, so it is walked in the main
    // script's code whichever script asks.
    const std::span<const uint8_t> code(mainCursor.codeBase, mainCursor.codeBase ? mainCursor.codeSize : 0);
    // With messages at 0, 40 and 100, offset 41 gives the serial of the one at 100. An empty code
    // span or a start of 0xFFFFFFFF gives -1.
    return FindMessageSerialInCode(code, uint32_t(messageChainStart), offset);
}

}  // namespace qen
