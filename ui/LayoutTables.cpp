// Lookups and removals over the layout tables.
#include "ui/LayoutTables.h"

#include <utility>

namespace qen {

namespace {

template <typename Items>
int32_t FindById(const Items& items, int16_t count, int32_t id) {
    // The bounds are inclusive, so id 31000 is still searched for, while 31001 or -1 gives -1
    // without a scan.
    if (id < 0 || id > kLayoutIdLimit) return -1;
    for (int32_t i = 0; i < count; ++i)
        if (items[size_t(i)].id == id) return i;
    return -1;
}

// Moves the items after index down by one and clears the freed last slot.
template <typename Items>
void RemoveAt(Items& items, int16_t& count, int32_t index) {
    if (index < 0 || index >= count) return;
    // Order must survive a removal, since it decides which item lies above which. With count 4 and
    // index 1, items 2 and 3 move to 1 and 2, then the count becomes 3 and slot 3 is cleared.
    for (int32_t i = index; i + 1 < count; ++i) items[size_t(i)] = std::move(items[size_t(i + 1)]);
    --count;
    // When the last item goes, the loop above moves nothing, and this assignment alone frees the
    // pictures it owns.
    items[size_t(count)] = {};
}

}  // namespace

int32_t LayoutTables::FindCaption(int32_t id) const { return FindById(captions, captionCount, id); }
int32_t LayoutTables::FindButton(int32_t id) const { return FindById(buttons, buttonCount, id); }
int32_t LayoutTables::FindPart(int32_t id) const { return FindById(parts, partCount, id); }
int32_t LayoutTables::FindFillArea(int32_t id) const { return FindById(fillAreas, fillAreaCount, id); }

int32_t LayoutTables::CountClickableButtons() const {
    int32_t n = 0;
    for (int32_t i = 0; i < buttonCount; ++i) n += buttons[size_t(i)].clickable && buttons[size_t(i)].visible;
    return n;
}

bool LayoutTables::Empty() const {
    return !backgroundPresent && captionCount == 0 && partCount == 0 && buttonCount == 0 && fillAreaCount == 0;
}

void LayoutTables::RemoveCaption(int32_t index) {
    RemoveAt(captions, captionCount, index);
    // Captions after the removed one have new indices, so the stored ones would name the wrong
    // caption.
    RebuildBindings();
}

void LayoutTables::RemoveButton(int32_t index) {
    // Checked here as well as in RemoveAt, because an index past the buttons could still lie below
    // savedButtonCount and drop a flag.
    if (index < 0 || index >= buttonCount) return;
    // RemoveAt lowers the count it is given. The pictures use a copy so that buttonCount drops
    // only once, with the records.
    int16_t n = buttonCount;
    RemoveAt(buttonPictures, n, index);
    RemoveAt(buttons, buttonCount, index);
    // Saved flags are matched to buttons by index, so they must close up the same gap.
    if (index < savedButtonCount) {
        int16_t saved = savedButtonCount;
        RemoveAt(savedClickable, saved, index);
        savedButtonCount = saved;
    }
}

void LayoutTables::RemovePart(int32_t index) { RemoveAt(parts, partCount, index); }
void LayoutTables::RemoveFillArea(int32_t index) { RemoveAt(fillAreas, fillAreaCount, index); }

void LayoutTables::RemoveBackground() {
    background.reset();
    backgroundPresent = 0;
    backgroundLevel = 0;
}

void LayoutTables::Reset() {
    while (captionCount > 0) RemoveAt(captions, captionCount, captionCount - 1);
    while (partCount > 0) RemoveAt(parts, partCount, partCount - 1);
    while (fillAreaCount > 0) RemoveAt(fillAreas, fillAreaCount, fillAreaCount - 1);
    // Records and pictures are cleared side by side; buttonCount must stay until the loop has
    // ended.
    for (int32_t i = 0; i < buttonCount; ++i) {
        buttons[size_t(i)] = {};
        buttonPictures[size_t(i)] = {};
    }
    buttonCount = 0;
    RemoveBackground();
    ClearBindings();
    level = 0;
    savedCaptionCount = savedButtonCount = savedPartCount = savedFillAreaCount = 0;
    savedClickable.fill(0);
}

void LayoutTables::ClearBindings() {
    for (auto& row : bindings) row.fill(-1);
}

void LayoutTables::RebuildBindings() {
    ClearBindings();
    for (int32_t i = 0; i < captionCount; ++i) {
        const uint8_t b = captions[size_t(i)].binding;
        const int kind = b & 0x0F;
        const int alternative = b >> 4;
        // Byte 0x23 is kind 3, alternative 2, and fills bindings[2][2]. Kind 0 has no entry, and
        // of two captions with the same byte the later one wins.
        if (kind >= 1 && kind <= kBindingKinds && alternative < kBindingAlternatives)
            bindings[size_t(kind - 1)][size_t(alternative)] = i;
    }
}

}  // namespace qen
