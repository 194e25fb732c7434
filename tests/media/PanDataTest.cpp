// The ".PAN" reader: one file laid out byte by byte without the project's
// writer, and a table of hostile files that must all be refused.
#include <gtest/gtest.h>

#include <functional>

#include "data/Endian.h"
#include "media/PanData.h"
#include "tests/support/PanWriter.h"

namespace qen {
namespace {

// Numbers are big-endian throughout. The header with its single part offset takes bytes 0 to 71,
// the part record 72 to 103, its two 24-byte frames start at 104 and 128, and the image table
// follows at 152.
TEST(PanData, HandBuiltFile) {
    // Header (68) + one part offset, a part of 2 frames, the image table with
    // one image of 2x1 pixels.
    std::vector<uint8_t> b(72 + 32 + 48, 0);
    b[0] = 'A', b[1] = 'P';
    WriteBE32(&b[4], 152);                 // image table
    WriteBE16(&b[8], 2), WriteBE16(&b[10], 1);
    // Origins are signed 16-bit values: 0xFFF6 is 65,526, and less 65,536 that is -10.
    WriteBE16(&b[22], 0xFFF6);             // origin x -10
    WriteBE16(&b[24], 7);
    WriteBE16(&b[66], 1);
    // Part offsets count from the start of the file, unlike the image offsets further down.
    WriteBE32(&b[68], 72);
    b[72] = 3;                             // loops
    WriteBE16(&b[76], 5), WriteBE16(&b[78], 0xFFFE);
    // The frame count sits 30 bytes into the part record: 72 + 30 = 102.
    WriteBE16(&b[102], 2);                 // frames
    // Within a frame, the image index is at +2, the longest time at +4, the shortest at +6 and the
    // catch-up flag at +8. The second frame leaves its flag at zero.
    WriteBE16(&b[104 + 2], 0), WriteBE16(&b[104 + 4], 5), WriteBE16(&b[104 + 6], 3), b[104 + 8] = 1;
    WriteBE16(&b[128 + 2], 0), WriteBE16(&b[128 + 4], 2), WriteBE16(&b[128 + 6], 2);
    // Four pieces: the table header, one image offset, one image header and 8 bytes of pixels.
    std::vector<uint8_t> table(32 + 4 + 32 + 8, 0);
    WriteBE16(&table[30], 1);
    // Counts from the start of the table, so the image header lies at 152 + 36 = 188 in the file.
    WriteBE32(&table[32], 36);
    WriteBE16(&table[36], 8);              // bytes per row
    // Unpacked size and packed size. They agree here: one row of 2 pixels x 4 bytes.
    WriteBE32(&table[40], 8), WriteBE32(&table[44], 8);
    table[36 + 15] = 1;                    // opaque
    for (int i = 0; i < 8; ++i) table[68 + i] = uint8_t(0x10 + i);
    b.insert(b.end(), table.begin(), table.end());

    const auto pan = PreparePan(b);
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan->width, 2);
    EXPECT_EQ(pan->height, 1);
    EXPECT_EQ(pan->originX, -10);
    EXPECT_EQ(pan->originY, 7);
    ASSERT_EQ(pan->parts.size(), 1u);
    const PanPart& part = pan->parts[0];
    EXPECT_EQ(part.loops, 3);
    EXPECT_EQ(part.x, 5);
    EXPECT_EQ(part.y, -2);
    ASSERT_EQ(part.frames.size(), 2u);
    EXPECT_EQ(part.frames[0].longest, 5);
    EXPECT_EQ(part.frames[0].shortest, 3);
    EXPECT_TRUE(part.frames[0].catchUpStop);
    EXPECT_FALSE(part.frames[1].catchUpStop);
    ASSERT_EQ(pan->images.size(), 1u);
    EXPECT_EQ(pan->images[0].rowBytes, 8);
    EXPECT_TRUE(pan->images[0].opaque);
    EXPECT_FALSE(pan->images[0].compressed);
    // The pixels field is an offset into the whole file: 152 + 36 + 32 = 220, where the first
    // pixel byte 0x10 was put.
    EXPECT_EQ(b[pan->images[0].pixels], 0x10);
    // The reader never changes the bytes it was given.
    EXPECT_EQ(ReadBE16(&b[66]), 1);
}

// Width and height have to be set before the images are made, because SolidPanImage is handed the
// recipe. One image stays uncompressed and the other is compressed, so the rows below can spoil
// either kind.
PanRecipe SmallRecipe() {
    PanRecipe recipe;
    recipe.width = 4, recipe.height = 2;
    recipe.parts.push_back(PanPartRecipe{1, 0, 0, {{0, 2, 2, false}, {1, 2, 2, false}}});
    recipe.images.push_back(SolidPanImage(recipe, 1, 2, 3, 255));
    recipe.images.push_back(SolidPanImage(recipe, 4, 5, 6, 255));
    recipe.images[1].compressed = true;
    return recipe;
}

TEST(PanData, HostileFilesAreRefused) {
    const std::vector<uint8_t> good = WritePan(SmallRecipe());
    ASSERT_TRUE(PreparePan(good));
    // Offsets are read from the written file, so the rows do not depend on where the writer places
    // things. The part offset is used as it is, while the image offsets need the table's start
    // added.
    const size_t part = ReadBE32(&good[68]);
    const size_t table = ReadBE32(&good[4]);
    const size_t image0 = table + ReadBE32(&good[table + 32]);
    const size_t image1 = table + ReadBE32(&good[table + 36]);
    struct Row {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Several rows sit just past a limit. Width 4 needs 16 bytes per row, so 15 fails; two such
    // rows need 32 bytes, so 31 fails; with two images, index 2 is the first bad one; 0x40001 is
    // 256 KB plus one. The image offset 0xFFFFFFF0 would wrap to a small number if added in 32
    // bits.
    const Row rows[] = {
        {"no AP", [](auto& b) { b[1] = 'Q'; }},
        {"truncated header", [](auto& b) { b.resize(40); }},
        {"no parts", [](auto& b) { WriteBE16(&b[66], 0); }},
        {"part offsets past the end", [](auto& b) { WriteBE16(&b[66], 60000); }},
        {"part offset beyond the size", [](auto& b) { WriteBE32(&b[68], uint32_t(b.size() + 10)); }},
        {"a part without frames", [&](auto& b) { WriteBE16(&b[part + 30], 0); }},
        {"frames past the end", [&](auto& b) { WriteBE16(&b[part + 30], 9000); }},
        {"image index beyond the count", [&](auto& b) { WriteBE16(&b[part + 32 + 2], 2); }},
        {"image table beyond the size", [](auto& b) { WriteBE32(&b[4], uint32_t(b.size())); }},
        {"image offset beyond the size", [&](auto& b) { WriteBE32(&b[table + 32], 0xFFFFFFF0); }},
        {"bytes per row below width x 4", [&](auto& b) { WriteBE16(&b[image0], 15); }},
        {"rows beyond the unpacked size", [&](auto& b) { WriteBE32(&b[image0 + 4], 31); }},
        {"uncompressed pixels past the end", [&](auto& b) { b.resize(image0 + 32 + 20); }},
        {"unpacked above 256 KB", [&](auto& b) { WriteBE32(&b[image1 + 4], 0x40001); }},
        {"packed beyond the end", [&](auto& b) { WriteBE32(&b[image1 + 8], 0x7FFFFFFF); }},
        {"rows of a huge height", [](auto& b) { WriteBE16(&b[10], 0xFFFF); }},
    };
    for (const Row& r : rows) {
        // A fresh copy for each row keeps the damage from adding up. The unspoiled file was
        // accepted above, so a refusal comes from that row's change.
        std::vector<uint8_t> b = good;
        r.spoil(b);
        EXPECT_FALSE(PreparePan(b)) << r.what;
    }
}

}  // namespace
}  // namespace qen
