/*
 * Reads the parts of a pack through a PackSource, which is backed by an open file or by memory.
 * The first blocks stand one behind the other, so WalkChain hops from size word to size word to
 * find the later ones and the header's offset. It keeps the result in chain_, which the
 * configuration and dissolve table reads reuse, while a header read walks afresh. ReadPackBlock
 * fetches and restores one block; its callers then decode it if it is compressed and check its
 * length. Output arguments may be partly filled when a read returns false.
 */
#include "data/PackReader.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "data/LzssCode.h"
#include "platform/FileSystem.h"

namespace qen {

namespace {

// Owns the file handle and closes it when destroyed. The size is the one found at opening, and
// reads are checked against it.
class FilePackSource : public PackSource {
public:
    FilePackSource(FileHandle h, uint64_t size) : handle_(h), size_(size) {}
    ~FilePackSource() override { Files().Close(handle_); }
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, void* buffer, size_t n) override {
        // Subtracting from the size, once offset is known to be within it, avoids a sum offset + n
        // that could wrap.
        if (offset > size_ || n > size_ - offset) return false;
        return n == 0 || Files().ReadAt(handle_, offset, buffer, n) == int64_t(n);
    }

private:
    FileHandle handle_;
    uint64_t size_;
};

// Decodes an LZSS stream that must come out at exactly `size` bytes.
bool DecodeExactly(std::span<const uint8_t> stream, size_t size, std::vector<uint8_t>& out) {
    // Some callers take size from the pack itself, so it is held against the limit for this stream
    // length before memory is allocated for it.
    if (size > LzssMaxOutput(stream.size())) return false;
    out.assign(size, 0);
    return LzssDecode(stream, out).status == LzssStatus::Exact;
}

}  // namespace

bool MemoryPackSource::ReadAt(uint64_t offset, void* buffer, size_t n) {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    if (n) std::memcpy(buffer, bytes_.data() + offset, n);
    return true;
}

std::unique_ptr<PackSource> OpenPackFile(const std::string& path) {
    FileHandle h = Files().Open(path, OpenMode::Read);
    if (h == kNoFile) return nullptr;
    int64_t size = Files().Size(h);
    if (size < 0) {
        Files().Close(h);
        return nullptr;
    }
    // From here on the source object closes the handle.
    return std::make_unique<FilePackSource>(h, uint64_t(size));
}

std::span<const uint8_t> PackLogo::mask() const {
    if (!hasMask) return {};
    // The mask follows the picture's three bytes per pixel and its own two 16-bit dimensions: for
    // a 2 by 2 logo it starts at 12 + 4 = 16. ReadPackLogo sets hasMask only after checking that
    // these bytes exist.
    size_t at = size_t(width) * height * 3 + 4;
    return std::span<const uint8_t>(pixels).subspan(at, size_t(maskWidth) * maskHeight);
}

bool PackReader::ReadWord(uint64_t offset, uint32_t& word) {
    uint8_t b[4];
    if (!source_.ReadAt(offset, b, 4)) return false;
    word = ReadBE32(b);
    return true;
}

bool PackReader::WalkChain() {
    chain_.reset();
    PackChain c;
    uint32_t size = 0;
    // Each block occupies its length plus the size word; the size word of
    // block k stands at its start + 4k.
    if (!ReadWord(4 * kLogoBlock, size)) return false;
    // A logo length of 100 puts the configuration block at 104.
    c.configBlock = uint64_t(size & kPackBlockLengthMask) + 4;
    if (!ReadWord(c.configBlock + 4 * kConfigBlockNumber, size)) return false;
    c.dissolveBlock = c.configBlock + (size & kPackBlockLengthMask) + 4;
    if (!ReadWord(c.dissolveBlock + 4 * kDissolveBlock, size)) return false;
    c.headerOffsetWord = c.dissolveBlock + (size & kPackBlockLengthMask) + 4;
    if (!ReadWord(c.headerOffsetWord, c.headerOffset)) return false;
    // Stored only after all the words were read, so a failed walk leaves chain_ empty.
    chain_ = c;
    return true;
}

// The data is read from offset + 4, so the four bytes before it are kept in first and handed to
// RestorePackBlock. The size word lies inside the data when k is not 0: for k = 2 it stands at
// offset + 8, which is bytes 4 to 7 of the data, hence the minimum length of 8.
bool PackReader::ReadPackBlock(int k, uint64_t offset, PackBlock& block) {
    uint8_t first[4];
    if (!source_.ReadAt(offset, first, 4) || !ReadWord(offset + 4 * uint64_t(k), block.sizeWord)) return false;
    uint64_t length = block.sizeWord & kPackBlockLengthMask;
    // The data must reach past its size word, and the block must lie in the file.
    if (length < 4 * uint64_t(k) || offset + 4 > source_.Size() || length > source_.Size() - offset - 4)
        return false;
    // The length is known to fit in the source by now, so a false size word cannot cause a huge
    // allocation.
    block.data.resize(length);
    if (!source_.ReadAt(offset + 4, block.data.data(), length)) return false;
    return RestorePackBlock(block.data, first, k);
}

bool PackReader::ReadPackHeader(PackHeader& header) {
    if (!WalkChain()) return false;
    std::array<uint8_t, kPackHeaderSize> bytes;
    if (!source_.ReadAt(chain_->headerOffset, bytes.data(), bytes.size())) return false;
    // The raw bytes must be descrambled before SwapPackHeader turns them into fields, and the
    // check needs those fields.
    DescramblePackHeader(bytes);
    header = SwapPackHeader(bytes);
    return PackHeaderCheckMatches(header, settings_.headerCheck);
}

bool PackReader::ReadPackDirectory(PackDirectory& dir) {
    if (!ReadPackHeader(dir.header)) return false;
    const PackHeader& h = dir.header;
    uint32_t unpackedLength = 0;
    PackBlock block;
    if (!ReadWord(h.directoryOffset, unpackedLength) ||
        !ReadPackBlock(kDirectoryBlock, uint64_t(h.directoryOffset) + 4, block))
        return false;
    std::vector<uint8_t> bytes;
    if (block.compressed()) {
        if (!DecodeExactly(block.data, unpackedLength, bytes)) return false;
    } else {
        bytes = std::move(block.data);
    }

    // Tables 0 to 8 follow one another, each exactly its size; table 8's size
    // only says whether it is there, so it takes the rest.
    uint64_t at = 0;
    for (size_t t = 0; t < kPackTableCount; ++t) {
        dir.tables[t].reset();
        uint32_t size = h.tableSizes[t];
        // An absent table takes no bytes: sizes 100, 0 and 40 put the third table at 100.
        if (size == 0) continue;
        uint64_t extent = t + 1 < kPackTableCount ? size : bytes.size() - at;
        if (at > bytes.size() || extent > bytes.size() - at) return false;
        PackDirTable table;
        if (!ParsePackDirTable(std::span<const uint8_t>(bytes).subspan(at, extent), table)) return false;
        // One entry reaching past the end of the source rejects the whole directory. The sum is
        // taken in 64 bits so that it cannot wrap to a small value.
        for (const PackDirEntry& e : table.entries)
            if (uint64_t(e.offset) + e.storedSize > source_.Size()) return false;
        dir.tables[t] = std::move(table);
        at += extent;
    }
    // The hints count units of 65,536 bytes, so a hint of 3 gives 196,608.
    for (size_t i = 0; i < 4; ++i) dir.panSizes[i] = uint32_t(h.panHints[i]) << 16;
    dir.slpSize = uint32_t(h.slpHint) << 16;
    dir.afbSize = h.afbSize;
    return true;
}

bool PackReader::ReadPackConfig(std::array<uint8_t, kConfigBlockSize>& config) {
    if (!chain_ && !WalkChain()) return false;
    PackBlock block;
    if (!ReadPackBlock(kConfigBlockNumber, chain_->configBlock, block)) return false;
    std::vector<uint8_t> decoded;
    std::span<const uint8_t> bytes = block.data;
    if (block.compressed()) {
        // A stream that decodes short would leave part of the block unset.
        if (!DecodeExactly(block.data, kConfigBlockSize, decoded)) return false;
        bytes = decoded;
    }
    // Matters for a block stored uncompressed: a short one fails, and the excess of a longer one
    // is ignored.
    if (bytes.size() < kConfigBlockSize) return false;
    std::copy_n(bytes.begin(), kConfigBlockSize, config.begin());
    return true;
}

// The first four bytes give the total length, themselves included, and stay uncompressed even when
// the rest is packed. A total of 104 therefore asks the stream for exactly 100 bytes. Both
// branches leave out starting with that word, so callers skip it the same way.
bool PackReader::ReadTotalledBlock(int k, uint64_t offset, std::vector<uint8_t>& out) {
    PackBlock block;
    if (!ReadPackBlock(k, offset, block) || block.data.size() < 4) return false;
    uint32_t total = ReadBE32(block.data.data());
    if (total < 4) return false;
    if (!block.compressed()) {
        if (total > block.data.size()) return false;
        block.data.resize(total);
        out = std::move(block.data);
        return true;
    }
    std::vector<uint8_t> body;
    if (!DecodeExactly(std::span<const uint8_t>(block.data).subspan(4), total - 4, body)) return false;
    out.assign(block.data.begin(), block.data.begin() + 4);
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

bool PackReader::ReadPackDissolveTable(std::vector<uint8_t>& table) {
    table.clear();
    std::vector<uint8_t> block;
    if ((!chain_ && !WalkChain()) || !ReadTotalledBlock(kDissolveBlock, chain_->dissolveBlock, block))
        return false;
    // ReadTotalledBlock refuses totals under 4, so there are at least four bytes to skip.
    table.assign(block.begin() + 4, block.end());
    return true;
}

bool PackReader::ReadPackLogo(PackLogo& logo) {
    std::vector<uint8_t> block;
    // The logo is the block at offset 0, so it can be read without walking the chain.
    if (!ReadTotalledBlock(kLogoBlock, 0, block) || block.size() < 8) return false;
    logo = PackLogo{};
    logo.width = ReadBE16(block.data() + 4);
    logo.height = ReadBE16(block.data() + 6);
    logo.pixels.assign(block.begin() + 8, block.end());
    const size_t pixelBytes = size_t(logo.width) * logo.height * 3;
    if (pixelBytes > logo.pixels.size()) return false;
    const size_t left = logo.pixels.size() - pixelBytes;
    if (left == 0) return true;  // no mask: the splash uses an all-opaque one
    // A mask whose rows do not fit in what is left is dropped: the logo is
    // still shown, all opaque.
    if (left < 4) return true;
    const uint16_t maskWidth = ReadBE16(logo.pixels.data() + pixelBytes);
    const uint16_t maskHeight = ReadBE16(logo.pixels.data() + pixelBytes + 2);
    // With 20 bytes in pixels, a 2 by 2 logo uses 12 and the mask dimensions 4. The 4 left hold a
    // 2 by 2 mask, while a 2 by 3 one is dropped.
    if (size_t(maskWidth) * maskHeight > left - 4) return true;
    logo.maskWidth = maskWidth;
    logo.maskHeight = maskHeight;
    logo.hasMask = true;
    return true;
}

bool ReadSplashMessage(const std::string& path, std::array<uint8_t, kPackMessageSize>& message) {
    message.fill(0);
    FileHandle h = Files().Open(path, OpenMode::Read);
    if (h == kNoFile) return false;
    // One byte less than the message, so its last byte stays zero. The bytes are unsigned, so
    // values from 128 up do not count as control bytes below.
    uint8_t bytes[kPackMessageSize - 1];
    int64_t got = Files().Read(h, bytes, sizeof bytes);
    Files().Close(h);
    if (got < 0) return false;
    // A shorter file is the usual case: the message is what it holds, up to
    // the first control byte (a line break ends it).
    for (int64_t i = 0; i < got && bytes[i] >= 32; ++i) message[size_t(i)] = bytes[i];
    // An empty file also succeeds, with an all-zero message.
    return true;
}

}  // namespace qen
