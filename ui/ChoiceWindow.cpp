// The choice window's commands, its two looks, its hit test and cursor.
#include "ui/ChoiceWindow.h"

#include <algorithm>
#include <cmath>

#include "data/LittleString.h"
#include "graphics/BlendKernels.h"
#include "graphics/KernelClip.h"
#include "graphics/MaskedBlit.h"
#include "platform/FontRenderer.h"
#include "script/QenScriptUnit.h"
#include "script/WaitCodes.h"
#include "shell/QenEngineUnit.h"
#include "ui/ChoiceTexts.h"

namespace qen {

namespace {

enum ChoiceColour { kFrameColour, kFillColour, kTextColour, kHighlightColour };

// The right and bottom edges lie outside, so a point on the border of two touching rows belongs to
// one of them.
bool Holds(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
// The inset's four members are distances from the sides, not a rectangle: 10, 5, 10, 5 in 0, 0,
// 200, 40 leaves 10, 5, 190, 35. Insets that are too large leave an empty rectangle, which
// LayoutChoiceWindow tests for.
TRect Shrunk(const TRect& r, const TRect& inset) {
    return Rect(r.Left + inset.Left, r.Top + inset.Top, r.Right - inset.Right, r.Bottom - inset.Bottom);
}
uint8_t AlphaOf(uint32_t c) { return uint8_t(c >> 24); }
TColor RgbOf(uint32_t c) { return c & 0xFFFFFF; }

// The text cut to at most n bytes, never inside a double-byte character.
std::string CutText(std::string_view text, size_t n) {
    size_t i = 0;
    while (i < text.size()) {
        // A lead byte counts with the byte after it, and one at the very end counts alone. Two
        // double-byte characters cut to 3 bytes leave only the first, 2 bytes long.
        const size_t w = IsSjisLead(text[i]) && i + 1 < text.size() ? 2 : 1;
        if (i + w > n) break;
        i += w;
    }
    return std::string(text.substr(0, i));
}

// Signed distance from a pixel centre to the outline of a rounded rectangle
// (negative inside).
double RoundRectDistance(double px, double py, double l, double t, double r, double b, double radius) {
    const double cx = (l + r) / 2, cy = (t + b) / 2;
    // The shape is taken as an inner box grown by the radius, and folded so that one quarter
    // serves all four. For a 20 by 20 shape at 0, 0 with radius 6 the point 20, 10 gives qx 6, qy
    // -4 and a distance of 0; the centre gives -10.
    const double hx = (r - l) / 2 - radius, hy = (b - t) / 2 - radius;
    const double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

// The outline of a rounded rectangle, the pen centred on the shape's edge.
void StrokeRoundRect(TBitmap& target, const TRect& shape, int32_t corner, int32_t pen, TColor colour) {
    // A pixel belongs to the pen when its centre lies within half the pen of the edge. The corner
    // is a diameter: 12 with a pen of 4 means radius 6 and a distance of up to 2 to either side.
    const double half = pen / 2.0;
    TRect area = Rect(shape.Left - pen, shape.Top - pen, shape.Right + pen, shape.Bottom + pen);
    TRect clipped;
    if (!IntersectRects(&clipped, area, Rect(0, 0, target.Width(), target.Height()))) return;
    for (int32_t y = clipped.Top; y < clipped.Bottom; ++y)
        for (int32_t x = clipped.Left; x < clipped.Right; ++x) {
            const double d = RoundRectDistance(x + 0.5, y + 0.5, shape.Left, shape.Top, shape.Right, shape.Bottom,
                                               corner / 2.0);
            if (std::abs(d) <= half) target.Canvas()->SetPixel(x, y, colour);
        }
}

}  // namespace

ChoiceWindow::ChoiceWindow(TForm1& form) : form_(form) {}

bool ChoiceWindow::PictureStyle() const { return form_.script.settings.pictureChoice != 0; }

void ChoiceWindow::SetChoicePitch(QENScript& s, int32_t h, int32_t pitch) {
    // A pitch of 0 asks for one and a half times the height, made even: 16 gives 24 and a margin
    // of 4.
    if (pitch == 0) pitch = (h + h / 2) & 0x3E;
    // Rows lie at least the text's height apart, which also keeps the margin below from going
    // negative.
    pitch = std::max(pitch, h);
    s.choiceRowPitch = pitch;
    s.choiceMarginPx = pitch - h < 2 ? 1 : (pitch - h) / 2;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

CommandResult ChoiceWindow::CmdChoiceClear(QENScript& /*s*/) {
    count = 0;
    chosenText.clear();
    return 0;
}

CommandResult ChoiceWindow::CmdChoiceAdd(QENScript& /*s*/, int value, const char* text) {
    if (count >= kChoiceItemLimit) return 0;
    ChoiceItem& item = items[size_t(count++)];
    item.text = CutText(text ? std::string_view(text) : std::string_view(), kChoiceTextBytes);
    item.value = value;
    // A lone hyphen makes a separator. It takes up a row but cannot be hit by the pointer or
    // reached by the cursor.
    item.enabled = item.text == "-" ? 0 : 1;
    item.length = uint16_t(item.text.size());
    item.colour = 0xFFFFFF;
    return 0;
}

CommandResult ChoiceWindow::CmdChoiceShow(QENScript& s, uint16_t dest) {
    // With no items there is nothing to wait for: the answer -1 is stored at once and no wait code
    // is returned.
    if (count == 0) return s.StoreVariable(dest, -1);
    selected = -1;
    s.choiceOutcomeRef = dest;
    SystemSettings& st = s.settings;
    if (st.messageWindowHidden && !(st.rightClickOptions & 2)) {
        st.messageWindowHidden = 0;
        st.rightClickOptions |= 0x80;  // the choice showed it, and hides it again
        form_.RedrawMessageArea();
    }
    // Set before the font, the layout and the rendering, as all three depend on it. It is kept for
    // this showing, so a later change of the script's setting cannot disagree with what the mask
    // holds.
    doubleSize = s.params.current.smoothText[3] != 0;
    if (form_.ChoiceTextMask) {
        TBitmap& mask = *form_.ChoiceTextMask;
        mask.Canvas()->Brush.Color = clWhite;
        mask.Canvas()->Brush.Style = bsSolid;
        mask.Canvas()->FillRect(Rect(0, 0, mask.Width(), mask.Height()));
        mask.Canvas()->TextFlags = ETO_OPAQUE;
        TFont f = font;
        f.Color = clBlack;
        // Face and style come from the choice font, but the size from the message font. The mask
        // is drawn at twice that size for the smooth look.
        const int32_t points = form_.messageMemo.font.Size();
        f.SetSize(doubleSize ? 2 * points : points);
        mask.Canvas()->Font = f;
    }
    s.shell->EnableSystemButtons(false);
    if (PictureStyle()) RenderChoiceItemTexts();
    else RenderChoiceList();
    s.shell->EnableSystemButtons(true);
    form_.choiceWindowShown = 1;
    form_.RedrawRect(0, windowRect);
    return kWaitChoice;
}

CommandResult ChoiceWindow::CmdChoiceColour(QENScript& s, const CommandRecord& rec) {
    const uint32_t rgb = uint32_t(rec.U8(4)) | uint32_t(rec.U8(5)) << 8 | uint32_t(rec.U8(6)) << 16;
    // Only the fill and the highlight keep the alpha; for the frame and the text byte 7 is
    // ignored, and an unknown selector changes nothing.
    const uint32_t alpha = uint32_t(rec.U8(7)) << 24;
    switch (rec.U8(3)) {
    case 0: s.choiceColours[kFrameColour] = rgb; break;
    case 1: s.choiceColours[kFillColour] = rgb | alpha; break;
    case 2: s.choiceColours[kTextColour] = rgb; break;
    case 3: s.choiceColours[kHighlightColour] = rgb | alpha; break;
    default: break;
    }
    return 0;
}

CommandResult ChoiceWindow::CmdChoiceFont(QENScript& s, const CommandRecord& rec) {
    // The face name runs to its zero byte, and never past the record.
    std::string face;
    for (uint32_t i = 8; i < rec.Length() && rec.U8(i) != 0; ++i) face.push_back(char(rec.U8(i)));
    font.Name = face;
    font.SetSize(int32_t(rec.U8(7)) * 72 / kScreenPixelsPerInch);
    font.Style = rec.U8(6) & 0x0F;
    // Has to follow SetSize, since the height changes with the size. It can be negative, hence the
    // absolute value; a zero in byte 3 gives the default pitch.
    SetChoicePitch(s, std::abs(font.Height), rec.U8(3));
    return 0;
}

CommandResult ChoiceWindow::CmdChoiceArea(QENScript& /*s*/, int32_t l, int32_t t, int32_t r, int32_t b) {
    // Each operand keeps its low 16 bits as a signed number, so 65535 means -1. The layout call
    // also turns the picture look off, so a script must switch it on after this command.
    area = Rect(int16_t(l), int16_t(t), int16_t(r), int16_t(b));
    LayoutChoiceWindow();
    return 0;
}

CommandResult ChoiceWindow::CmdChoiceInset(QENScript& /*s*/, bool /*copy*/, int32_t l, int32_t t, int32_t r,
                                           int32_t b) {
    textInset = Rect(int16_t(l), int16_t(t), int16_t(r), int16_t(b));
    pictureInset = textInset;
    LayoutChoiceWindow();
    return 0;
}

CommandResult ChoiceWindow::CmdChoiceInsets(QENScript& /*s*/, const int32_t (&text)[4], const int32_t (&picture)[4]) {
    auto rect = [](const int32_t (&v)[4]) { return Rect(int16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3])); };
    textInset = rect(text);
    pictureInset = rect(picture);
    LayoutChoiceWindow();
    return 0;
}

CommandResult ChoiceWindow::CmdMenuPictChip(QENScript& s, const CommandRecord& rec) {
    std::string_view name;
    if (!s.TakeInlineText(rec.U8(6), name)) return 3;
    const std::string kept(name);
    // The old picture goes first, so the chipPicture test after loading speaks for the new one.
    // From here on a refused command leaves the layout empty.
    chipPicture.reset();
    chipMask.reset();
    layout = {};
    layout.frameCount = rec.U8(5) == 0 ? 2 : rec.U8(5);
    layout.sideBySide = rec.Bit(3, 7);
    if (layout.frameCount != 2) {
        ShowScriptError(s, kChipGlyphCountText);
        return 3;
    }
    FileRefBytes ref{rec.U8(12), rec.U8(13), rec.U8(14), rec.U8(15)};
    int32_t w = 0, h = 0;
    if (!s.LoadPictureKeyed(ref, kept, rec.U32(8), kChoiceChipTarget, &w, &h) || !chipPicture) {
        ShowScriptError(s, kChipLoadFailedText);
        return 3;
    }
    // A side-by-side picture of 200 by 40 gives chips of 100 by 40, with the selected look at 100,
    // 0, 200, 40.
    layout.chipWidth = layout.sideBySide ? w / 2 : w;
    layout.chipHeight = layout.sideBySide ? h : h / 2;
    layout.frameSources[0] = Rect(0, 0, layout.chipWidth, layout.chipHeight);
    const TRect next = layout.sideBySide ? Rect(layout.chipWidth, 0, 2 * layout.chipWidth, layout.chipHeight)
                                         : Rect(0, layout.chipHeight, layout.chipWidth, 2 * layout.chipHeight);
    layout.hasSelectedFrame = next.Right <= w && next.Bottom <= h;
    layout.frameSources[1] = layout.hasSelectedFrame ? next : layout.frameSources[0];
    layout.keptByte = rec.U8(4);
    LayoutChoiceWindow();
    return 0;
}

bool ChoiceWindow::StorePicture(std::unique_ptr<TBitmap>& picture, std::unique_ptr<TBitmap>& mask) {
    chipPicture = std::move(picture);
    chipMask = std::move(mask);
    return true;
}

// ---------------------------------------------------------------------------
// Layout and rendering
// ---------------------------------------------------------------------------

void ChoiceWindow::LayoutChoiceWindow() {
    form_.script.settings.pictureChoice = 0;  // a script turns it on again
    const int32_t cw = layout.chipWidth, ch = layout.chipHeight;
    // The commands for area, insets and chip all end here, in whatever order they come. Until area
    // and chip are known, and the area has room for two chips, nothing is laid out.
    if (area.IsEmpty() || layout.frameSources[0].IsEmpty() || area.Height() < 2 * ch) return;
    layout.itemPitch = 1;
    layout.box = Rect(area.Left + (area.Width() - cw) / 2, area.Top, area.Left + (area.Width() - cw) / 2 + cw,
                      area.Top + ch);
    layout.itemRects[0] = layout.box;
    layout.textRects[0] = Shrunk(layout.box, textInset);
    layout.glyphRects[0] = Shrunk(layout.box, pictureInset);
    layout.textWidth = layout.textRects[0].Width();
    layout.textHeight = layout.textRects[0].Height();
    layout.valid = !layout.textRects[0].IsEmpty() && !layout.glyphRects[0].IsEmpty();
}

void ChoiceWindow::LayoutChoiceItems() {
    const SystemSettings& st = form_.script.settings;
    const int32_t ch = layout.chipHeight;
    const int32_t n = std::clamp(count, 1, kChoiceItemLimit);
    auto placed = [&](int32_t total) {
        if (st.pictureChoicePlacement == -2) return area.Bottom - total;
        if (st.pictureChoicePlacement == 2) return area.Top;
        return area.Top + (area.Height() - total) / 2;
    };
    windowRect = area;
    int32_t top = area.Top, spacing = ch;
    if (n == 1) {
        top = placed(ch);
        windowRect = Rect(layout.box.Left, top, layout.box.Right, top + ch);
    } else {
        // Spread out, the last row ends at the area's bottom: a height of 400, chips of 40 and 4
        // rows give 120. A spacing setting of 10 is less than the free 80, so the rows close up to
        // 50 and the block of 190 goes where the placement setting says. A setting of 80 or more
        // leaves the rows spread.
        spacing = (area.Height() - ch) / (n - 1);
        const int32_t gap = st.pictureChoiceSpacing;
        if (gap < spacing - ch) {
            // A negative gap can bring the rows' distance to nothing or
            // less: the rows then lie a pixel apart (the hit test divides by
            // the distance).
            spacing = std::max(ch + gap, 1);
            const int32_t total = spacing * (n - 1) + ch;
            top = placed(total);
            windowRect.Top = top;
            windowRect.Bottom = top + total;
        }
    }
    layout.itemPitch = std::max(spacing, 1);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t t = top + layout.itemPitch * i;
        layout.itemRects[size_t(i)] = Rect(layout.box.Left, t, layout.box.Right, t + ch);
        layout.textRects[size_t(i)] = Shrunk(layout.itemRects[size_t(i)], textInset);
        layout.glyphRects[size_t(i)] = Shrunk(layout.itemRects[size_t(i)], pictureInset);
    }
    const int32_t scale = doubleSize ? 2 : 1;
    // The sources are in mask pixels, doubled for smooth text, and stacked with 2 rows of pixels
    // between them so neighbours do not mix.
    const int32_t w = layout.textWidth * scale, h = layout.textHeight * scale;
    for (int32_t i = 0; i < kChoiceItemLimit; ++i)
        layout.textSources[size_t(i)] = Rect(0, i * (h + 2), w, i * (h + 2) + h);
}

void ChoiceWindow::RenderChoiceItemTexts() {
    LayoutChoiceItems();
    if (!form_.ChoiceTextMask) return;
    TBitmap& mask = *form_.ChoiceTextMask;
    const int32_t align = form_.script.settings.pictureChoiceAlign;
    for (int32_t i = 0; i < count; ++i) {
        // Set to 1 only once the text is in the mask, so a separator or an empty source leaves its
        // row undrawn.
        layout.drawn[size_t(i)] = 0;
        const ChoiceItem& item = items[size_t(i)];
        if (!item.enabled) continue;
        const TRect src = layout.textSources[size_t(i)];
        if (src.IsEmpty()) continue;
        // Rendered on its own, so that the text stays inside its rectangle.
        TBitmap line;
        line.SetPixelFormat(pf1bit);
        line.SetSize(src.Width(), src.Height());
        TCanvas& c = *line.Canvas();
        c.Brush.Color = clWhite;
        c.FillRect(Rect(0, 0, src.Width(), src.Height()));
        c.Font = mask.Canvas()->Font;
        c.TextFlags = 0;
        const int32_t tw = c.TextWidth(item.text);
        const int32_t room = src.Width() - tw;
        // Room of 60 gives x 0, 60 or 30. Text wider than the row has negative room and is cut on
        // the right, the left or both sides.
        const int32_t x = align == 1 ? 0 : align == -1 ? room : room / 2;
        c.TextOut(x, (src.Height() - c.TextHeight("|")) / 2, item.text);
        mask.Canvas()->CopyRect(src, c, Rect(0, 0, src.Width(), src.Height()));
        layout.drawn[size_t(i)] = 1;
    }
}

void ChoiceWindow::RenderChoiceList() {
    const QENScript& s = form_.script;
    const SystemSettings& st = s.settings;
    const int32_t scale = doubleSize ? 2 : 1;
    const int32_t pitch = s.choiceRowPitch * scale, margin = s.choiceMarginPx * scale;
    int32_t width = 64 * scale;
    if (form_.ChoiceTextMask) {
        TBitmap& mask = *form_.ChoiceTextMask;
        TCanvas& c = *mask.Canvas();
        for (int32_t i = 0; i < count; ++i) {
            const ChoiceItem& item = items[size_t(i)];
            if (item.enabled) {
                c.TextOut(0, margin + pitch * i, item.text);
                width = std::max(width, c.PenPos.x);
                continue;
            }
            // A separator is a line across the mask; it does not widen the box.
            const int32_t y = pitch * i + pitch / 2;
            // Two rows of pixels for the double mask, so the line is one pixel thick once halved.
            for (int32_t k = 0; k < scale; ++k) {
                c.Brush.Color = clBlack;
                c.FillRect(Rect(0, y + k, mask.Width(), y + k + 1));
                // The brush must be white again, because the opaque text drawn next fills its
                // background with it.
                c.Brush.Color = clWhite;
            }
        }
    }
    // Rounded up to a multiple of 8, 101 to 104, so the division by scale below loses nothing.
    width = (width + 7) & ~7;
    int32_t height = pitch * count;
    listSource = Rect(0, 0, width, height);
    width /= scale;
    height /= scale;
    const TRect& messageArea = form_.messageWindow.area;
    // The box stands above the message window. With its top at 360, no gap and 3 rows of 24, the
    // list spans 280 to 352 and the window 272 to 360.
    const int32_t bottom = messageArea.Top - st.choiceGap;
    const int32_t left = st.choiceOnLeft ? messageArea.Left + st.choiceMargin + 16
                                         : messageArea.Right - st.choiceMargin - width - 16;
    listRect = Rect(left, bottom - height - 8, left + width, bottom - 8);
    windowRect = Rect(listRect.Left - 16, listRect.Top - 8, listRect.Right + 16, listRect.Bottom + 8);
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void ChoiceWindow::PaintText(TBitmap& target, const TRect& dest, const TRect& source) {
    if (!form_.ChoiceTextMask) return;
    const TColor colour = RgbOf(form_.script.choiceColours[kTextColour]);
    if (doubleSize) form_.BlendAntiJagMask(target, dest, *form_.ChoiceTextMask, source, colour);
    else form_.DrawMonoMask(target, *form_.ChoiceTextMask, dest, source, colour);
}

void ChoiceWindow::Draw(TBitmap& target) {
    // The mask holds the texts as the style at CmdChoiceShow laid them out, so the style must not
    // change while the window is shown.
    if (PictureStyle()) DrawPictures(target);
    else DrawList(target);
}

void ChoiceWindow::DrawList(TBitmap& target) {
    const QENScript& s = form_.script;
    const uint32_t fill = s.choiceColours[kFillColour], highlight = s.choiceColours[kHighlightColour];
    const TRect& w = windowRect;
    // The fill's edge at 3 pixels lies under the 4-pixel pen drawn afterwards, square corners
    // included, so none of it shows outside the frame.
    FillRectAlpha(target, Rect(w.Left + 3, w.Top + 3, w.Right - 3, w.Bottom - 3), RgbOf(fill), AlphaOf(fill));
    if (selected >= 0 && selected < count) {
        // The pitch is unscaled, as listRect is in screen pixels: row 1 at pitch 24 runs from 24
        // to 48 below its top.
        const int32_t pitch = s.choiceRowPitch;
        FillRectAlpha(target,
                      Rect(listRect.Left - 8, listRect.Top + pitch * selected, listRect.Right + 8,
                           listRect.Top + pitch * (selected + 1)),
                      RgbOf(highlight), AlphaOf(highlight));
    }
    StrokeRoundRect(target, Rect(w.Left + 2, w.Top + 2, w.Right - 1, w.Bottom - 1), 12, 4,
                    RgbOf(s.choiceColours[kFrameColour]));
    PaintText(target, listRect, listSource);
}

void ChoiceWindow::DrawPictures(TBitmap& target) {
    const QENScript& s = form_.script;
    const bool fillOver = s.settings.pictureChoiceTextOver != 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!layout.drawn[size_t(i)]) continue;
        const bool sel = i == selected;
        const uint32_t c = s.choiceColours[sel ? kHighlightColour : kFillColour];
        const TRect& glyph = layout.glyphRects[size_t(i)];
        // The setting decides whether the colour lies under the chip or tints it; the text comes
        // last in either case.
        if (!fillOver) FillRectAlpha(target, glyph, RgbOf(c), AlphaOf(c));
        if (chipPicture)
            MaskedBlit(target, layout.itemRects[size_t(i)].Left, layout.itemRects[size_t(i)].Top,
                       layout.frameSources[sel ? 1 : 0], chipMask.get(), *chipPicture);
        if (fillOver) FillRectAlpha(target, glyph, RgbOf(c), AlphaOf(c));
        PaintText(target, layout.textRects[size_t(i)], layout.textSources[size_t(i)]);
    }
}

// ---------------------------------------------------------------------------
// Pointer and keys
// ---------------------------------------------------------------------------

int32_t ChoiceWindow::HitTest(int32_t x, int32_t y) const {
    int32_t index = -1;
    if (PictureStyle()) {
        if (!Holds(windowRect, x, y) || layout.itemPitch <= 0) return -1;
        // The quotient finds the row that starts at or above the point, and the row's own
        // rectangle then rules out the gaps: at pitch 50 with rows of 40, 45 pixels down gives row
        // 0 but misses it.
        index = (y - windowRect.Top) / layout.itemPitch;
        if (index >= count || index >= kChoiceItemLimit || !Holds(layout.itemRects[size_t(index)], x, y)) return -1;
    } else {
        const int32_t pitch = form_.script.choiceRowPitch;
        if (!Holds(listRect, x, y) || pitch <= 0) return -1;
        index = (y - listRect.Top) / pitch;
        if (index >= count) return -1;
    }
    return items[size_t(index)].enabled ? index : -1;
}

void ChoiceWindow::UpdateHover(int32_t x, int32_t y) {
    if (form_.script.waitState != kWaitChoice) return;
    const int32_t hit = HitTest(x, y);
    if (hit == selected) return;
    selected = hit;
    form_.RedrawRect(0, windowRect);
}

void ChoiceWindow::Close() {
    form_.choiceWindowShown = 0;
    SystemSettings& st = form_.script.settings;
    if (st.rightClickOptions & 0x80) {
        st.messageWindowHidden = 1;
        // Cleared so that a second call does not hide a message window shown by something else
        // since.
        st.rightClickOptions &= uint8_t(~0x80);
        form_.RedrawMessageArea();
    }
    form_.RedrawRect(0, windowRect);
}

void ChoiceWindow::MoveCursor(int step) {
    const int32_t n = std::clamp(count, 0, kChoiceItemLimit);
    int32_t sel = selected;
    bool found = false;
    // At most one round: with no row enabled the selection is none. From
    // none, Up starts at the last row and Down at the first.
    for (int32_t tries = 0; tries < n && !found; ++tries) {
        // Disabled rows are stepped over and the ends wrap. With a separator as the middle of
        // three rows, Down goes from 0 through 1 to 2, and then back to 0.
        sel = sel < 0 ? (step < 0 ? n - 1 : 0) : sel + step;
        if (sel < 0) sel = n - 1;
        if (sel >= n) sel = 0;
        found = items[size_t(sel)].enabled != 0;
    }
    selected = found ? sel : -1;
    form_.RedrawRect(0, windowRect);
}

// ---------------------------------------------------------------------------
// The main window's side
// ---------------------------------------------------------------------------

void TForm1::CloseChoiceWindow() { choiceWindow.Close(); }
void TForm1::UpdateChoiceHover(TShiftState /*shift*/, int32_t x, int32_t y) { choiceWindow.UpdateHover(x, y); }
int32_t TForm1::HitTestChoice(int32_t x, int32_t y) { return choiceWindow.HitTest(x, y); }
TRect TForm1::ChoiceWindowRect() { return choiceWindow.windowRect; }
bool TForm1::ChoiceWindowShown() { return choiceWindowShown != 0; }
void TForm1::DrawChoiceWindow(TBitmap& target) { choiceWindow.Draw(target); }
// True only when a chip and an area have been laid out with room left for text and fill; a loaded
// picture alone is not enough.
bool TForm1::ChoicePictureLoaded() { return choiceWindow.layout.valid != 0; }

}  // namespace qen
