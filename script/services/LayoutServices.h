#pragma once
// What the script engine needs of the layout layer (the script-built screens
// of pictures, buttons, captions and fill areas) and of the pointer.
//
// The class is both the interface and its neutral form: without the layer
// nothing is built or shown, no button is found and every command gives 0
// (the whole-record commands consume their inline names). The layout layer
// derives from it and overrides what it provides. Texts are Shift-JIS; a null
// text means "no text".
#include <cstdint>

#include "script/CommandRecord.h"
#include "script/InlineData.h"

namespace qen {

class QENScript;
class TBitmap;

// A layout part or button made as a thumbnail slot: its picture is twice the
// item's height, the item's own picture in the lower half and the save
// thumbnail it shows in the upper half (the half that is drawn).
struct ThumbnailSlotView {
    TBitmap* picture = nullptr;  // 32-bit; null when the item has none
    int32_t width = 0;
    int32_t height = 0;          // of one half
    bool isThumbnailSlot = false;
};

class LayoutServices {
public:
    virtual ~LayoutServices() = default;

    virtual CommandResult ClearLayout(QENScript&, int /*kind*/, int32_t /*id*/, bool /*one*/) { return 0; }
    virtual CommandResult CmdLayoutBackground(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdLayoutPart(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdLayoutButton(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdLayoutCaption(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdLayoutFillArea(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdLayoutLevel(QENScript&, int /*mode*/) { return 0; }
    virtual CommandResult CmdCaptionFont(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdCaptionText(QENScript&, int32_t /*id*/, const char* /*text*/, const CommandRecord&) { return 0; }
    virtual CommandResult CmdCaptionColours(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdAlignCaption(QENScript&, int32_t /*id*/, int32_t /*reference*/) { return 0; }
    virtual CommandResult CmdShowLayoutItem(QENScript&, int /*kind*/, bool /*visible*/, int32_t /*id*/) { return 0; }
    // rect: the four rectangle values; colour 0xRRGGBB as the record orders
    // the bytes; mode: the command's byte 2, which says what is set.
    virtual CommandResult CmdFillAreaRect(QENScript&, int32_t /*id*/, const int32_t (&/*rect*/)[4], bool /*redraw*/,
                                          uint8_t /*alpha*/, uint32_t /*colour*/, uint8_t /*mode*/) { return 0; }
    virtual CommandResult CmdGlyph(QENScript&, int32_t /*id*/, int32_t /*frame*/, bool /*redraw*/, int /*mode*/) { return 0; }
    virtual CommandResult CmdGlyphSegment(QENScript&, int32_t /*id*/, int /*mode*/) { return 0; }
    virtual CommandResult CmdGetButtonFrame(QENScript&, int32_t /*id*/, uint16_t /*dest*/) { return 0; }
    virtual CommandResult CmdSetRightClickButton(QENScript&, int32_t /*id*/) { return 0; }
    virtual CommandResult CmdMouse(QENScript&, const CommandRecord&) { return 0; }
    virtual int32_t FindLayoutButton(int32_t /*id*/) { return -1; }
    virtual int32_t FindLayoutPart(int32_t /*id*/) { return -1; }
    // The item at an index FindLayoutButton or FindLayoutPart gave, and the
    // record of which thumbnail it shows (0 to 253 a slot, 254 the capture,
    // 255 none).
    virtual ThumbnailSlotView ThumbnailSlot(bool /*isButton*/, int32_t /*index*/) { return {}; }
    virtual void SetShownThumbnail(bool /*isButton*/, int32_t /*index*/, uint8_t /*shown*/) {}
    // The previous pointer sample takes the last one; the last becomes the
    // pointer's position now, in the main window's client coordinates.
    virtual void SamplePointer() {}
    virtual int32_t MouseTravelDistance() { return 0; }
    virtual int32_t MouseTravelX() { return 0; }
    virtual int32_t MouseTravelY() { return 0; }
    // True when some layout button is visible and clickable.
    virtual bool AnyLayoutButtonClickable() { return false; }
    // The end of the game and the load of a save slot: a layout built since
    // the last stage update is cleared whole.
    virtual void ClearPendingLayout() {}
};

}  // namespace qen
