// The layout items made as thumbnail slots, as the save thumbnails reach them.
#include "ui/LayoutLayer.h"

namespace qen {

// The picture pointer stays owned by the tables and is null after a failed load; a bad index gives
// a default view.
ThumbnailSlotView LayoutLayer::ThumbnailSlot(bool isButton, int32_t index) {
    if (isButton) {
        if (index < 0 || index >= tables.buttonCount) return {};
        const ButtonRecord& b = tables.buttons[size_t(index)];
        // A button is a slot only at the value 1, a part at any value but 0.
        return {tables.buttonPictures[size_t(index)].picture.get(), b.frameWidth, b.frameHeight, b.thumbnailSlot == 1};
    }
    if (index < 0 || index >= tables.partCount) return {};
    const PartRecord& p = tables.parts[size_t(index)];
    return {p.picture.get(), p.width, p.height, p.thumbnailSlot != 0};
}

// Only the number is stored, nothing is redrawn here, and a bad index is ignored.
void LayoutLayer::SetShownThumbnail(bool isButton, int32_t index, uint8_t shown) {
    if (isButton) {
        if (index >= 0 && index < tables.buttonCount) tables.buttons[size_t(index)].shownThumbnail = shown;
    } else if (index >= 0 && index < tables.partCount) {
        tables.parts[size_t(index)].shownThumbnail = shown;
    }
}

}  // namespace qen
