// Save thumbnails: the snapshot file's creation and check, the thumbnail
// bitmap, its capture and tint, and its block in the snapshot file
// ("<game>.snp": a 44-byte header, then per slot a 16-byte block header "bD"
// with a written flag and the rows, top first, each padded to the stride).
#include <algorithm>
#include <cstring>

#include "data/ConfigBlock.h"
#include "data/Endian.h"
#include "platform/FileSystem.h"
#include "platform/TBitmap.h"
#include "script/QenScriptUnit.h"
#include "script/SaveData.h"
#include "script/SavedStateMessages.h"

namespace qen {

namespace {

constexpr size_t kSnapshotHeaderSize = 44;
constexpr size_t kBlockHeaderSize = 16;
constexpr size_t kWrittenFlagAt = 3;
// What a thumbnail slot shows besides a slot's thumbnail.
constexpr uint8_t kCaptureShown = 254;
// The shown value is one byte that also carries slot numbers, so a slot can be told from these two
// marks only while its number is below 254.
constexpr uint8_t kNoThumbnailShown = 255;

// Bytes per thumbnail row: the row's pixels rounded down to 8, plus 8.
uint32_t Stride(int width) { return (uint32_t(width) * 4 & ~7u) + 8; }

}  // namespace

// The thumbnail is never wider than the stage. Without a config block the width is 0, which the
// other methods take as thumbnails being switched off.
int SaveData::SnapshotWidth() const {
    return Config() ? std::min<int>(Config()->thumbnailWidth, Config()->stageWidth) : 0;
}
int SaveData::SnapshotHeight() const {
    return Config() ? std::min<int>(Config()->thumbnailHeight, Config()->stageHeight) : 0;
}

// For a 100 by 75 thumbnail the stride is 400 + 8 = 408 bytes, so a block is 408 * 75 + 16 = 30616
// bytes.
size_t SaveData::SnapshotBlockSize() const {
    return size_t(Stride(SnapshotWidth())) * uint32_t(SnapshotHeight()) + kBlockHeaderSize;
}

// Accepts a file only if its slot count and thumbnail size match the current settings and it is
// long enough for all slots. Callers rely on that length check when they index a slot's block. On
// false, file may still hold the bytes that were read.
bool SaveData::ReadSnapshotFile(const std::string& path, std::vector<uint8_t>& file) const {
    if (!ReadFileBytes(path, file, 64ull << 20) || file.size() < kSnapshotHeaderSize) return false;
    return file[0] == 'S' && file[1] == 'p' && file[3] == SlotCount() && ReadLE16(&file[8]) == SnapshotWidth() &&
           ReadLE16(&file[10]) == SnapshotHeight() &&
           file.size() >= kSnapshotHeaderSize + size_t(SlotCount()) * SnapshotBlockSize();
}

// Returns true without touching the disk when thumbnails are off, and keeps a file that already
// matches. A file that does not match is replaced by a blank one, so its thumbnails are gone.
bool SaveData::CreateSnapshotFile(const std::string& folder) {
    const int w = SnapshotWidth(), h = SnapshotHeight();
    if (w == 0 || h == 0) return true;
    if (!Files().IsFolder(folder)) return false;
    const std::string path = JoinPath(folder, GameFileName() + ".snp");
    std::vector<uint8_t> file;
    if (ReadSnapshotFile(path, file)) return true;
    const size_t block = SnapshotBlockSize();
    // The zero fill also clears each block's written flag, so ReadSnapshotBlock reports no
    // thumbnail for a slot until WriteSnapshot has filled it.
    file.assign(kSnapshotHeaderSize + size_t(SlotCount()) * block, 0);
    file[0] = 'S', file[1] = 'p', file[3] = uint8_t(SlotCount());
    WriteLE32(&file[4], uint32_t(block));
    WriteLE16(&file[8], uint16_t(w));
    WriteLE16(&file[10], uint16_t(h));
    // The stride is stored in pixels, not bytes: 408 bytes are written as 102.
    WriteLE32(&file[12], Stride(w) / 4);
    for (int n = 0; n < SlotCount(); ++n) {
        uint8_t* at = &file[kSnapshotHeaderSize + size_t(n) * block];
        at[0] = 'b', at[1] = 'D';
    }
    return WriteFileAtomic(path, file.data(), file.size());
}

// Either way the earlier capture no longer counts. With create set, an existing bitmap is reused;
// the result tells whether there is a bitmap afterwards, so freeing it returns false.
bool SaveData::SetSnapshotBitmap(QENScript&, bool create) {
    captured_ = false;
    if (!create) {
        thumbnail_.reset();
        return false;
    }
    if (!thumbnail_ && SnapshotWidth() > 0 && SnapshotHeight() > 0)
        thumbnail_ = std::make_unique<TBitmap>(SnapshotWidth(), SnapshotHeight(), pf32bit);
    return thumbnail_ != nullptr;
}

// Needs the bitmap from SetSnapshotBitmap. Calling it with capture false drops the current capture
// but keeps the bitmap. The tinted mark is reset because new pixels have had no tint yet.
bool SaveData::CaptureSnapshot(QENScript&, bool capture) {
    if (!thumbnail_) return false;
    tinted_ = false;
    captured_ = capture && env_.captureStage &&
                env_.captureStage(*thumbnail_, script_.settings.thumbnailCaptureMode != 0);
    return captured_;
}

// Modes add up until mode 0 clears them: 1 followed by 2 leaves both bits set, which has a tint of
// its own. No pixels change here; TintThumbnail applies the bits later.
CommandResult SaveData::CmdSnapshotTint(QENScript&, int mode) {
    if (mode == 0) tintBits_ = 0;
    else if (mode == 1 || mode == 2) tintBits_ |= uint8_t(mode);
    return 0;
}

// Tints the bitmap in place, at most once per capture. Both showing and saving the capture call
// this, and without the tinted mark the second call would tint the same pixels again. Modes set
// after that first tint wait for the next capture.
void SaveData::TintThumbnail() {
    if (!captured_ || tinted_ || tintBits_ == 0 || !env_.tint) return;
    switch (tintBits_ & 3) {
    case 3: env_.tint(*thumbnail_, 255, 240, 215, true); break;
    case 1: env_.tint(*thumbnail_, 255, 255, 255, false); break;
    // Reached with mode 2 alone, since no bits at all has already returned above.
    default: env_.tint(*thumbnail_, 245, 235, 212, true); break;
    }
    tinted_ = true;
}

// Returns 3 when thumbnails are off or the slot does not exist, and 0 otherwise, even if nothing
// was captured or the file could not be used. Quiet silences only the two boxes that go with 3;
// file errors are still shown.
CommandResult SaveData::WriteSnapshot(QENScript& s, int32_t slot, bool quiet) {
    const int w = SnapshotWidth(), h = SnapshotHeight();
    if (w == 0 || h == 0) {
        if (!quiet) ShowScriptError(s, kSnapshotOffText);
        return 3;
    }
    if (slot < 0 || slot >= SlotCount()) {
        if (!quiet) ShowScriptError(s, kNoSuchSlotText);
        return 3;
    }
    if (!captured_ || !thumbnail_) return 0;
    const std::string path = SaveFolderFileName(".snp");
    if (!Files().IsFile(path)) {
        ShowScriptError(s, kSnapshotNoFileText);
        return 0;
    }
    std::vector<uint8_t> file;
    if (!ReadSnapshotFile(path, file)) {
        ShowScriptError(s, kSnapshotBadFileText);
        return 0;
    }
    // Must come before the rows are copied, so that the file receives the tinted pixels.
    TintThumbnail();
    const uint32_t stride = Stride(w);
    // With blocks of 30616 bytes, slot 2 starts at 44 + 2 * 30616 = 61276. The rest of the file
    // stays as read and is written back with this block.
    uint8_t* block = &file[kSnapshotHeaderSize + size_t(slot) * SnapshotBlockSize()];
    const int rows = std::min(h, thumbnail_->Height());
    const size_t rowBytes = std::min<size_t>(size_t(w) * 4, thumbnail_->RowBytes());
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = block + kBlockHeaderSize + size_t(y) * stride;
        // Clears the whole stride first, so the padding, and any pixels the bitmap does not cover,
        // hold zeros and not remains of an earlier thumbnail.
        std::fill_n(row, stride, uint8_t(0));
        std::memcpy(row, thumbnail_->ScanLine(y), rowBytes);
    }
    block[0] = 'b', block[1] = 'D', block[2] = 0;
    block[kWrittenFlagAt] = 1;
    if (!WriteFileAtomic(path, file.data(), file.size())) ShowScriptError(s, kSnapshotWriteFailedText);
    return 0;
}

namespace {

// The item's own picture (the lower half) back over the shown half.
void RestoreUpperHalf(const ThumbnailSlotView& item) {
    // The picture is twice the item's height: rows 0 to height - 1 are shown, and the rows below
    // keep the untouched original. It must be 32-bit, which CmdSnapshotFolio checks before
    // calling.
    const size_t bytes = size_t(item.width) * 4;
    for (int32_t y = 0; y < item.height; ++y)
        std::memcpy(item.picture->ScanLine(y), item.picture->ScanLine(item.height + y), bytes);
}

// The thumbnail centred in the shown half; where the item is the smaller in
// a direction, the thumbnail's centred part fills it instead.
void PlaceThumbnail(const ThumbnailSlotView& item, const TBitmap& thumbnail) {
    // Works out one direction. An item of 160 and a thumbnail of 100 give from 0, to 30 and length
    // 100; an item of 80 gives from 10, to 0 and length 80. The copy therefore stays inside both
    // bitmaps.
    auto span = [](int32_t itemSize, int32_t thumbSize, int32_t& from, int32_t& to) {
        from = itemSize < thumbSize ? (thumbSize - itemSize) / 2 : 0;
        to = itemSize < thumbSize ? 0 : (itemSize - thumbSize) / 2;
        return std::min(itemSize, thumbSize);
    };
    int32_t fromX = 0, toX = 0, fromY = 0, toY = 0;
    const int32_t w = span(item.width, thumbnail.Width(), fromX, toX);
    const int32_t h = span(item.height, thumbnail.Height(), fromY, toY);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(item.picture->ScanLine(toY + y) + size_t(toX) * 4, thumbnail.ScanLine(fromY + y) + size_t(fromX) * 4,
                    size_t(w) * 4);
}

}  // namespace

// The bitmap passed in must be 32-bit and at least the snapshot size, because full rows are copied
// without a check against it. On false it is left unchanged.
bool SaveData::ReadSnapshotBlock(int32_t slot, TBitmap& out) const {
    const int w = SnapshotWidth(), h = SnapshotHeight();
    std::vector<uint8_t> file;
    if (slot < 0 || slot >= SlotCount() || !ReadSnapshotFile(SaveFolderFileName(".snp"), file)) return false;
    const uint32_t stride = Stride(w);
    const uint8_t* block = &file[kSnapshotHeaderSize + size_t(slot) * SnapshotBlockSize()];
    if (block[0] != 'b' || block[1] != 'D' || block[kWrittenFlagAt] == 0) return false;
    for (int y = 0; y < h; ++y) std::memcpy(out.ScanLine(y), block + kBlockHeaderSize + size_t(y) * stride, size_t(w) * 4);
    return true;
}

// Slot -2 shows the current capture, -1 takes the thumbnail away, and 0 upwards shows a saved one.
// Bad operands return 3; an item that cannot show a thumbnail, or a slot with none saved, returns
// 0.
CommandResult SaveData::CmdSnapshotFolio(QENScript& s, const SnapshotFolioOperands& op) {
    if (SnapshotWidth() == 0 || SnapshotHeight() == 0) {
        ShowScriptError(s, kSnapshotOffText);
        return 3;
    }
    if (op.slot < -2 || op.slot >= SlotCount()) {
        ShowScriptError(s, kNoSuchSlotText);
        return 3;
    }
    const int32_t index = op.isButton ? s.layout->FindLayoutButton(op.id) : s.layout->FindLayoutPart(op.id);
    if (index < 0) {
        ShowScriptError(s, op.isButton ? kFolioNoButtonText : kFolioNoPartText);
        return 3;
    }
    const ThumbnailSlotView item = s.layout->ThumbnailSlot(op.isButton, index);
    // An item without its doubled picture (its load failed) has nowhere to
    // show a thumbnail.
    if (!item.isThumbnailSlot || !item.picture || item.picture->PixelFormat() != pf32bit || item.width <= 0 ||
        item.height <= 0 || item.picture->Width() < item.width || item.picture->Height() < 2 * item.height)
        return 0;
    // Done before anything is placed, so no edge of a former thumbnail stays around a smaller one.
    // It is also the whole effect when the slot is -1 or nothing can be shown, and the item is
    // then marked with 255.
    RestoreUpperHalf(item);
    uint8_t shown = kNoThumbnailShown;
    if (op.slot == -2 && captured_ && thumbnail_) {
        TintThumbnail();
        PlaceThumbnail(item, *thumbnail_);
        shown = kCaptureShown;
    } else if (op.slot >= 0) {
        TBitmap saved(SnapshotWidth(), SnapshotHeight(), pf32bit);
        if (ReadSnapshotBlock(op.slot, saved)) {
            PlaceThumbnail(item, saved);
            shown = uint8_t(op.slot);
        }
    }
    // Nothing is redrawn: the layer shows the change when it is next drawn.
    s.layout->SetShownThumbnail(op.isButton, index, shown);
    return 0;
}

}  // namespace qen
