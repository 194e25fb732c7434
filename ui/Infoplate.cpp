// The Infoplate: a framed picture whose frames are pages, with 16 text
// slots drawn on the page they belong to, and its commands (code 107).
#include <algorithm>

#include "graphics/KernelClip.h"
#include "graphics/MaskedBlit.h"
#include "platform/Cp932.h"
#include "platform/FontRenderer.h"
#include "script/QenScriptUnit.h"
#include "shell/QenEngineUnit.h"
#include "ui/SjisText.h"

namespace qen {

namespace {

// Keeps a framed picture whose current frame is the shown page, and the text slots written over
// it, and runs the script commands that change them. A slot command stores its change first and
// then goes through RedrawInfoplateSlot, which asks for a repaint only if the redraw flag is set
// and the slot's page is showing. The painting itself is done by DrawInfoplate, picture first and
// texts above it. Slot boxes are held in window coordinates, so LayoutInfoplateTexts has to run
// again after the plate's position changes.
constexpr size_t kSlotTextMax = kInfoplateTextBytes - 1;

}  // namespace

InfoplateStatus TForm1::Infoplate() {
    InfoplateStatus st;
    st.hasPicture = infoplate.picture != nullptr;
    st.visible = infoplate.visible != 0;
    st.pageCount = infoplate.picture ? infoplate.frameCount : 0;
    st.currentPage = infoplate.currentFrame;
    return st;
}

void TForm1::LayoutInfoplateTexts() {
    for (InfoplateTextSlot& slot : infoplateSlots)
        if (slot.boxWidth != 0 && slot.boxHeight != 0)
            slot.box = Bounds(infoplate.position.x + slot.x, infoplate.position.y + slot.y, slot.boxWidth,
                              slot.boxHeight);
}

void TForm1::DrawInfoplate(TBitmap& target, const TRect& clip) {
    const ButtonRecord& b = infoplate;
    if (!b.picture) return;
    TRect d;
    if (IntersectRects(&d, clip, b.destination)) {
        // The source moves with the cut: if the clip starts 10 pixels right of the destination's
        // left edge, reading starts 10 pixels further right in the frame.
        const TRect s = Bounds(b.source.Left + d.Left - b.destination.Left, b.source.Top + d.Top - b.destination.Top,
                               d.Width(), d.Height());
        MaskedBlit(target, d.Left, d.Top, s, b.mask, *b.picture);
    }
    const bool antiJag = script.settings.infoplateSmoothText != 0;
    for (const InfoplateTextSlot& slot : infoplateSlots) {
        if (!slot.ready || slot.page != b.currentFrame || slot.text.empty()) continue;
        TFont font;
        font.Name = CaptionFontNames[slot.fontIndex & 3];
        // Pixels become points in whole numbers: at 96 pixels per inch, 16 pixels give 12 points
        // and 15 give 11.
        font.SetSize(slot.pixelSize * 72 / kScreenPixelsPerInch);
        font.Style = slot.style;
        const int32_t width = TextExtent(font, slot.text).cx;
        // Alignment 1 is right and any other non-zero value centres. Text wider than its box gets
        // a negative shift: 140 pixels in a box of 100 start at -40 or -20.
        const int32_t dx = slot.alignment == 0 ? 0 : slot.alignment == 1 ? slot.boxWidth - width
                                                                          : (slot.boxWidth - width) / 2;
        target.Canvas()->Font.Color = TColor(slot.colour & 0xFFFFFF);
        if (antiJag) {
            SetTextFontDouble(font);
            DrawTextAntiJag(target, clip, slot.box.Left + dx, slot.box.Top, slot.text);
        } else {
            SetTextFont(font);
            DrawTextMasked(target, clip, slot.box.Left + dx, slot.box.Top, slot.text);
        }
    }
    // The slots have changed the shared text font, so the message window's font is put back for
    // whoever draws next.
    SetTextFont(messageMemo.font);
}

CommandResult TForm1::RedrawInfoplate() {
    if (!infoplate.visible || !messageWindowShown || script.settings.messageWindowHidden) return 0;
    RedrawRect(0, infoplate.destination);
    return 1;
}

// The slot number wraps at 16 here as in the slot commands, so the page test looks at the same
// slot that was just changed.
CommandResult TForm1::RedrawInfoplateSlot(int slot) {
    if (!script.infoplateRedrawFlag || infoplateSlots[size_t(slot & 15)].page != infoplate.currentFrame) return 0;
    return RedrawInfoplate();
}

CommandResult TForm1::CmdInfoplateRedraw(QENScript&) {
    RedrawInfoplate();
    return 1;
}

CommandResult TForm1::CmdInfoplateText(QENScript&, int slot, const char* text) {
    infoplateSlots[size_t(slot & 15)].text = std::string(CutAtCharacter(text ? std::string_view(text) : std::string_view(), kSlotTextMax));
    return RedrawInfoplateSlot(slot);
}

CommandResult TForm1::CmdInfoplatePage(QENScript& s, int16_t page) {
    if (!infoplate.picture || page < 0 || page >= infoplate.frameCount) return 0;
    // The visible flag is put back after the frame change, so turning the page neither shows a
    // hidden plate nor hides a shown one.
    const uint8_t visible = infoplate.visible;
    SetButtonFrame(infoplate, page);
    infoplate.visible = visible;
    return s.infoplateRedrawFlag ? RedrawInfoplate() : 0;
}

CommandResult TForm1::CmdInfoplateShow(QENScript& s, bool visible) {
    return SetInfoplateVisible(visible, s.infoplateRedrawFlag != 0) ? 1 : 0;
}

CommandResult TForm1::CmdInfoplateClear(QENScript&) {
    const bool had = infoplate.picture != nullptr;
    // Whether and where to repaint is worked out before the records are reset, since the reset
    // wipes both; the repaint comes last so that it no longer finds the plate.
    const bool redraw = infoplate.visible && messageWindowShown && !script.settings.messageWindowHidden;
    const TRect old = infoplate.destination;
    infoplate = ButtonRecord{};
    for (InfoplateTextSlot& slot : infoplateSlots) slot = InfoplateTextSlot{};
    if (redraw) RedrawRect(0, old);
    return had ? 1 : 0;
}

CommandResult TForm1::CmdInfoplateTextBox(QENScript&, int slot, int32_t x, int32_t y, int32_t w, int32_t h) {
    InfoplateTextSlot& t = infoplateSlots[size_t(slot & 15)];
    t.x = int16_t(x), t.y = int16_t(y), t.boxWidth = int16_t(w), t.boxHeight = int16_t(h);
    // Box and font may be set in either order: this command checks for a font size,
    // CmdInfoplateTextFont for a box, and the later one makes the slot ready.
    t.ready = t.pixelSize != 0;
    t.box = Bounds(infoplate.position.x + t.x, infoplate.position.y + t.y, t.boxWidth, t.boxHeight);
    return RedrawInfoplateSlot(slot);
}

CommandResult TForm1::CmdInfoplateTextPage(QENScript&, int slot, int page) {
    if (page < 0 || page >= infoplate.frameCount) return 0;
    infoplateSlots[size_t(slot & 15)].page = uint8_t(page);
    return RedrawInfoplateSlot(slot);
}

CommandResult TForm1::CmdInfoplateTextFont(QENScript&, int slot, int font, int size, int align, int style) {
    InfoplateTextSlot& t = infoplateSlots[size_t(slot & 15)];
    // Four caption font slots exist; the index field can say up to 7.
    t.fontIndex = uint8_t(font & 3);
    t.pixelSize = uint8_t(size);
    t.alignment = uint8_t(align);
    t.style = uint8_t(style & 0x0F);
    t.ready = t.boxWidth != 0 && t.boxHeight != 0;
    return RedrawInfoplateSlot(slot);
}

CommandResult TForm1::CmdInfoplateTextColour(QENScript&, int slot, int red, int green, int blue) {
    // Red sits in the lowest byte: red 255, green 128, blue 0 give 0xFF0080FF. DrawInfoplate masks
    // the top byte off again.
    infoplateSlots[size_t(slot & 15)].colour =
        0xFF000000u | uint32_t(blue & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(red & 0xFF);
    return RedrawInfoplateSlot(slot);
}

}  // namespace qen
