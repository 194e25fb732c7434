#pragma once
// Writes archives "QENDatas.pck": the three fixed blocks, the scrambled
// header with its check word, the nine directory tables and the entries,
// compressed ones LZSS-packed, masked and with their inserted word. The
// result is what the engine's PackReader and QENFile read back; hooks let a
// test damage any part before it is written.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "data/PackStructs.h"

namespace qen {

struct PackWriterEntry {
    std::string name;  // Shift-JIS, at most 39 bytes
    std::vector<uint8_t> data;
    bool compress = false;  // honoured when the LZSS stream is long enough to hold the inserted word
};

// Where Build put things, for tests that damage or check them.
struct PackLayoutInfo {
    uint64_t configBlock = 0, dissolveBlock = 0, headerOffsetWord = 0;
    uint64_t header = 0, directory = 0;
    // Per table, per entry: the record as written (offset, sizes, flag).
    std::array<std::vector<PackDirEntry>, kPackTableCount> entries;
};

class PackWriter {
public:
    explicit PackWriter(const FormatSettings& settings = {}) : settings_(settings) {}

    uint32_t seed = 0x2468ACE1;                        // the header keystream's seed
    std::array<uint8_t, 4> checkInput{'Q', 'E', 'N', 'P'};
    std::array<uint32_t, kPackTableCount> shiftBase{};  // per table
    std::string message;                                // at most 31 bytes
    uint32_t insertedWord = 0x5EED5EED;                 // the word inside compressed entries
    bool compressLogo = false, compressConfig = false, compressDissolve = false, compressDirectory = false;

    // The logo: width × height 3-byte pixels (blue, green, red), rows from the
    // top; a mask of maskWidth × maskHeight bytes when `mask` is not empty.
    void SetLogo(uint16_t width, uint16_t height, std::vector<uint8_t> pixels, uint16_t maskWidth = 0,
                 uint16_t maskHeight = 0, std::vector<uint8_t> mask = {});
    void SetConfig(const std::array<uint8_t, kConfigBlockSize>& stored) { config_ = stored; }
    // The dissolve-pattern table's bytes (at least 4).
    void SetDissolveTable(std::vector<uint8_t> table) { dissolve_ = std::move(table); }
    void Add(size_t table, PackWriterEntry entry) { tables_.at(table).push_back(std::move(entry)); }

    // Hooks over the plain header bytes (before the check word is computed
    // when `beforeCheck`, after it otherwise) and the unpacked directory.
    std::function<void(std::array<uint8_t, kPackHeaderSize>&)> editHeader;
    bool editHeaderBeforeCheck = false;
    std::function<void(std::vector<uint8_t>&)> editDirectory;

    // False with a reason when an entry name or the message does not fit.
    bool Build(std::vector<uint8_t>& out, PackLayoutInfo* layout = nullptr, std::string* error = nullptr) const;

private:
    FormatSettings settings_;
    std::vector<uint8_t> logo_;  // the unpacked logo block, total first
    std::array<uint8_t, kConfigBlockSize> config_{};
    std::vector<uint8_t> dissolve_ = {0, 0, 0, 0};
    std::array<std::vector<PackWriterEntry>, kPackTableCount> tables_;
};

// A pack block with number k over `data`, as it is stored (size word inside).
// `data` must hold at least 4k bytes.
std::vector<uint8_t> StorePackBlock(const std::vector<uint8_t>& data, int k, bool compressedFlag);

// The stored form of a compressed entry at `index` of a table with `shiftBase`:
// the LZSS stream, masked, with the inserted word after k words. Empty when
// the stream is shorter than 4k bytes.
std::vector<uint8_t> StoreCompressedEntry(const std::vector<uint8_t>& unpacked, uint32_t index, uint32_t shiftBase,
                                          const FormatSettings& settings, uint32_t insertedWord);

// Packs a game's data folder (POSIX path holding "Top", and "Ex_data" for the
// fonts the configuration marks as archive entries) the way the engine reads
// it loose: "Top/Config.bin" becomes block 3, "Top/QENLogo.bmp" (and
// "_m.bmp") the logo, "Top/Splash.msg" the message, each resource folder its
// table; compiled scripts and bitmaps are compressed.
bool PackTopTree(const std::string& dataFolder, const FormatSettings& settings, PackWriter& writer,
                 std::string* error = nullptr);

// PackTopTree with the default format settings, the archive written to
// archivePath (its folder must exist).
bool PackTopTreeToFile(const std::string& dataFolder, const std::string& archivePath, std::string* error = nullptr);

}  // namespace qen
