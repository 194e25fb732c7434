// The layout layer on screen: drawing in the paint order, captions and their
// text lines, hit tests, the hover feedback of layout buttons and the
// alignment of one caption's text to another's. Also the main window's
// methods that hand these on.
#include <algorithm>

#include "graphics/BlendKernels.h"
#include "graphics/KernelClip.h"
#include "graphics/MaskedBlit.h"
#include "script/QenScriptUnit.h"
#include "shell/QenEngineUnit.h"
#include "ui/LayoutLayer.h"
#include "ui/LayoutTexts.h"

namespace qen {

namespace {

// Paints the layout tables into a target bitmap, finds the item under a point, switches button
// frames for hovering and lines one caption up with another. Drawing cuts items to the clip
// rectangle, and the hit tests walk the same tables backwards, so among items of one kind the one
// painted last is found first. Rectangles include their left and top edges but not the right and
// bottom ones, so touching items never both claim a point. Captions with text of their own are
// built in the form's shared text mask, while bound captions fetch their text when drawn. The
// form's methods at the end mostly pass calls on to the layer.
bool Holds(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Draws the part of a picture item that meets the clip: its source moves
// with the cut.
void DrawPicture(TBitmap& target, const TRect& clip, const TRect& dest, const TRect& source, const TBitmap* picture,
                 const TBitmap* mask) {
    TRect i;
    if (!picture || !IntersectRects(&i, dest, clip)) return;
    // With the destination at 100, the source at 40 and a clip starting at 130, reading starts at
    // 130 + 40 - 100 = 70.
    const int32_t sx = i.Left + source.Left - dest.Left, sy = i.Top + source.Top - dest.Top;
    MaskedBlit(target, i.Left, i.Top, Rect(sx, sy, sx + i.Width(), sy + i.Height()), mask, *picture);
}

// Where a line of text starts in a box of the width, by alignment (0 left,
// 1 right, other centred, rounded towards minus infinity).
int32_t AlignedX(int alignment, int32_t width, int32_t textWidth) {
    if (alignment == 0) return 0;
    const int32_t room = width - textWidth;
    if (alignment == 1) return room;
    // Plain division would round a negative room towards zero. For a room of -5 this gives -3
    // instead of -2, so overlong text leans left by the odd pixel.
    return room >= 0 ? room / 2 : -((-room + 1) / 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void LayoutLayer::Draw(TBitmap& target, const TRect& clip) {
    LayoutTables& t = tables;
    // The background lies at the origin, so one clipped rectangle serves as both source and
    // destination.
    if (t.backgroundPresent && t.background) {
        TRect r;
        if (IntersectRects(&r, clip, Rect(0, 0, t.background->Width(), t.background->Height())))
            target.Canvas()->CopyRect(r, *t.background->Canvas(), r);
    }
    // The order part, button, fill area, caption is the one DrawItems expects in its from and to
    // arrays.
    int32_t counts[4] = {t.partCount, t.buttonCount, t.fillAreaCount, t.captionCount};
    if (t.level == 0) {
        int32_t from[4] = {0, 0, 0, 0};
        DrawItems(target, clip, from, counts);
        return;
    }
    // A pushed screen lies above the whole base screen: first every item that
    // existed at the push, then every item made since.
    int32_t saved[4] = {std::min(t.savedPartCount, t.partCount), std::min(t.savedButtonCount, t.buttonCount),
                        std::min(t.savedFillAreaCount, t.fillAreaCount),
                        std::min(t.savedCaptionCount, t.captionCount)};
    // The saved counts split each table in two: with 3 parts at the push and 5 now, the first pass
    // draws parts 0 to 2 and the second 3 and 4. A new part therefore covers even the old
    // captions. Capping by the current counts keeps the first pass from reading past a table that
    // has shrunk since.
    int32_t zero[4] = {0, 0, 0, 0};
    DrawItems(target, clip, zero, saved);
    DrawItems(target, clip, saved, counts);
}

// Draws the index range from (included) to to (excluded) of each table. Kinds are layered in the
// order of the loops, and within a kind a higher index lies on top.
void LayoutLayer::DrawItems(TBitmap& target, const TRect& clip, int32_t (&from)[4], int32_t (&to)[4]) {
    LayoutTables& t = tables;
    for (int32_t i = from[0]; i < to[0]; ++i) {
        const PartRecord& p = t.parts[size_t(i)];
        if (p.visible) DrawPicture(target, clip, p.destination, p.source, p.picture.get(), p.mask.get());
    }
    for (int32_t i = from[1]; i < to[1]; ++i) {
        const ButtonRecord& b = t.buttons[size_t(i)];
        if (b.visible) DrawPicture(target, clip, b.destination, b.source, b.picture, b.mask);
    }
    for (int32_t i = from[2]; i < to[2]; ++i) {
        const FillAreaRecord& f = t.fillAreas[size_t(i)];
        TRect r;
        // What is painted is the filled rectangle; HitTestLayout tests the area rectangle instead.
        if (IntersectRects(&r, f.filled, clip)) FillRectAlpha(target, r, f.colour, f.alpha);
    }
    for (int32_t i = from[3]; i < to[3]; ++i) {
        const CaptionRecord& c = t.captions[size_t(i)];
        TRect r;
        if (c.visible && IntersectRects(&r, c.destination, clip)) DrawCaption(target, c, r);
    }
}

TFont LayoutLayer::CaptionFont(const CaptionRecord& c, bool doubled) const {
    // A slot number past the last font slot uses the last one, which keeps both font tables in
    // range.
    const size_t slot = size_t(std::min<int>(c.fontSlot, kCaptionFontSlots - 1));
    TFont f = captionFonts[slot];
    if (f.Name.empty()) f.Name = form_.CaptionFontNames[slot];
    // The factor 144 instead of 72 gives twice the size for the double-scale mask: 20 pixels at 96
    // per inch are 15 points, or 30 when doubled.
    f.SetSize(int32_t(c.pixelSize) * (doubled ? 144 : 72) / kScreenPixelsPerInch);
    f.Style = c.style & 0x0F;
    return f;
}

std::string LayoutLayer::BoundText(const CaptionRecord& c, bool pendingRomaji) const {
    // The low four bits are the kind and the rest its argument: 0x23 splits into kind 3 and
    // argument 2. A kind out of range yields an empty text.
    const int kind = c.binding & 0x0F;
    if (kind < 1 || kind > kBindingKinds) return {};
    return typing->CaptionText(kind, c.binding >> 4, pendingRomaji);
}

// Puts the line starting at at into line and returns where the next one starts, or npos once the
// text is used up. For "ab\n\ncd" the calls return 3, 4 and 6 with "ab", an empty line and "cd",
// then npos. A line feed at the very end adds no empty last line.
size_t LayoutLayer::NextTextLine(std::string_view text, size_t at, std::string& line) {
    if (at >= text.size()) return std::string_view::npos;
    const size_t lf = text.find('\n', at);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    line.assign(text.substr(at, end - at));
    return lf == std::string_view::npos ? text.size() : lf + 1;
}

void LayoutLayer::DrawCaption(TBitmap& target, const CaptionRecord& c, const TRect& r) {
    // r is the visible part in target coordinates; local is the same part measured from the
    // caption's corner, which is how the text mask is addressed.
    TRect local = Rect(r.Left - c.destination.Left, r.Top - c.destination.Top, r.Right - c.destination.Left,
                       r.Bottom - c.destination.Top);
    local.Right = local.Left + std::min<int32_t>(local.Width(), c.width);
    local.Bottom = local.Top + std::min<int32_t>(local.Height(), c.height);
    // Equal text and back colours mean no ground: the fill is left out and the text lies on what
    // is already painted.
    if (c.textColour != c.backColour) FillRectAlpha(target, r, c.backColour, 255);
    const auto& smooth = form_.script.params.current.smoothText;
    if (c.binding != 0) {
        const std::string text = BoundText(c, true);
        if (text.empty()) return;
        const bool antiJag = smooth[2] != 0;
        const TFont font = CaptionFont(c, false);
        // Only a left-aligned bound caption uses leftOffset, the value AlignCaptionToCaption sets.
        const int32_t x = c.alignment == 0 ? c.leftOffset : AlignedX(c.alignment, c.width, TextExtent(font, text).cx);
        const TFont saved = target.Canvas()->Font;
        target.Canvas()->Font.Color = c.textColour;
        if (antiJag) {
            form_.SetTextFontDouble(font);
            form_.DrawTextAntiJag(target, r, c.destination.Left + x, c.destination.Top, text);
        } else {
            form_.SetTextFont(font);
            form_.DrawTextMasked(target, r, c.destination.Left + x, c.destination.Top, text);
        }
        target.Canvas()->Font = saved;
        return;
    }
    if (c.text) DrawOwnText(target, c, r, local, smooth[1] != 0);
}

void LayoutLayer::DrawOwnText(TBitmap& target, const CaptionRecord& c, const TRect& r, const TRect& local,
                              bool antiJag) {
    if (!form_.TextMask) return;
    TBitmap& mask = *form_.TextMask;
    const int scale = antiJag ? 2 : 1;
    TCanvas& canvas = *mask.Canvas();
    TFont font = CaptionFont(c, antiJag);
    font.Color = clBlack;
    canvas.Font = font;
    canvas.TextFlags = ETO_OPAQUE;
    canvas.Brush.Color = clWhite;
    canvas.Brush.Style = bsSolid;
    const TRect source = Rect(0, 0, c.width * scale, c.height * scale);
    // The mask still holds whatever was drawn last, so the caption's whole area is whitened before
    // the black text goes in.
    canvas.FillRect(source);
    const std::string_view text = *c.text;
    const int32_t step = int32_t(c.lineStep) * scale;
    const int32_t bottom = local.Bottom * scale;
    std::string line;
    int32_t y = 0;
    for (size_t at = NextTextLine(text, 0, line); at != std::string_view::npos; at = NextTextLine(text, at, line)) {
        // The box width is scaled like the font, so alignment is worked out in mask pixels.
        if (!line.empty()) canvas.TextOut(AlignedX(c.alignment, c.width * scale, canvas.TextWidth(line)), y, line);
        y += step;
        // Lines above the visible part are still drawn, as y has to count them; those starting
        // below it are not. With a step of 20 and a bottom of 30, lines at 0 and 20 are drawn and
        // 40 ends the loop. A step of zero would pile all lines on one spot, so only the first is
        // drawn.
        if (y > bottom || step <= 0) break;
    }
    const TRect m = Rect(local.Left * scale, local.Top * scale, local.Right * scale, local.Bottom * scale);
    if (antiJag) form_.BlendAntiJagMask(target, r, mask, m, c.textColour);
    else form_.DrawMonoMask(target, mask, r, m, c.textColour);
}

// ---------------------------------------------------------------------------
// Hit tests, hover and alignment
// ---------------------------------------------------------------------------

int32_t LayoutLayer::HitTestLayout(int32_t x, int32_t y, int kind) {
    // Returns the item's id, not its index, or -1 when nothing is hit.
    LayoutTables& t = tables;
    switch (kind) {
    case kLayoutPartKind:
        for (int32_t i = t.partCount - 1; i >= 0; --i)
            if (t.parts[size_t(i)].visible && Holds(t.parts[size_t(i)].destination, x, y)) return t.parts[size_t(i)].id;
        return -1;
    // This kind goes by the visible rectangle alone; kLayoutButtonKind also wants the button
    // clickable and, unless the settings say otherwise, its mask hit.
    case kLayoutButtonShape:
        for (int32_t i = t.buttonCount - 1; i >= 0; --i)
            if (t.buttons[size_t(i)].visible && Holds(t.buttons[size_t(i)].destination, x, y))
                return t.buttons[size_t(i)].id;
        return -1;
    case kLayoutButtonKind: {
        const int32_t i = form_.HitTestButtons(x, y, t.buttons.data(), t.buttonCount);
        return i < 0 ? -1 : t.buttons[size_t(i)].id;
    }
    case kLayoutCaptionKind:
        for (int32_t i = t.captionCount - 1; i >= 0; --i)
            if (Holds(t.captions[size_t(i)].destination, x, y)) return t.captions[size_t(i)].id;
        return -1;
    case kLayoutFillAreaKind:
        for (int32_t i = t.fillAreaCount - 1; i >= 0; --i)
            if (Holds(t.fillAreas[size_t(i)].area, x, y)) return t.fillAreas[size_t(i)].id;
        return -1;
    default: return -1;
    }
}

bool LayoutLayer::HoverButton(int32_t index, bool hovered) {
    if (index < 0 || index >= tables.buttonCount) return false;
    ButtonRecord& b = tables.buttons[size_t(index)];
    // A reference into the form, so each assignment below changes the shared hover state.
    int32_t& current = form_.hoveredLayoutButton;
    // A group of one frame has no hover picture. Leaving here also keeps a size of zero away from
    // the divisions below.
    if (b.segmentSize <= 1) {
        current = -1;
        return false;
    }
    if (!b.visible) {
        current = -1;
        return true;
    }
    // The third frame of a three-frame group is its selected state.
    if (b.segmentSize == 3 && b.currentFrame % 3 == 2) {
        current = -1;
        return false;
    }
    // Goes back to the first frame of the group and adds one for hovering: with groups of two,
    // frame 6 becomes 7 and, on leaving, 6 again.
    const int32_t frame = b.currentFrame - b.currentFrame % b.segmentSize + (hovered ? 1 : 0);
    current = hovered ? index : -1;
    // The hover index is already updated here, even if the frame stays as it is.
    if (frame == b.currentFrame) return false;
    return form_.SetButtonFrame(b, frame);
}

bool LayoutLayer::AlignCaptionToCaption(QENScript& s, int32_t idA, int32_t idB) {
    // Measures where the text of caption A starts inside its box and makes caption B start at the
    // same distance from its own left edge. Both ids must exist, or nothing changes and the script
    // gets an error.
    const int32_t a = tables.FindCaption(idA), b = tables.FindCaption(idB);
    if (a < 0 || b < 0) {
        ShowScriptError(s, kAlignUnknownCaptionText);
        return false;
    }
    const CaptionRecord& ca = tables.captions[size_t(a)];
    const TFont font = CaptionFont(ca, false);
    int32_t offset = 0;
    if (ca.binding != 0) {
        offset = AlignedX(ca.alignment, ca.width, TextExtent(font, BoundText(ca, false)).cx);
    } else if (ca.text) {
        offset = ca.width / 2;
        std::string line;
        int32_t y = 0;
        const std::string_view text = *ca.text;
        for (size_t at = NextTextLine(text, 0, line); at != std::string_view::npos;
             at = NextTextLine(text, at, line)) {
            offset = std::min(offset, AlignedX(ca.alignment, ca.width, TextExtent(font, line).cx));
            y += ca.lineStep;
            // Stops like the drawing does, so lines too far down to be seen do not affect the
            // offset.
            if (y > ca.height || ca.lineStep == 0) break;
        }
    }
    CaptionRecord& cb = tables.captions[size_t(b)];
    cb.leftOffset = int16_t(offset);
    // Left alignment is needed for the new offset to count, because DrawCaption ignores leftOffset
    // for the others.
    cb.alignment = 0;
    return true;
}

// ---------------------------------------------------------------------------
// The main window's side
// ---------------------------------------------------------------------------

int32_t TForm1::HitTestButtons(int32_t x, int32_t y, const ButtonRecord* buttons, int32_t count) {
    // Returns an index into the given array, unlike HitTestLayout, and accepts a null array as
    // empty.
    for (int32_t i = count - 1; buttons && i >= 0; --i) {
        const ButtonRecord& b = buttons[i];
        if (!b.visible || !b.clickable || !Holds(b.destination, x, y)) continue;
        // A click on a masked-out spot does not end the search, so a button underneath can still
        // take it.
        if (script.settings.layoutHitByRect || b.MaskHits(x, y)) return i;
    }
    return -1;
}

bool TForm1::HoverLayoutButton(int32_t index, bool on) { return layoutLayer.HoverButton(index, on); }
int32_t TForm1::LayoutButtonCount() { return layoutLayer.tables.buttonCount; }
ButtonRecord* TForm1::LayoutButtons() { return layoutLayer.tables.buttons.data(); }
bool TForm1::LayoutShown() { return layoutShown != 0; }
void TForm1::DrawLayout(TBitmap& target, const TRect& clip) { layoutLayer.Draw(target, clip); }

bool TForm1::StorePicture(int32_t target, std::unique_ptr<TBitmap> picture, std::unique_ptr<TBitmap> mask) {
    // The layer and the choice window get the pointers by reference and may take the bitmaps;
    // whatever they leave is freed when this method returns.
    if (target >= kLayoutBackgroundTarget && target < kLayoutButtonTarget + kLayoutButtonLimit)
        return layoutLayer.StorePicture(target, picture, mask);
    if (target == kChoiceChipTarget) return choiceWindow.StorePicture(picture, mask);
    // This test has no upper limit, so a target with a higher code needs its own test before it.
    if (target >= kLogPartsTarget) return StoreLogParts(std::move(picture), std::move(mask));
    return PictureSlotServices::StorePicture(target, std::move(picture), std::move(mask));
}

}  // namespace qen
