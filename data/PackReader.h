#pragma once
// Readers of the archive "QENDatas.pck": the chain of fixed blocks at its
// start (logo, configuration, dissolve patterns), the header and the
// directory. Every size, offset and count taken from the file is checked
// against the file and the buffers before use; a bad archive makes the read
// fail, never a read outside a buffer.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "data/PackStructs.h"

namespace qen {

// Random access to the archive's bytes: a file, or memory in tests and fuzzing.
class PackSource {
public:
    virtual ~PackSource() = default;
    virtual uint64_t Size() const = 0;
    // True when all n bytes at offset arrived.
    virtual bool ReadAt(uint64_t offset, void* buffer, size_t n) = 0;
};

class MemoryPackSource : public PackSource {
public:
    explicit MemoryPackSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(uint64_t offset, void* buffer, size_t n) override;

private:
    std::span<const uint8_t> bytes_;
};

// The archive file opened for reading (a POSIX path); null when it cannot be opened.
std::unique_ptr<PackSource> OpenPackFile(const std::string& path);

// Offsets found by walking the block chain.
struct PackChain {
    uint64_t configBlock = 0;
    uint64_t dissolveBlock = 0;
    uint64_t headerOffsetWord = 0;
    uint32_t headerOffset = 0;
};

// One pack block's data in order, with its size word.
struct PackBlock {
    std::vector<uint8_t> data;
    uint32_t sizeWord = 0;
    bool compressed() const { return sizeWord & kPackBlockCompressed; }
};

struct PackDirectory {
    PackHeader header;
    std::array<std::optional<PackDirTable>, kPackTableCount> tables;  // absent tables empty
    std::array<uint32_t, 4> panSizes{};  // bytes
    uint32_t slpSize = 0;                // bytes
    uint32_t afbSize = 0;                // bytes
};

// The splash logo: 3-byte pixels (blue, green, red), rows from the top, and
// the optional 8-bit mask after them.
struct PackLogo {
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> pixels;  // the bytes after the 8-byte head: pixels, then the mask part
    bool hasMask = false;
    uint16_t maskWidth = 0;
    uint16_t maskHeight = 0;
    std::span<const uint8_t> mask() const;  // maskHeight rows of maskWidth bytes
};

class PackReader {
public:
    PackReader(PackSource& source, const FormatSettings& settings) : source_(source), settings_(settings) {}

    // Walks the block chain, reads the header, unscrambles and decodes it;
    // false on a short read or a check word that does not match.
    bool ReadPackHeader(PackHeader& header);
    // The header (again) and the directory's nine tables with the size hints;
    // false on any inconsistency, including an entry that lies outside the file.
    bool ReadPackDirectory(PackDirectory& directory);
    // Block 3: the 4,096 stored bytes of the configuration.
    bool ReadPackConfig(std::array<uint8_t, kConfigBlockSize>& config);
    // Block 2: the dissolve-pattern table without its 4-byte total.
    bool ReadPackDissolveTable(std::vector<uint8_t>& table);
    // Block 1 from offset 0.
    bool ReadPackLogo(PackLogo& logo);
    // One pack block with number k at offset, its data restored to order.
    bool ReadPackBlock(int k, uint64_t offset, PackBlock& block);

    const std::optional<PackChain>& chain() const { return chain_; }

private:
    bool WalkChain();
    bool ReadWord(uint64_t offset, uint32_t& word);
    // The data of a block holding a 32-bit total (counting itself) and then
    // the body, plain or an LZSS stream of the body; the total stays in front.
    bool ReadTotalledBlock(int k, uint64_t offset, std::vector<uint8_t>& out);

    PackSource& source_;
    FormatSettings settings_;
    std::optional<PackChain> chain_;
};

// "\top\Splash.msg" in loose mode (path given whole, POSIX): 32 bytes, at
// most the file's first 31, cut at the first byte below 32; the rest zeroed.
// False (buffer zeroed) when the file cannot be opened or read.
bool ReadSplashMessage(const std::string& path, std::array<uint8_t, kPackMessageSize>& message);

}  // namespace qen
