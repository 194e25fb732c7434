// The layout layer's commands: building, changing and removing the items of
// a script-built screen, its levels, the caption texts and fonts, and the
// pointer commands.
#include "ui/LayoutLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/BoundedFormat.h"
#include "platform/FontRenderer.h"
#include "platform/VirtualKeys.h"
#include "script/QenScriptUnit.h"
#include "script/WaitCodes.h"
#include "shell/QenEngineUnit.h"
#include "ui/LayoutTexts.h"
#include "ui/MissingPicture.h"

namespace qen {

namespace {

// A caption text, as the bounded formatter may write it.
constexpr size_t kCaptionTextLimit = 65536;
// The printf arguments a caption text takes in one pass.
constexpr int kFormatPassArguments = 8;

// Takes four consecutive bytes starting at i, in record order; the callers pass 4, 12 and 16 for
// the three picture commands.
FileRefBytes RefAt(const CommandRecord& rec, uint32_t i) {
    return FileRefBytes{rec.U8(i), rec.U8(i + 1), rec.U8(i + 2), rec.U8(i + 3)};
}

// Red goes into the lowest byte: Rgb(0x12, 0x34, 0x56) gives 0x563412.
TColor Rgb(uint8_t r, uint8_t g, uint8_t b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }

// The picture doubled in height, the loaded picture in its lower half: the
// upper half takes save thumbnails.
void DoubleForThumbnails(TBitmap& picture) {
    const int32_t w = picture.Width(), h = picture.Height();
    // The pixels are set aside before the resize, so the result does not depend on what SetSize
    // does with the old contents. A 100 by 80 picture ends up 100 by 160, with the original in
    // rows 80 to 159.
    TBitmap copy;
    copy.SetPixelFormat(pf32bit);
    copy.SetSize(w, h);
    copy.Canvas()->CopyRect(Rect(0, 0, w, h), *picture.Canvas(), Rect(0, 0, w, h));
    picture.SetSize(w, 2 * h);
    picture.Canvas()->CopyRect(Rect(0, h, w, 2 * h), *copy.Canvas(), Rect(0, 0, w, h));
}

// What a part and a layout button start with: the inline picture name, the
// id and the place (x and y follow the id), flagged by bits 0 to 2.
struct PictureItemOperands {
    std::string name;
    int32_t id = 0, x = 0, y = 0;
};

// The two offsets let one reader serve both record layouts: id at idAt, x two bytes on, y four
// bytes on. When the name cannot be taken, out is left untouched and the callers return 3.
bool ReadPictureItem(QENScript& s, const CommandRecord& rec, uint8_t flags, uint32_t nameLengthAt, uint32_t idAt,
                     PictureItemOperands& out) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(nameLengthAt), name)) return false;
    // Copied into a string of its own, because the view does not own its characters and the name
    // is still needed for the picture load and its error message.
    out.name = name;
    out.id = s.ShortOperand(rec, idAt, flags & 1);
    out.x = s.SignedShort(rec, idAt + 2, flags & 2);
    out.y = s.SignedShort(rec, idAt + 4, flags & 4);
    return true;
}

// A new item's slot, counted before anything is loaded into it; -1 after the
// error box when the table is full.
int32_t TakeSlot(QENScript& s, int16_t& count, int limit, const char* fullText) {
    // The old count is the new index: with 5 items the caller gets slot 5 and the count becomes 6.
    // Callers look for an existing id first, so redefining an item uses no new slot.
    if (count >= limit) {
        ShowScriptError(s, fullText);
        return -1;
    }
    return count++;
}

}  // namespace

// The slots start at 16 pixels; a face left empty is the slot's own face.
LayoutLayer::LayoutLayer(TForm1& form) : form_(form) {
    for (TFont& f : captionFonts) f.Height = -16;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

bool LayoutLayer::StorePicture(int32_t target, std::unique_ptr<TBitmap>& picture, std::unique_ptr<TBitmap>& mask) {
    // Ownership leaves the caller's pointers just for what is stored. A background takes the
    // picture and leaves the mask with the caller; on false both stay there.
    if (target == kLayoutBackgroundTarget) {
        tables.background = std::move(picture);
        return true;
    }
    // The code minus its base is the slot, so 11003 is part 3. The bound is the table's limit, not
    // the current count.
    if (target >= kLayoutPartTarget && target < kLayoutPartTarget + kLayoutPartLimit) {
        PartRecord& p = tables.parts[size_t(target - kLayoutPartTarget)];
        p.picture = std::move(picture);
        p.mask = std::move(mask);
        return true;
    }
    if (target >= kLayoutButtonTarget && target < kLayoutButtonTarget + kLayoutButtonLimit) {
        const size_t i = size_t(target - kLayoutButtonTarget);
        tables.buttonPictures[i] = {std::move(picture), std::move(mask)};
        // The button record holds plain pointers into buttonPictures at the same index, which owns
        // the bitmaps. Both must be refreshed whenever that entry is replaced, or the record would
        // point at freed pictures.
        tables.buttons[i].picture = tables.buttonPictures[i].picture.get();
        tables.buttons[i].mask = tables.buttonPictures[i].mask.get();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Creating items
// ---------------------------------------------------------------------------

CommandResult LayoutLayer::CmdLayoutBackground(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(3), name)) return 3;
    const std::string kept(name);
    FileRefBytes ref = RefAt(rec, 4);
    // The old picture is released before the new one is loaded, so a failed load cannot leave the
    // previous background on show.
    tables.background.reset();
    if (!s.LoadPictureKeyed(ref, kept, 0, kLayoutBackgroundTarget, nullptr, nullptr)) {
        tables.background.reset();
        return PictureMissing(s, kept, kLayoutBackgroundFailedText);
    }
    tables.backgroundPresent = 1;
    // Items are stamped with the level they were built on; ClearLayoutLevel compares this stamp
    // when a pushed screen is popped.
    tables.backgroundLevel = uint8_t(tables.level);
    // With auto-show switched off by CmdLayoutLevel mode 2, this writes 0, so building an item
    // does not mark the layer as pending.
    form_.layoutPending = form_.layoutAutoShow;
    return 0;
}

// Builds a part or replaces the one with the same id in its slot. The slot has to be settled
// first, since the picture reaches it through the target code, and the rectangles need the size
// that the load reports.
CommandResult LayoutLayer::CmdLayoutPart(QENScript& s, const CommandRecord& rec) {
    const uint8_t flags = rec.U8(10);
    PictureItemOperands op;
    if (!ReadPictureItem(s, rec, flags, 11, 2, op)) return 3;
    const std::string& kept = op.name;
    const int32_t id = op.id, x = op.x, y = op.y;
    int32_t slot = tables.FindPart(id);
    if (slot >= 0) {
        // A reused slot gives up its old picture and mask here; a failed load would otherwise
        // leave them in place.
        tables.parts[size_t(slot)].picture.reset();
        tables.parts[size_t(slot)].mask.reset();
    } else if ((slot = TakeSlot(s, tables.partCount, kLayoutPartLimit, kLayoutPartsFullText)) < 0) {
        return 3;
    }
    FileRefBytes ref = RefAt(rec, 12);
    int32_t w = 0, h = 0;
    if (!s.LoadPictureKeyed(ref, kept, rec.U32(16), kLayoutPartTarget + slot, &w, &h))
        return PictureMissing(s, kept, kLayoutPartsFailedText);
    PartRecord& p = tables.parts[size_t(slot)];
    p.id = uint16_t(id);
    p.visible = 1;
    p.x = int16_t(x), p.y = int16_t(y), p.width = int16_t(w), p.height = int16_t(h);
    p.level = uint8_t(tables.level);
    // For a 100 by 80 picture at (10, 20) the destination is (10, 20, 110, 100) and the source (0,
    // 0, 100, 80).
    p.destination = Rect(x, y, x + w, y + h);
    p.source = Rect(0, 0, w, h);
    p.shownThumbnail = 255;
    p.thumbnailSlot = (flags >> 6) & 1;
    // Done after the rectangles are set from the loaded size: the source keeps the single height
    // and so covers the upper half, while the loaded picture moves below it.
    if (p.thumbnailSlot && p.picture) DoubleForThumbnails(*p.picture);
    form_.layoutPending = form_.layoutAutoShow;
    return 0;
}

// Builds a button or rebuilds the one with the same id from scratch. The record is filled in two
// stages: what the command gives before the load, and what depends on the picture size, together
// with the clickable and visible flags, after it.
CommandResult LayoutLayer::CmdLayoutButton(QENScript& s, const CommandRecord& rec) {
    const uint8_t flags = rec.U8(2);
    PictureItemOperands op;
    if (!ReadPictureItem(s, rec, flags, 14, 8, op)) return 3;
    const std::string& kept = op.name;
    const int32_t id = op.id, x = op.x, y = op.y;
    int32_t slot = tables.FindButton(id);
    if (slot < 0) slot = TakeSlot(s, tables.buttonCount, kLayoutButtonLimit, kLayoutButtonFullText);
    if (slot < 0) return 3;
    ButtonRecord& b = tables.buttons[size_t(slot)];
    // The record is cleared before its pictures, so its plain pointers are gone by the time the
    // bitmaps they refer to are freed.
    b = {};
    tables.buttonPictures[size_t(slot)] = {};
    const bool thumbnail = (flags >> 6) & 1;
    int32_t frames = rec.U8(3);
    // A count of 0 is taken as 1, which also keeps the divisions below from dividing by zero. A
    // thumbnail button has a single frame whatever the record says.
    if (frames == 0 || thumbnail) frames = 1;
    b.id = id;
    b.currentFrame = 0;
    b.frameCount = frames;
    b.framesSideBySide = (flags >> 7) & 1;
    // Two or three frames form one segment; other counts start with segments of one frame, so 6
    // frames give 1. CmdGlyphSegment can change this later.
    b.segmentSize = frames == 2 || frames == 3 ? frames : 1;
    b.position = TPoint{x, y};
    // The frame size is unknown until the picture is loaded; -1 stands in until then.
    b.frameWidth = b.frameHeight = -1;
    b.clickSound = rec.U8(15);
    b.pressOffset = TPoint{1, 1};
    FileRefBytes ref = RefAt(rec, 16);
    int32_t w = 0, h = 0;
    if (!s.LoadPictureKeyed(ref, kept, rec.U32(4), kLayoutButtonTarget + slot, &w, &h))
        return PictureMissing(s, kept, kLayoutButtonFailedText);
    // The picture is a strip of equal frames: 300 by 40 side by side with 3 frames gives 100 by 40
    // each, and 40 by 300 stacked gives 40 by 100. The division drops a remainder, so a width of
    // 100 in 3 frames gives 33.
    b.frameWidth = b.framesSideBySide ? w / frames : w;
    b.frameHeight = b.framesSideBySide ? h : h / frames;
    b.clickable = 1;
    b.visible = 1;
    b.level = int32_t(tables.level);
    b.destination = Rect(x, y, x + b.frameWidth, y + b.frameHeight);
    b.source = Rect(0, 0, b.frameWidth, b.frameHeight);
    b.shownThumbnail = 255;
    b.thumbnailSlot = thumbnail ? 1 : 0;
    if (thumbnail && b.picture) DoubleForThumbnails(*tables.buttonPictures[size_t(slot)].picture);
    form_.layoutPending = form_.layoutAutoShow;
    return 0;
}

// Flag bits 1 to 4 belong to x, y, width and height in that order, and bit 0 to the id, although
// the id comes last in the record.
CommandResult LayoutLayer::CmdLayoutCaption(QENScript& s, const CommandRecord& rec) {
    const uint8_t flags = rec.U8(14);
    const int32_t x = s.SignedShort(rec, 4, flags & 2);
    const int32_t y = s.SignedShort(rec, 6, flags & 4);
    const int32_t w = s.SignedShort(rec, 8, flags & 8);
    const int32_t h = s.SignedShort(rec, 10, flags & 16);
    const int32_t id = s.ShortOperand(rec, 12, flags & 1);
    // Only four font slots exist.
    if (rec.U8(15) >= kCaptionFontSlots) {
        // Checked before a slot is taken, so a bad font number leaves the caption table as it was.
        // The slot number later indexes captionFonts.
        ShowScriptError(s, kBadCaptionFontText);
        return 3;
    }
    int32_t slot = tables.FindCaption(id);
    if (slot < 0) slot = TakeSlot(s, tables.captionCount, kLayoutCaptionLimit, kLayoutCaptionFullText);
    if (slot < 0) return 3;
    CaptionRecord& c = tables.captions[size_t(slot)];
    c.id = uint16_t(id);
    c.visible = 1;
    c.fontSlot = rec.U8(15);
    c.alignment = rec.U8(20);
    c.pixelSize = rec.U8(2);
    c.lineStep = rec.U8(3);
    c.x = int16_t(x), c.y = int16_t(y), c.width = int16_t(w), c.height = int16_t(h);
    c.level = uint8_t(tables.level);
    c.style = rec.U8(16) & 0x0F;
    c.textColour = Rgb(rec.U8(17), rec.U8(18), rec.U8(19));
    c.backColour = Rgb(rec.U8(21), rec.U8(22), rec.U8(23));
    c.leftOffset = 0;
    // Redefining a caption drops its text; CmdCaptionText has to supply it again.
    c.text.reset();
    c.destination = Rect(x, y, x + w, y + h);
    c.source = Rect(0, 0, w, h);
    form_.layoutPending = form_.layoutAutoShow;
    return 0;
}

// Builds a fill area or resets the one with the same id. Unlike the picture and caption commands
// it leaves layoutPending alone.
CommandResult LayoutLayer::CmdLayoutFillArea(QENScript& s, const CommandRecord& rec) {
    const uint8_t flags = rec.U8(2);
    const int32_t id = s.ShortOperand(rec, 4, flags & 1);
    const int32_t x = s.SignedShort(rec, 8, flags & 2);
    const int32_t y = s.SignedShort(rec, 10, flags & 4);
    const int32_t w = s.SignedShort(rec, 12, flags & 8);
    const int32_t h = s.SignedShort(rec, 14, flags & 16);
    int32_t slot = tables.FindFillArea(id);
    if (slot < 0) slot = TakeSlot(s, tables.fillAreaCount, kLayoutFillAreaLimit, kLayoutFillAreaFullText);
    if (slot < 0) return 3;
    FillAreaRecord& f = tables.fillAreas[size_t(slot)];
    // Clears the filled rectangle, colour and alpha of an earlier area too; CmdFillAreaRect sets
    // them again.
    f = {};
    f.id = uint16_t(id);
    f.area = Rect(x, y, x + w, y + h);
    f.level = uint8_t(tables.level);
    return 0;
}

// ---------------------------------------------------------------------------
// Removing items and levels
// ---------------------------------------------------------------------------

void LayoutLayer::AfterButtonRemoved(int32_t index) {
    // The hovered and the pressed button are indices: they follow the move.
    for (int32_t* i : {&form_.hoveredLayoutButton, &form_.pressedLayoutButton}) {
        // After button 2 is removed, an index of 2 becomes -1, 5 becomes 4 and 1 stays. This has
        // to run once for each single removal, with the index the button had before it.
        if (*i == index) *i = -1;
        else if (*i > index) --*i;
    }
}

void LayoutLayer::ClearAll() {
    tables.Reset();
    form_.layoutShown = 0;
    form_.layoutPending = 0;
    form_.hoveredLayoutButton = -1;
    form_.pressedLayoutButton = -1;
    form_.layoutAutoShow = 1;
}

// Drops a layout still marked as pending; one whose pending flag is clear is kept.
void LayoutLayer::ClearPendingLayout() {
    if (form_.layoutPending) ClearAll();
}

// Runs after an item is removed by id, so that taking away the last one also hides the layer.
// Unlike ClearAll it leaves the auto-show setting as the script chose it.
void LayoutLayer::ResetWhenEmpty() {
    if (!tables.Empty()) return;
    tables.Reset();
    form_.layoutShown = 0;
    form_.layoutPending = 0;
    form_.hoveredLayoutButton = -1;
}

// With one set, removes the single item of that kind and id, and an unknown id is passed over
// without an error. Otherwise it removes all items of the kind, and id is ignored.
CommandResult LayoutLayer::ClearLayout(QENScript& /*s*/, int kind, int32_t id, bool one) {
    if (one) {
        int32_t i = -1;
        switch (kind) {
        case kLayoutBackground: tables.RemoveBackground(); break;
        case kLayoutPartKind:
            if ((i = tables.FindPart(id)) >= 0) tables.RemovePart(i);
            break;
        case kLayoutButtonShape:
        case kLayoutButtonKind:
            if ((i = tables.FindButton(id)) >= 0) {
                tables.RemoveButton(i);
                AfterButtonRemoved(i);
            }
            break;
        case kLayoutCaptionKind:
            if ((i = tables.FindCaption(id)) >= 0) tables.RemoveCaption(i);
            break;
        case kLayoutFillAreaKind:
            if ((i = tables.FindFillArea(id)) >= 0) tables.RemoveFillArea(i);
            break;
        default: break;
        }
        ResetWhenEmpty();
        return 0;
    }
    switch (kind) {
    case kLayoutEverything: ClearAll(); break;
    case kLayoutBackground: tables.RemoveBackground(); break;
    // This loop and the ones below take the last item each time and rely on the remove call to
    // lower the count.
    case kLayoutPartKind:
        while (tables.partCount > 0) tables.RemovePart(tables.partCount - 1);
        break;
    case kLayoutButtonShape:
        while (tables.buttonCount > 0) tables.RemoveButton(tables.buttonCount - 1);
        // No button index can be valid any more, so the indices are reset outright rather than
        // adjusted after each removal.
        form_.rightClickButtonId = -1;
        form_.hoveredLayoutButton = -1;
        form_.pressedLayoutButton = -1;
        break;
    case kLayoutCaptionKind:
        while (tables.captionCount > 0) tables.RemoveCaption(tables.captionCount - 1);
        break;
    case kLayoutFillAreaKind:
        while (tables.fillAreaCount > 0) tables.RemoveFillArea(tables.fillAreaCount - 1);
        break;
    default: break;  // kind 4 names buttons only one by one
    }
    return 0;
}

void LayoutLayer::ClearLayoutLevel(QENScript& s, uint32_t level) {
    // Level 0 takes the full clear, which also hides the layer, resets the pointer indices and
    // switches auto-show back on.
    if (level == 0) {
        ClearLayout(s, kLayoutEverything, 0, false);
        return;
    }
    if (tables.backgroundPresent && tables.backgroundLevel >= level) tables.RemoveBackground();
    // The loops run from the end because a removal shifts the later items down; those have been
    // checked already, so none is skipped.
    for (int32_t i = tables.captionCount - 1; i >= 0; --i)
        if (tables.captions[size_t(i)].level >= level) tables.RemoveCaption(i);
    for (int32_t i = tables.partCount - 1; i >= 0; --i)
        if (tables.parts[size_t(i)].level >= level) tables.RemovePart(i);
    for (int32_t i = tables.buttonCount - 1; i >= 0; --i)
        if (uint32_t(tables.buttons[size_t(i)].level) >= level) {
            // Each removal is followed by its own index adjustment, since the next one starts from
            // the shifted table.
            tables.RemoveButton(i);
            AfterButtonRemoved(i);
        }
    for (int32_t i = tables.fillAreaCount - 1; i >= 0; --i)
        if (tables.fillAreas[size_t(i)].level >= level) tables.RemoveFillArea(i);
}

void LayoutLayer::Push() {
    LayoutTables& t = tables;
    // A push while pushed keeps the flags saved for the buttons of the base
    // screen: saving their cleared flags again would leave the base screen
    // dead after the pops.
    const int16_t keep = t.level != 0 ? std::min(t.savedButtonCount, t.buttonCount) : 0;
    // The level is set, not counted up: two pushes in a row still leave it at 1, and a single Pop
    // leads back to level 0.
    t.level = 1;
    t.savedCaptionCount = t.captionCount;
    t.savedButtonCount = t.buttonCount;
    t.savedPartCount = t.partCount;
    t.savedFillAreaCount = t.fillAreaCount;
    for (int32_t i = 0; i < t.buttonCount; ++i) {
        // With 3 base buttons and 2 added on the pushed screen, a second push has keep = 3: flags
        // 0 to 2 stay as first saved, and just 3 and 4 are recorded now.
        if (i >= keep) t.savedClickable[size_t(i)] = t.buttons[size_t(i)].clickable;
        // Buttons present at the push stop reacting while the new screen lies over them; those
        // built afterwards are clickable as usual.
        t.buttons[size_t(i)].clickable = 0;
    }
}

void LayoutLayer::Pop(QENScript& s) {
    LayoutTables& t = tables;
    // A pop without a push does nothing. Going on would call ClearLayoutLevel with 0, which clears
    // the whole layout.
    if (t.level == 0) return;
    // Must come before the level is set back to 0, because it needs the pushed level to tell the
    // new items from the base ones.
    ClearLayoutLevel(s, t.level);
    // Base buttons may have been removed since the push: with 3 saved and 2 left, two flags are
    // restored.
    const int32_t n = std::min(t.savedButtonCount, t.buttonCount);
    for (int32_t i = 0; i < n; ++i) t.buttons[size_t(i)].clickable = t.savedClickable[size_t(i)];
    t.level = 0;
}

// Modes 0 and 1 push and pop a level; 2 and 3 switch auto-show off and on for the items built
// afterwards. Other modes are ignored.
CommandResult LayoutLayer::CmdLayoutLevel(QENScript& s, int mode) {
    switch (mode) {
    case 0: Push(); break;
    case 1: Pop(s); break;
    case 2: form_.layoutAutoShow = 0; break;
    case 3: form_.layoutAutoShow = 1; break;
    default: break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Changing items
// ---------------------------------------------------------------------------

CommandResult LayoutLayer::CmdCaptionFont(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(7), name)) return 3;
    const int slot = rec.U8(6);
    if (slot >= kCaptionFontSlots) {
        ShowScriptError(s, kBadCaptionFontText);
        return 3;
    }
    // Only a face that exists under exactly this name counts as found; the
    // platform's substitutes do not.
    const bool found = !name.empty() && FontFamilyInstalled(name);
    TFont& f = captionFonts[size_t(slot)];
    // An empty name or a face that is not installed puts back the form's own face for this slot,
    // so the slot never keeps the previous script's choice.
    f.Name = found ? std::string(name) : form_.CaptionFontNames[size_t(slot)];
    if (found) f.Charset = SHIFTJIS_CHARSET;
    // Bit 0 of byte 3 set means the script does not want the answer; otherwise 1 or 0 goes to the
    // variable at byte 4.
    if (!rec.Bit(3, 0)) return s.StoreVariable(rec.U16(4), found ? 1 : 0);
    return 0;
}

CommandResult LayoutLayer::CmdCaptionText(QENScript& s, int32_t id, const char* text, const CommandRecord& rec) {
    const int32_t i = tables.FindCaption(id);
    if (i < 0) {
        ShowScriptError(s, kNoSuchCaptionText);
        return 3;
    }
    CaptionRecord& c = tables.captions[size_t(i)];
    c.text.reset();
    // A null text is taken as empty, since a string_view must not be built from a null pointer.
    const std::string_view source = text ? std::string_view(text) : std::string_view();
    // Arguments lie in the record: four bytes each from byte 9.
    const int fit = rec.Length() > 9 ? (rec.Length() - 9) / 4 : 0;
    // The stated count is cut to what the record can hold: a length of 21 leaves room for (21 - 9)
    // / 4 = 3 arguments, so a count of 5 becomes 3.
    const int k = std::min<int>(rec.U8(3), fit);
    std::string result(source);
    // The first byte of each group holds the flag in its bit 0 and the value follows it: argument
    // 2 has its flag at byte 17 and its value at 18.
    auto argument = [&](int j) { return s.ShortOperand(rec, 10 + 4 * uint32_t(j), rec.Bit(9 + 4 * uint32_t(j), 0)); };
    // Without arguments the text skips the formatter, so its percent signs stay as written.
    if (k > 0) {
        // The first eight arguments format the script's text; each further
        // one formats the text produced so far (so the script writes later
        // specifiers with a doubled percent sign). Every pass goes through
        // the bounded formatter; a pass that does not match keeps the text
        // it was given.
        int32_t args[kFormatPassArguments];
        // With 10 arguments the first pass takes 0 to 7, then 8 and 9 get a pass each. A "%%d"
        // leaves the first pass as "%d" and takes argument 8 in the second.
        const int first = std::min(k, kFormatPassArguments);
        for (int j = 0; j < first; ++j) args[j] = argument(j);
        std::string out;
        if (BoundedPrintf(result, std::span<const int32_t>(args, size_t(first)), kCaptionTextLimit, out))
            result = std::move(out);
        for (int j = kFormatPassArguments; j < k; ++j) {
            const int32_t one[1] = {argument(j)};
            if (BoundedPrintf(result, one, kCaptionTextLimit, out)) result = std::move(out);
        }
    }
    c.text = std::move(result);
    // A bound caption also passes its text on to the typing source. The binding packs two numbers:
    // 0x21 is handed over as 1 and 2.
    if (c.binding != 0) typing->SetCaptionText(c.binding & 0x0F, c.binding >> 4, *c.text);
    return 0;
}

// Replaces both colours at once, text from bytes 6 to 8 and back from 9 to 11. It asks for no
// redraw itself.
CommandResult LayoutLayer::CmdCaptionColours(QENScript& s, const CommandRecord& rec) {
    const int32_t i = tables.FindCaption(s.ShortOperand(rec, 4, rec.Bit(2, 0)));
    if (i < 0) {
        ShowScriptError(s, kNoSuchCaptionText);
        return 3;
    }
    CaptionRecord& c = tables.captions[size_t(i)];
    c.textColour = Rgb(rec.U8(6), rec.U8(7), rec.U8(8));
    c.backColour = Rgb(rec.U8(9), rec.U8(10), rec.U8(11));
    return 0;
}

CommandResult LayoutLayer::CmdAlignCaption(QENScript& s, int32_t id, int32_t reference) {
    return AlignCaptionToCaption(s, id, reference) ? 0 : 3;
}

// Sets the flag without redrawing. An unknown id is ignored, and so are kinds without a case here,
// such as the background and fill areas.
CommandResult LayoutLayer::CmdShowLayoutItem(QENScript& /*s*/, int kind, bool visible, int32_t id) {
    int32_t i = -1;
    switch (kind) {
    case kLayoutPartKind:
        if ((i = tables.FindPart(id)) >= 0) tables.parts[size_t(i)].visible = visible;
        break;
    case kLayoutButtonShape:
    case kLayoutButtonKind:
        if ((i = tables.FindButton(id)) >= 0) tables.buttons[size_t(i)].visible = visible;
        break;
    case kLayoutCaptionKind:
        if ((i = tables.FindCaption(id)) >= 0) tables.captions[size_t(i)].visible = visible;
        break;
    default: break;
    }
    return 0;
}

// Sets the filled rectangle relative to the area's top left corner. Returns 1 after asking for a
// redraw and 0 without one.
CommandResult LayoutLayer::CmdFillAreaRect(QENScript& s, int32_t id, const int32_t (&rect)[4], bool redraw,
                                           uint8_t alpha, uint32_t colour, uint8_t mode) {
    const int32_t i = tables.FindFillArea(id);
    if (i < 0) {
        ShowScriptError(s, kNoSuchAreaText);
        return 3;
    }
    FillAreaRecord& f = tables.fillAreas[size_t(i)];
    // Offsets and sizes are 16-bit values of the record.
    auto v = [&](int j) { return int32_t(int16_t(rect[j])); };
    const int32_t left = f.area.Left + v(0), top = f.area.Top + v(1);
    f.filled = Rect(left, top, left + v(2), top + v(3));
    // Bits 7 and 6 of mode keep the present colour and alpha. The colour arrives with red in the
    // high byte and is turned round for TColor: 0x123456 is stored as 0x563412.
    if (!(mode & 0x80)) f.colour = Rgb(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour));
    if (!(mode & 0x40)) f.alpha = alpha;
    if (!redraw) return 0;
    // The whole area is redrawn, not just the new rectangle, so what an earlier, larger fill
    // covered within the area is refreshed as well.
    form_.RedrawRect(0, f.area);
    return 1;
}

CommandResult LayoutLayer::CmdGlyph(QENScript& s, int32_t id, int32_t frame, bool redraw, int mode) {
    const int32_t i = tables.FindButton(id);
    if (i < 0) {
        ShowScriptError(s, kGlyphUnknownButtonText);
        return 3;
    }
    ButtonRecord& b = tables.buttons[size_t(i)];
    // Mode 4 makes the button clickable, 6 leaves it as it is and the others switch it off. This
    // stands before the thumbnail check so that it works for thumbnail buttons too.
    if (mode != 6) b.clickable = mode == 4 ? 1 : 0;
    if (b.thumbnailSlot == 1) return 0;
    // Kept for comparison after SetButtonFrame, so that a request which leaves the frame unchanged
    // costs no redraw.
    const int32_t before = b.currentFrame;
    form_.SetButtonFrame(b, frame);
    if (redraw && b.currentFrame != before) {
        form_.RedrawRect(0, b.destination);
        return 1;
    }
    return 0;
}

CommandResult LayoutLayer::CmdGlyphSegment(QENScript& s, int32_t id, int mode) {
    const int32_t i = tables.FindButton(id);
    if (i < 0) {
        ShowScriptError(s, kGlyphSegmentUnknownButtonText);
        return 3;
    }
    ButtonRecord& b = tables.buttons[size_t(i)];
    if (b.thumbnailSlot == 1) return 0;
    const int32_t n = b.frameCount;
    switch (mode) {
    // The same rule as when the button was built.
    case 0: b.segmentSize = n == 2 || n == 3 ? n : 1; break;
    case 1: b.segmentSize = 1; break;
    // An even frame count gives segments of two, an odd one segments of one: 6 gives 2 and 5 gives
    // 1.
    case 2: b.segmentSize = n % 2 == 0 ? 2 : 1; break;
    case 3:
        // Needs a multiple of three: 6 frames get segments of 3, while 4 frames keep the size they
        // had.
        if (n >= 3 && n % 3 == 0) b.segmentSize = 3;
        break;
    default: break;
    }
    return 0;
}

CommandResult LayoutLayer::CmdGetButtonFrame(QENScript& s, int32_t id, uint16_t dest) {
    const int32_t i = tables.FindButton(id);
    // An unknown id is no error here; the script finds -1 in its variable.
    return s.StoreVariable(dest, i < 0 ? -1 : tables.buttons[size_t(i)].currentFrame);
}

CommandResult LayoutLayer::CmdSetRightClickButton(QENScript& /*s*/, int32_t id) {
    // Read as a signed 16-bit value, so a script's 65535 becomes -1, the same value that clearing
    // all buttons sets.
    form_.rightClickButtonId = int32_t(int16_t(id));
    return 0;
}

// ---------------------------------------------------------------------------
// Pointer
// ---------------------------------------------------------------------------

CommandResult LayoutLayer::CmdMouse(QENScript& s, const CommandRecord& rec) {
    const TPoint at = form_.app.GetBackend().CursorPos();
    const uint8_t sub = rec.U8(2);
    switch (sub) {
    case 1: {
        const int32_t r = s.StoreVariable(rec.U16(4), at.x);
        // y is stored just when storing x returned 0; otherwise that result goes back to the
        // caller.
        return r != 0 ? r : s.StoreVariable(rec.U16(6), at.y);
    }
    case 128:
        // Stored first, so the variable already holds -1 if no button can be clicked and the
        // command ends at once instead of waiting.
        s.StoreVariable(rec.U16(4), -1);
        if (tables.CountClickableButtons() == 0) return 0;
        s.layoutButtonOutcomeRef = rec.U16(4);
        // Forgets an earlier press before the wait begins.
        form_.pressedLayoutButton = -1;
        return kWaitLayoutPoll;
    case 192: {
        // GetAsyncKeyState sets the top bit while the key is held, which makes its result
        // negative.
        const bool down = form_.app.GetAsyncKeyState(VK_LBUTTON) < 0 || form_.app.GetAsyncKeyState(VK_RBUTTON) < 0;
        return s.StoreVariable(rec.U16(4), down ? 1 : 0);
    }
    case 224: {
        // The last warp position lives in the save slot record, so a loaded
        // game warps where it did when it was saved.
        SaveSlotRecord& r = s.params.current;
        // Bit 7 of byte 3 set repeats the stored position; otherwise the operands replace it
        // first.
        if (!rec.Bit(3, 7)) {
            r.warpX = int16_t(s.SignedShort(rec, 4, rec.Bit(3, 0)));
            r.warpY = int16_t(s.SignedShort(rec, 6, rec.Bit(3, 1)));
        }
        // The pointer stays within the window.
        const TPoint to{std::clamp<int32_t>(r.warpX, 0, std::max(0, form_.ClientWidth() - 1)),
                        std::clamp<int32_t>(r.warpY, 0, std::max(0, form_.ClientHeight() - 1))};
        // The limit applies to this move alone: with a client width of 800 a stored x of 900 warps
        // to 799 and stays 900 in the record. The inner max keeps the upper bound at 0 or more, as
        // std::clamp needs for a window without width or height.
        form_.app.GetBackend().WarpCursor(to);
        return 0;
    }
    // The remaining sub values are passed on as the hit test's kind; the script gets the id under
    // the pointer, or -1.
    default: return s.StoreVariable(rec.U16(4), HitTestLayout(at.x, at.y, sub));
    }
}

// The travel methods compare the last two samples, so the distance covers the time between two
// calls of this method.
void LayoutLayer::SamplePointer() {
    previousSample = currentSample;
    currentSample = form_.app.GetBackend().CursorPos();
}

// Distance in hundredths of a pixel, cut to a whole number: a move of 3 and 4 gives 500, one of 1
// and 1 gives 141.
int32_t LayoutLayer::MouseTravelDistance() {
    const float dx = float(previousSample.x - currentSample.x), dy = float(previousSample.y - currentSample.y);
    return int32_t(std::sqrt(dx * dx + dy * dy) * 100.0f);
}

// The travel along one axis without its direction, in the same hundredths: 3 pixels to either side
// give 300.
int32_t LayoutLayer::MouseTravelX() { return std::abs(previousSample.x - currentSample.x) * 100; }
int32_t LayoutLayer::MouseTravelY() { return std::abs(previousSample.y - currentSample.y) * 100; }

}  // namespace qen
