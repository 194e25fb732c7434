#pragma once
// What the dispatcher hands to the saved state beside the save slots: the
// access counts, the save thumbnails, saving and loading, the common data,
// the play time of the slots and the user data files.
//
// The class is both the interface and its neutral form: it answers as a game
// sees an engine without a save folder (no slot is used, nothing is counted,
// no thumbnail exists, a user data file cannot be made or found) and every
// command gives 0. The save-data code derives from it and overrides what it
// provides.
//
// Operands reach these handlers decoded, inline names consumed. Numbers the
// script supplies are passed on as it gave them unless a struct says
// otherwise; each field names the range its handler has to check.
#include <array>
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"
#include "script/SaveSlotRecord.h"

namespace qen {

class QENScript;

// A resource whose uses are counted (code 73).
struct AccessCountOperands {
    FileRefBytes fileRef{};
    // The script's own name of the resource (loose folders); empty when the
    // command carries none. Not checked: the rows compare it, nothing opens it.
    std::string_view name;
};

// Code 132 sub-code 135.
struct LoadSlotOperands {
    int32_t slot = 0;  // any value: the save file's slot count decides
    // The script to call once the slot is loaded; without a name, none.
    FileRefBytes followUpRef{};
    std::string_view followUpName;  // as the script gave it: a script name, never a path
};

// Code 132 sub-code 139.
struct CommonDataOperands {
    bool write = false;
    int index = 0;        // 0..63, checked by the decoder
    int32_t value = 0;    // write: the value
    uint16_t dest = 0;    // read: where the value goes
};

// Code 132 sub-code 140: year, month, day, hour, minute and second of a slot.
struct SlotDateOperands {
    int32_t slot = 0;  // any value: outside 0..slot count - 1 the handler refuses
    std::array<uint16_t, 6> dests{};
};

// Code 132 sub-code 146.
struct PlayTimeOperands {
    int32_t slot = 0;  // -1 the current play time, else a slot (the handler checks it)
    uint16_t dest = 0;
};

// Code 134 with byte 2 bit 7 set: a slot's first `count` slot info words.
struct SlotInfoOperands {
    int32_t slot = 0;  // any value: outside 0..slot count - 1 the handler refuses
    int count = 0;     // 0..8, checked by the decoder
    std::array<uint16_t, 8> dests{};
};

// Code 104 sub-code 5.
struct SnapshotFolioOperands {
    bool isButton = true;  // else a layout part
    int32_t id = 0;        // the item's id, looked up by the handler
    int32_t slot = 0;      // -2 the current capture, -1 none, else a slot (the handler checks it)
};

// Code 168 sub-codes 2 and 3.
struct UserDataIntsOperands {
    int count = 0;  // 1..8, checked by the decoder
    std::array<uint16_t, 8> refs{};
};

// The status words of the user data operations.
enum UserDataStatus : uint32_t {
    kUserDataSuccess = 30,
    kUserDataMissing = 12545,
    kUserDataNotCreated = 12546,
    kUserDataNotOpenInMode = 12553,
};

class SavedStateServices {
public:
    virtual ~SavedStateServices() = default;

    // Access counts; without a table every count reads 0 and changes do nothing.
    virtual int32_t GetAccessCount(QENScript&, const AccessCountOperands&) { return 0; }
    virtual void IncrementAccessCount(QENScript&, const AccessCountOperands&) {}
    virtual void ClearAccessCount(QENScript&, const AccessCountOperands&) {}
    virtual void TouchAccessCount(QENScript&, const AccessCountOperands&) {}
    virtual void SetNoNewAccessRows(QENScript&, bool /*on*/) {}
    // True when a table exists (it is loaded first when there is none) and has a row.
    virtual bool AccessCountTableHasRows(QENScript&) { return false; }

    // Save thumbnails. SetSnapshotBitmap: whether a bitmap exists afterwards;
    // CaptureSnapshot with capture = false forgets the capture.
    virtual bool SetSnapshotBitmap(QENScript&, bool /*create*/) { return false; }
    virtual bool CaptureSnapshot(QENScript&, bool /*capture*/) { return false; }
    // slot: any value, the handler refuses those outside the snapshot file.
    virtual CommandResult WriteSnapshot(QENScript&, int32_t /*slot*/, bool /*quiet*/) { return 0; }
    virtual CommandResult CmdSnapshotFolio(QENScript&, const SnapshotFolioOperands&) { return 0; }
    // mode: 0 clears the tint bits, 1 and 2 set bit 0 or 1, others do nothing.
    virtual CommandResult CmdSnapshotTint(QENScript&, int /*mode*/) { return 0; }

    // Saving and loading. LoadSlot gives 0 when the slot could not be read
    // (the game goes on), 3 when the saved script cannot be started, else
    // what the restarted game gives; without save data nothing is read.
    virtual CommandResult LoadSlot(QENScript&, const LoadSlotOperands&) { return 0; }
    // slot: -1 the memory slot, else any value (the save file's slot count decides).
    virtual CommandResult CmdSaveSlot(QENScript&, int32_t /*slot*/) { return 0; }
    virtual CommandResult CmdCommonData(QENScript&, const CommonDataOperands&) { return 0; }
    virtual CommandResult CmdSlotDate(QENScript&, const SlotDateOperands&) { return 0; }
    virtual CommandResult CmdPlayTime(QENScript&, const PlayTimeOperands&) { return 0; }
    // kind: 0 restart, 1 set the return point, 2 back to it; others are refused.
    virtual CommandResult CmdPlayTimeCounter(QENScript&, int /*kind*/) { return 0; }
    virtual CommandResult CmdReadSlotInfo(QENScript&, const SlotInfoOperands&) { return 0; }
    // The used-slot mask of the save file, or -1 after an error report.
    virtual int32_t OpenSaveData(QENScript&) { return 0; }

    // User data files; each gives the operation's status word. name: as the
    // script gave it (bounded by its record); the handler accepts only a plain
    // file name inside the save folder (no drive, folder or "..") and refuses
    // any other with the create or open failure status.
    virtual uint32_t CreateUserDataFile(QENScript&, std::string_view /*name*/) { return kUserDataNotCreated; }
    virtual uint32_t OpenUserDataFile(QENScript&, std::string_view /*name*/) { return kUserDataMissing; }
    virtual uint32_t WriteUserDataInts(QENScript&, const UserDataIntsOperands&) { return kUserDataNotOpenInMode; }
    virtual uint32_t ReadUserDataInts(QENScript&, const UserDataIntsOperands&) { return kUserDataNotOpenInMode; }
    virtual uint32_t WriteUserDataText(QENScript&, std::string_view /*text*/) { return kUserDataNotOpenInMode; }
    // buffer: 0..63, checked by the decoder.
    virtual uint32_t ReadUserDataText(QENScript&, int /*buffer*/) { return kUserDataNotOpenInMode; }

    // The back-log store as the message command fills it: whether messages
    // are recorded now, a new newest entry, text added to the newest entry,
    // and a switch of the recording asked for while a message ran, which
    // takes effect once that message is recorded.
    virtual bool BackLogRecording(QENScript&) { return false; }
    virtual void AppendLogEntry(QENScript&, std::string_view /*text*/) {}
    virtual void AppendToLastLogEntry(QENScript&, std::string_view /*text*/) {}
    virtual void ApplyPendingBackLogSwitch(QENScript&) {}
};

}  // namespace qen
