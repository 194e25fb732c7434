// The snapshot file: its layout by hand, thumbnails written beside saves,
// and a file that does not fit the configuration made anew.
#include <gtest/gtest.h>

#include "data/Endian.h"
#include "script/SavedStateMessages.h"
#include "script/services/LayoutServices.h"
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

// The real file system, with the snapshot file cut short by someone else
// right after its first read ends.
struct SnapshotCutAfterRead final : FileSystem {
    FileSystem& real = RealFileSystem();
    FileHandle snpRead = kNoFile;
    int snpReads = 0;
    static bool IsSnp(const std::string& path) { return path.ends_with("/demo.snp"); }

    FileHandle Open(const std::string& path, OpenMode mode) override {
        const FileHandle h = real.Open(path, mode);
        if (h != kNoFile && mode == OpenMode::Read && IsSnp(path)) snpRead = h, path_ = path, ++snpReads;
        return h;
    }
    bool Close(FileHandle h) override {
        const bool ok = real.Close(h);
        if (h == snpRead && snpReads == 1) {
            const FileHandle w = real.Open(path_, OpenMode::CreateReplace);
            real.Write(w, "Sp", 2);
            real.Close(w);
        }
        if (h == snpRead) snpRead = kNoFile;
        return ok;
    }
    int64_t Read(FileHandle h, void* b, size_t n) override { return real.Read(h, b, n); }
    int64_t ReadAt(FileHandle h, uint64_t at, void* b, size_t n) override { return real.ReadAt(h, at, b, n); }
    int64_t Write(FileHandle h, const void* b, size_t n) override { return real.Write(h, b, n); }
    int64_t Seek(FileHandle h, int64_t at, SeekOrigin o) override { return real.Seek(h, at, o); }
    int64_t Tell(FileHandle h) override { return real.Tell(h); }
    int64_t Size(FileHandle h) override { return real.Size(h); }
    bool Flush(FileHandle h) override { return real.Flush(h); }
    PathKind Kind(const std::string& path) override { return real.Kind(path); }
    int64_t SizeOf(const std::string& path) override { return real.SizeOf(path); }
    bool Rename(const std::string& from, const std::string& to) override { return real.Rename(from, to); }
    bool Remove(const std::string& path) override { return real.Remove(path); }
    bool RemoveFolder(const std::string& path) override { return real.RemoveFolder(path); }
    bool MakeFolder(const std::string& path, unsigned mode) override { return real.MakeFolder(path, mode); }
    bool List(const std::string& path, std::vector<FolderEntry>& out) override { return real.List(path, out); }

private:
    std::string path_;
};

TEST(SnapshotFile, AThumbnailIsWrittenIntoTheBytesThatWereChecked) {
    SnapshotRig r;
    r.Init();
    QENScript& s = r.s();
    ASSERT_TRUE(r.save->SetSnapshotBitmap(s, true));
    ASSERT_TRUE(r.save->CaptureSnapshot(s, true));
    SnapshotCutAfterRead cut;
    {
        ScopedFileSystem scoped(cut);
        EXPECT_EQ(r.save->WriteSnapshot(s, 2, false), 0);
    }
    // One read: the file checked is the file written, whole, with the
    // thumbnail in it (a second read would have found two bytes).
    EXPECT_EQ(cut.snpReads, 1);
    const std::vector<uint8_t> f = r.Snp();
    ASSERT_EQ(f.size(), 44u + 3 * 160);
    EXPECT_EQ(f[44 + 2 * 160 + 3], 1);
}

// Two thumbnail-slot parts, one smaller than the 10 x 3 thumbnail (id 7, 4 x 2)
// and one larger (id 9, 12 x 5), and a plain part (id 8). Each picture's lower
// half is the item's own picture (kOwn), its upper half what is shown.
struct FolioLayout : LayoutServices {
    static constexpr uint32_t kOwn = 0x00A0A0A0;
    TBitmap small{4, 4, pf32bit}, large{12, 10, pf32bit}, plain{4, 4, pf32bit};
    uint8_t shown[3] = {255, 255, 255};
    FolioLayout() {
        for (TBitmap* b : {&small, &large, &plain})
            for (int32_t y = 0; y < b->Height(); ++y)
                for (int32_t x = 0; x < b->Width(); ++x) WriteLE32(b->ScanLine(y) + 4 * x, y < b->Height() / 2 ? 1 : kOwn);
    }
    int32_t FindLayoutPart(int32_t id) override { return id >= 7 && id <= 9 ? id - 7 : -1; }
    ThumbnailSlotView ThumbnailSlot(bool isButton, int32_t i) override {
        if (isButton) return {};
        if (i == 0) return {&small, 4, 2, true};
        if (i == 2) return {&large, 12, 5, true};
        return {&plain, 4, 2, false};
    }
    void SetShownThumbnail(bool, int32_t i, uint8_t v) override { shown[i] = v; }
    static uint32_t At(const TBitmap& b, int32_t x, int32_t y) { return ReadLE32(b.ScanLine(y) + 4 * x); }
};

// Thumbnails into thumbnail slots: a slot's thumbnail from the snapshot file
// (its pixel at x, y written by hand as 0x100 * y + x), the capture, or the
// item's own picture again.
TEST(SnapshotFolio, DrawsThumbnailsIntoThumbnailSlots) {
    SnapshotRig r;
    r.Init();
    FolioLayout layout;
    QENScript& s = r.s();
    LayoutServices* const before = s.layout;
    s.layout = &layout;
    std::vector<uint8_t> f = r.Snp();
    const size_t block1 = 44 + 160;
    f[block1 + 3] = 1;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x) WriteLE32(&f[block1 + 16 + 48 * y + 4 * x], uint32_t(0x100 * y + x));
    r.folder.WriteFile("demo.snp", std::string(f.begin(), f.end()));

    // Smaller than the thumbnail: its centred 4 x 2 part (x 3..6, y 0..1).
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 7, 1}), 0);
    EXPECT_EQ(layout.shown[0], 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(FolioLayout::At(layout.small, x, y), uint32_t(0x100 * y + x + 3)) << x << y;
    EXPECT_EQ(FolioLayout::At(layout.small, 0, 2), FolioLayout::kOwn);  // the own picture stays below
    // Larger: the whole thumbnail centred at (1, 1), the rest the own picture.
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 9, 1}), 0);
    EXPECT_EQ(FolioLayout::At(layout.large, 1, 1), 0u);
    EXPECT_EQ(FolioLayout::At(layout.large, 10, 3), 0x209u);
    EXPECT_EQ(FolioLayout::At(layout.large, 0, 0), FolioLayout::kOwn);
    EXPECT_EQ(FolioLayout::At(layout.large, 11, 4), FolioLayout::kOwn);

    // Slot -1 shows the own picture again; so does a slot without a thumbnail.
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 7, -1}), 0);
    EXPECT_EQ(layout.shown[0], 255);
    EXPECT_EQ(FolioLayout::At(layout.small, 3, 1), FolioLayout::kOwn);
    r.save->CmdSnapshotFolio(s, {false, 7, 1});
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 7, 2}), 0);
    EXPECT_EQ(layout.shown[0], 255);
    EXPECT_EQ(FolioLayout::At(layout.small, 0, 0), FolioLayout::kOwn);
    // Slot -2: the capture when one is held, else the own picture.
    ASSERT_TRUE(r.save->SetSnapshotBitmap(s, true));
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 7, -2}), 0);
    EXPECT_EQ(layout.shown[0], 255);
    ASSERT_TRUE(r.save->CaptureSnapshot(s, true));
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 7, -2}), 0);
    EXPECT_EQ(layout.shown[0], 254);
    EXPECT_EQ(FolioLayout::At(layout.small, 2, 1), r.stageColour);

    // A plain part is left alone; unknown items and slots are errors.
    EXPECT_EQ(r.save->CmdSnapshotFolio(s, {false, 8, 1}), 0);
    EXPECT_EQ(FolioLayout::At(layout.plain, 0, 0), 1u);
    struct Case { SnapshotFolioOperands op; const char* error; };
    const Case errors[] = {{{false, 6, 0}, kFolioNoPartText}, {{true, 7, 0}, kFolioNoButtonText},
                           {{false, 7, 3}, kNoSuchSlotText}, {{false, 7, -3}, kNoSuchSlotText}};
    for (const Case& c : errors) {
        EXPECT_EQ(r.save->CmdSnapshotFolio(s, c.op), 3) << c.op.id << " " << c.op.slot;
        EXPECT_EQ(r.rig.Boxes().back(), c.error) << c.op.id << " " << c.op.slot;
    }
    s.layout = before;
}

}  // namespace
}  // namespace qen::test
