// The save file: creation, the check at start, slot reads and writes, the
// memory slot, the extra slot and the emergency dump.
#include "script/SaveData.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "data/ConfigBlock.h"
#include "data/Endian.h"
#include "data/Gfsr521.h"
#include "data/Journal.h"
#include "data/LittleString.h"
#include "platform/Clock.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "script/QenScriptUnit.h"
#include "script/SaveJournal.h"
#include "script/SavedStateMessages.h"
#include "script/ScriptFile.h"
#include "script/ValueTable.h"

namespace qen {

using namespace save_format;

namespace {

constexpr char kValueTableFile[] = "valuetable.vtb";
// The emergency dump keeps this many failed saves; later ones are not kept.
constexpr uint32_t kMaxDumps = 16;
// The dump head is the 16-byte name field followed by a 32-bit count of entries, 16 + 4 = 20
// bytes; the entries follow it back to back.
constexpr size_t kDumpHeadSize = 20;
constexpr size_t kDumpNameField = 16;
// The stamp a slot write draws: any value in this range; 0 means plain.
constexpr int32_t kLowestStamp = -40000;

// The folder part without its trailing slash: "save/a.dat" gives "save", a bare "a.dat" gives ".",
// and "/a.dat" gives "/", because a slash at position 0 is kept instead of leaving an empty path.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// The file's first min(size, maxBytes) bytes; false when it does not open or
// a read falls short.
bool ReadFilePrefix(const std::string& path, std::vector<uint8_t>& out, uint64_t maxBytes) {
    out.clear();
    FileSystem& fs = Files();
    const FileHandle h = fs.Open(path, OpenMode::Read);
    if (h == kNoFile) return false;
    const int64_t size = fs.Size(h);
    bool ok = size >= 0;
    if (ok) {
        // The limit is applied in 64 bits before the narrowing to size_t. A file shorter than
        // maxBytes is no failure: out just holds fewer bytes, so callers must test its size before
        // they index into it.
        out.resize(size_t(std::min<uint64_t>(uint64_t(size), maxBytes)));
        ok = out.empty() || fs.ReadAt(h, 0, out.data(), out.size()) == int64_t(out.size());
    }
    fs.Close(h);
    // Half-read bytes are dropped, so a caller that ignores the result, as the emergency dump
    // does, sees an empty vector.
    if (!ok) out.clear();
    return ok;
}

// Copies only the bytes that are there and reports nothing about a short buffer. Callers compare
// the size with kHeaderSize before they rely on any field.
SaveFileHeader HeaderOf(const std::vector<uint8_t>& bytes) {
    SaveFileHeader h;
    std::copy_n(bytes.begin(), std::min(bytes.size(), kHeaderSize), h.bytes.begin());
    return h;
}

void StampDate(SaveSlotRecord& rec, const LocalDateTime& now) {
    rec.year = uint16_t(now.year);
    rec.month = uint8_t(now.month), rec.day = uint8_t(now.day);
    rec.hour = uint8_t(now.hour), rec.minute = uint8_t(now.minute), rec.second = uint8_t(now.second);
}

}  // namespace

SaveData::SaveData(QENScript& script, SaveDataEnvironment environment)
    : script_(script), env_(std::move(environment)) {}

// Reads the save path from the script, so the script's params must still be alive when this object
// goes.
SaveData::~SaveData() {
    if (!script_.params.savePath.empty()) journal_.Retire(script_.params.savePath);
}

const ConfigBlock* SaveData::Config() const { return script_.configBlock; }

// The configured count is capped at kMaxSlotCount and is 0 without a configuration. The extra slot
// is not counted; it lies at the index equal to this count.
int SaveData::SlotCount() const { return Config() ? std::min<int>(Config()->saveSlotCount, kMaxSlotCount) : 0; }

uint32_t SaveData::GameId() const { return Config() ? Config()->gameDataId : 0; }

// Cuts the game key at its last dot only, so "play.v2.exe" becomes "play.v2". Without a
// configuration, or when the key does not convert from code page 932, the name is empty, and
// callers take that as having no file to work on.
std::string SaveData::GameFileName() const {
    std::string name = Config() ? Cp932ToUtf8(Config()->gameKey).value_or("") : std::string();
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string SaveData::SaveFolder() const { return FolderOf(script_.params.savePath); }

bool SaveData::HasSaveFolder() const { return !script_.params.savePath.empty() && !GameFileName().empty(); }

std::string SaveData::SaveFolderFileName(std::string_view suffix) const {
    return JoinPath(SaveFolder(), GameFileName() + std::string(suffix));
}

bool SaveData::ReadSaveFile(std::vector<uint8_t>& out, uint64_t maxBytes) const {
    // A save cut short by a kill is finished (or dropped) before any read.
    journal_.Recover(script_.params.savePath);
    return ReadFilePrefix(script_.params.savePath, out, maxBytes);
}

// Makes each missing folder from the top down: for "/a/b" it tries "/a", then "/a/b". It stops at
// the first one that cannot be made, and folders already made by then stay.
bool SaveData::MakeFolderChain(const std::string& folder) const {
    FileSystem& fs = Files();
    if (fs.IsFolder(folder)) return true;
    // Starting at 1 skips a leading slash, which would otherwise give an empty first part; running
    // up to size() itself takes in the last part, which has no slash after it.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (!fs.IsFolder(part) && !fs.MakeFolder(part)) return false;
    }
    return fs.IsFolder(folder);
}

// ---------------------------------------------------------------------------
// Value table
// ---------------------------------------------------------------------------

void SaveData::LoadGlobalNames(std::span<uint8_t, kValueTableSize> table) {
    std::vector<uint8_t> text;
    // A names file that cannot be read counts as an empty one, so a game without it still gets a
    // table.
    if (!env_.readGameFile || !env_.readGameFile(kValueTableFile, text)) text.clear();
    LoadValueTableNames(table, text);
}

std::vector<std::string> SaveData::MainScriptLocalNames() {
    const std::string& name = script_.params.mainScriptFileName;
    if (name.empty()) return {};
    // The names are kept per script file name, so repeated saves do not parse the main script
    // again. ForgetLocalNames clears the key to force a new read.
    if (name == localNamesScript_) return localNames_;
    std::vector<uint8_t> file;
    FileRefBytes ref = script_.params.mainScriptFileRef;
    ScriptFileHeader header;
    localNames_.clear();
    if (script_.ReadScriptFile(ref, name, false, file) == 0 &&
        ParseScriptHeader(file, header) == ScriptHeaderStatus::kOk)
        localNames_ = ReadLocalNames(file, header);
    // The name is stored even when the read or the header check failed. The empty list is then the
    // cached answer, and the script is not tried again until the name changes or the cache is
    // forgotten.
    localNamesScript_ = name;
    return localNames_;
}

// Builds a table from nothing: the global names from the game's file, then the main script's
// locals. RebuildValueTable differs in that it leaves the global part of the table in params
// alone.
std::array<uint8_t, kValueTableSize> SaveData::CurrentValueTable() {
    std::array<uint8_t, kValueTableSize> table{};
    LoadGlobalNames(table);
    SetLocalNames(table, MainScriptLocalNames());
    return table;
}

void SaveData::RebuildValueTable() {
    // The global names stay as the table holds them; the locals are those of
    // the main script now.
    ValueTableSpan table(script_.params.valueTable.get(), kValueTableSize);
    SetLocalNames(table, MainScriptLocalNames());
}

// Saved values are stored by position, and a changed game may have its variables in other places.
// The names in the saved table tie each old position to the one the name has now; globals and
// locals are matched in separate passes.
void SaveData::RemapAfterLoad(std::span<const uint8_t, kValueTableSize> saved) {
    std::array<uint8_t, kValueTableSize> current = CurrentValueTable();
    RemapByName(saved, current, true, script_.params.current.globals);
    RemapByName(saved, current, false, script_.params.current.locals);
    // The next save pairs the values with the names they now stand under.
    std::copy(current.begin(), current.end(), script_.params.valueTable.get());
}

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

bool SaveData::CreateSaveFile(const std::string& folder) {
    if (!Config() || GameFileName().empty()) return false;
    FileSystem& fs = Files();
    // A missing folder is made only under the subfolder option; otherwise it is a failure, and no
    // folder appears that the configuration did not ask for.
    if (!fs.IsFolder(folder) && !(Config()->documentsSubfolderFlag && MakeFolderChain(folder))) return false;
    const std::string path = JoinPath(folder, GameFileName() + ".dat");
    if (fs.Exists(path)) {
        // An existing save file of this game (of any layout) is adopted: the
        // check at start converts it. A file left empty by a creation cut
        // short is taken over; anything else is not ours to write over.
        std::vector<uint8_t> head;
        // When even the head cannot be read, nothing is known about whose file it is, so it is
        // left as it stands.
        if (!ReadFilePrefix(path, head, kHeaderSize)) return false;
        if (!head.empty()) {
            // Eight bytes are needed here because the game id is compared as well as the magic. A
            // file of the old layout is accepted by its magic alone, so four bytes are enough for
            // it.
            if (head.size() >= 8 && std::equal(kSaveMagic, kSaveMagic + 4, head.begin()))
                return ReadLE32(&head[kGameIdAt]) == GameId();
            return head.size() >= 4 && std::equal(kOldSaveMagic, kOldSaveMagic + 4, head.begin());
        }
        // Nor does a journal beside a file with nothing in it.
        fs.Remove(JournalPathOf(path));
    } else {
        // A journal beside a file that is gone belongs to nothing.
        fs.Remove(JournalPathOf(path));
        // Claims the name: of two creators only one goes on.
        const FileHandle claim = fs.Open(path, OpenMode::CreateNew);
        if (claim == kNoFile) return false;
        // The claimed file is empty for now. If the program is killed before the image is written,
        // the next call finds an empty head above and takes the file over.
        fs.Close(claim);
    }
    const int slots = SlotCount();
    // One block more than the slot count, for the extra slot: with 10 slots the image holds 11,
    // and the loop below runs n from 0 to 10.
    std::vector<uint8_t> image(SaveFileLength(slots + 1), 0);
    const SaveFileHeader header = NewSaveFileHeader(GameId(), slots);
    std::copy(header.bytes.begin(), header.bytes.end(), image.begin());
    const std::array<uint8_t, kValueTableSize> table = CurrentValueTable();
    // Even an unused slot carries the current names in its value table; its record and string
    // block stay zero.
    for (int n = 0; n <= slots; ++n) std::copy(table.begin(), table.end(), image.begin() + SlotOffset(n) + kRecordSize);
    if (WriteFileAtomic(path, image.data(), image.size())) return true;
    // Gives the claimed name back after a failed write, but only while the file is still empty, so
    // a file with contents is not deleted.
    if (fs.SizeOf(path) == 0) fs.Remove(path);
    return false;
}

// ---------------------------------------------------------------------------
// The check at start
// ---------------------------------------------------------------------------

int32_t SaveData::CheckSaveFile(const char*& error) {
    std::vector<uint8_t> bytes;
    // The limit is the longest file the current layout can have, all slots plus the extra one. At
    // least four bytes are needed to tell the layouts apart by their magic.
    if (!ReadSaveFile(bytes, SaveFileLength(kMaxSlotCount + 1)) || bytes.size() < 4) {
        error = kSaveFileBrokenText;
        return -1;
    }
    std::optional<std::vector<uint8_t>> converted;
    const std::array<uint8_t, kValueTableSize> table = CurrentValueTable();
    if (std::equal(kSaveMagic, kSaveMagic + 4, bytes.begin())) {
        if (bytes.size() < kHeaderSize) {
            error = kSaveFileBrokenText;
            return -1;
        }
        if (!HeaderOf(bytes).HasCurrentSizes()) {
            // Old sizes: the whole file is needed, not only today's length.
            if (!ReadFileBytes(script_.params.savePath, bytes, 64ull << 20) ||
                !(converted = UpgradeSaveFile(bytes, SlotCount(), table))) {
                error = kUpgradeFailedText;
                return -1;
            }
        }
    } else if (std::equal(kOldSaveMagic, kOldSaveMagic + 4, bytes.begin())) {
        if (!(converted = ConvertOldSaveFile(bytes, GameId(), SlotCount(), table))) {
            error = kConvertFailedText;
            return -1;
        }
    } else {
        error = kUnknownSaveFileText;
        return -1;
    }
    if (converted) {
        // The file is replaced whole: no journal may be left to write into it.
        if (!journal_.Retire(script_.params.savePath) ||
            !WriteFileAtomic(script_.params.savePath, converted->data(), converted->size())) {
            // bytes still holds the contents from before the conversion, so its magic tells which
            // of the two conversions could not be stored.
            error = std::equal(kSaveMagic, kSaveMagic + 4, bytes.begin()) ? kUpgradeFailedText : kConvertFailedText;
            return -1;
        }
    }
    // Must come after a converted file has been written, since it reads the slot records from disk
    // again.
    ReadSlotTables();
    // The header is read again as well, because a conversion may have replaced the one in bytes;
    // the mask returned must be that of the file as it is now.
    std::vector<uint8_t> head;
    ReadSaveFile(head, kHeaderSize);
    const int32_t mask = head.size() == kHeaderSize ? int32_t(HeaderOf(head).UsedMask()) : 0;
    if (!CreateSnapshotFile(SaveFolder())) {
        error = kSnapshotFileFailedText;
        return -1;
    }
    return mask;
}

int32_t SaveData::OpenSaveData(QENScript& s) {
    FileSystem& fs = Files();
    const std::string& path = s.params.savePath;
    // A missing file is made when the game asks for its own folder.
    if (!fs.IsFile(path) && Config() && Config()->documentsSubfolderFlag) CreateSaveFile(SaveFolder());
    // Opening for reading and writing shows whether later saves can work at all; the handle is not
    // kept. The file test comes first, so a folder or a missing path is not opened.
    const FileHandle probe = fs.IsFile(path) ? fs.Open(path, OpenMode::ReadWrite) : kNoFile;
    if (probe != kNoFile) {
        fs.Close(probe);
    } else {
        // A file that exists but did not open is reported as read-only, anything else as missing.
        if (env_.warn) env_.warn(fs.IsFile(path) ? kSaveFolderReadOnlyText : kSaveFolderMissingText);
        bool chosen = false;
        while (env_.chooseFolder) {
            // Idle work is off while the folder choice is open, so the idle pass runs no script
            // commands behind it. The earlier setting is put back, which need not have been on.
            const bool idle = s.shell->IdleEnabled();
            s.shell->SetIdleEnabled(false);
            const std::optional<std::string> folder = env_.chooseFolder(SaveFolder());
            s.shell->SetIdleEnabled(idle);
            if (!folder) break;
            // The save path changes only after the folder, the save file and the snapshot file
            // have all succeeded. A failed try leaves the old path in place, and the next round
            // offers the old folder again as the start.
            if (MakeFolderChain(*folder) && CreateSaveFile(*folder) && CreateSnapshotFile(*folder)) {
                s.params.savePath = JoinPath(*folder, GameFileName() + ".dat");
                chosen = true;
                break;
            }
            if (env_.warn) env_.warn(kFolderUnusableText);
        }
        if (!chosen) {
            ShowScriptError(s, kNoSaveFolderText);
            return -1;
        }
    }
    // Comes after the folder choice, because the record files are named from the save path, which
    // may just have changed.
    SetUpRecordFiles();
    const char* error = nullptr;
    const int32_t mask = CheckSaveFile(error);
    // A mask with all 32 bits set also reads as -1, so a message is shown only when the check
    // really set an error text.
    if (mask == -1 && error) ShowScriptError(s, error);
    return mask;
}

bool SaveData::ReadSlotTables() {
    // Cleared before anything is read, so every early return leaves the tables showing unused
    // slots and no leftovers from an earlier read.
    for (SlotTableEntry& e : slots_) e = SlotTableEntry{};
    std::vector<uint8_t> bytes;
    if (!ReadSaveFile(bytes, SaveFileLength(SlotCount()))) return false;
    if (bytes.size() < kHeaderSize) return false;
    const SaveFileHeader h = HeaderOf(bytes);
    // A header with another slot count is refused too, since its mask and blocks would not match
    // the entries here.
    if (!h.HasMagic() || h.GameId() != GameId() || h.SlotCount() != SlotCount()) return false;
    // Only records that lie whole within the bytes read are taken; in a file cut short the later
    // entries stay unused.
    for (int n = 0; n < int(slots_.size()) && SlotOffset(n) + kRecordSize <= bytes.size(); ++n) {
        const SaveSlotRecord rec =
            SaveSlotRecord::FromBytes(std::span<const uint8_t, kRecordSize>(&bytes[SlotOffset(n)], kRecordSize));
        SlotTableEntry& e = slots_[size_t(n)];
        // The shift binds tighter than the and, so this picks bit n: a mask of 5 (binary 101)
        // marks slots 0 and 2 as used.
        e.used = h.UsedMask() >> n & 1;
        e.year = rec.year, e.month = rec.month, e.day = rec.day;
        e.hour = rec.hour, e.minute = rec.minute, e.second = rec.second;
        SetRecordName(e.title, GetRecordName(rec.title).substr(0, 31));
        e.info = rec.slotInfo;
        e.playTime = rec.playTime;
    }
    return true;
}

std::string SaveData::SlotTitle(int slot) {
    if (slot < 0 || slot >= int(slots_.size())) return {};
    return GetRecordName(slots_[size_t(slot)].title);
}

// ---------------------------------------------------------------------------
// Slots
// ---------------------------------------------------------------------------

std::vector<uint8_t> SaveData::StringBlock(int32_t stamp) const {
    std::vector<uint8_t> block(kStringBlockSize, 0);
    const OParams& p = script_.params;
    for (size_t i = 0; i < kStringBufferCount; ++i) {
        uint8_t* buffer = &block[i * kStringBufferSize];
        // With a memory slot kept, its own copy of the strings is used, so that the text matches
        // the record that is written along with it. The choice hangs on memorySlotFlag at the time
        // of the call.
        if (p.memorySlotFlag && p.memorySlotStringBlock) {
            std::memcpy(buffer, p.memorySlotStringBlock.get() + i * kStringBufferSize, kStringBufferSize);
        } else {
            const std::string_view text = script_.StringBufferText(int(i));
            // At most kStringBufferSize - 1 bytes are copied into the zeroed block, so the last
            // byte stays 0 and ends the text.
            std::memcpy(buffer, text.data(), std::min(text.size(), kStringBufferSize - 1));
        }
        // ReadSlot makes the same call with the record's randomStamp to get the text back, so the
        // stamp used here must be the one stored in that record.
        ScrambleStringBuffer({buffer, kStringBufferSize}, stamp);
    }
    return block;
}

bool SaveData::ReadSlot(int n) {
    if (n < 0 || n >= kMaxSlotCount) return false;
    std::vector<uint8_t> bytes;
    // SlotOffset(n + 1) is where slot n ends, so no more of the file is read than this slot needs.
    if (!ReadSaveFile(bytes, SlotOffset(n + 1)) || bytes.size() < kHeaderSize) return false;
    const SaveFileHeader h = HeaderOf(bytes);
    // The extra slot sits at the index SlotCount, so this test refuses it; only ordinary slots
    // marked as used can be loaded.
    if (!h.HasMagic() || h.GameId() != GameId() || n >= h.SlotCount() || !(h.UsedMask() >> n & 1)) return false;
    if (bytes.size() < SlotOffset(n + 1)) return false;

    // Everything is read into temporaries first: a slot that does not read
    // whole changes nothing.
    const uint8_t* slot = &bytes[SlotOffset(n)];
    const SaveSlotRecord rec = SaveSlotRecord::FromBytes(std::span<const uint8_t, kRecordSize>(slot, kRecordSize));
    std::array<uint8_t, kValueTableSize> table;
    std::copy_n(slot + kRecordSize, kValueTableSize, table.begin());
    // The last check that can refuse the slot. It works on the temporary table, so the running
    // game is still untouched when it fails.
    if (!NormaliseValueTable(table)) return false;
    std::vector<uint8_t> strings(slot + kRecordSize + kValueTableSize, slot + kSlotSize);

    OParams& p = script_.params;
    p.current = rec;
    std::copy(table.begin(), table.end(), p.valueTable.get());
    for (size_t i = 0; i < kStringBufferCount; ++i) {
        std::span<uint8_t> buffer(&strings[i * kStringBufferSize], kStringBufferSize);
        ScrambleStringBuffer(buffer, rec.randomStamp);
        const char* text = reinterpret_cast<const char*>(buffer.data());
        // The length is bounded, so a damaged buffer without a zero byte cannot be read past its
        // end.
        script_.SetStringBuffer(int(i), std::string_view(text, strnlen(text, kStringBufferSize - 1)));
    }
    // A memory slot left from before the load must go: WriteSlot and StringBlock prefer it to the
    // current state, and the next save would write the old game.
    p.memorySlotFlag = 0;
    return true;
}

bool SaveData::WriteSlot(int n, bool extra) {
    OParams& p = script_.params;
    const bool memorySlot = n == -1 && !extra;
    // The play time is set before the record is copied, so both the memory slot and a file save
    // carry it.
    p.current.playTime = script_.TakeSlotPlayTime(memorySlot);
    // With the automatic snapshot a save takes its thumbnail now unless one
    // was captured for it.
    const bool autoSnapshot = script_.settings.saveWritesThumbnail != 0;
    // When a kept memory slot is being written to the file, no new picture is taken: its thumbnail
    // belongs to the moment the memory slot was made, and the stage may have moved on since.
    if (autoSnapshot && !captured_ && (memorySlot || !p.memorySlotFlag)) CaptureSnapshot(script_, true);
    if (memorySlot) {
        p.memorySlotCopy = p.current;
        p.memorySlotFlag = 1;
        // Allocated at the first use and then reused by later memory saves.
        if (!p.memorySlotStringBlock) p.memorySlotStringBlock.reset(new uint8_t[OParams::kMemorySlotStringBlockSize]());
        for (int i = 0; i < int(kStringBufferCount); ++i) {
            uint8_t* at = p.memorySlotStringBlock.get() + size_t(i) * kStringBufferSize;
            // Clears the whole buffer first; otherwise a short text would leave the end of a
            // longer earlier one behind it.
            std::fill_n(at, kStringBufferSize, uint8_t(0));
            const std::string_view text = script_.StringBufferText(i);
            std::memcpy(at, text.data(), std::min(text.size(), kStringBufferSize - 1));
        }
        // The memory slot touches no file. Its date and random stamp are set later, when it is
        // written into a real slot.
        return true;
    }

    // The memory slot, when one is kept, is what gets written.
    SaveSlotRecord rec = p.memorySlotFlag ? p.memorySlotCopy : p.current;
    // A save made while a nested script runs keeps the main script's own
    // place in its subroutines.
    if (!p.memorySlotFlag && p.nestingCount != 0) rec.callStack.depth = script_.nestedMainCallDepth;
    // One reading of the clock serves both the stored record and the current state, so their dates
    // cannot differ by a second.
    const LocalDateTime now = Clock::LocalNow();
    StampDate(rec, now);
    rec.randomStamp = Gfsr521RandomInt(kLowestStamp, std::numeric_limits<int32_t>::max());
    // Must run before memorySlotFlag is cleared just below, because StringBlock chooses its source
    // by that flag.
    std::vector<uint8_t> strings = StringBlock(rec.randomStamp);
    const bool keptInMemory = p.memorySlotFlag != 0;
    p.memorySlotFlag = 0;

    std::vector<uint8_t> header;
    const bool opened = ReadSaveFile(header, kHeaderSize);
    if (!opened || header.size() < kHeaderSize) {
        WriteEmergencyDump(header);
        return false;
    }
    SaveFileHeader h = HeaderOf(header);
    if (!h.HasMagic() || h.GameId() != GameId()) return false;
    // The slot count of the file's own header decides here, since the position of the extra slot
    // in the file follows from it.
    const int slots = std::min<int>(h.SlotCount(), kMaxSlotCount);
    int k = -1;
    // In a file with 10 slots, ordinary saves go to the indices 0 to 9 and the extra slot to 10.
    // Any other combination leaves k at -1 and ends in an emergency dump.
    if (extra && n == 0) k = slots;
    else if (!extra && n >= 0 && n < slots) k = n;
    if (k < 0) {
        WriteEmergencyDump(header);
        return false;
    }

    RebuildValueTable();
    std::vector<uint8_t> slot(kSlotSize);
    // A slot is the record, then the value table, then the string block; ReadSlot cuts it apart in
    // the same order.
    rec.WriteTo(std::span<uint8_t, kRecordSize>(slot.data(), kRecordSize));
    std::copy_n(p.valueTable.get(), kValueTableSize, slot.begin() + kRecordSize);
    std::copy(strings.begin(), strings.end(), slot.begin() + kRecordSize + kValueTableSize);
    // Adds one bit and keeps the others: a mask of 5 with k = 1 becomes 7. The extra slot has a
    // bit of its own, so its mark does not depend on the slot count.
    h.SetUsedMask(h.UsedMask() | (k == slots ? kExtraSlotBit : 1u << k));
    h.SetCurrentSizes();
    // The slot first, then the header that marks it used.
    const FilePatch patches[] = {{SlotOffset(k), slot}, {0, h.bytes}};
    if (!journal_.Write(script_.params.savePath, patches)) {
        // header still holds the bytes as read from the file, not the changed copy in h.
        WriteEmergencyDump(header);
        return false;
    }

    // A save made from the memory slot leaves the date of the running state alone, because that
    // state is not what was written.
    if (!keptInMemory) StampDate(p.current, now);
    // The thumbnail goes beside a save that was made, never beside the extra
    // slot (which has no block of its own).
    if (autoSnapshot && k < slots) {
        WriteSnapshot(script_, k, true);
        // Ends the use of this thumbnail, so the next automatic save captures a new one.
        captured_ = tinted_ = false;
    }
    // Keeps the title screens' table in step without reading the file again. The second test
    // matters when the file has more slots than the table has entries.
    if (k < slots && k < int(slots_.size())) {
        SlotTableEntry& e = slots_[size_t(k)];
        e.used = true;
        e.year = rec.year, e.month = rec.month, e.day = rec.day;
        e.hour = rec.hour, e.minute = rec.minute, e.second = rec.second;
        e.title = rec.title;
        e.info = rec.slotInfo;
        e.playTime = rec.playTime;
    }
    return true;
}

void SaveData::WriteEmergencyDump(const std::vector<uint8_t>& header) {
    if (!Config() || GameFileName().empty()) return;
    const std::string path = JoinPath(SaveFolder(), "em_" + GameFileName() + ".Emd");
    std::vector<uint8_t> file;
    // The result is ignored on purpose of the test below: a missing file gives no bytes and so a
    // count of 0, and a new dump is started.
    ReadFilePrefix(path, file, 64ull << 20);
    const uint32_t count = file.size() >= kDumpHeadSize ? ReadLE32(&file[16]) : 0;
    if (count >= kMaxDumps) return;
    // A file too short for its head, or one that counts no entries, is begun afresh with a zeroed
    // head; otherwise the new entry is added behind the older ones.
    if (file.size() < kDumpHeadSize || count == 0) file.assign(kDumpHeadSize, 0);
    std::copy_n(Config()->bytes.begin() + config_offset::kGameKey, kDumpNameField, file.begin());
    WriteLE32(&file[16], count + 1);

    const OParams& p = script_.params;
    SaveSlotRecord rec = p.memorySlotFlag ? p.memorySlotCopy : p.current;
    StampDate(rec, Clock::LocalNow());
    rec.randomStamp = Gfsr521RandomInt(kLowestStamp, std::numeric_limits<int32_t>::max());
    const bool hasHeader = header.size() >= kHeaderSize;
    uint8_t length[4];
    // Each entry starts with the length of the header copy, kHeaderSize or 0. Without it a reader
    // could not tell whether the record comes next or a header does.
    WriteLE32(length, hasHeader ? uint32_t(kHeaderSize) : 0);
    file.insert(file.end(), length, length + 4);
    if (hasHeader) file.insert(file.end(), header.begin(), header.begin() + kHeaderSize);
    const SaveSlotRecord::Bytes recBytes = rec.ToBytes();
    file.insert(file.end(), recBytes.begin(), recBytes.end());
    file.insert(file.end(), p.valueTable.get(), p.valueTable.get() + kValueTableSize);
    const std::vector<uint8_t> strings = StringBlock(rec.randomStamp);
    file.insert(file.end(), strings.begin(), strings.end());
    // The old entries and the new one are written together as a whole file, so a failed write
    // leaves the earlier dumps as they were. The failure is only logged, as the save has already
    // failed by now.
    if (!WriteFileAtomic(path, file.data(), file.size()) && JournalIsOn()) JournalWriteLine("Emergency dump not written");
}

void SaveData::InitSaveData() {
    // The tables get their size before the save data is opened, because ReadSlotTables fills
    // existing entries and adds none.
    slots_.assign(size_t(SlotCount()), SlotTableEntry{});
    if (OpenSaveData(script_) == -1) script_.waitState = 3;
    FillViewerGlobalNames();
    // Gives the running game its names even when no slot is ever loaded. WriteSlot renews only the
    // local names, so the global ones it stores come from here or from RemapAfterLoad.
    std::array<uint8_t, kValueTableSize> table = CurrentValueTable();
    std::copy(table.begin(), table.end(), script_.params.valueTable.get());
}

void SaveData::CreateVariableViewer() {
    if (viewer_) return;
    viewer_ = std::make_unique<TVarListForm>();
    // InitSaveData fills the names as well, and that call does nothing while there is no viewer,
    // so the two may run in either order.
    FillViewerGlobalNames();
}

void SaveData::FillViewerGlobalNames() {
    if (!viewer_) return;
    std::vector<uint8_t> text;
    const bool opened = env_.readGameFile && env_.readGameFile(kValueTableFile, text);
    viewer_->FillGlobalNames(opened, text);
}

bool SaveData::ViewerShown() const { return viewer_ && viewer_->Visible() && script_.variableViewerOn; }

void SaveData::RefreshVariableViewer(QENScript& s) {
    if (!viewer_) return;
    viewer_->Show();
    viewer_->Refresh(s, s.currentScriptName);
    if (!env_.presentViewer) return;
    const std::vector<ToolWindowEdit> edits = env_.presentViewer(viewer_.get());
    for (const ToolWindowEdit& e : edits) viewer_->Edit(s, e.list == 1, e.row, e.text);
    // Shows the form a second time after edits, so the window displays the values as the script
    // now holds them and not as they were typed.
    if (!edits.empty()) env_.presentViewer(viewer_.get());
}

void SaveData::HideVariableViewer() {
    if (!viewer_) return;
    viewer_->Hide();
    if (env_.presentViewer) env_.presentViewer(nullptr);
}

void SaveData::SetUpRecordFiles() {
    if (!HasSaveFolder()) return;  // without a save path nothing is kept
    const bool packed = script_.systemHost->PackMode();
    // Packed and loose data keep their counts in separate files, so runs in one mode do not change
    // the counts of the other.
    accessCounts_.SetFile(SaveFolderFileName(packed ? "Pck.aks" : "Nopck.aks"), GameId(), packed);
    backLog_.SetRecordFiles(JoinPath(SaveFolder(), GameFileName()), GameId());
}

void SaveData::SaveRecordFiles() {
    accessCounts_.Save();
    readFlags_.Flush();
}

void SaveData::OpenReadFlags() {
    std::vector<uint8_t> registry;
    if (!env_.readGameFile || !env_.readGameFile("__QENTRFReg__.top", registry)) registry.clear();
    // A missing registry is passed on as an empty one, and without a save folder the path is
    // empty, so no file name is built from a save path that is not set.
    readFlags_.Build(registry, HasSaveFolder() ? SaveFolderFileName("_trf.aks") : std::string());
}

}  // namespace qen
