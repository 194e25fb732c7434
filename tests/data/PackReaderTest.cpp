/*
 * Checks that an archive laid out by PackWriter reads back through PackReader as it was written,
 * and that damaged, shortened or inconsistent data is refused. In the usual path SampleWriter
 * fills a writer, a test changes its flags or edit hooks, Build turns it into bytes, and a
 * MemoryPackSource over those bytes feeds the reader. Damage goes in either through the writer's
 * hooks or by patching the finished bytes at positions taken from PackLayoutInfo. The header,
 * block, entry and splash message functions are also called directly with small inputs worked out
 * by hand. The tests share no state, so they can run in any order.
 */
#include "data/PackReader.h"

#include "data/Endian.h"
#include "data/KnuthRandom.h"
#include "data/PackStructs.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/LzssEncoder.h"
#include "tests/support/PackWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Repeating a short phrase gives the LZSS encoder something to shrink: Repeated("menu ", 60) is
// 300 bytes with a period of five.
Bytes Repeated(const std::string& s, size_t times) {
    Bytes out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), s.begin(), s.end());
    return out;
}

std::array<uint8_t, kConfigBlockSize> StoredSampleConfig() {
    std::array<uint8_t, kConfigBlockSize> stored;
    // EXPECT is used because gtest's fatal ASSERT macros can only stand in functions that return
    // void; a failure here marks the test as failed but does not stop it.
    EXPECT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, stored));
    return stored;
}

// A writer with a little of everything: a logo with a mask, a configuration,
// a dissolve table, a message and entries in four tables, some compressed.
PackWriter SampleWriter() {
    PackWriter w;
    Bytes pixels;
    // Three bytes per pixel make 36 in all, and the highest value is 35 * 7 = 245, so no value
    // wraps and each byte tells its own position. The round trip test relies on this when it
    // expects 35 at index 5.
    for (int i = 0; i < 4 * 3 * 3; ++i) pixels.push_back(uint8_t(i * 7));
    w.SetLogo(4, 3, pixels, 4, 3, Bytes(12, 0x80));
    w.SetConfig(StoredSampleConfig());
    w.SetDissolveTable(Repeated("dissolve", 10));
    w.message = "Now loading";
    // A base other than zero for one table shows that the base is stored per table and takes part
    // in unpacking its entries.
    w.shiftBase[1] = 3;
    // Tables 0, 1, 2 and 8 get entries and the others stay empty, which the reader must report as
    // absent. The five bytes of this entry are counted on by the test of unterminated names.
    w.Add(0, {"valuetable.vtb", Text("names"), false});
    w.Add(1, {"GameInit.bsd", Repeated("script body ", 40), true});
    w.Add(1, {"GameMenu.bsd", Repeated("menu ", 60), true});
    w.Add(2, {"title.lag", Repeated("lag", 100), false});
    // The mixed case is deliberate: the round trip test looks this name up in another spelling.
    w.Add(2, {"Title_m.BMP", Repeated("BM mask", 30), true});
    w.Add(8, {"font.ttf", Repeated("font", 8), false});
    return w;
}

// Pass a layout to learn where the blocks and entries landed. A failed build is recorded with the
// writer's error text, but the bytes are still returned, so a test that expects Build to fail must
// call the writer itself.
Bytes Build(const PackWriter& w, PackLayoutInfo* layout = nullptr) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(w.Build(out, layout, &error)) << error;
    return out;
}

bool ReadsDirectory(const Bytes& archive, PackDirectory* out = nullptr) {
    MemoryPackSource source(archive);
    PackReader reader(source, FormatSettings{});
    PackDirectory dir;
    bool ok = reader.ReadPackDirectory(dir);
    // The directory is handed over whether or not the read succeeded, so a caller must check the
    // result before using it. It outlives the source and reader, which end with this function.
    if (out) *out = std::move(dir);
    return ok;
}

// Block contents come back in order, plain or compressed, whatever the seed.
TEST(PackReader, RoundTripsEveryBlockAndTable) {
    struct Case {
        bool compressBlocks;
        uint32_t seed;
    };
    // The seeds cover zero, the top bit alone with a low bit, and all bits set, because a seed is
    // stored and used as it stands, with no value reserved.
    const Case cases[] = {{false, 0x2468ACE1}, {true, 0x2468ACE1}, {false, 0}, {true, 0x80000001u}, {false, ~0u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compressed " << c.compressBlocks << " seed " << c.seed);
        PackWriter w = SampleWriter();
        w.seed = c.seed;
        // These flags govern the fixed blocks and the directory only; entries keep the compressed
        // flag they were added with.
        w.compressLogo = w.compressConfig = w.compressDissolve = w.compressDirectory = c.compressBlocks;
        PackLayoutInfo layout;
        const Bytes archive = Build(w, &layout);
        MemoryPackSource source(archive);
        PackReader reader(source, FormatSettings{});

        PackDirectory dir;
        ASSERT_TRUE(reader.ReadPackDirectory(dir));
        EXPECT_EQ(dir.header.seed, c.seed);
        EXPECT_EQ(PackHeaderMessage(dir.header), "Now loading");
        for (size_t t = 0; t < kPackTableCount; ++t) {
            const auto& want = layout.entries[t];
            // Fatal, because the lines below dereference the table; the size check after it guards
            // the indexing in the same way.
            ASSERT_EQ(dir.tables[t].has_value(), !want.empty()) << "table " << t;
            if (want.empty()) continue;
            ASSERT_EQ(dir.tables[t]->entries.size(), want.size());
            for (size_t i = 0; i < want.size(); ++i) {
                const PackDirEntry& e = dir.tables[t]->entries[i];
                EXPECT_EQ(e.name, want[i].name);
                EXPECT_EQ(e.offset, want[i].offset);
                EXPECT_EQ(e.storedSize, want[i].storedSize);
                EXPECT_EQ(e.compressed, want[i].compressed);
                EXPECT_EQ(e.unpackedSize, want[i].unpackedSize);
            }
        }
        EXPECT_EQ(dir.tables[1]->shiftBase, 3u);
        EXPECT_TRUE(dir.tables[1]->entries[0].compressed);
        EXPECT_FALSE(dir.tables[2]->entries[0].compressed);
        // Lookup ignores case and returns the position within the table: "Title_m.BMP" was added
        // second, hence 1. An unknown name gives -1.
        EXPECT_EQ(dir.tables[2]->IndexOfName("TITLE_M.bmp"), 1);
        EXPECT_EQ(dir.tables[2]->IndexOfName("missing.bmp"), -1);

        // The blocks are asked for as configuration, dissolve, logo, while the archive holds the
        // logo first. Each read must therefore find its block by itself, not from where the read
        // before it stopped.
        std::array<uint8_t, kConfigBlockSize> config{};
        ASSERT_TRUE(reader.ReadPackConfig(config));
        EXPECT_EQ(config, StoredSampleConfig());
        Bytes dissolve;
        ASSERT_TRUE(reader.ReadPackDissolveTable(dissolve));
        EXPECT_EQ(dissolve, Repeated("dissolve", 10));
        PackLogo logo;
        ASSERT_TRUE(reader.ReadPackLogo(logo));
        EXPECT_EQ(logo.width, 4);
        EXPECT_EQ(logo.height, 3);
        EXPECT_EQ(logo.pixels[5], 35);
        ASSERT_TRUE(logo.hasMask);
        EXPECT_EQ(logo.mask().size(), 12u);
        EXPECT_EQ(logo.mask()[11], 0x80);
    }
}

TEST(PackReader, SizeHintsComeFromTheHeader) {
    PackWriter w;
    w.SetConfig(StoredSampleConfig());
    // 65536 is exactly one unit and stays as it is, 65537 is one byte more and becomes 131072, and
    // 10 becomes a full 65536. They are added out of order so that the sorting shows.
    for (size_t size : {65536u, 65537u, 10u}) w.Add(5, {"a" + std::to_string(size) + ".PAN", Bytes(size, 1), false});
    Bytes slp(40, 0), afb(300, 0);
    // The expected hints come from these numbers inside the data, not from the entry sizes of 40
    // and 300 bytes. The first is rounded up to 64 KB units, 200000 to 4 * 65536 = 262144; the
    // second is kept exact.
    WriteBE32(&slp[24], 200000);
    WriteBE32(&afb[12], 12345);
    w.Add(7, {"line.slp", slp, false});
    w.Add(7, {"fade.afb", afb, false});
    PackDirectory dir;
    ASSERT_TRUE(ReadsDirectory(Build(w), &dir));
    // Largest first, each rounded up to 64 KB units; a missing fourth repeats the largest.
    EXPECT_EQ(dir.panSizes, (std::array<uint32_t, 4>{131072, 65536, 65536, 131072}));
    EXPECT_EQ(dir.slpSize, 262144u);
    EXPECT_EQ(dir.afbSize, 12345u);
}

TEST(PackReader, TableOfSizeZeroIsAbsent) {
    PackWriter w;
    w.SetConfig(StoredSampleConfig());
    w.Add(2, {"only.lag", Text("pixels"), false});
    PackDirectory dir;
    ASSERT_TRUE(ReadsDirectory(Build(w), &dir));
    for (size_t t = 0; t < kPackTableCount; ++t) EXPECT_EQ(dir.tables[t].has_value(), t == 2) << "table " << t;
    // A table's size in the header counts its head as well as its entries, so one entry gives head
    // plus one entry.
    EXPECT_EQ(dir.header.tableSizes[2], kPackDirTableHeadSize + kPackDirEntrySize);
}

TEST(PackReader, StartUpMessageOfThirtyOneBytesIsWhole) {
    PackWriter w = SampleWriter();
    w.message = std::string(31, 'm');
    PackDirectory dir;
    ASSERT_TRUE(ReadsDirectory(Build(w), &dir));
    EXPECT_EQ(PackHeaderMessage(dir.header), std::string(31, 'm'));
    w.message = std::string(32, 'm');
    Bytes out;
    // Calls the writer directly, since the Build helper would record this expected refusal as a
    // test failure.
    EXPECT_FALSE(w.Build(out));
    // A stored message without a terminator is still read within 31 bytes.
    w.message.clear();
    w.editHeader = [](auto& h) { std::memset(h.data() + pack_header::kMessage, 'x', kPackMessageSize); };
    ASSERT_TRUE(ReadsDirectory(Build(w), &dir));
    EXPECT_EQ(PackHeaderMessage(dir.header), std::string(31, 'x'));
}

TEST(PackReader, CheckWordOffByOneBitFails) {
    for (int bit : {0, 7, 31}) {
        PackWriter w = SampleWriter();
        w.editHeader = [bit](auto& h) {
            // The XOR flips one bit of the stored word, at the bottom, inside the low byte and at
            // the top, so a comparison of only part of the word would be caught.
            WriteBE32(h.data() + pack_header::kCheckWord, ReadBE32(h.data() + pack_header::kCheckWord) ^ (1u << bit));
        };
        EXPECT_FALSE(ReadsDirectory(Build(w))) << "bit " << bit;
    }
    // Another check constant reads the same archive as foreign.
    const Bytes archive = Build(SampleWriter());
    MemoryPackSource source(archive);
    FormatSettings other;
    other.headerCheck ^= 1;
    PackReader reader(source, other);
    PackHeader header;
    EXPECT_FALSE(reader.ReadPackHeader(header));
}

TEST(PackHeader, CheckWordFoldsBytesSevenFourSixFive) {
    const std::array<uint8_t, 4> input{0x11, 0x22, 0x33, 0x44};  // header bytes 4 to 7
    // Taken in the order 7, 4, 6, 5 the bytes are 44 11 33 22. The second argument is XORed in:
    // zero leaves the word alone and all ones give its complement.
    EXPECT_EQ(PackHeaderCheckWord(input, 0), 0x44113322u);
    EXPECT_EQ(PackHeaderCheckWord(input, 0xFFFFFFFFu), ~0x44113322u);
}

TEST(PackHeader, ScrambleXorsWordsOneToTwentyFiveWithTheSeededKeystream) {
    // With an all-zero header the XOR leaves the keystream itself in words 1 to 25, so it can be
    // compared directly with the reference generator.
    std::array<uint8_t, kPackHeaderSize> h{};
    WriteBE32(h.data(), 0);  // seed 0 is used as given, never replaced by a clock seed
    DescramblePackHeader(h);
    KnuthRandom reference;
    reference.SeedExact(0);
    // One value is drawn per word in rising order; starting at byte 4 skips the seed word, which
    // must stay readable because the keystream is made from it.
    for (size_t at = 4; at < kPackHeaderSize; at += 4)
        EXPECT_EQ(ReadBE32(h.data() + at), uint32_t(reference.Next())) << "word " << at / 4;
    EXPECT_EQ(ReadBE32(h.data()), 0u);
    // XOR undoes itself, and word 0 was left unchanged, so a second pass makes the same keystream
    // and restores the zeros. The same function thus scrambles and descrambles.
    DescramblePackHeader(h);
    EXPECT_EQ(h, (std::array<uint8_t, kPackHeaderSize>{}));
}

TEST(PackBlock, SizeWordStandsAfterKWords) {
    // k = 2 with exactly 8 bytes of data: the size word comes last.
    const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
    // A stored block is k words of data, then the size word, then the rest of the data. Here the
    // size word lies at byte 4 * 2 = 8, with nothing after it.
    const Bytes stored = StorePackBlock(data, 2, false);
    EXPECT_EQ(stored, (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 8}));
    // The first word is kept apart, as in the reader, leaving 5 6 7 8 0 0 0 8. Restoring puts 1 2
    // 3 4 back in front and drops the size word, which gives the data in place.
    Bytes rest(stored.begin() + 4, stored.end());
    const uint8_t first[4] = {1, 2, 3, 4};
    rest.resize(8);  // the reader takes L bytes after the first word
    ASSERT_TRUE(RestorePackBlock(rest, first, 2));
    EXPECT_EQ(rest, data);
    // Seven bytes cannot hold the 4k = 8 data bytes that stand before the size word, so the block
    // is refused.
    Bytes tooShort(7);
    EXPECT_FALSE(RestorePackBlock(tooShort, first, 2));
}

TEST(PackEntry, ShiftAndMaskOrder) {
    struct Shift {
        uint32_t index, base;
        int want;
    };
    // The sum wraps in 32 bits as the index and base are stored.
    for (const Shift& s : {Shift{0, 0, 8}, Shift{1, 0, 7}, Shift{7, 0, 1}, Shift{8, 0, 8}, Shift{0, 3, 5},
                           Shift{6, 0xFFFFFFFFu, 3}})
        EXPECT_EQ(PackEntryShift(s.index, s.base), s.want) << s.index << " " << s.base;

    const std::array<uint8_t, 4> mask{0x10, 0x20, 0x30, 0x40};
    // Zero-filled buffers show the mask bytes themselves after the XOR. The lengths 17 and 15 lie
    // on either side of the 16-byte limit where the mask order changes.
    Bytes sixteen(17, 0), fifteen(15, 0);
    UnmaskEntryHead(sixteen.data(), sixteen.size(), mask);
    UnmaskEntryHead(fifteen.data(), fifteen.size(), mask);
    for (size_t j = 0; j < 16; ++j) EXPECT_EQ(sixteen[j], mask[j % 4]) << j;
    EXPECT_EQ(sixteen[16], 0);  // only the first 16 bytes of a long stream
    // A stream shorter than 16 bytes is masked over its full length with the mask reversed, so
    // byte 0 gets 0x40 and byte 3 gets 0x10.
    for (size_t j = 0; j < 15; ++j) EXPECT_EQ(fifteen[j], mask[3 - j % 4]) << j;
}

// Damage done to a good archive after it is built, through the layout.
struct Damage {
    const char* what;
    std::function<void(Bytes&, const PackLayoutInfo&)> apply;
    // Set for the cases that alter the unpacked size of the directory, which matters only when
    // there is a stream to decode.
    bool compressBlocks = false;
};

// Overwrites four bytes in place and does not grow the vector, so at + 4 must not exceed its size.
void PutBE32(Bytes& b, uint64_t at, uint32_t v) { WriteBE32(&b[at], v); }

TEST(PackReader, CorruptArchivesFailCleanly) {
    // A size word stands after k data words and may not be less than 4k. That puts it at byte 4
    // for the logo and at 12 for the configuration. The directory starts with its unpacked size,
    // and its block follows with the size word 32 bytes in, so 31 is one below the smallest
    // length. Raising the unpacked size by one makes the stream end short of it, and lowering it
    // by one leaves output over.
    const Damage cases[] = {
        {"logo length below 4k", [](Bytes& b, auto&) { PutBE32(b, 4, 2); }},
        {"config block length past the file",
         [](Bytes& b, auto& l) { PutBE32(b, l.configBlock + 12, 0x7FFFFFF0); }},
        {"header offset past the file", [](Bytes& b, auto& l) { PutBE32(b, l.headerOffsetWord, 0xFFFFFF00u); }},
        {"directory block length past the file",
         [](Bytes& b, auto& l) { PutBE32(b, l.directory + 4 + 32, uint32_t(b.size())); }},
        {"directory block length below 4k", [](Bytes& b, auto& l) { PutBE32(b, l.directory + 4 + 32, 31); }},
        {"compressed directory decodes short",
         [](Bytes& b, auto& l) { PutBE32(b, l.directory, ReadBE32(&b[l.directory]) + 1); }, true},
        {"compressed directory decodes long",
         [](Bytes& b, auto& l) { PutBE32(b, l.directory, ReadBE32(&b[l.directory]) - 1); }, true},
        {"compressed directory of unbounded size",
         [](Bytes& b, auto& l) { PutBE32(b, l.directory, 0x7FFFFFFF); }, true},
    };
    for (const Damage& d : cases) {
        PackWriter w = SampleWriter();
        w.compressLogo = w.compressConfig = w.compressDissolve = w.compressDirectory = d.compressBlocks;
        PackLayoutInfo layout;
        Bytes archive = Build(w, &layout);
        // The untouched archive must read first; otherwise the failure below could come from
        // something other than the damage.
        ASSERT_TRUE(ReadsDirectory(archive)) << d.what;
        d.apply(archive, layout);
        EXPECT_FALSE(ReadsDirectory(archive)) << d.what;
    }
}

TEST(PackReader, DirectoryGeometryIsChecked) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> directory;
        std::function<void(std::array<uint8_t, kPackHeaderSize>&)> header;
    };
    // Tables lie back to back in the directory, so table 1 begins where table 0 ends. Adding an
    // entry to table 0 in SampleWriter would move this offset.
    const size_t table1 = kPackDirTableHeadSize + kPackDirEntrySize;  // table 0 holds one entry
    // The offset 0xFFFFFFF0 is chosen near the top of 32 bits: adding a stored size of 16 or more
    // in 32 bits would wrap to a small number that looks as if it were inside the file. A nullptr
    // leaves that hook empty, so each case changes one thing only.
    const Case cases[] = {
        {"entry count past its table", [](auto& d) { WriteBE32(&d[pack_table::kCount], 2); }, nullptr},
        {"entry count of 2^32 - 1", [](auto& d) { WriteBE32(&d[pack_table::kCount], ~0u); }, nullptr},
        {"table sizes past the directory", nullptr,
         [](auto& h) { WriteBE32(&h[8], ReadBE32(&h[8]) + 10000); }},
        {"table size too small for its head", nullptr, [](auto& h) { WriteBE32(&h[8], 8); }},
        {"entry past the end of the file",
         [table1](auto& d) { WriteBE32(&d[table1 + kPackDirTableHeadSize + pack_entry::kOffset], 0xFFFFFFF0u); },
         nullptr},
        {"entry size past the end of the file",
         [table1](auto& d) { WriteBE32(&d[table1 + kPackDirTableHeadSize + pack_entry::kStoredSize], 0x7FFFFFFF); },
         nullptr},
    };
    for (const Case& c : cases) {
        PackWriter w = SampleWriter();
        w.editDirectory = c.directory;
        w.editHeader = c.header;
        // The header edits go in before the check word is made, so the header still passes its
        // check and the refusal has to come from the table geometry.
        w.editHeaderBeforeCheck = true;
        EXPECT_FALSE(ReadsDirectory(Build(w))) << c.what;
    }
}

TEST(PackReader, NameWithoutTerminatorStaysInItsField) {
    PackWriter w = SampleWriter();
    // The first entry follows the table head and begins with its name. Filling all 40 bytes leaves
    // no zero, so the reader must stop at the width of the field.
    w.editDirectory = [](auto& d) { std::memset(&d[kPackDirTableHeadSize], 'N', kPackEntryNameWidth); };
    PackDirectory dir;
    ASSERT_TRUE(ReadsDirectory(Build(w), &dir));
    EXPECT_EQ(dir.tables[0]->entries[0].name, std::string(40, 'N'));
    // Five is the length of "names", the content of this entry.
    EXPECT_EQ(dir.tables[0]->entries[0].storedSize, 5u);  // the field after the name is read as it stands
}

TEST(PackReader, EveryTruncationFailsTheDirectoryRead) {
    PackWriter w = SampleWriter();
    w.compressDirectory = true;
    const Bytes archive = Build(w);
    // Runs from an empty archive to one that lacks only its last byte. The directory is compressed
    // so that cuts inside its stream are tried too.
    for (size_t n = 0; n < archive.size(); ++n) {
        const Bytes cut(archive.begin(), archive.begin() + n);
        EXPECT_FALSE(ReadsDirectory(cut)) << "cut at " << n;
    }
}

TEST(PackReader, ConfigAndDissolveBlocksMustComeOutWhole) {
    struct Case {
        const char* what;
        std::function<void(Bytes&, const PackLayoutInfo&)> damage;
        // Chooses which block is read back, and also whether the dissolve block is compressed,
        // since its total is tested against an LZSS stream.
        bool config;
    };
    const Case cases[] = {
        // A plain config block shorter than 4,096 bytes.
        {"short plain config", [](Bytes& b, auto& l) { PutBE32(b, l.configBlock + 12, 4095); }, true},
        // The dissolve total claims more than its LZSS stream gives.
        {"dissolve total past its stream",
         [](Bytes& b, auto& l) { PutBE32(b, l.dissolveBlock, ReadBE32(&b[l.dissolveBlock]) + 1); }, false},
        {"dissolve total below 4", [](Bytes& b, auto& l) { PutBE32(b, l.dissolveBlock, 3); }, false},
    };
    for (const Case& c : cases) {
        PackWriter w = SampleWriter();
        w.compressDissolve = !c.config;
        PackLayoutInfo layout;
        Bytes archive = Build(w, &layout);
        c.damage(archive, layout);
        MemoryPackSource source(archive);
        PackReader reader(source, FormatSettings{});
        PackHeader header;
        std::array<uint8_t, kConfigBlockSize> config{};
        Bytes dissolve;
        if (c.config)
            EXPECT_FALSE(reader.ReadPackConfig(config)) << c.what;
        else
            EXPECT_FALSE(reader.ReadPackDissolveTable(dissolve)) << c.what;
    }
}

// The chain of fixed blocks alone, with a configuration block as given.
Bytes ChainWithConfig(const Bytes& configData, bool compressed) {
    // The order is fixed as logo, configuration, dissolve, and the reader reaches a block by
    // passing over those before it. The logo here is a single word, just enough to be stepped
    // over.
    Bytes out = StorePackBlock({0, 0, 0, 4}, kLogoBlock, false);
    // The flag does not compress anything here: the caller must pass data that is already an LZSS
    // stream when it sets compressed.
    const Bytes config = StorePackBlock(configData, kConfigBlockNumber, compressed);
    out.insert(out.end(), config.begin(), config.end());
    const Bytes dissolve = StorePackBlock({0, 0, 0, 8, 0, 0, 0, 0}, kDissolveBlock, false);
    out.insert(out.end(), dissolve.begin(), dissolve.end());
    // Nothing but four zero bytes follows the blocks, with no header or directory, so this archive
    // serves only for reading single blocks.
    out.insert(out.end(), {0, 0, 0, 0});
    return out;
}

TEST(PackReader, ConfigBlockSizeRules) {
    struct Case {
        size_t bytes;
        bool compressed, want;
    };
    // A compressed block must decode to exactly 4,096 bytes (a short one would
    // leave part of the configuration unset); of a longer plain one the first
    // 4,096 bytes count.
    const Case cases[] = {{4095, true, false}, {4096, true, true},   {4097, true, false},
                          {4095, false, false}, {4096, false, true}, {4097, false, true}};
    for (const Case& c : cases) {
        Bytes plain(c.bytes);
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = uint8_t(i * 31);
        // The literal encoder keeps every byte as a literal, so the stream decodes to exactly
        // c.bytes bytes, and only the size rule decides the outcome.
        const Bytes archive = ChainWithConfig(c.compressed ? LzssStoreLiterals(plain) : plain, c.compressed);
        MemoryPackSource source(archive);
        PackReader reader(source, FormatSettings{});
        std::array<uint8_t, kConfigBlockSize> config{};
        EXPECT_EQ(reader.ReadPackConfig(config), c.want) << c.bytes << " compressed " << c.compressed;
        if (c.want) {
            // Compares the 4,096 bytes of the configuration only, so the extra byte of the
            // 4,097-byte plain block is left out.
            EXPECT_TRUE(std::equal(config.begin(), config.end(), plain.begin()));
        }
    }
}

TEST(PackReader, LogoMaskIsOptionalAndDroppedWhenItDoesNotFit) {
    struct Case {
        uint16_t maskWidth, maskHeight;
        size_t maskBytes;
        bool wantMask;
    };
    // A mask takes one byte per pixel. 2 by 2 needs 4 and has them; 8 by 8 needs 64 and has only
    // 4, so the mask is dropped while the logo still reads as a success.
    for (const Case& c : {Case{0, 0, 0, false}, Case{2, 2, 4, true}, Case{8, 8, 4, false}}) {
        PackWriter w = SampleWriter();
        w.SetLogo(2, 1, Bytes(6, 9), c.maskWidth, c.maskHeight, Bytes(c.maskBytes, 0xFF));
        const Bytes archive = Build(w);
        MemoryPackSource source(archive);
        PackReader reader(source, FormatSettings{});
        PackLogo logo;
        ASSERT_TRUE(reader.ReadPackLogo(logo));
        EXPECT_EQ(logo.hasMask, c.wantMask) << c.maskWidth;
        EXPECT_EQ(logo.mask().size(), c.wantMask ? c.maskBytes : 0);
    }
    // Pixels that do not fit in the block fail the logo.
    PackWriter w = SampleWriter();
    // 100 by 100 pixels at three bytes each need 30,000 bytes and only 6 are given. Unlike a mask,
    // the pixels are not optional.
    w.SetLogo(100, 100, Bytes(6, 9));
    const Bytes archive = Build(w);
    MemoryPackSource source(archive);
    PackReader reader(source, FormatSettings{});
    PackLogo logo;
    EXPECT_FALSE(reader.ReadPackLogo(logo));
}

TEST(SplashMessage, LooseFileIsCutAtALineBreakAndAtThirtyOneBytes) {
    test::TempFolder dir;
    struct Case {
        std::string file, want;
    };
    const Case cases[] = {
        {"Hello\r\nsecond line", "Hello"},
        {std::string(31, 'a'), std::string(31, 'a')},
        {std::string(40, 'b'), std::string(31, 'b')},
        {"", ""},
    };
    for (const Case& c : cases) {
        dir.WriteFile("Splash.msg", c.file);
        // Left unset on purpose: the string below is read up to the first zero, so the function
        // has to write the terminator itself.
        std::array<uint8_t, kPackMessageSize> message;
        ASSERT_TRUE(ReadSplashMessage(dir / "Splash.msg", message));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(message.data())), c.want);
        EXPECT_EQ(message[31], 0);
    }
    std::array<uint8_t, kPackMessageSize> message;
    // Filled with a visible value to show that a missing file returns false and also clears the
    // buffer. An empty file, by contrast, counts as a success with an empty message.
    message.fill('z');
    EXPECT_FALSE(ReadSplashMessage(dir / "missing.msg", message));
    EXPECT_EQ(message, (std::array<uint8_t, kPackMessageSize>{}));
}

}  // namespace
}  // namespace qen
