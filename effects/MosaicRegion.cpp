// The region mosaic of op 50: a mosaic laid once, in place, over a shaped
// region of one layer picture, and recorded for the saved game.
#include <algorithm>
#include <cstring>

#include "data/Endian.h"
#include "effects/MosaicTransition.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"
#include "platform/ShapeRegion.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr int kSoftEdge = 15;  // grey steps of the soft ellipse edge

// The record keeps its rectangle at bytes 4 to 11 as left, top, right and bottom, each a signed
// 16-bit little-endian number, so negative edges survive the reading.
TRect RecordRect(const uint8_t* region) {
    const auto at = [&](size_t i) { return int16_t(ReadLE16(&region[i])); };
    return Rect(at(4), at(6), at(8), at(10));
}

// Writes the same eight bytes that RecordRect reads. Only the low 16 bits of an edge are kept, so
// edges must lie in -32768 to 32767 to read back unchanged.
void StoreRecordRect(uint8_t* region, const TRect& r) {
    const int32_t v[4] = {r.Left, r.Top, r.Right, r.Bottom};
    for (size_t i = 0; i < 4; ++i) WriteLE16(&region[4 + 2 * i], uint16_t(int16_t(v[i])));
}

// The overlap of two rectangles. Where they don't meet, the size collapses to zero instead of
// going negative: left 200 and right 100 give right 200.
TRect Meet(const TRect& a, const TRect& b) {
    TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom));
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

// The 8-bit mask (work's size) over work, from its top-left corner:
// nested ellipses inset 0 to 14 pixels in greys 0x11 to 0xFF; outside is 0.
void SoftEllipseMask(TBitmap& mask, const TRect& work, const TRect& region, bool outside) {
    for (int32_t y = 0; y < mask.Height(); ++y) std::memset(mask.ScanLine(y), outside ? 0xFF : 0, size_t(mask.Width()));
    // Runs from the outermost ellipse inwards, each one overwriting the middle of the one before,
    // so the order must stay. Step 0 writes 17 and step 14 writes 255; with outside set they
    // become 238 and 0.
    for (int k = 0; k < kSoftEdge; ++k) {
        const TRect box = Rect(region.Left + k, region.Top + k, region.Right - k, region.Bottom - k);
        // A small region runs out before the last grey: one 20 pixels wide stops at step 10, and
        // its centre keeps 0x11 * 10 = 170.
        if (box.IsEmpty()) break;
        const uint8_t grey = uint8_t(0x11 * (k + 1));
        ShapeRegion::FromEllipse(box).ForEachRun(work, [&](int32_t y, int32_t l, int32_t r) {
            std::memset(mask.ScanLine(y - work.Top) + (l - work.Left), outside ? 0xFF - grey : grey, size_t(r - l));
        });
    }
}

}  // namespace

// Changes picture in place and may also shrink the rectangle inside region, which the caller
// relies on when it records the region afterwards. A shape above 6 or a block size of 0 leaves
// both untouched.
bool StageEffects::MosaicRegion(TBitmap& picture, uint8_t* region, const TRect& sourceRect, const TRect& destRect) {
    const int shape = region[2], block = region[3];
    if (shape > 6 || block == 0) return true;
    // The record names the shape picture when one was loaded for it.
    const TBitmap* opeGraph = OpeGraphPending() && region[16] != 0 && stage_.OpeGraphBitmap &&
                                      !stage_.OpeGraphBitmap->Empty()
                                  ? stage_.OpeGraphBitmap.get()
                                  : nullptr;
    TRect area = RecordRect(region);
    if (opeGraph) {
        // The region is no larger than the shape picture.
        area.Right = std::min(area.Right, area.Left + opeGraph->Width());
        area.Bottom = std::min(area.Bottom, area.Top + opeGraph->Height());
        StoreRecordRect(region, area);
    }
    const TRect work = Meet(sourceRect, Rect(0, 0, picture.Width(), picture.Height()));
    // The region is given in destRect's coordinates, so destRect's corner is taken off: left 100
    // with destRect at 40 becomes 60. Shape 0 without a shape picture ignores the region and takes
    // the whole work area.
    const TRect inPicture = shape == 0 && !opeGraph
                                ? work
                                : Bounds(area.Left - destRect.Left, area.Top - destRect.Top, area.Width(),
                                         area.Height());
    if (work.IsEmpty() || inPicture.IsEmpty()) return true;
    // A scratch of the work area's size: layer pictures can be larger than
    // the work bitmap.
    TBitmap mosaic(work.Width(), work.Height(), pf32bit);
    const TRect whole = Rect(0, 0, work.Width(), work.Height());
    // The whole work area is averaged before any pixel of picture changes. Blocks are counted from
    // the work area's corner, not the region's, so a shape's edge can cut through a block.
    if (!MosaicBlocks(mosaic, whole, block, work, picture)) return false;
    const auto toScratch = [&](const TRect& r) { return Bounds(r.Left - work.Left, r.Top - work.Top, r.Width(), r.Height()); };
    // Takes a rectangle in picture coordinates and cuts it to the work area, which keeps both row
    // pointers inside their bitmaps. Callers may therefore pass empty or overhanging rectangles.
    const auto copy = [&](const TRect& r) {
        const TRect c = Meet(r, work);
        if (c.IsEmpty()) return;
        for (int32_t y = c.Top; y < c.Bottom; ++y)
            std::memcpy(picture.ScanLine(y) + size_t(c.Left) * 4, mosaic.ScanLine(y - work.Top) + size_t(c.Left - work.Left) * 4,
                        size_t(c.Width()) * 4);
    };
    if (opeGraph) {
        // The shape picture stands centred on the display; the region is
        // taken at its place there.
        const TRect disp = stage_.DispClientRect();
        // On a 640 x 480 display a 200 x 100 shape picture stands at (220, 190), so a region
        // starting at display column 250 reads the mask from column 30.
        const int32_t ox = (disp.Width() - opeGraph->Width()) / 2, oy = (disp.Height() - opeGraph->Height()) / 2;
        const TRect target = Meet(inPicture, work);
        // Whatever the work area cuts off the region's left or top is skipped in the mask too, or
        // the shape would slide against the picture.
        const TRect maskRect = Bounds(area.Left + (target.Left - inPicture.Left) - ox,
                                      area.Top + (target.Top - inPicture.Top) - oy, target.Width(), target.Height());
        BlendThroughMask(picture, target, mosaic, toScratch(target), *opeGraph, maskRect);
        return true;
    }
    switch (shape) {
    case 0: copy(work); break;
    case 1: copy(inPicture); break;
    // Everything but the rectangle, as four bands: above, left, right and below. If the rectangle
    // misses the work area, r has no size and the bands still cover it all.
    case 4: {
        const TRect r = Meet(inPicture, work);
        copy(Rect(work.Left, work.Top, work.Right, r.Top));
        copy(Rect(work.Left, r.Top, r.Left, r.Bottom));
        copy(Rect(r.Right, r.Top, work.Right, r.Bottom));
        copy(Rect(work.Left, r.Bottom, work.Right, work.Bottom));
        break;
    }
    // Hard-edged ellipse, tested pixel by pixel: shape 2 takes the pixels inside, shape 5 those
    // outside.
    case 2: case 5: {
        const ShapeRegion ellipse = ShapeRegion::FromEllipse(inPicture);
        for (int32_t y = work.Top; y < work.Bottom; ++y)
            for (int32_t x = work.Left; x < work.Right; ++x)
                if (ellipse.Contains(x, y) != (shape == 5)) copy(Rect(x, y, x + 1, y + 1));
        break;
    }
    default: {  // 3 and 6: the soft edge
        TBitmap mask(work.Width(), work.Height(), pf8bit);
        SoftEllipseMask(mask, work, inPicture, shape == 6);
        BlendThroughMask(picture, work, mosaic, whole, mask, whole);
        break;
    }
    }
    return true;
}

CommandResult StageEffects::CmdMosaicRegion(QENScript& s, const uint8_t* given, int layers) {
    // Worked on as a copy, because the area, shape and flag bytes may change below. given must
    // hold at least kMosaicRegionSize bytes.
    std::array<uint8_t, QENScript::kMosaicRegionSize> region{};
    std::copy(given, given + region.size(), region.begin());
    // Value 0 picks all three layers, 2 both overlays, 3 or 5 the first, 4 or 6 the second, and 1
    // or 12 the background. Other values draw and record nothing.
    bool background = layers == 0 || layers == 1 || layers == 12;
    bool overlay1 = layers == 0 || layers == 2 || layers == 3 || layers == 5;
    bool overlay2 = layers == 0 || layers == 2 || layers == 4 || layers == 6;
    if (!background && !overlay1 && !overlay2) return 0;
    TRect area = RecordRect(region.data());
    if (area.Left == area.Right || area.Top == area.Bottom) {
        // An empty region: the screen, or the one layer's place.
        area = layers == 1 ? stage_.BackDestRect
               : (layers == 3 || layers == 5) ? stage_.Overlay1DestRect
               : (layers == 4 || layers == 6) ? stage_.Overlay2DestRect
                                              : stage_.DispClientRect();
        StoreRecordRect(region.data(), area);
        // The rectangle now spans the full place, so shape 1 turns into shape 0, which covers each
        // layer's work area wherever the layer stands.
        if (region[2] == 1) region[2] = 0;
    }
    SaveSlotRecord& saved = s.params.current;
    if (layers == 12) {
        if (!restoring) {
            saved.overlay1Mosaic = {}, saved.overlay2Mosaic = {};
            saved.overlay1MosaicShape = {}, saved.overlay2MosaicShape = {};
        }
        // Must come before the background is drawn on, so that the mosaic covers the merged
        // picture.
        stage_.MergeLayersIntoBackground();
        // Set before store copies the region, so the flag goes into the background's record.
        region[1] |= 0x80;
    }
    // Bytes from 12 on hold the shape picture's file reference and those from 16 its name. They
    // are kept apart from the leading bytes that form the record.
    const auto store = [&](MosaicRegionRecord& rec, RecordedFile& file) {
        if (restoring) return;
        std::copy(region.begin(), region.begin() + rec.size(), rec.begin());
        std::memcpy(file.fileRef.data(), &region[12], file.fileRef.size());
        std::memcpy(file.name.data(), &region[16], file.name.size());
    };
    // The layers share one region buffer, so a cut made for one carries over to the next; cutting
    // again to the same shape picture changes nothing.
    if (overlay1 && stage_.OverlayImage)
        MosaicRegion(*stage_.OverlayImage, region.data(), stage_.Overlay1SourceRect, stage_.Overlay1DestRect);
    if (overlay2 && stage_.OverlayImage2)
        MosaicRegion(*stage_.OverlayImage2, region.data(), stage_.Overlay2SourceRect, stage_.Overlay2DestRect);
    if (background && stage_.BackImage)
        MosaicRegion(*stage_.BackImage, region.data(), stage_.BackSourceRect, stage_.BackDestRect);
    // Recorded as applied (cut to the OpeGraph picture), for the saved game.
    if (background) store(saved.backgroundMosaic, saved.backgroundMosaicShape);
    // Recording follows the layer choice alone, so a chosen overlay is recorded even when it has
    // no picture.
    if (overlay1) store(saved.overlay1Mosaic, saved.overlay1MosaicShape);
    if (overlay2) store(saved.overlay2Mosaic, saved.overlay2MosaicShape);
    return 0;
}

}  // namespace qen
