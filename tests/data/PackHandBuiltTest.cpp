// Archives and configuration blocks laid out byte by byte by hand, without the project's packer or config writer, so that a
// misreading the readers and the writers might share cannot hide behind a
// round trip. Only the compressed streams of the larger fixtures come from the
// LZSS encoder (the codec has its own tests); the short ones are written here.
#include "data/KnuthRandom.h"
#include "data/PackReader.h"
#include "data/QenFileReadUnit.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/LzssEncoder.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;
using test::TempFolder;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void AppendBE32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}
void PutBE16(Bytes& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}
void PutBE32(Bytes& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (24 - 8 * i));
}
void PutLE32(Bytes& b, size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) b.at(at + i) = uint8_t(v >> (8 * i));
}
void PutText(Bytes& b, size_t at, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) b.at(at + i) = uint8_t(s[i]);
}

// The subtractive generator exactly as its table form reads: a 55-word table
// seeded through index 21·i mod 55, three warm-up refills, then one value per
// draw with a refill whenever the position passes 55. 32-bit arithmetic.
class TableSubtractive {
public:
    explicit TableSubtractive(int32_t s) {
        a_[55] = s;
        int32_t j = s, k = 1;
        for (int i = 1; i <= 54; ++i) {
            const int ii = (21 * i) % 55;
            a_[ii] = k;
            const int32_t next = Minus(j, k);
            j = a_[ii];
            k = next;
        }
        for (int pass = 0; pass < 3; ++pass) Refill();
    }
    int32_t Next() {
        if (++position_ > 55) {
            Refill();
            position_ = 1;
        }
        return a_[position_];
    }

private:
    static int32_t Minus(int32_t x, int32_t y) {
        const int32_t d = int32_t(uint32_t(x) - uint32_t(y));
        return d < 0 ? d + 1000000000 : d;
    }
    void Refill() {
        for (int i = 1; i <= 24; ++i) a_[i] = Minus(a_[i], a_[i + 31]);
        for (int i = 25; i <= 55; ++i) a_[i] = Minus(a_[i], a_[i - 24]);
    }
    int32_t a_[56] = {};
    int position_ = 55;
};

constexpr uint32_t kSeed = 0x1234ABCDu;
constexpr uint32_t kHighSeed = 0xC0FFEE01u;  // read as a negative 32-bit seed

TEST(PackHandBuilt, KeystreamFollowsTheTableForm) {
    // The first draw already comes from a fourth refill (the warm-up leaves the
    // position at 55); the 56th from a fifth. A seed outside 0..999,999,999 is
    // used unreduced, so its draws may leave that range: only the XOR with the
    // header needs them, and both sides draw the same words.
    for (uint32_t seed : {kSeed, kHighSeed, 1u, 0u}) {
        TableSubtractive want{int32_t(seed)};
        KnuthRandom got{int32_t(seed)};
        for (int i = 0; i < 60; ++i) {
            const int32_t v = want.Next();
            if (seed < 1000000000u) {
                ASSERT_GE(v, 0);
                ASSERT_LT(v, 1000000000);
            }
            ASSERT_EQ(got.Next(), v) << "seed " << seed << " draw " << i;
        }
    }
}

// ---- Fixture pieces ---------------------------------------------------------

// A pack block with number k: the first 4k bytes of the data, the size word
// (bit 31 the compressed flag, bits 0 to 30 the data's length), then the rest.
Bytes StoreBlock(const Bytes& data, int k, bool compressed) {
    Bytes out(data.begin(), data.begin() + 4 * k);
    AppendBE32(out, uint32_t(data.size()) | (compressed ? 0x80000000u : 0));
    out.insert(out.end(), data.begin() + 4 * k, data.end());
    return out;
}

// An LZSS stream of literals only: per group of up to eight bytes a flag byte
// with one set bit per literal, from bit 0 upward.
Bytes LiteralStream(const Bytes& data) {
    Bytes out;
    for (size_t at = 0; at < data.size(); at += 8) {
        const size_t n = std::min<size_t>(8, data.size() - at);
        out.push_back(uint8_t((1u << n) - 1));
        out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    }
    return out;
}

// A compressed entry as stored: the stream's head masked (16 bytes in mask
// order, or a shorter stream whole in reverse mask order), then four bytes of
// any value inserted after its first k words.
Bytes MaskAndInsert(Bytes stream, int k, const std::array<uint8_t, 4>& m) {
    if (stream.size() >= 16) {
        for (size_t j = 0; j < 16; ++j) stream[j] ^= m[j % 4];
    } else {
        for (size_t j = 0; j < stream.size(); ++j) stream[j] ^= m[3 - j % 4];
    }
    Bytes out(stream.begin(), stream.begin() + 4 * k);
    Append(out, {0xDE, 0xAD, 0xBE, 0xEF});
    out.insert(out.end(), stream.begin() + 4 * k, stream.end());
    return out;
}

struct EntryLayout {
    std::string name;
    Bytes unpacked;
    Bytes stream;                 // empty for a plain entry
    std::array<uint8_t, 4> flag;  // the compressed-flag word as stored
    int shift = 0;                // expected inserted-word position (compressed entries)
    bool compressed() const { return !stream.empty(); }
};

struct TableLayout {
    size_t number;
    uint32_t shiftBase;
    std::vector<EntryLayout> entries;
};

Bytes Repeat(const std::string& s, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) Append(out, Text(s));
    return out;
}

Bytes Compressed(const Bytes& data, size_t atLeast) {
    Bytes s = LzssCompress(data);
    EXPECT_GE(s.size(), atLeast);
    return s;
}

std::vector<TableLayout> Tables() {
    const Bytes thirteen = Text("Thirteen-byte");   // 15-byte literal stream
    const Bytes fourteen = Text("fourteen bytes");  // 16-byte literal stream
    const Bytes longScript = Repeat("script line, again; ", 20);
    const Bytes k8 = Repeat("eight words before the inserted one. ", 8);
    const Bytes k7 = Repeat("seven words before it. ", 9);
    const std::array<uint8_t, 4> on{1, 0, 0, 0}, onHigh{0x80, 0xFF, 0xFF, 0xFF}, off{0, 0, 0, 0},
        offFirstByte{0, 0, 0, 1};
    const std::string name39 = "k7-" + std::string(32, 'n') + ".dat";
    return {
        // Table 1, shift base 5: index 0 has k = 3, 1 k = 2, 2 k = 1, 3 k = 8.
        {1, 5,
         {{"Short.bsd", thirteen, LiteralStream(thirteen), on, 3},
          {"EXACT16.BSD", fourteen, LiteralStream(fourteen), onHigh, 2},
          {"long.bsd", longScript, Compressed(longScript, 4), on, 1},
          // The flag is the first byte of its word only.
          {"Plain.bsd", Text("plain script bytes"), {}, offFirstByte, 0}}},
        // Table 5 (its size stands little-endian, before table 6's).
        {5, 0x12345678,
         {{"a.PAN", Text("first animation"), {}, off, 0},
          {"\x89\xe6\x91\x9c.PAN", Text("animation with a Shift-JIS name"), {}, off, 0},
          {"A.pan", Text("same name folded: never found"), {}, off, 0}}},
        // Table 6, shift base 0: index 0 has k = 8, index 1 k = 7.
        {6, 0, {{"k8.dat", k8, Compressed(k8, 32), on, 8}, {name39, k7, Compressed(k7, 28), on, 7}}},
        // Table 7 (little-endian size), then table 8 (its size only tested for zero).
        {7, 3, {{"fade.afb", Text("alpha fade pattern"), {}, off, 0}}},
        {8, 0, {{"font0.ttf", Repeat("glyph", 100), {}, off, 0}}},
    };
}

struct ArchiveOptions {
    bool compressBlocks = false;  // logo, config, dissolve table and directory as LZSS
    bool tinyDissolve = false;    // a block of exactly 8 bytes: the size word last
    uint32_t seed = kSeed;
    FormatSettings settings;
};

// Field values of the fixture configuration.
const std::string kTitle = "\x83\x65\x83\x58\x83\x67 Game";  // "テスト Game"
const std::string kGameKey = std::string(40, 'k') + "confkey";  // 47 bytes, the field's longest
const std::string kPictureKey16 = "PictureKey-16byt";
const std::string kFonts[3] = {"font0.ttf", "second font.ttc", "\x83\x74\x83\x48\x83\x93\x83\x67.ttf"};

// A Config block with a value in every field the engine reads.
Bytes ConfigBytes(const FormatSettings& settings, const std::string& pictureKey, uint8_t fontCount = 3) {
    Bytes c(kConfigBlockSize, 0);
    PutText(c, 0, "CsyS");
    PutBE16(c, 4, 800);
    PutBE16(c, 6, 600);
    c[8] = 0x0B;  // CD audio, DirectSound 3, system-menu icon; no MMX
    PutText(c, 120, "QEN_DISC_01");
    PutBE16(c, 244, 160);
    PutBE16(c, 246, 120);
    PutBE32(c, 248, 0x89ABCDEFu);
    c[255] = 30;
    PutText(c, 256, kTitle);
    PutText(c, 304, kGameKey);
    PutText(c, 352, "QenBrand");
    PutText(c, 416, "type3");
    PutText(c, 448, "graph");
    PutText(c, 480, "script");
    // The picture key, each byte XORed with the constant's; a shorter key
    // ends with a stored (unscrambled) 0.
    for (size_t i = 0; i < pictureKey.size() && i < 16; ++i)
        c[512 + i] = uint8_t(pictureKey[i]) ^ settings.pictureKeyConstant[i];
    if (pictureKey.size() < 16) {
        c[512 + pictureKey.size()] = 0;
        for (size_t i = pictureKey.size() + 1; i < 16; ++i) c[512 + i] = uint8_t(0xE0 + i);  // left as stored
    }
    PutText(c, 528, "anime");
    PutText(c, 560, "type6");
    PutText(c, 592, "pattern");
    c[768] = 1;
    c[769] = 2;
    c[771] = 1;
    PutText(c, 772, "My Saves");
    const std::string captions[8] = {"SE mute", "System sound", "note", "Voice", "Music", "CD music", "", ""};
    for (size_t r = 0; r < 8; ++r) {
        PutText(c, 1024 + 32 * r, captions[r]);
        c[1024 + 32 * r + 24] = uint8_t(r % 2 ? 0 : r + 1);
    }
    PutText(c, 1024 + 32 * 7, std::string(23, 'x'));  // the caption's longest
    PutBE32(c, 2048, 0x00030000);
    PutBE32(c, 2052, 65536);
    PutBE32(c, 2056, 0xFFFFFFFFu);  // -1: no stream-line buffer
    c[2877] = 0x05;
    c[2878] = 1;
    c[2879] = fontCount;
    for (size_t i = 0; i < 3; ++i) PutText(c, 2880 + 48 * i, kFonts[i]);
    return c;
}

void ExpectConfigFields(const ConfigBlock& c, const std::string& pictureKey) {
    EXPECT_EQ(c.stageWidth, 800);
    EXPECT_EQ(c.stageHeight, 600);
    EXPECT_EQ(c.optionFlags, 0x0B);
    EXPECT_TRUE(c.usesCdAudio());
    EXPECT_TRUE(c.needsDirectSound3());
    EXPECT_FALSE(c.needsMmx());
    EXPECT_TRUE(c.hasSystemMenuIcon());
    EXPECT_EQ(c.discVolumeLabel, "QEN_DISC_01");
    EXPECT_EQ(c.thumbnailWidth, 160);
    EXPECT_EQ(c.thumbnailHeight, 120);
    EXPECT_EQ(c.gameDataId, 0x89ABCDEFu);
    EXPECT_EQ(c.saveSlotCount, 30);
    EXPECT_EQ(c.gameTitle, kTitle);
    EXPECT_EQ(c.gameKey, kGameKey);
    EXPECT_EQ(c.brandKey, "QenBrand");
    EXPECT_EQ(c.folderNames[3], "type3");
    EXPECT_EQ(c.folderNames[2], "graph");
    EXPECT_EQ(c.folderNames[1], "script");
    EXPECT_EQ(c.folderNames[5], "anime");
    EXPECT_EQ(c.folderNames[6], "type6");
    EXPECT_EQ(c.folderNames[7], "pattern");
    EXPECT_EQ(c.pictureKey, pictureKey);
    for (size_t i = 0; i < pictureKey.size(); ++i) EXPECT_EQ(c.bytes[512 + i], uint8_t(pictureKey[i]));
    for (size_t i = pictureKey.size() + 1; i < 16; ++i)
        EXPECT_EQ(c.bytes[512 + i], uint8_t(0xE0 + i)) << "bytes after the key's end stay as stored";
    EXPECT_EQ(c.settingsStore, 1);
    EXPECT_EQ(c.romajiKeysNotStored, 2);
    EXPECT_EQ(c.documentsSubfolderFlag, 1);
    EXPECT_EQ(c.documentsSubfolder, "My Saves");
    const std::string captions[8] = {"SE mute", "System sound", "note", "Voice", "Music", "CD music", "",
                                     std::string(23, 'x')};
    for (size_t r = 0; r < 8; ++r) {
        EXPECT_EQ(c.soundDialogRows[r].caption, captions[r]) << "row " << r;
        EXPECT_EQ(c.soundDialogRows[r].hide, r % 2 ? 0 : r + 1) << "row " << r;
    }
    EXPECT_EQ(c.panBufferSize, 0x00030000u);
    EXPECT_EQ(c.backLogSize, 65536u);
    EXPECT_EQ(c.streamLineBufferSize, -1);
    EXPECT_EQ(c.fontSourceMask, 0x05);
    EXPECT_TRUE(c.fontFromArchive(0));
    EXPECT_FALSE(c.fontFromArchive(1));
    EXPECT_TRUE(c.fontFromArchive(2));
    EXPECT_EQ(c.fontFailureTolerated, 1);
    ASSERT_EQ(c.fontCount, 3);
    ASSERT_EQ(c.fontNames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(c.fontNames[i], kFonts[i]);
}

// What the fixture archive holds, and where.
struct Archive {
    Bytes bytes;
    uint64_t configBlock = 0, dissolveBlock = 0, headerOffsetWord = 0, header = 0, directory = 0;
    Bytes logoBody;       // the logo after its 8-byte head: pixels and mask part
    Bytes dissolveTable;  // without its 4-byte total
    std::string message;
    std::vector<TableLayout> tables;
    std::vector<std::vector<uint32_t>> offsets;  // per TableLayout, per entry
    std::vector<std::vector<Bytes>> stored;      // per TableLayout, per entry
    std::array<uint32_t, 9> tableSizes{};
};

// A block that holds a 32-bit total (counting itself) and a body; compressed,
// the total stays plain and the body becomes an LZSS stream.
Bytes TotalledBlockData(const Bytes& body, bool compressed) {
    Bytes data;
    AppendBE32(data, uint32_t(4 + body.size()));
    Append(data, compressed ? LzssCompress(body) : body);
    return data;
}

Bytes DirectoryBytes(Archive& a) {
    Bytes dir;
    for (size_t t = 0; t < a.tables.size(); ++t) {
        const TableLayout& table = a.tables[t];
        Bytes head = Text("TBLhd!");  // bytes 0 to 5 are not read
        head.resize(16);
        PutBE16(head, 6, 0xBEEF);
        PutBE32(head, 8, table.shiftBase);
        PutBE32(head, 12, uint32_t(table.entries.size()));
        Append(dir, head);
        for (size_t i = 0; i < table.entries.size(); ++i) {
            const EntryLayout& e = table.entries[i];
            Bytes record(56, 0xCC);  // bytes after the name's terminator are of no account
            PutText(record, 0, e.name);
            record[e.name.size()] = 0;
            PutBE32(record, 40, a.offsets[t][i]);
            PutBE32(record, 44, uint32_t(a.stored[t][i].size()));
            std::copy(e.flag.begin(), e.flag.end(), record.begin() + 48);
            PutLE32(record, 52, uint32_t(e.unpacked.size()));
            Append(dir, record);
        }
        a.tableSizes[table.number] = uint32_t(16 + 56 * table.entries.size());
    }
    return dir;
}

Bytes HeaderBytes(const Archive& a, const ArchiveOptions& o) {
    Bytes h(104, 0);
    PutBE32(h, 0, o.seed);
    PutText(h, 4, "Qchk");
    PutBE32(h, 8, a.tableSizes[0]);
    PutBE32(h, 12, a.tableSizes[1]);
    PutBE32(h, 16, a.tableSizes[2]);
    PutBE32(h, 20, a.tableSizes[3]);
    PutBE32(h, 24, a.tableSizes[4]);
    PutBE32(h, 32, uint32_t(a.directory));
    PutBE32(h, 36, a.tableSizes[6]);
    PutLE32(h, 40, a.tableSizes[5]);
    PutBE16(h, 44, 5);
    PutBE16(h, 46, 3);
    PutBE16(h, 48, 2);
    PutBE16(h, 50, 1);
    PutLE32(h, 52, a.tableSizes[7]);
    PutBE16(h, 56, 4);
    h[58] = 0xAB;  // not read
    h[59] = 0xCD;
    PutBE32(h, 60, 12345);
    PutText(h, 64, "rsvd");
    PutLE32(h, 68, a.tableSizes[8]);
    PutText(h, 72, a.message);
    // Check word: header bytes 7, 4, 6, 5 as one number, XOR the constant.
    const uint32_t folded = uint32_t(h[7]) << 24 | uint32_t(h[4]) << 16 | uint32_t(h[6]) << 8 | h[5];
    PutBE32(h, 28, folded ^ o.settings.headerCheck);
    // Words 1 to 25 XORed with the keystream seeded by word 0.
    TableSubtractive keystream{int32_t(o.seed)};
    for (size_t at = 4; at < 104; at += 4) {
        const uint32_t v = uint32_t(keystream.Next());
        for (size_t j = 0; j < 4; ++j) h[at + j] ^= uint8_t(v >> (24 - 8 * j));
    }
    return h;
}

Archive BuildArchive(const ArchiveOptions& o = {}) {
    Archive a;
    a.tables = Tables();
    a.message = "Starting up, please wait  .....";  // 31 bytes, the most there is room for
    const bool z = o.compressBlocks;

    // Logo after its total: width 2, height 1, the pixels (blue, green, red),
    // then a 2 × 1 mask.
    const Bytes logo = {0, 2, 0, 1, 10, 20, 30, 40, 50, 60, 0, 2, 0, 1, 255, 128};
    a.logoBody.assign(logo.begin() + 4, logo.end());
    const Bytes logoData = TotalledBlockData(logo, z);
    Append(a.bytes, StoreBlock(logoData, 1, z));

    a.configBlock = a.bytes.size();
    const Bytes config = ConfigBytes(o.settings, kPictureKey16);
    Append(a.bytes, StoreBlock(z ? LzssCompress(config) : config, 3, z));

    a.dissolveBlock = a.bytes.size();
    a.dissolveTable = o.tinyDissolve ? Text("tiny") : Text("dissolve pattern table bytes");
    const Bytes dissolveData = TotalledBlockData(a.dissolveTable, z);
    if (o.tinyDissolve) {
        EXPECT_EQ(dissolveData.size(), 8u);
    }
    Append(a.bytes, StoreBlock(dissolveData, 2, z));

    a.headerOffsetWord = a.bytes.size();
    AppendBE32(a.bytes, 0);  // set below
    Append(a.bytes, Text("pad!..."));
    a.header = a.bytes.size();
    a.bytes.resize(a.bytes.size() + 104);

    // The entries, each after a byte of padding so that no offset is a round number.
    a.offsets.resize(a.tables.size());
    a.stored.resize(a.tables.size());
    for (size_t t = 0; t < a.tables.size(); ++t)
        for (const EntryLayout& e : a.tables[t].entries) {
            const int k = 8 - int((a.offsets[t].size() + a.tables[t].shiftBase) % 8);
            if (e.compressed()) {
                EXPECT_EQ(k, e.shift) << e.name;
            }
            Bytes stored = e.compressed() ? MaskAndInsert(e.stream, k, o.settings.entryMask) : e.unpacked;
            a.bytes.push_back(0x77);
            a.offsets[t].push_back(uint32_t(a.bytes.size()));
            Append(a.bytes, stored);
            a.stored[t].push_back(std::move(stored));
        }

    Append(a.bytes, Text("--"));
    a.directory = a.bytes.size();
    const Bytes dir = DirectoryBytes(a);
    AppendBE32(a.bytes, uint32_t(dir.size()));
    const Bytes dirData = z ? LzssCompress(dir) : dir;
    EXPECT_GE(dirData.size(), 32u);
    Append(a.bytes, StoreBlock(dirData, 8, z));

    PutBE32(a.bytes, a.headerOffsetWord, uint32_t(a.header));
    const Bytes header = HeaderBytes(a, o);
    std::copy(header.begin(), header.end(), a.bytes.begin() + long(a.header));
    return a;
}

// ---- The readers ------------------------------------------------------------

class PackHandBuiltBlocks : public testing::TestWithParam<ArchiveOptions> {};

TEST_P(PackHandBuiltBlocks, ReaderFindsTheChainHeaderAndBlocks) {
    const ArchiveOptions& o = GetParam();
    const Archive a = BuildArchive(o);
    MemoryPackSource source(a.bytes);
    PackReader reader(source, o.settings);

    PackHeader h;
    ASSERT_TRUE(reader.ReadPackHeader(h));
    ASSERT_TRUE(reader.chain());
    EXPECT_EQ(reader.chain()->configBlock, a.configBlock);
    EXPECT_EQ(reader.chain()->dissolveBlock, a.dissolveBlock);
    EXPECT_EQ(reader.chain()->headerOffsetWord, a.headerOffsetWord);
    EXPECT_EQ(reader.chain()->headerOffset, a.header);
    EXPECT_EQ(h.seed, o.seed);
    EXPECT_EQ(std::string(h.checkInput.begin(), h.checkInput.end()), "Qchk");
    for (size_t t = 0; t < 9; ++t) EXPECT_EQ(h.tableSizes[t], a.tableSizes[t]) << "table " << t;
    EXPECT_EQ(h.directoryOffset, a.directory);
    EXPECT_EQ(h.panHints, (std::array<uint16_t, 4>{5, 3, 2, 1}));
    EXPECT_EQ(h.slpHint, 4);
    EXPECT_EQ(h.afbSize, 12345u);
    EXPECT_EQ(PackHeaderMessage(h), a.message);

    std::array<uint8_t, kConfigBlockSize> config{};
    ASSERT_TRUE(reader.ReadPackConfig(config));
    EXPECT_EQ(Bytes(config.begin(), config.end()), ConfigBytes(o.settings, kPictureKey16));

    std::vector<uint8_t> dissolve;
    ASSERT_TRUE(reader.ReadPackDissolveTable(dissolve));
    EXPECT_EQ(dissolve, a.dissolveTable);

    PackLogo logo;
    ASSERT_TRUE(reader.ReadPackLogo(logo));
    EXPECT_EQ(logo.width, 2);
    EXPECT_EQ(logo.height, 1);
    EXPECT_EQ(logo.pixels, a.logoBody);
    ASSERT_TRUE(logo.hasMask);
    EXPECT_EQ(logo.maskWidth, 2);
    EXPECT_EQ(logo.maskHeight, 1);
    EXPECT_EQ(Bytes(logo.mask().begin(), logo.mask().end()), (Bytes{255, 128}));

    PackDirectory dir;
    ASSERT_TRUE(reader.ReadPackDirectory(dir));
    EXPECT_EQ(dir.panSizes, (std::array<uint32_t, 4>{5 << 16, 3 << 16, 2 << 16, 1 << 16}));
    EXPECT_EQ(dir.slpSize, 4u << 16);
    EXPECT_EQ(dir.afbSize, 12345u);
    for (size_t t : {0, 2, 3, 4}) EXPECT_FALSE(dir.tables[t]) << "table " << t;
    for (size_t s = 0; s < a.tables.size(); ++s) {
        const TableLayout& layout = a.tables[s];
        ASSERT_TRUE(dir.tables[layout.number]) << "table " << layout.number;
        const PackDirTable& table = *dir.tables[layout.number];
        EXPECT_EQ(table.shiftBase, layout.shiftBase);
        EXPECT_EQ(table.converted, 0xBEEF);
        ASSERT_EQ(table.entries.size(), layout.entries.size());
        for (size_t i = 0; i < layout.entries.size(); ++i) {
            const PackDirEntry& e = table.entries[i];
            EXPECT_EQ(e.name, layout.entries[i].name);
            EXPECT_EQ(e.offset, a.offsets[s][i]) << e.name;
            EXPECT_EQ(e.storedSize, a.stored[s][i].size()) << e.name;
            EXPECT_EQ(e.compressed, layout.entries[i].compressed()) << e.name;
            if (e.compressed) {
                EXPECT_EQ(e.unpackedSize, layout.entries[i].unpacked.size()) << e.name;
            }
        }
    }
}

FormatSettings OtherConstants() {
    FormatSettings s;
    s.entryMask = {0x01, 0x22, 0x44, 0x88};
    s.headerCheck = 0x0F1E2D3Cu;
    for (size_t i = 0; i < 16; ++i) s.pictureKeyConstant[i] = uint8_t(0x90 + 3 * i);
    return s;
}

ArchiveOptions Plain() {
    ArchiveOptions o;
    o.tinyDissolve = true;
    return o;
}
ArchiveOptions Packed() {
    ArchiveOptions o;
    o.compressBlocks = true;
    o.seed = kHighSeed;
    o.settings = OtherConstants();
    return o;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PackHandBuiltBlocks, testing::Values(Plain(), Packed()),
                         [](const auto& info) { return info.index == 0 ? "Plain" : "Compressed"; });

TEST(PackHandBuilt, HeaderCheckCoversTheCheckBytesAndTheSeed) {
    // A stored seed of 0 is a seed like any other, and so is one with bit 31 set.
    for (uint32_t seed : {0u, 0xFFFFFFFFu}) {
        ArchiveOptions o;
        o.seed = seed;
        const Archive a = BuildArchive(o);
        MemoryPackSource source(a.bytes);
        PackReader reader(source, FormatSettings{});
        PackHeader h;
        ASSERT_TRUE(reader.ReadPackHeader(h)) << "seed " << seed;
        EXPECT_EQ(h.directoryOffset, a.directory);
        EXPECT_EQ(PackHeaderMessage(h), a.message);
    }

    const Archive a = BuildArchive();
    struct Case {
        const char* what;
        size_t at;  // header byte whose bit 0 is flipped (in the stored form: the XOR carries through)
        bool mounts;
    };
    const Case cases[] = {
        {"check word", 31, false}, {"check word, top byte", 28, false}, {"check input", 5, false},
        {"seed", 3, false},        {"message", 80, true},               {"reserved", 65, true},
    };
    for (const Case& c : cases) {
        Bytes bytes = a.bytes;
        bytes[a.header + c.at] ^= 1;
        MemoryPackSource source(bytes);
        PackReader reader(source, FormatSettings{});
        PackHeader h;
        EXPECT_EQ(reader.ReadPackHeader(h), c.mounts) << c.what;
    }
}

// ---- The file layer ---------------------------------------------------------

struct MountedGame {
    TempFolder dir;
    std::unique_ptr<QENFileEng> file;
    ConfigBlock config;
    bool mounted = false;

    MountedGame(const Archive& a, const FormatSettings& settings) {
        dir.MakeFolder("game");
        dir.MakeFolder("tmp");
        dir.WriteFile("game/QENDatas.pck", std::string(a.bytes.begin(), a.bytes.end()));
        NoteFileSystemChange();
        file = std::make_unique<QENFileEng>(dir / "game/Top/", nullptr, settings);
        file->SetTempRoot(dir / "tmp");
        mounted = file->Mount(dir / "game", config, kMountDefault);
    }
};

TEST_P(PackHandBuiltBlocks, FileLayerMountsAndReadsEveryEntry) {
    const ArchiveOptions& o = GetParam();
    const Archive a = BuildArchive(o);
    MountedGame game(a, o.settings);
    ASSERT_TRUE(game.mounted);
    QENFileEng& file = *game.file;
    ASSERT_TRUE(file.IsPacked());
    ExpectConfigFields(game.config, kPictureKey16);
    const std::string& extraction = file.ExtractionFolderPath();
    ASSERT_GE(extraction.size(), 5u);
    EXPECT_EQ(extraction.substr(extraction.size() - 5), "_EXs/");

    for (size_t t : {0, 2, 3, 4, 9, 10}) EXPECT_EQ(file.Table(t), nullptr) << "table " << t;
    for (size_t s = 0; s < a.tables.size(); ++s) {
        const TableLayout& layout = a.tables[s];
        const auto type = ResourceType(layout.number);
        for (size_t i = 0; i < layout.entries.size(); ++i) {
            const EntryLayout& e = layout.entries[i];
            SCOPED_TRACE(e.name);
            FileRef ref = FileRef::Of(type), out;
            int index = -1;
            const bool found = file.Find(type, &ref, &index, &out, e.name);
            if (e.name == "A.pan") {
                // The same name with another case: the first entry wins.
                EXPECT_TRUE(found);
                EXPECT_EQ(index, 0);
                continue;
            }
            ASSERT_TRUE(found);
            EXPECT_EQ(index, int(i));
            EXPECT_EQ(out.hint(), i + 1);

            const Bytes& stored = a.stored[s][i];
            const FileHandle h = file.Open(type, &ref, kOpenRead, e.name);
            ASSERT_NE(h, kNoFile);
            int shift = 0;
            EXPECT_EQ(file.IsCompressed(h, &shift), e.compressed());
            if (e.compressed()) {
                EXPECT_EQ(shift, e.shift);
                EXPECT_EQ(file.OriginalSize(h), e.unpacked.size());
            }
            EXPECT_EQ(file.Seek(h, 0, 2), int64_t(stored.size()));
            EXPECT_EQ(file.Seek(h, 0, 0), 0);
            Bytes read(stored.size() + 10);
            EXPECT_EQ(file.Read(h, read.data(), int64_t(read.size())), int64_t(stored.size()));
            read.resize(stored.size());
            EXPECT_EQ(read, stored);
            file.Close(h);
            if (e.compressed()) {
                auto decoded = file.DecodeEntry(read, shift, uint32_t(e.unpacked.size()));
                ASSERT_TRUE(decoded);
                EXPECT_EQ(*decoded, e.unpacked);
            }

            std::vector<uint8_t> stream;
            ASSERT_TRUE(file.ReadToStream(type, &ref, stream, e.name));
            EXPECT_EQ(stream, e.unpacked);

            int64_t size = 0;
            std::string path = e.name;
            EXPECT_EQ(file.EntryLocation(type, &ref, size, path), int64_t(a.offsets[s][i]));
            EXPECT_EQ(size, int64_t(stored.size()));
            EXPECT_EQ(path, file.PackPath());
        }
    }

    uint32_t pan[4] = {};
    EXPECT_EQ(file.PanBufferSizes(4, pan), uint64_t(11) << 16);
    EXPECT_EQ(pan[0], 5u << 16);
    EXPECT_EQ(pan[3], 1u << 16);
    uint32_t slp = 0;
    EXPECT_EQ(file.SlpBufferSize(1, &slp), 4u << 16);
    EXPECT_EQ(file.GetMaxAlphaPatternSize(), 12345u);

    ASSERT_TRUE(file.ExtractToTemp("font0.ttf"));
    std::ifstream in(extraction + "font0.ttf", std::ios::binary);
    const std::string extracted((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes(extracted.begin(), extracted.end()), a.tables.back().entries[0].unpacked);
}

TEST(PackHandBuilt, LooseConfigBinReadsTheSameFields) {
    const FormatSettings settings = OtherConstants();
    for (const std::string& key : {kPictureKey16, std::string("abc")}) {
        SCOPED_TRACE(key);
        TempFolder dir;
        dir.MakeFolder("game");
        dir.MakeFolder("game/Top");
        const Bytes c = ConfigBytes(settings, key);
        dir.WriteFile("game/Top/Config.bin", std::string(c.begin(), c.end()));
        NoteFileSystemChange();
        QENFileEng file(dir / "game/Top/", nullptr, settings);
        file.SetTempRoot(dir.path());
        ConfigBlock config;
        ASSERT_TRUE(file.Mount(dir / "game", config, kMountDefault));
        EXPECT_FALSE(file.IsPacked());
        ExpectConfigFields(config, key);
        const std::string graph = file.FolderForType(resource_type::kPictures);
        EXPECT_EQ(graph.substr(graph.size() - 11), "/Top/graph/");
    }
}

// The fixture writers agree with the bytes laid out here: the config writer
// from the decoded fields, the block and compressed-entry stores for the same
// streams.
TEST(PackHandBuilt, WritersLayTheSameBytes) {
    const FormatSettings settings = OtherConstants();
    const Bytes c = ConfigBytes(settings, kPictureKey16);
    ConfigBlock fields;
    ASSERT_TRUE(LoadConfigBlock(std::span<const uint8_t, kConfigBlockSize>(c.data(), kConfigBlockSize), settings,
                                fields));
    std::array<uint8_t, kConfigBlockSize> written{};
    ASSERT_TRUE(WriteConfigBlock(fields, settings, written));
    EXPECT_EQ(Bytes(written.begin(), written.end()), c);

    const Bytes data = Text("block data of some length, k words first");
    for (int k : {1, 2, 3, 8}) EXPECT_EQ(StorePackBlock(data, k, k == 2), StoreBlock(data, k, k == 2)) << k;

    for (const TableLayout& table : Tables())
        for (size_t i = 0; i < table.entries.size(); ++i) {
            const EntryLayout& e = table.entries[i];
            if (!e.compressed() || e.stream != LzssCompress(e.unpacked)) continue;
            EXPECT_EQ(StoreCompressedEntry(e.unpacked, uint32_t(i), table.shiftBase, settings, 0xDEADBEEFu),
                      MaskAndInsert(e.stream, e.shift, settings.entryMask))
                << e.name;
        }
}

}  // namespace
}  // namespace qen
