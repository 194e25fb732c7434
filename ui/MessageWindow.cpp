// The message window: its geometry, the hidden memo, the drawing of its
// layer in the paint order and the per-character redraws of the stepper.
#include <algorithm>
#include <cstdlib>

#include "graphics/BlendKernels.h"
#include "graphics/KernelClip.h"
#include "graphics/MaskedBlit.h"
#include "platform/FontRenderer.h"
#include "platform/MemoWordWrap.h"
#include "script/WaitCodes.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

// Draws sourceRect of a picture at (x, y) through its mask, limited to clip.
void BlitClipped(TBitmap& target, const TRect& clip, int32_t x, int32_t y, const TRect& source, const TBitmap* mask,
                 const TBitmap& picture) {
    TRect d;
    if (!IntersectRects(&d, Bounds(x, y, source.Width(), source.Height()), clip)) return;
    // The source moves by as much as the clip cuts off at the left and top: a picture drawn at x
    // 100 under a clip that starts at 130 is read from 30 pixels further in.
    const TRect s = Bounds(source.Left + d.Left - x, source.Top + d.Top - y, d.Width(), d.Height());
    MaskedBlit(target, d.Left, d.Top, s, mask, picture);
}

// The clip areas a layer draw covers: the rect, and the second one when it
// adds something apart from it (overlapping ones are drawn as one bounding
// rect, so that no alpha fill is blended twice).
int ClipAreas(const TRect& rect, const TRect* second, TRect (&out)[2]) {
    out[0] = rect;
    if (!second || second->IsEmpty()) return 1;
    if (IntersectRects(nullptr, rect, *second)) {
        out[0] = UnionRects(rect, *second);
        return 1;
    }
    out[1] = *second;
    return 2;
}

}  // namespace

// The anti-jag memo wraps with the double-size font against a width in double-size pixels; mixing
// the two pairs would break lines in the wrong place.
std::vector<std::string> MessageMemo::Wrap(std::string_view paragraph) const {
    return antiJag ? WrapMemoParagraph(antiJagFont, paragraph, antiJagWidth)
                   : WrapMemoParagraph(font, paragraph, width);
}

void MessageMemo::Add(std::string_view paragraph) {
    for (std::string& l : Wrap(paragraph)) lines.push_back(std::move(l));
}

int16_t TForm1::MessageLineHeight() {
    // A reference, so a pitch of 0 is replaced in the window record itself: with a font height of
    // -24 it becomes 24 and stays so until a command sets the pitch again.
    int32_t& pitch = messageWindow.linePitch;
    if (pitch == 0) pitch = std::abs(messageMemo.font.Height);
    if (pitch < 0) pitch = -pitch;
    int32_t h = pitch;
    if (h < 0) h = messageMemo.font.Size() * kScreenPixelsPerInch / 72;
    // A pitch of 0 would leave no line on a page and divide by zero.
    return int16_t(std::clamp(h, 1, 0x7FFF));
}

int16_t TForm1::MessageLinesPerPage(int16_t lineHeight) {
    // Only whole lines count, but at least one: 100 pixels hold four lines of 24, and a rect lower
    // than one line still gets one.
    return int16_t(std::clamp(messageWindow.textRect.Height() / std::max<int16_t>(lineHeight, 1), 1, 0x7FFF));
}

int32_t TForm1::MessageStep() { return OMesStepAction.Step(); }
CommandResult TForm1::StepMessage() { return OMesStepAction.Step(); }
void TForm1::FinishPage(int redraw) { OMesStepAction.FinishPage(redraw != 0); }

bool TForm1::MessageWindowVisible() { return messageWindowShown && !script.settings.messageWindowHidden; }

void TForm1::RedrawMessageArea() {
    RedrawRect(0, messageWindow.area);
    if (infoplate.visible) RedrawRect(0, infoplate.destination);
    if (choiceWindowShown) RedrawRect(0, ChoiceWindowRect());
}

void TForm1::ClearMessageText() {
    messageMemo.lines.clear();
    SetNamePlate({}, false, nullptr);
    RedrawRect(0, messageWindow.textRect);
}

void TForm1::AddMessageLine(const std::string& line, bool noRedraw) {
    const int16_t perPage = MessageLinesPerPage(MessageLineHeight());
    // The top line goes before the new one comes, so a full page keeps its number of lines.
    // noRedraw holds back the redraw below, not the one ScrollMessageLine makes.
    if (int32_t(messageMemo.lines.size()) >= perPage) ScrollMessageLine();
    messageMemo.lines.push_back(line);
    if (!noRedraw) RedrawRect(0, messageWindow.textRect);
}

void TForm1::ScrollMessageLine() {
    const int16_t h = MessageLineHeight();
    const int16_t perPage = MessageLinesPerPage(h);
    if (!messageMemo.lines.empty()) messageMemo.lines.erase(messageMemo.lines.begin());
    TRect r = messageWindow.textRect;
    // The rect covers the lines that moved up and 4 pixels more, not the whole emptied row: with
    // four lines of 24 it is 76 high.
    r.Bottom = r.Top + h * (perPage - 1) + 4;
    RedrawRect(0, r);
}

void TForm1::SelectSmoothedMemo(bool smoothed) {
    // Both flags must agree, as LayoutMessageWindow copies useAntiJagMemo into the memo again.
    useAntiJagMemo = smoothed ? 1 : 0;
    messageMemo.antiJag = smoothed;
}

// The double-size font is for wrapping; the cell height is measured on the normal one, since the
// line bands and clip tests work in screen pixels.
void TForm1::SetMessageFont(const TFont& font) {
    messageMemo.font = font;
    messageMemo.antiJagFont = font;
    messageMemo.antiJagFont.SetSize(font.Size() * 2);
    messageMemo.cellHeight = GetTextMetrics(font).tmHeight;
}

TRect TForm1::TypedLineBand(int32_t line) {
    const TRect& text = messageWindow.textRect;
    const int16_t h = MessageLineHeight();
    if (messageMemo.cellHeight == 0) messageMemo.cellHeight = GetTextMetrics(messageMemo.font).tmHeight;
    TRect band = text;
    band.Top = text.Top + line * h;
    band.Bottom = band.Top + std::max<int32_t>(h, messageMemo.cellHeight);
    TRect out;
    return IntersectRects(&out, band, text) ? out : text;
}

// The rects and positions derived here go stale when the area, an inset or a frame rect changes,
// so the commands that set those call it again.
void TForm1::LayoutMessageWindow() {
    MessageWindowGeometry& g = messageWindow;
    const int32_t w = g.area.Width(), h = g.area.Height();
    const auto& ti = g.textInset;
    const auto& fi = g.fillInset;
    // Insets run left, top, right, bottom, the last two measured from the far edges: 20 on each
    // side of a 640 by 160 area gives 20, 20, 620, 140.
    g.textRectRelative = Rect(ti[0], ti[1], w - ti[2], h - ti[3]);
    const TRect fillRelative = Rect(fi[0], fi[1], w - fi[2], h - fi[3]);
    auto offset = [&](const TRect& r) {
        return Rect(r.Left + g.area.Left, r.Top + g.area.Top, r.Right + g.area.Left, r.Bottom + g.area.Top);
    };
    g.textRect = offset(g.textRectRelative);
    g.fillRect = offset(fillRelative);
    messageMemo.width = std::max(0, g.textRect.Width());
    // The factor counts in ten-thousandths: a text width of 600 with a factor of 9500 gives 600 *
    // 2 * 9500 / 10000 = 1140 double-size pixels. A negative width is raised to 0 first, as the
    // unsigned product would turn it into a huge one.
    messageMemo.antiJagWidth =
        int32_t(uint32_t(std::max(0, g.textRect.Width())) * 2u * script.antiJagWidthFactor / 10000u);
    messageMemo.antiJag = useAntiJagMemo != 0;
    g.frontFramePosition = TPoint{g.area.Left + g.frontFrameRect.Left, g.area.Top + g.frontFrameRect.Top};
    g.backFramePosition = TPoint{g.area.Left + g.backFrameRect.Left, g.area.Top + g.backFrameRect.Top};
    for (TBitmap* b : {BaseStage.get(), WorkBitmap.get(), OverlayImage.get(), ChoiceTextMask.get()})
        if (b) b->Canvas()->Font = messageMemo.font;

    // Whether a frame's opaque pixels reach into the text rect, in the
    // frame's own coordinates.
    auto overText = [&](const TRect& frame, const TBitmap* mask) -> uint8_t {
        if (g.textRectRelative.IsEmpty() || !mask) return 0;
        TRect r = g.textRectRelative;
        // From window to frame coordinates, cut to the frame: text from x 20 under a frame at x 8
        // starts at 12. Without an overlap the mask is not looked at.
        r.Left = std::max(0, r.Left - frame.Left);
        r.Right = std::min(frame.Width(), r.Right - frame.Left);
        if (r.Left >= r.Right) return 0;
        r.Top = std::max(0, r.Top - frame.Top);
        r.Bottom = std::min(frame.Height(), r.Bottom - frame.Top);
        if (r.Top >= r.Bottom) return 0;
        return MaskCoversRect(*mask, r) ? 1 : 0;
    };
    g.frontFrameOverText = g.frontFrameLoaded ? overText(g.frontFrameRect, FrameFrontMask.get()) : 0;
    g.backFrameOverText = g.backFrameLoaded ? overText(g.backFrameRect, FrameBackMask.get()) : 0;
    // The sources start at 0 because LoadMessageFrame crops the pictures to the frame's size.
    g.frontFrameSource = Rect(0, 0, g.frontFrameRect.Width(), g.frontFrameRect.Height());
    g.backFrameSource = Rect(0, 0, g.backFrameRect.Width(), g.backFrameRect.Height());
}

bool TForm1::LoadMessageFrame(bool front) {
    MessageWindowGeometry& g = messageWindow;
    TBitmap* picture = front ? FrameFrontBitmap.get() : FrameBackBitmap.get();
    TBitmap* mask = front ? FrameFrontMask.get() : FrameBackMask.get();
    const TRect& r = front ? g.frontFrameRect : g.backFrameRect;
    // The flag is set only when picture and mask both exist and the crop succeeds; the draws
    // dereference the picture on the strength of this flag alone.
    const bool ok = picture && mask && CropPictureAndMask(*picture, *mask, Rect(0, 0, r.Width(), r.Height()));
    (front ? g.frontFrameLoaded : g.backFrameLoaded) = ok ? 1 : 0;
    return ok;
}

void TForm1::DrawMessageWindowLayer(TBitmap& target, const TRect& rect, const TRect* second) {
    DrawMessageWindowLayer(target, rect, true, true, second);
}

// Later layers cover earlier ones: back frame, fill and text, name plate, front frame, Faceplate,
// buttons, infoplate. With messageWindowDrawn off, the infoplate alone is drawn.
void TForm1::DrawMessageWindowLayer(TBitmap& target, const TRect& rect, bool drawBack, bool drawFront,
                                    const TRect* second) {
    const MessageWindowGeometry& g = messageWindow;
    TRect clips[2];
    const int n = ClipAreas(rect, second, clips);
    for (int i = 0; i < n; ++i) {
        const TRect& clip = clips[i];
        if (script.settings.messageWindowDrawn) {
            if (drawBack && g.backFrameLoaded)
                BlitClipped(target, clip, g.backFramePosition.x, g.backFramePosition.y, g.backFrameSource,
                            FrameBackMask.get(), *FrameBackBitmap);
            DrawMessageText(target, clip, 0, 0, nullptr);
            if (namePlate.on) DrawNamePlate(target, clip);
            if (drawFront && g.frontFrameLoaded)
                BlitClipped(target, clip, g.frontFramePosition.x, g.frontFramePosition.y, g.frontFrameSource,
                            FrameFrontMask.get(), *FrameFrontBitmap);
            const ButtonRecord& face = messageParts[kFaceplatePart];
            if (face.visible && face.picture)
                BlitClipped(target, clip, face.destination.Left, face.destination.Top, face.source, face.mask,
                            *face.picture);
            for (int p = 0; p <= kLastButtonPart; ++p) {
                const ButtonRecord& b = messageParts[size_t(p)];
                if (b.visible && b.picture)
                    BlitClipped(target, clip, b.destination.Left, b.destination.Top, b.source, b.mask, *b.picture);
            }
        }
        if (infoplate.visible && infoplate.picture) DrawInfoplate(target, clip);
    }
}

void TForm1::DrawMessageText(TBitmap& target, const TRect& rect, int32_t firstLine, int32_t yOffset,
                             const TRect* second) {
    const MessageWindowGeometry& g = messageWindow;
    TRect clips[2];
    const int n = ClipAreas(rect, second, clips);
    const uint8_t alpha = uint8_t(g.fillColour >> 24);
    const int16_t h = MessageLineHeight();
    const int32_t visible = g.textRect.Height() / h;
    // Lines from firstLine on, never past the memo's end.
    const int32_t count =
        std::max(0, std::min<int32_t>(std::max<int32_t>(visible, 1), int32_t(messageMemo.lines.size()) - std::max(0, firstLine)));
    if (TCanvas* c = target.Canvas()) c->Font.Color = TColor(g.textColour & 0xFFFFFF);
    if (messageMemo.antiJag) SetTextFontDouble(messageMemo.font);
    else SetTextFont(messageMemo.font);
    for (int k = 0; k < n; ++k) {
        TRect fill;
        if (alpha != 0 && IntersectRects(&fill, clips[k], g.fillRect))
            FillRectAlpha(target, fill, TColor(g.fillColour & 0xFFFFFF), alpha);
        TRect clip;
        if (!IntersectRects(&clip, clips[k], g.textRect)) continue;
        for (int32_t i = 0; i < count; ++i) {
            const std::string& line = messageMemo.lines[size_t(std::max(0, firstLine) + i)];
            const int32_t y = g.textRect.Top + yOffset + i * h;
            if (y >= clip.Bottom) break;
            // The cell height counts as well as the pitch: a line at 100 with a pitch of 24 and a
            // cell of 28 still reaches a clip that starts at 126.
            if (y + std::max<int32_t>(h, messageMemo.cellHeight) <= clip.Top) continue;  // wholly above the clip
            if (messageMemo.antiJag) DrawTextAntiJag(target, clip, g.textRect.Left, y, line);
            else DrawTextMasked(target, clip, g.textRect.Left, y, line);
        }
    }
}

void TForm1::DrawTypedText(const TRect& rect, bool back, bool front) {
    if (!WorkBitmap || !BaseStage) return;
    // The bare stage goes back first; otherwise the half-transparent fill would blend over the
    // last step's and grow denser with each character. The result stays in WorkBitmap until
    // ShowWorkRect copies it to the display.
    WorkBitmap->Canvas()->CopyRect(rect, *BaseStage->Canvas(), rect);
    DrawMessageWindowLayer(*WorkBitmap, rect, back, front, nullptr);
}

void TForm1::DrawScrollFrame(const TRect& rect, int32_t offset, bool back, bool front) {
    if (!WorkBitmap || !BaseStage) return;
    const MessageWindowGeometry& g = messageWindow;
    WorkBitmap->Canvas()->CopyRect(rect, *BaseStage->Canvas(), rect);
    if (back && g.backFrameLoaded)
        BlitClipped(*WorkBitmap, rect, g.backFramePosition.x, g.backFramePosition.y, g.backFrameSource,
                    FrameBackMask.get(), *FrameBackBitmap);
    // A positive offset moves the text up: at 6, the first line starts 6 pixels above the text
    // rect and is cut off at its top. Name plate, Faceplate, buttons and infoplate are not part of
    // a scroll frame.
    DrawMessageText(*WorkBitmap, rect, 0, -offset, nullptr);
    if (front && g.frontFrameLoaded)
        BlitClipped(*WorkBitmap, rect, g.frontFramePosition.x, g.frontFramePosition.y, g.frontFrameSource,
                    FrameFrontMask.get(), *FrameFrontBitmap);
}

void TForm1::WaitMessageDue(uint32_t due) { WaitForDeadline(due); }

void TForm1::ShowWorkRect(const TRect& rect) {
    if (WorkBitmap) CopyToDisplay(*WorkBitmap, rect);
}

}  // namespace qen
