// The dissolve patterns: the built-in four, the loose list and files, the
// archive's block, and records that must be refused.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "data/Endian.h"
#include "data/QenFileReadUnit.h"
#include "effects/DissolvePatternTable.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/PatternWriters.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

// Counts the pixels of a mask frame that still show the old picture, since a set bit means old and
// a cleared bit means new.
int SetBits(std::span<const uint8_t> frame) {
    int n = 0;
    for (uint8_t b : frame) n += std::popcount(b);
    return n;
}

// Rows follow one another without padding, and the highest bit of a byte is its leftmost pixel.
// For x = 10 this reads byte 1 of the row with mask 0x20.
bool Bit(const DissolvePattern& p, int f, int row, int x) {
    return p.Frame(f)[size_t(row * p.bytesPerRow + x / 8)] & (0x80 >> (x % 8));
}

TEST(BuiltinDissolvePatternsTest, SizesCellsAndBitCounts) {
    struct Case {
        int n;
        size_t bytes;
        int rows, bytesPerRow;
        const char* id;
        int first, thirtieth;  // set bits in frames 0 and 30
    };
    // Each size is the 80-byte header plus 32 frames of rows x bytesPerRow: 80 + 32 x 32 x 4 =
    // 4176 for the first, 80 + 32 x 8 = 336 for the second.
    const Case cases[] = {
        {0, 4176, 32, 4, "Dissolve", 971, 46},
        {1, 336, 8, 1, "DitherDissolve", 62, 2},
        {2, 1104, 16, 2, "ShutterDissolve", 176, 32},
        {3, 4176, 32, 4, "ScanDissolve", 960, 67},
    };
    for (const Case& c : cases) {
        const std::span<const uint8_t> record = BuiltinDissolvePattern(c.n);
        ASSERT_EQ(record.size(), c.bytes) << c.id;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[44])), c.id);
        EXPECT_EQ(record[0], 1);
        const auto p = ReadDissolvePattern(record, false);
        ASSERT_TRUE(p) << c.id;
        EXPECT_EQ(p->rows, c.rows);
        EXPECT_EQ(p->bytesPerRow, c.bytesPerRow);
        EXPECT_EQ(p->frameCount, 32);
        EXPECT_EQ(SetBits(p->Frame(0)), c.first) << c.id;
        EXPECT_EQ(SetBits(p->Frame(30)), c.thirtieth) << c.id;
        // The last frame has no old pixels left, so the fade ends on the complete new picture.
        EXPECT_EQ(SetBits(p->Frame(31)), 0) << c.id;
        // Once a pixel shows the new picture it keeps showing it.
        for (int f = 0; f + 1 < 32; ++f)
            for (size_t i = 0; i < p->FrameBytes(); ++i)
                EXPECT_EQ(p->Frame(f + 1)[i] & ~p->Frame(f)[i], 0) << c.id << " frame " << f;
    }
}

TEST(BuiltinDissolvePatternsTest, DitherAndShutterShapes) {
    const auto dither = *ReadDissolvePattern(BuiltinDissolvePattern(1), false);
    // Each frame turns two more of the 64 pixels new: 62 are old in frame 0, 32 in frame 15 (the
    // checkerboard checked below) and none in frame 31.
    for (int f = 0; f < 32; ++f) EXPECT_EQ(SetBits(dither.Frame(f)), 62 - 2 * f);
    EXPECT_FALSE(Bit(dither, 0, 0, 0));  // bit 7 of row 0
    EXPECT_FALSE(Bit(dither, 0, 4, 4));  // bit 3 of row 4
    EXPECT_TRUE(Bit(dither, 0, 0, 4));
    EXPECT_FALSE(Bit(dither, 1, 0, 4));
    EXPECT_FALSE(Bit(dither, 1, 4, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Bit(dither, 15, y, x), (x + y) % 2 == 1) << x << "," << y;
    const auto shutter = *ReadDissolvePattern(BuiltinDissolvePattern(2), false);
    // The count falls by 32 every 8 frames up to frame 27, for example 10 / 8 = 1 gives 144. The
    // next drop, to 48, comes early at frame 28, so the remaining pixels clear within the last few
    // frames.
    const int counts[] = {176, 144, 112, 80};
    for (int f = 0; f < 28; ++f) EXPECT_EQ(SetBits(shutter.Frame(f)), counts[std::min(f / 8, 3)]) << f;
    EXPECT_EQ(SetBits(shutter.Frame(28)), 48);
    // A band of diagonals: a pixel's neighbour down and to the left agrees.
    for (int y = 0; y + 1 < 16; ++y)
        for (int x = 1; x < 16; ++x) EXPECT_EQ(Bit(shutter, 10, y, x), Bit(shutter, 10, y + 1, x - 1));
}

TEST(DissolvePatternRecordTest, HandLaidRecord) {
    // kind 1, mode 0, reserved, name, identifier, 8 rows of 1 byte, 2 frames
    // (little-endian), then 16 bytes of frames.
    Bytes record(80, 0);
    record[0] = 1;
    record[76] = 8;
    record[77] = 1;
    record[78] = 2;
    record[79] = 0;
    // Frame 0 is eight bytes of 0xF0 and frame 1 eight zero bytes, so reading from a wrong frame
    // offset shows up in the values below.
    for (int i = 0; i < 16; ++i) record.push_back(uint8_t(i < 8 ? 0xF0 : 0x00));
    const auto p = ReadDissolvePattern(record, false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->frameCount, 2);
    EXPECT_EQ(p->CellWidth(), 8);
    EXPECT_EQ(p->Frame(0)[3], 0xF0);
    EXPECT_EQ(p->Frame(1)[0], 0);
    // The archive's form stores the count big-endian: 0x0200 frames.
    EXPECT_FALSE(ReadDissolvePattern(record, true));
    // The count bytes are now 00 02, which is 2 in big-endian order, and the 16 bytes of frames
    // are enough again.
    std::swap(record[78], record[79]);
    EXPECT_TRUE(ReadDissolvePattern(record, true));
}

TEST(DissolvePatternRecordTest, RefusesWhatTheTransitionsCannotDraw) {
    // The frames' contents do not matter here, only their number and size.
    auto frames = [](int n, size_t bytes) { return std::vector<Bytes>(size_t(n), Bytes(bytes, 0xAA)); };
    struct Case {
        const char* what;
        test::PdatRecipe recipe;
        size_t cut;  // bytes cut off the end
    };
    // Recipe fields are mode, rows, bytes per row, frames, identifier and the stored count, where
    // -1 stores the real number of frames. The oversized cases carry all the bytes they announce,
    // so it is the limit that refuses them and not a short record. In the last case 3 frames need
    // 192 bytes, but only 128 follow the header.
    const Case cases[] = {
        {"no frames", {0, 8, 1, {}, "x", 0}, 0},
        {"negative count", {0, 8, 1, frames(1, 8), "x", 0xFFFF}, 0},
        {"33 mask frames", {0, 8, 1, frames(33, 8), "x", -1}, 0},
        {"64 rows of 4 bytes", {0, 64, 4, frames(1, 256), "x", -1}, 0},
        {"3 bytes per row", {0, 8, 3, frames(1, 24), "x", -1}, 0},
        {"mode 2", {2, 8, 8, frames(1, 64), "x", -1}, 0},
        {"no rows", {1, 0, 8, frames(1, 0), "x", -1}, 0},
        {"frames cut short", {0, 8, 1, frames(4, 8), "x", -1}, 1},
        {"count past the frames", {1, 8, 8, frames(2, 64), "x", 3}, 0},
    };
    for (const Case& c : cases) {
        Bytes record = test::WritePdat(c.recipe);
        record.resize(record.size() - c.cut);
        EXPECT_FALSE(ReadDissolvePattern(record, false)) << c.what;
    }
    // One byte less than the fixed header, so not even the frame count can be read whole.
    EXPECT_FALSE(ReadDissolvePattern(Bytes(79, 0), false));
    // Weight patterns may be larger than the 1-bit limits.
    EXPECT_TRUE(ReadDissolvePattern(test::WritePdat({1, 64, 64, frames(40, 4096), "w", -1}), false));
}

TEST(DissolvePackTableTest, RecordsByOffsetAndHostileEntries) {
    // The final true writes the frame count big-endian, the form that FromPackBlock expects.
    const Bytes mask = test::WritePdat({0, 8, 1, std::vector<Bytes>(4, Bytes(8, 0x0F)), "m", -1}, true);
    const Bytes weights = test::WritePdat({1, 2, 2, std::vector<Bytes>(3, Bytes(4, 200)), "w", -1}, true);
    Bytes block = test::WritePackDissolveTable({mask, {}, weights});
    auto table = DissolvePatternTable::FromPackBlock(block);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 3u);
    ASSERT_TRUE(table->Pattern(0));
    EXPECT_EQ(table->Pattern(0)->frameCount, 4);
    // An empty entry keeps its number but yields no pattern, so later entries do not move up. An
    // index past the count gives the same answer.
    EXPECT_FALSE(table->Pattern(1));
    EXPECT_EQ(table->Pattern(2)->Frame(2)[3], 200);
    EXPECT_FALSE(table->Pattern(3));

    // Entry 2's offset past the block, entry 0's size over its end.
    Bytes bad = block;
    // The block is a 4-byte count followed by 8 bytes per entry, size first and then offset, all
    // big-endian. Entry 2's offset is therefore at 4 + 16 + 4 = 24. A bad entry loses only its own
    // pattern; the table itself is still made.
    WriteBE32(&bad[4 + 8 * 2 + 4], uint32_t(bad.size() + 10));
    WriteBE32(&bad[4], uint32_t(bad.size()));
    table = DissolvePatternTable::FromPackBlock(bad);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->Pattern(0));
    EXPECT_FALSE(table->Pattern(2));
    // An offset into the entry list itself.
    bad = block;
    // Three entries end at byte 4 + 3 x 8 = 28, so a record cannot start at offset 4.
    WriteBE32(&bad[8], 4);
    EXPECT_FALSE(DissolvePatternTable::FromPackBlock(bad)->Pattern(0));
    // Counts the block cannot hold.
    for (uint32_t count : {uint32_t((block.size() - 4) / 8 + 1), 0x20000000u, 0xFFFFFFFFu}) {
        // The first count is one entry more than the block has room for. The second times 8 is
        // 2^32, which becomes 0 in 32 bits, so a size check done in 32 bits would let it through.
        bad = block;
        WriteBE32(bad.data(), count);
        EXPECT_FALSE(DissolvePatternTable::FromPackBlock(bad)) << count;
    }
    EXPECT_FALSE(DissolvePatternTable::FromPackBlock(Bytes{0, 0}));
    // A count of zero is valid and gives an empty table, unlike a block too short to hold its
    // count.
    EXPECT_EQ(DissolvePatternTable::FromPackBlock(Bytes{0, 0, 0, 0})->Count(), 0u);
}

class LooseDissolveTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* f : {"game", "game/Top", "game/Top/patterns"}) root.MakeFolder(f);
        std::array<uint8_t, kConfigBlockSize> stored{};
        ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, stored));
        root.WriteFile("game/Top/Config.bin", std::string(stored.begin(), stored.end()));
    }
    void Write(const std::string& name, const Bytes& bytes) {
        root.WriteFile("game/Top/" + name, std::string(bytes.begin(), bytes.end()));
        NoteFileSystemChange();
    }
    // Mounts afresh on each call, so a test can change files between two builds. The QENFile ends
    // with this function, so the returned table has to work without it. The mount is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::optional<DissolvePatternTable> Build() {
        QENFile files(root / "game/Top");
        ConfigBlock config;
        EXPECT_TRUE(files.Mount(root / "game", config, kMountDefault));
        return DissolvePatternTable::Build(files);
    }
    test::TempFolder root;
};

TEST_F(LooseDissolveTableTest, ListOfFourHoldsTheBuiltIns) {
    // No files exist for these names: the first four places take the built-in patterns whatever
    // the list calls them.
    Write("dissNames.tbl", test::WriteDissNames({"a", "b", "c", "d"}));
    const auto table = Build();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 4u);
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(table->EntrySize(n), BuiltinDissolvePattern(int(n)).size());
}

TEST_F(LooseDissolveTableTest, ListedFilesFollowTheBuiltIns) {
    const Bytes six = test::WritePdat({1, 4, 4, std::vector<Bytes>(2, Bytes(16, 9)), "six", -1});
    Write("patterns/Six.pdat", six);
    Write("patterns/seven.pdat", test::WritePdat({0, 8, 1, std::vector<Bytes>(1, Bytes(8)), "seven", -1}));
    // The name six.bmp must find Six.pdat, so the listed extension is replaced and case is
    // ignored. A name without an extension works too.
    Write("dissNames.tbl", test::WriteDissNames({"", "", "", "", "six.bmp", "seven"}));
    const auto table = Build();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Count(), 6u);
    EXPECT_EQ(table->EntrySize(4), six.size());
    EXPECT_EQ(table->Pattern(4)->Frame(1)[15], 9);
    EXPECT_EQ(table->Pattern(5)->rows, 8);
}

TEST_F(LooseDissolveTableTest, AMissingOrEmptyFileOrBadListLeavesNoTable) {
    EXPECT_FALSE(Build());  // no list at all
    // One listed file that cannot be loaded costs the whole table, the built-ins included.
    Write("dissNames.tbl", test::WriteDissNames({"", "", "", "", "gone"}));
    EXPECT_FALSE(Build());
    Write("patterns/gone.pdat", {});
    EXPECT_FALSE(Build());
    Bytes list = test::WriteDissNames({"a", "b", "c", "d"});
    // 32 x 0x08000001 is 0x100000020, whose low 32 bits are just 32, so a wrapped size would seem
    // to fit this list.
    WriteBE32(list.data(), 0x08000001);  // 32 x count overflows 32 bits
    Write("dissNames.tbl", list);
    EXPECT_FALSE(Build());
    WriteBE32(list.data(), 2);  // fewer than the built-ins: only those listed
    Write("dissNames.tbl", list);
    ASSERT_TRUE(Build());
    EXPECT_EQ(Build()->Count(), 2u);
}

}  // namespace
}  // namespace qen
