#pragma once
// The file layer: every read of game data goes through a QENFile. Mounting
// decides once between pack mode (the archive "QENDatas.pck") and loose mode
// (the files under the data folder's "Top"), loads "Config.bin", and from
// then on find, open, read, seek, close, size and entry location work the
// same way in both modes.
//
// Names are Shift-JIS with "\" separators, compared without ASCII case; in
// loose mode they are resolved against the disk case-insensitively. Folders
// and paths handed out (FolderForType, EntryLocation) are POSIX paths.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FileRef.h"
#include "data/FormatSettings.h"
#include "data/PackStructs.h"
#include "platform/FileSystem.h"

namespace qen {

inline constexpr size_t kOpenFileSlotCount = 32;
inline constexpr size_t kFileTableCount = 11;  // 0 to 8 from the archive, 9 and 10 always empty
inline constexpr size_t kExtractChunk = 1 << 20;

// The run-time library's open modes that callers pass (loose mode only).
inline constexpr int kOpenRead = 0;
inline constexpr int kOpenReadShared = 64;
inline constexpr int kOpenReadWriteShared = 66;

// Mount modes: 2 when the "G" switch was given (no "Inst_Top" fallback).
inline constexpr int kMountDefault = 0;
inline constexpr int kMountArchiveOrTop = 2;

// One open archive entry (pack mode).
struct OpenFileSlot {
    bool inUse = false;
    bool compressed = false;
    uint8_t shift = 0;  // 1 to 8: where a compressed entry's inserted word stands
    FileHandle handle = kNoFile;
    uint32_t entryOffset = 0;
    uint32_t position = 0;  // within the entry
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
};

class QENFile {
public:
    // topFolder: the folder loose data is read from before a mount (a POSIX
    // path); its parent holds "Ex_data". packName: the archive's file name,
    // "QENDatas.pck" when null. settings: the format constants, as
    // FormatSettingsFromEnvironment() gives them at start-up.
    explicit QENFile(const std::string& topFolder, const char* packName = nullptr, FormatSettings settings = {});
    virtual ~QENFile();
    QENFile(const QENFile&) = delete;
    QENFile& operator=(const QENFile&) = delete;

    // dataFolder is a POSIX path; mode kMountDefault or kMountArchiveOrTop.
    // Loads the configuration into `config`. False on any failure.
    bool Mount(const std::string& dataFolder, ConfigBlock& config, int mode);

    // The folder of a resource type, ending with "/" ("" for type 255).
    std::string FolderForType(ResourceType type) const;

    // Pack mode: whether the entry exists; outIndex gets its index or -1,
    // outRef its index + 1 in bytes 0 to 2. A hint in `ref` that names another
    // entry is cleared there and the entry looked up by name. Loose mode:
    // whether the file exists (outIndex and outRef are not written).
    bool Find(ResourceType type, FileRef* ref, int* outIndex, FileRef* outRef, std::string_view name);
    int IndexOf(ResourceType type, const FileRef* ref, std::string_view name) const;
    // kNoFile when the entry is missing, all 32 slots are taken (pack mode) or
    // the file cannot be opened. The hint in `ref` is not written back.
    FileHandle Open(ResourceType type, const FileRef* ref, int mode, std::string_view name);
    // Pack mode: at most the bytes left in the entry, as stored; -1 for a
    // handle that is not open.
    int64_t Read(FileHandle handle, void* buffer, int64_t count);
    // origin 0 begin, 1 current, 2 end. Pack mode: positions stay inside the
    // entry (an offset before its start stops at 0, past its end at the end).
    int64_t Seek(FileHandle handle, int64_t offset, int origin);
    void Close(FileHandle handle);
    // Pack mode with a ref, for types other than 9: the stored size. Else the
    // loose file's size. -1 when absent.
    int64_t Size(ResourceType type, FileRef* ref, std::string_view name);
    // Pack mode: `path` becomes the archive's path, outSize the stored size,
    // and the result is the entry's offset. Loose mode: `path` (a name) becomes
    // the file's path, size 0 and offset 0 (the whole file). -1 (outSize -1)
    // when absent.
    int64_t EntryLocation(ResourceType type, FileRef* ref, int64_t& outSize, std::string& path);
    bool IsCompressed(FileHandle handle, int* outShift) const;
    uint32_t OriginalSize(FileHandle handle) const;

    // The unpacked bytes of a compressed entry whose stored bytes the caller
    // read whole (they are changed). False when the stored size cannot hold
    // the inserted word, or the stream does not decode to exactly the
    // destination's size.
    bool DecodeEntry(std::span<uint8_t> stored, int shift, std::span<uint8_t> destination) const;
    // The same into a new buffer; nullopt also when unpackedSize is more than
    // the stream could ever give.
    std::optional<std::vector<uint8_t>> DecodeEntry(std::span<uint8_t> stored, int shift,
                                                     uint32_t unpackedSize) const;
    // Pack mode only: the entry's unpacked bytes into `stream`.
    bool ReadToStream(ResourceType type, FileRef* ref, std::vector<uint8_t>& stream, std::string_view name);

    // Copies one entry (table 8 in pack mode, "Ex_data" in loose mode) into
    // the extraction folder under its name, which must be a single path
    // component. A partly written copy is removed.
    bool ExtractToTemp(std::string_view name);

    // Size hints for the players' buffers (bytes; count 4 and 1 as called).
    uint64_t PanBufferSizes(int count, uint32_t* outSizes);
    uint64_t SlpBufferSize(int count, uint32_t* outSizes);

    bool IsPacked() const { return packed_; }
    const std::string& ExtractionFolderPath() const { return extractionFolder_; }
    const std::string& PackPath() const { return packPath_; }
    const std::string& TopFolder() const { return topFolder_; }
    const FormatSettings& Settings() const { return settings_; }
    // A directory table, null when absent (always in loose mode).
    const PackDirTable* Table(size_t table) const;
    // Where the extraction folder is made; $TMPDIR or /tmp when empty. Set
    // before Mount.
    void SetTempRoot(std::string root) { tempRoot_ = std::move(root); }

protected:
    // Files named `*suffix` (ASCII case folded) in a type's folder whose
    // Shift-JIS names are shorter than 40 bytes, with their sizes.
    std::vector<FolderEntry> ListLoose(ResourceType type, std::string_view suffix) const;
    // The POSIX path of a name in a type's folder; nullopt when a folder on
    // the way is missing. `confined` refuses "..".
    std::optional<std::string> LoosePath(ResourceType type, std::string_view name, bool confined = false) const;

    uint32_t maxAfbSize_ = 0;
    std::array<uint32_t, 4> panHints_{};
    uint32_t slpHint_ = 0;

private:
    OpenFileSlot* SlotOf(FileHandle handle);
    const OpenFileSlot* SlotOf(FileHandle handle) const;
    const PackDirEntry* EntryAt(ResourceType type, int index) const;
    bool MountPack(std::array<uint8_t, kConfigBlockSize>& stored);
    bool ReadLooseConfig(std::array<uint8_t, kConfigBlockSize>& stored);
    std::string ExDataFolder() const;

    FormatSettings settings_;
    std::string extractionFolder_;
    std::string constructedTop_;  // its parent holds "Ex_data"
    std::array<std::string, 8> folderNames_;  // Shift-JIS, per resource type
    std::array<OpenFileSlot, kOpenFileSlotCount> slots_{};
    bool packed_ = false;
    std::string packName_;
    std::string packPath_;
    std::string topFolder_;
    std::array<std::optional<PackDirTable>, kFileTableCount> tables_;
    std::string gameKey_;
    std::string tempRoot_;
};

// The program-wide file layer: a QENFile that also answers the largest
// alpha fade pattern. The record stores (access counts, read flags, back
// log) join it with the saved-state code.
class QENFileEng : public QENFile {
public:
    using QENFile::QENFile;

    uint32_t GetMaxAlphaPatternSize();
};

}  // namespace qen
