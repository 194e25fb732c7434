/*
 * Builds a whole archive in one growing byte vector: the logo, configuration and dissolve blocks,
 * a word for the header's offset, the entries, the header and finally the directory. Entries go
 * out before the directory because their records need the offsets and stored sizes, and the
 * header's offset is patched in once it is known. The block helpers nest: a total may be put in
 * front, the body may be LZSS-packed, and StorePackBlock then places the size word inside the
 * data. PackWriter only collects content until Build, which changes none of it and can be run
 * again.
 */
#include "tests/support/PackWriter.h"

#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "tests/support/LzssEncoder.h"

namespace qen {

namespace {

void AppendBE32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4];
    WriteBE32(b, v);
    out.insert(out.end(), b, b + 4);
}

// The length test comes first, because a name shorter than the suffix would make the start
// position wrap around.
bool EndsWithFolded(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           EqualsAsciiFolded(std::string_view(name).substr(name.size() - suffix.size()), suffix);
}

// Rounds up to units of 65,536 bytes: 0 gives 0, 65,536 gives 1 and 65,537 gives 2. The cap makes
// the result fit the 16-bit header fields.
uint32_t Units64k(uint64_t bytes) {
    uint64_t units = (bytes + 0xFFFF) >> 16;
    return uint32_t(std::min<uint64_t>(units, 0xFFFF));
}

// A block of data, LZSS-packed when asked and long enough to hold its size word.
std::vector<uint8_t> StoreBlock(const std::vector<uint8_t>& plain, int k, bool compress,
                                const std::vector<uint8_t>& plainPrefix = {}) {
    if (compress) {
        std::vector<uint8_t> data = plainPrefix;
        std::vector<uint8_t> stream = LzssCompress(plain);
        data.insert(data.end(), stream.begin(), stream.end());
        // The size word goes in after 4k bytes, so a packed form shorter than that cannot be split
        // and the block is stored plain. The prefix counts towards the length but is never packed
        // itself.
        if (data.size() >= size_t(4 * k)) return StorePackBlock(data, k, true);
    }
    std::vector<uint8_t> data = plainPrefix;
    data.insert(data.end(), plain.begin(), plain.end());
    return StorePackBlock(data, k, false);
}

// The 4-byte total (counting itself) in front of a body.
std::vector<uint8_t> StoreTotalledBlock(const std::vector<uint8_t>& body, int k, bool compress) {
    std::vector<uint8_t> total;
    // The total is that of the unpacked body even when the body gets packed. A body of 4 bytes
    // gives 8.
    AppendBE32(total, uint32_t(body.size() + 4));
    return StoreBlock(body, k, compress, total);
}

void WriteHeaderHints(const std::array<std::vector<PackWriterEntry>, kPackTableCount>& tables, uint8_t* h) {
    std::vector<uint64_t> pans;
    uint64_t slp = 0, afb = 0;
    for (const auto& e : tables[5])
        if (EndsWithFolded(e.name, ".PAN")) pans.push_back(e.data.size());
    for (const auto& e : tables[7]) {
        // The length tests cover the words read here: 28 bytes are just enough for the four at
        // offset 24. Shorter entries add nothing to the maximum.
        if (EndsWithFolded(e.name, ".slp") && e.data.size() >= 28) slp = std::max<uint64_t>(slp, ReadBE32(&e.data[24]));
        if (EndsWithFolded(e.name, ".afb") && e.data.size() >= 288) afb = std::max<uint64_t>(afb, ReadBE32(&e.data[12]));
    }
    // The four largest, largest first; fewer than four repeat the largest.
    std::sort(pans.rbegin(), pans.rend());
    for (size_t i = 0; i < 4; ++i) {
        // Files of 200,000 and 70,000 bytes give the hints 4, 2, 4, 4; with no such file all four
        // are 0.
        uint64_t v = pans.empty() ? 0 : i < pans.size() ? pans[i] : pans[0];
        WriteBE16(h + pack_header::kPanHints + 2 * i, uint16_t(Units64k(v)));
    }
    WriteBE16(h + pack_header::kSlpHint, uint16_t(Units64k(slp)));
    WriteBE32(h + pack_header::kAfbSize, uint32_t(afb));
}

}  // namespace

// With k = 1, ten bytes of data become four bytes, the word 10 and the other six. The size leaves
// out the word itself and, for packed data, is the packed length; it shares the word with the
// flag, so it must stay clear of that bit.
std::vector<uint8_t> StorePackBlock(const std::vector<uint8_t>& data, int k, bool compressedFlag) {
    std::vector<uint8_t> out(data.begin(), data.begin() + 4 * k);
    AppendBE32(out, uint32_t(data.size()) | (compressedFlag ? kPackBlockCompressed : 0));
    out.insert(out.end(), data.begin() + 4 * k, data.end());
    return out;
}

std::vector<uint8_t> StoreCompressedEntry(const std::vector<uint8_t>& unpacked, uint32_t index, uint32_t shiftBase,
                                          const FormatSettings& settings, uint32_t insertedWord) {
    std::vector<uint8_t> stream = LzssCompress(unpacked);
    // The place of the inserted word depends on the entry's index, so stored bytes are valid only
    // at that position in the table.
    const size_t k = size_t(PackEntryShift(index, shiftBase));
    if (stream.size() < 4 * k) return {};
    // Masking comes before the insertion, so the mask is applied to the stream's own bytes and the
    // inserted word stays as given.
    UnmaskEntryHead(stream.data(), stream.size(), settings.entryMask);
    uint8_t word[4];
    WriteBE32(word, insertedWord);
    stream.insert(stream.begin() + 4 * k, word, word + 4);
    return stream;
}

void PackWriter::SetLogo(uint16_t width, uint16_t height, std::vector<uint8_t> pixels, uint16_t maskWidth,
                         uint16_t maskHeight, std::vector<uint8_t> mask) {
    // Collects the sizes and pixels without the leading total, which Build adds. The caller must
    // supply as many bytes as the sizes promise; without a mask the block ends after the pixels.
    logo_.clear();
    uint8_t head[4];
    WriteBE16(head, width);
    WriteBE16(head + 2, height);
    logo_.insert(logo_.end(), head, head + 4);
    logo_.insert(logo_.end(), pixels.begin(), pixels.end());
    if (!mask.empty()) {
        WriteBE16(head, maskWidth);
        WriteBE16(head + 2, maskHeight);
        logo_.insert(logo_.end(), head, head + 4);
        logo_.insert(logo_.end(), mask.begin(), mask.end());
    }
}

// The output is usable only when this returns true: an entry name that is too long stops the work
// with part of the archive already in `out`. The layout is handed over only on success.
bool PackWriter::Build(std::vector<uint8_t>& out, PackLayoutInfo* layoutOut, std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The limit leaves room for a zero byte after the text, which the zero-filled header provides.
    if (message.size() >= kPackMessageSize) return fail("the start-up message is longer than 31 bytes");
    if (dissolve_.size() < 4) return fail("the dissolve-pattern table needs at least 4 bytes");
    PackLayoutInfo layout;
    out.clear();

    std::vector<uint8_t> logo = logo_;
    if (logo.empty()) logo = {0, 0, 0, 0};  // a 0 x 0 logo
    auto block = StoreTotalledBlock(logo, kLogoBlock, compressLogo);
    out.insert(out.end(), block.begin(), block.end());
    layout.configBlock = out.size();
    block = StoreBlock(std::vector<uint8_t>(config_.begin(), config_.end()), kConfigBlockNumber, compressConfig);
    out.insert(out.end(), block.begin(), block.end());
    layout.dissolveBlock = out.size();
    block = StoreTotalledBlock(dissolve_, kDissolveBlock, compressDissolve);
    out.insert(out.end(), block.begin(), block.end());
    layout.headerOffsetWord = out.size();
    AppendBE32(out, 0);  // filled in below

    // Entries, then the directory tables that describe them.
    std::vector<uint8_t> directory;
    std::array<uint8_t, kPackHeaderSize> header{};
    for (size_t t = 0; t < kPackTableCount; ++t) {
        const auto& entries = tables_[t];
        // An empty table takes no room in the directory, and its size in the header stays 0.
        if (entries.empty()) continue;
        const size_t tableStart = directory.size();
        directory.resize(tableStart + kPackDirTableHeadSize + kPackDirEntrySize * entries.size(), 0);
        uint8_t* head = directory.data() + tableStart;
        WriteBE32(head + pack_table::kShiftBase, shiftBase[t]);
        WriteBE32(head + pack_table::kCount, uint32_t(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            const PackWriterEntry& e = entries[i];
            if (e.name.size() > kPackMaxNameLength) return fail("entry name longer than 39 bytes: " + e.name);
            std::vector<uint8_t> stored;
            if (e.compress) stored = StoreCompressedEntry(e.data, uint32_t(i), shiftBase[t], settings_, insertedWord);
            // Nothing stored means either that compression was not asked for or that the stream
            // was too short; both fall back to the plain bytes.
            const bool compressed = !stored.empty();
            if (!compressed) stored = e.data;
            // The offset is the archive's length at this moment, so the record has to be made
            // before the entry's bytes are appended.
            PackDirEntry rec{e.name, uint32_t(out.size()), uint32_t(stored.size()), compressed,
                             compressed ? uint32_t(e.data.size()) : 0};
            out.insert(out.end(), stored.begin(), stored.end());
            uint8_t* r = directory.data() + tableStart + kPackDirTableHeadSize + kPackDirEntrySize * i;
            std::memcpy(r + pack_entry::kName, e.name.data(), e.name.size());
            WriteBE32(r + pack_entry::kOffset, rec.offset);
            WriteBE32(r + pack_entry::kStoredSize, rec.storedSize);
            // The byte order changes within a record: offset and stored size are big-endian, the
            // flag and the unpacked size little-endian. Plain entries have an unpacked size of 0.
            WriteLE32(r + pack_entry::kCompressed, compressed ? 1 : 0);
            WriteLE32(r + pack_entry::kUnpackedSize, rec.unpackedSize);
            layout.entries[t].push_back(rec);
        }
        const uint32_t size = uint32_t(directory.size() - tableStart);
        const auto& field = pack_header::kTableSizes[t];
        if (field.littleEndian)
            WriteLE32(header.data() + field.offset, size);
        else
            WriteBE32(header.data() + field.offset, size);
    }
    // The table sizes are already in the header here, so a hook that changes the directory's
    // length leaves them as they were. The padding comes afterwards and also covers a directory
    // the hook has shortened.
    if (editDirectory) editDirectory(directory);
    // A directory block holds its size word after 8 words: pad short ones.
    if (directory.size() < 4 * kDirectoryBlock) directory.resize(4 * kDirectoryBlock, 0);

    layout.header = out.size();
    WriteBE32(out.data() + layout.headerOffsetWord, uint32_t(layout.header));
    // Points at the plain size word behind the header, not at the directory block that follows it.
    layout.directory = layout.header + kPackHeaderSize;
    WriteBE32(header.data() + pack_header::kSeed, seed);
    std::memcpy(header.data() + pack_header::kCheckInput, checkInput.data(), 4);
    WriteBE32(header.data() + pack_header::kDirectoryOffset, uint32_t(layout.directory));
    WriteHeaderHints(tables_, header.data());
    std::memcpy(header.data() + pack_header::kMessage, message.data(), message.size());
    // An edit made here gets a matching check word, because the check input is read back from the
    // header below. The later call can leave the two in disagreement or change the check word
    // itself.
    if (editHeader && editHeaderBeforeCheck) editHeader(header);
    std::array<uint8_t, 4> input;
    std::memcpy(input.data(), header.data() + pack_header::kCheckInput, 4);
    WriteBE32(header.data() + pack_header::kCheckWord, PackHeaderCheckWord(input, settings_.headerCheck));
    if (editHeader && !editHeaderBeforeCheck) editHeader(header);
    // Has to be the last step on the header, since the hooks and field writes above work on its
    // plain bytes.
    DescramblePackHeader(header);
    out.insert(out.end(), header.begin(), header.end());

    // This is the unpacked size with padding; the word inside the block gives the size as stored.
    AppendBE32(out, uint32_t(directory.size()));
    block = StoreBlock(directory, kDirectoryBlock, compressDirectory);
    out.insert(out.end(), block.begin(), block.end());
    if (layoutOut) *layoutOut = std::move(layout);
    return true;
}

}  // namespace qen
