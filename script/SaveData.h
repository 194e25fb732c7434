#pragma once
// The saved state in the save folder: the save file with its slots, the
// memory slot and the extra slot, the emergency dump, the save and load
// commands with the replay of a loaded slot, the value table, the snapshot
// file, the access counts, the back-log store and the user data files.
//
// Nothing the player saved may be lost:
// - files are created exclusively; an existing save file is adopted, never
//   written over with empty slots;
// - a slot write goes through a journal beside the save file (SaveJournal),
//   and every write of a record file or a user data file builds the new
//   content beside the old file and renames it over, so a failure or a kill
//   at any point leaves the previous content whole;
// - everything read back is untrusted: counts, lengths, names and chains are
//   checked, and a bad file is reported without touching the other data.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/ToolWindow.h"
#include "script/AccessCounts.h"
#include "script/BackLogStore.h"
#include "script/ReadFlagStore.h"
#include "script/SaveFileFormat.h"
#include "script/SaveJournal.h"
#include "script/UserDataFile.h"
#include "script/VariableViewer.h"
#include "script/services/SavedStateServices.h"

namespace qen {

struct ConfigBlock;


// What the save data needs of the engine around it.
struct SaveDataEnvironment {
    // Reads a file of the game's data folder ("Top" or the archive) by name.
    std::function<bool(std::string_view name, std::vector<uint8_t>& out)> readGameFile;
    // The folder choice offered when the save folder is gone or cannot be
    // written; none when the player cancels. The start folder is the old one.
    std::function<std::optional<std::string>(const std::string& startFolder)> chooseFolder;
    // A warning box (the text is Shift-JIS).
    std::function<void(std::string_view text)> warn;
    // The composed stage made into the thumbnail (its size is the bitmap's)
    // by area averages or by a plain stretch; false when there is no stage.
    std::function<bool(TBitmap& thumbnail, bool areaAverage)> captureStage;
    // The thumbnail tinted one colour (factors per channel, mixed or not).
    std::function<void(TBitmap& thumbnail, uint8_t red, uint8_t green, uint8_t blue, bool mix)> tint;
    // The variable viewer's window shown with the form's rows (none: hidden);
    // the values typed into it since the last call come back.
    std::function<std::vector<ToolWindowEdit>(const TVarListForm* form)> presentViewer;
};

// One slot of the slot tables the title screens read.
struct SlotTableEntry {
    bool used = false;
    uint16_t year = 0;
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    RecordName title{};
    std::array<int32_t, 8> info{};
    int32_t playTime = 0;
};

class SaveData : public SavedStateServices {
public:
    SaveData(QENScript& script, SaveDataEnvironment environment);
    // The last save committed and its journal removed.
    ~SaveData() override;

    // Names of the save folder's files. The game file name is the
    // configuration's game key without its extension.
    std::string GameFileName() const;
    std::string SaveFolder() const;
    // Whether a save path is set (the settings were read) and the game has a name.
    bool HasSaveFolder() const;
    // The save folder's file of this game with a suffix (".snp", "Pck.aks", ...).
    std::string SaveFolderFileName(std::string_view suffix) const;

    // Creates the save file "<game>.dat" in folder when none is there: the
    // header and slot count + 1 empty slots, written whole or not at all. An
    // existing file of this game is adopted as it is; false when the folder
    // holds a file that is not this game's save file, or nothing could be
    // written. With the configuration's subfolder option a missing folder is
    // made first.
    bool CreateSaveFile(const std::string& folder);
    // The snapshot file "<game>.snp" the same way (true at once when
    // thumbnails are off); a file that does not fit is made anew.
    bool CreateSnapshotFile(const std::string& folder);

    // Start-up: the slot tables, the save data check, the value table.
    void InitSaveData();

    // Reads slot n into the current state; nothing changes unless the slot's
    // record, value table and strings were all read whole.
    bool ReadSlot(int n);
    // Writes the current state into slot n, the extra slot (n = 0 with
    // extra) or the memory slot (n = -1).
    bool WriteSlot(int n, bool extra);

    const std::vector<SlotTableEntry>& SlotTables() const { return slots_; }
    AccessCountTable& AccessCounts() { return accessCounts_; }
    ReadFlagStore& ReadFlags() { return readFlags_; }
    // Builds the read flags from the game's registry and the save folder.
    void OpenReadFlags();
    // The variable viewer (loose data only): made at start, its global names
    // filled when the save data is set up.
    void CreateVariableViewer();
    TVarListForm* Viewer() { return viewer_.get(); }
    // Whether the viewer window is to be seen: shown by the run loop and its
    // trace on.
    bool ViewerShown() const;
    void RefreshVariableViewer(QENScript& s) override;
    // The viewer's window hidden (the trace was turned off).
    void HideVariableViewer();
    UserDataFile& UserData() { return userData_; }

    // SavedStateServices.
    int32_t GetAccessCount(QENScript&, const AccessCountOperands&) override;
    void IncrementAccessCount(QENScript&, const AccessCountOperands&) override;
    void ClearAccessCount(QENScript&, const AccessCountOperands&) override;
    void TouchAccessCount(QENScript&, const AccessCountOperands&) override;
    void SetNoNewAccessRows(QENScript&, bool on) override;
    bool AccessCountTableHasRows(QENScript&) override;

    CommandResult LoadSlot(QENScript&, const LoadSlotOperands&) override;
    CommandResult CmdSaveSlot(QENScript&, int32_t slot) override;
    CommandResult CmdCommonData(QENScript&, const CommonDataOperands&) override;
    CommandResult CmdSlotDate(QENScript&, const SlotDateOperands&) override;
    CommandResult CmdPlayTime(QENScript&, const PlayTimeOperands&) override;
    CommandResult CmdPlayTimeCounter(QENScript&, int kind) override;
    CommandResult CmdReadSlotInfo(QENScript&, const SlotInfoOperands&) override;
    int32_t OpenSaveData(QENScript&) override;
    std::string SlotTitle(int slot) override;
    bool SlotTablesExist() override { return !slots_.empty(); }
    void WriteExtraSlot(QENScript&) override { WriteSlot(0, true); }
    BackLogStore* BackLog() override { return &backLog_; }
    // The message command's recording, by the script's back-log switches.
    bool BackLogRecording(QENScript& s) override;
    void AppendLogEntry(QENScript& s, std::string_view text) override;
    void AppendToLastLogEntry(QENScript& s, std::string_view text) override;
    void ApplyPendingBackLogSwitch(QENScript& s) override;
    int32_t IncrementReadCount(int32_t row, int32_t position) override { return readFlags_.Increment(row, position); }

    bool SetSnapshotBitmap(QENScript&, bool create) override;
    bool CaptureSnapshot(QENScript&, bool capture) override;
    CommandResult WriteSnapshot(QENScript&, int32_t slot, bool quiet) override;
    CommandResult CmdSnapshotFolio(QENScript&, const SnapshotFolioOperands&) override;
    CommandResult CmdSnapshotTint(QENScript&, int mode) override;
    const TBitmap* Thumbnail() const { return thumbnail_.get(); }

    uint32_t CreateUserDataFile(QENScript&, std::string_view name) override;
    uint32_t OpenUserDataFile(QENScript&, std::string_view name) override;
    uint32_t WriteUserDataInts(QENScript&, const UserDataIntsOperands&) override;
    uint32_t ReadUserDataInts(QENScript&, const UserDataIntsOperands&) override;
    uint32_t WriteUserDataText(QENScript&, std::string_view text) override;
    uint32_t ReadUserDataText(QENScript&, int buffer) override;

    // Points the record files (access counts, back log) at the save folder.
    void SetUpRecordFiles();
    // At exit: the access counts.
    void SaveRecordFiles();
    // The snapshot size in use: the configured one, limited to the stage.
    int SnapshotWidth() const;
    int SnapshotHeight() const;

private:
    const ConfigBlock* Config() const;
    int SlotCount() const;
    uint32_t GameId() const;
    // Reads the save file's first bytes (at most maxBytes); false when it
    // does not open.
    bool ReadSaveFile(std::vector<uint8_t>& out, uint64_t maxBytes) const;
    // The save data check without the folder choice: the used-slot mask, or
    // -1 with the error text in `error`.
    int32_t CheckSaveFile(const char*& error);
    bool ReadSlotTables();
    bool MakeFolderChain(const std::string& folder) const;
    // The value table a slot write stores: the global names as they stand and
    // the main script's local names.
    void RebuildValueTable();
    std::vector<std::string> MainScriptLocalNames();
    void ForgetLocalNames() { localNamesScript_.clear(); }
    void LoadGlobalNames(std::span<uint8_t, save_format::kValueTableSize> table);
    std::array<uint8_t, save_format::kValueTableSize> CurrentValueTable();
    std::vector<uint8_t> StringBlock(int32_t stamp) const;
    void WriteEmergencyDump(const std::vector<uint8_t>& header);
    void RemapAfterLoad(std::span<const uint8_t, save_format::kValueTableSize> saved);
    // The replay of a loaded slot: 0, or -1 (bad resume offset), -2 (a sound),
    // -3 (a picture), -4 (the command at the resume offset).
    int ReplayLoadedState();
    // The snapshot file read whole; false when it does not fit the
    // configuration (its slot count and thumbnail size).
    bool ReadSnapshotFile(const std::string& path, std::vector<uint8_t>& file) const;
    size_t SnapshotBlockSize() const;  // a slot's block with its header
    // The thumbnail written for a slot (out is the snapshot size); false when
    // the file does not fit or the slot has none.
    bool ReadSnapshotBlock(int32_t slot, TBitmap& out) const;

    QENScript& script_;
    SaveDataEnvironment env_;
    // Every change of the save file goes through it; reads finish what it
    // holds first, so even the const readers use it.
    mutable SaveJournal journal_;
    std::vector<SlotTableEntry> slots_;
    AccessCountTable accessCounts_;
    ReadFlagStore readFlags_;
    BackLogStore backLog_;
    UserDataFile userData_;
    void TintThumbnail();
    void FillViewerGlobalNames();
    std::unique_ptr<TVarListForm> viewer_;
    std::unique_ptr<TBitmap> thumbnail_;
    bool captured_ = false;
    bool tinted_ = false;
    uint8_t tintBits_ = 0;
    // The main script's local names, read once per script.
    std::string localNamesScript_;
    std::vector<std::string> localNames_;
};

}  // namespace qen
