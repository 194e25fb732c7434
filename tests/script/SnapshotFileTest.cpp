// The snapshot file: its layout by hand, thumbnails written beside saves,
// and a file that does not fit the configuration made anew.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "script/SavedStateMessages.h"
#include "tests/script/SaveRig.h"

namespace qen::test {
namespace {

struct SnapshotRig : SaveRig {
    SnapshotRig() {
        config.thumbnailWidth = 10;
        config.thumbnailHeight = 3;
    }
    std::vector<uint8_t> Snp() const { return FileBytes(folder / "demo.snp"); }
};

TEST(SnapshotFile, LayoutMatchesBytesLaidOutByHand) {
    SnapshotRig r;
    ASSERT_TRUE(r.save->CreateSnapshotFile(r.folder.path()));
    const std::vector<uint8_t> f = r.Snp();
    // W = 10: the stride is 48 bytes, the block 16 + 48 x 3.
    ASSERT_EQ(f.size(), 44u + 3 * 160);
    const uint8_t head[16] = {'S', 'p', 0, 3, 160, 0, 0, 0, 10, 0, 3, 0, 12, 0, 0, 0};
    EXPECT_TRUE(std::equal(head, head + 16, f.begin()));
    for (int n = 0; n < 3; ++n) {
        const uint8_t block[4] = {'b', 'D', 0, 0};
        EXPECT_TRUE(std::equal(block, block + 4, f.begin() + 44 + 160 * n)) << n;
    }
    // Thumbnails off: nothing to make.
    SaveRig off;
    EXPECT_TRUE(off.save->CreateSnapshotFile(off.folder.path()));
    EXPECT_FALSE(Files().Exists(off.folder / "demo.snp"));
}

TEST(SnapshotFile, ThumbnailsGoBesideTheirSaves) {
    SnapshotRig r;
    r.Init();
    QENScript& s = r.s();
    ASSERT_TRUE(r.save->SetSnapshotBitmap(s, true));
    ASSERT_TRUE(r.save->CaptureSnapshot(s, true));
    EXPECT_EQ(r.save->WriteSnapshot(s, 2, false), 0);
    std::vector<uint8_t> f = r.Snp();
    const size_t block2 = 44 + 2 * 160;
    EXPECT_EQ(f[block2 + 3], 1);
    EXPECT_EQ(ReadLE32(&f[block2 + 16 + 48 + 4 * 9]), 0x00112233u);
    EXPECT_EQ(ReadLE32(&f[block2 + 16 + 40]), 0u);  // the row's padding
    EXPECT_EQ(r.save->WriteSnapshot(s, 3, false), 3);
    EXPECT_EQ(r.rig.Boxes().back(), kNoSuchSlotText);

    // The automatic snapshot: each save takes one, the extra slot none.
    s.settings.saveWritesThumbnail = 1;
    r.save->CaptureSnapshot(s, false);  // the capture above is forgotten
    r.stageColour = 0x00ABCDEF;
    ASSERT_TRUE(r.save->WriteSlot(0, false));
    f = r.Snp();
    EXPECT_EQ(f[44 + 3], 1);
    EXPECT_EQ(ReadLE32(&f[44 + 16]), 0x00ABCDEFu);
    r.stageColour = 0x00FFFFFF;
    ASSERT_TRUE(r.save->WriteSlot(0, true));
    EXPECT_EQ(ReadLE32(&r.Snp()[44 + 16]), 0x00ABCDEFu);
    // A save that fails leaves its thumbnail as it was.
    r.Snp();
    EXPECT_FALSE(r.save->WriteSlot(7, false));
    EXPECT_EQ(r.Snp()[44 + 160 + 3], 0);
}

TEST(SnapshotFile, AFileThatDoesNotFitIsMadeAnew) {
    SnapshotRig r;
    r.Init();
    std::vector<uint8_t> f = r.Snp();
    f[3] = 5;  // another slot count
    r.folder.WriteFile("demo.snp", std::string(f.begin(), f.end()));
    EXPECT_EQ(r.save->OpenSaveData(r.s()), 0);
    EXPECT_EQ(r.Snp()[3], 3);
    r.folder.WriteFile("demo.snp", "Sp");
    r.save->SetSnapshotBitmap(r.s(), true);
    r.save->CaptureSnapshot(r.s(), true);
    EXPECT_EQ(r.save->WriteSnapshot(r.s(), 0, false), 0);
    EXPECT_EQ(r.rig.Boxes().back(), kSnapshotBadFileText);
}

}  // namespace
}  // namespace qen::test
