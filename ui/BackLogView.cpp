// The back-log view: the texts of past messages over a picture of the stage,
// scrolled by keys, the wheel and seven picture buttons. While it is open it
// takes the window's input and the idle time, so no script runs.
#include <algorithm>
#include <cstdlib>

#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/MaskedBlit.h"
#include "platform/FontRenderer.h"
#include "script/BackLogStore.h"
#include "script/QenScriptUnit.h"
#include "shell/QenEngineUnit.h"
#include "ui/SjisText.h"

namespace qen {

namespace {

struct LogButtonDefault {
    int kind;      // LogButtonKind: the record is kind - 1
    int yHalves;   // y in halves of u, from the top (or from the bottom: -1)
    int hHalves;   // height in halves of u
    int32_t sourceRow;
};

// Home, page up, up, down, page down, end down the right edge; close at the
// bottom. The source rows are laid out for the 72 x 480 default picture.
constexpr LogButtonDefault kLogButtonDefaults[] = {
    {2, 0, 1, 320}, {6, 1, 2, 160}, {4, 3, 2, 0}, {5, 5, 2, 80}, {7, 7, 2, 240}, {3, 9, 1, 360}, {1, -1, 2, 400},
};

bool Holds(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

void FillClipped(TBitmap& target, const TRect& bar, const TRect& clip, uint32_t colour) {
    const uint8_t alpha = uint8_t(colour >> 24);
    TRect r;
    if (alpha != 0 && IntersectRects(&r, bar, clip)) FillRectAlpha(target, r, TColor(colour & 0xFFFFFF), alpha);
}

}  // namespace

BackLogStore* TForm1::LogStore() { return script.savedState->BackLog(); }

void TForm1::LayoutDefaultLogButtons() {
    const int32_t stageW = config.stageWidth, stageH = config.stageHeight;
    // Without a parts picture the constants give the measures, so the layout can be made before
    // one is loaded. A picture of 72 by 480 gives w 24 and u 80.
    const int32_t w = LogPartsBitmap ? LogPartsBitmap->Width() / 3 : kLogPartsWidth / 3;
    const int32_t u = LogPartsBitmap ? LogPartsBitmap->Height() / 6 : kLogPartsHeight / 6;
    logView.buttonArea = TRect{};
    for (const LogButtonDefault& d : kLogButtonDefaults) {
        ButtonRecord& b = logButtons[size_t(d.kind - 1)];
        const int32_t h = d.hHalves == 1 ? u / 2 : u;
        // With u 80, yHalves 1, 3, 5, 7 and 9 give 40, 120, 200, 280 and 360. The half-height end
        // button then stops at 400, just where the close button starts on a stage 480 high.
        const int32_t y = d.yHalves < 0 ? stageH - u : (d.yHalves == 0 ? 0 : u / 2 + (d.yHalves - 1) / 2 * u);
        b = ButtonRecord{};
        b.id = d.kind;
        b.currentFrame = 2;
        b.frameCount = 3;
        b.clickable = 1;
        b.visible = 1;
        b.framesSideBySide = 1;
        b.frameWidth = w;
        b.frameHeight = h;
        b.position = TPoint{stageW - w, y};
        b.destination = Rect(stageW - w, y, stageW, y + h);
        b.source = Rect(2 * w, d.sourceRow, 3 * w, d.sourceRow + h);
        b.picture = LogPartsBitmap.get();
        b.mask = LogPartsMask.get();
        ExtendRect(logView.buttonArea, b.destination);
    }
    logView.area = Rect(0, 0, stageW - w, stageH);
    logView.textRect = Rect(8, 8, stageW - w - 8, stageH - 8);
}

bool TForm1::StoreLogParts(std::unique_ptr<TBitmap> picture, std::unique_ptr<TBitmap> mask) {
    // The records hold plain pointers to the two bitmaps. They are cleared before the moves below
    // destroy the old pictures; whoever stores new ones must set them again, as CmdLogParts and
    // LayoutDefaultLogButtons do.
    for (ButtonRecord& b : logButtons) b.picture = b.mask = nullptr;
    LogPartsBitmap = std::move(picture);
    LogPartsMask = std::move(mask);
    return LogPartsBitmap != nullptr;
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

void TForm1::SetLogViewActive(bool active) {
    LogViewSettings& v = logView;
    if (active) {
        v.hovered = v.pressed = -1;
        // Saved on the first opening only. A second call while the view is open would save the
        // view's own handler, and closing would then leave LogIdle in place.
        if (!v.active) idleBeforeLogView = app.OnIdle;
        v.active = 1;
        app.OnIdle = [this](bool& done) { LogIdle(done); };
        // The order matters: the layout sets the position and its limits, UpdateLogButtons
        // compares them, and the painting shows the frames chosen.
        LayoutLogView();
        UpdateLogButtons();
        LogDispImagePaint();
        return;
    }
    // Escape can close the view while the mouse holds a button. LogFormMouseUp clears pressed
    // before it acts, so a button it released is not moved back twice.
    if (v.pressed >= 0) {
        // A button still held goes back to its place.
        ButtonRecord& b = logButtons[size_t(v.pressed)];
        ShiftRect(b.destination, -b.pressOffset.x, -b.pressOffset.y);
        v.pressed = -1;
    }
    if (v.active && idleBeforeLogView) app.OnIdle = std::move(idleBeforeLogView);
    else app.OnIdle = [this](bool& done) { AppIdle(done); };
    // A moved-from std::function has no certain content, so it is emptied by hand.
    idleBeforeLogView = nullptr;
    v.active = 0;
    script.waitState = 0;
    if (stageEffects) UpdateStage(0);
    RedrawRect(0, DispClientRect());
}

// Reporting done lets the application wait for its next message instead of calling again at once.
void TForm1::LogIdle(bool& done) { done = true; }

void TForm1::LayoutLogView() {
    LogViewSettings& v = logView;
    if (NewStage && WorkBitmap) {
        CopyWhole(*WorkBitmap, *NewStage);
        // NewStage becomes the view's background: animations, layout, area and side bars are drawn
        // into it once here. Later paints copy it to WorkBitmap and add the text, the top and
        // bottom bars and the buttons.
        TBitmap& back = *NewStage;
        const TRect all = DispClientRect();
        DrawAnimationAt(kAnimationUnderWindows, back, all, false);
        DrawAnimationAt(kAnimationOverWindows, back, all, false);
        if (LayoutShown()) DrawLayout(back, all);
        DrawAnimationAt(kAnimationOverLayout, back, all, false);
        FillClipped(back, v.area, all, v.areaColour);
        const TRect& t = v.textRect;
        // The side bars stand outside the text rectangle and do not depend on the position, so
        // they belong to the background; PaintLogView draws the top and bottom ones.
        FillClipped(back, Rect(t.Left - 2, t.Top, t.Left, t.Bottom), all, v.barColour);
        FillClipped(back, Rect(t.Right, t.Top, t.Right + 2, t.Bottom), all, v.barColour);
    }
    if (LogPartsBitmap) LogPartsBitmap->Canvas()->Font = v.font;
    LogTextMeasure measure(v.font);
    const LogTextFit fit = [&measure](std::string_view text, int32_t width) { return measure.Fit(text, width); };
    if (BackLogStore* store = LogStore()) v.lines.Build(*store, v.textRect.Width(), fit);
    else v.lines.Clear();
    // Only a height still at zero is filled in here. Font.Height can be negative, hence the
    // absolute value, and the lower limit of 1 keeps the lines apart.
    if (v.lineHeight == 0) v.lineHeight = std::max(1, std::abs(v.font.Height));
    v.totalHeight = v.lines.TotalHeight(v.lineHeight, v.entrySpacing);
    // 1000 pixels of text in a rectangle 464 high give 536 and a minimum of 0. With 200 pixels
    // both limits are -264, and that negative position pushes the short text down towards the
    // bottom edge. The view opens at the maximum, at the end of the log.
    v.maximum = v.totalHeight - v.textRect.Height();
    v.minimum = std::min(v.maximum, 0);
    v.position = v.maximum;
    v.wheelStep = v.lineStep;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void TForm1::LogDispImagePaint() {
    if (!WorkBitmap || !NewStage) return;
    CopyWhole(*WorkBitmap, *NewStage);
    PaintLogView(*WorkBitmap, DispClientRect());
}

// Expects the background freshly copied into target: nothing here erases old text, and the bars
// are blended, so painting twice over the same pixels would add up.
void TForm1::PaintLogView(TBitmap& target, const TRect& rect) {
    const LogViewSettings& v = logView;
    const TRect& t = v.textRect;
    if (IntersectRects(nullptr, rect, t)) DrawLogLines(target, rect);
    // The top and bottom bars say the text is at its first or last line.
    if (v.minimum >= v.position) FillClipped(target, Rect(t.Left, t.Top - 2, t.Right, t.Top), rect, v.barColour);
    if (v.position >= v.maximum) FillClipped(target, Rect(t.Left, t.Bottom, t.Right, t.Bottom + 2), rect, v.barColour);
    DrawLogButtons(target, rect);
    CopyToDisplay(target, rect);
}

void TForm1::DrawLogLines(TBitmap& target, const TRect& rect) {
    const LogViewSettings& v = logView;
    BackLogStore* store = LogStore();
    TRect clip;
    if (!store || !store->HasBuffer() || !IntersectRects(&clip, rect, v.textRect)) return;
    // The smooth style uses a double-size font, which DrawLogLine brings back to half size.
    if (script.settings.logSmoothText) SetTextFontDouble(v.font);
    else SetTextFont(v.font);
    if (TCanvas* c = target.Canvas()) c->Font.Color = TColor(v.textColour & 0xFFFFFF);
    LogLinePlace at;
    // Goes straight to the first line to show: the place holds its entry, its line in that entry,
    // the byte where it starts and its y in the whole text.
    if (!v.lines.FindFirstLogLine(v.position, v.lineHeight, v.entrySpacing, at)) return;
    const int32_t top = v.textRect.Top, bottom = v.textRect.Bottom;
    int32_t y = at.y;
    int32_t line = at.line;
    uint32_t offset = at.byteOffset;
    for (int32_t e = at.entry; e < v.lines.EntryCount(); ++e) {
        const std::string_view text = BackLogStore::EntryText(store->buffer.data() + v.lines.EntryOffset(e));
        for (; line < v.lines.LineCount(e); ++line) {
            // y counts from the top of the whole text: with top 8 and position 536, y 540 is drawn
            // at 12.
            const int32_t lineTop = top + y - v.position;
            if (lineTop + v.lineHeight > bottom) return;
            const uint16_t word = v.lines.Word(v.lines.FirstLine(e) + line);
            const size_t length = word & kLogLineLengthMask;
            if (length != 0 && offset < text.size()) DrawLogLine(target, clip, text.substr(offset, length), lineTop);
            // The newline is not part of the length but takes a byte in the text. For "ab", a
            // newline and "cd" the offset goes from 0 to 3.
            offset += uint32_t(length + ((word & kLogLineNewline) ? 1 : 0));
            y += v.lineHeight;
        }
        y += v.entrySpacing;
        // Only the first entry may begin part way; the following ones start at their first line
        // and byte.
        line = 0;
        offset = 0;
        if (top + y - v.position >= bottom) return;
    }
}

void TForm1::DrawLogLine(TBitmap& target, const TRect& clip, std::string_view line, int32_t y) {
    // The CR of a CR LF pair is not drawn.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = CutAtCharacter(line, kLogLineByteLimit);
    if (line.empty() || !TextMask) return;
    TTextSize size = TextMask->Canvas()->TextExtent(line);
    // Even sizes halve without a lost pixel: 101 becomes 102 and then 51.
    size.cx += size.cx & 1;
    size.cy += size.cy & 1;
    const bool antiJag = script.settings.logSmoothText != 0;
    const int32_t x = logView.textRect.Left;
    const TRect cell = antiJag ? Bounds(x, y, size.cx / 2, size.cy / 2) : Bounds(x, y, size.cx, size.cy);
    TRect r;
    if (!IntersectRects(&r, cell, clip)) return;
    if (antiJag) DrawTextAntiJag(target, r, x, y, line);
    else DrawTextMasked(target, r, x, y, line);
}

void TForm1::DrawLogButtons(TBitmap& target, const TRect& rect) {
    for (const ButtonRecord& b : logButtons) {
        TRect i;
        if (!b.visible || !b.picture || !IntersectRects(&i, b.destination, rect)) continue;
        // The source moves along with the clipped corner: if 4 pixels are cut off the left of the
        // button, reading starts 4 pixels further into the frame.
        const int32_t sx = i.Left + b.source.Left - b.destination.Left, sy = i.Top + b.source.Top - b.destination.Top;
        MaskedBlit(target, i.Left, i.Top, Rect(sx, sy, sx + i.Width(), sy + i.Height()), b.mask, *b.picture);
    }
}

void TForm1::RepaintLogRect(const TRect& rect) {
    if (!WorkBitmap || !NewStage) return;
    CopyWhole(*WorkBitmap, *NewStage);
    PaintLogView(*WorkBitmap, rect);
}

// ---------------------------------------------------------------------------
// Scrolling and the buttons
// ---------------------------------------------------------------------------

void TForm1::UpdateLogButtons() {
    const LogViewSettings& v = logView;
    const bool back = v.position > v.minimum, forward = v.position < v.maximum;
    // Frame 0 is the plain look and 2 the one for a button of no use; HoverLogButton uses 1.
    auto set = [&](int kind, bool on) {
        ButtonRecord& b = logButtons[size_t(kind - 1)];
        SetButtonFrame(b, on ? 0 : 2);
        b.clickable = on ? 1 : 0;
    };
    for (const int kind : {kLogButtonHome, kLogButtonPageUp, kLogButtonUp}) set(kind, back);
    for (const int kind : {kLogButtonDown, kLogButtonPageDown, kLogButtonEnd}) set(kind, forward);
    set(kLogButtonClose, true);
}

void TForm1::HoverLogButton(int32_t index, bool hovered) {
    ButtonRecord& b = logButtons[size_t(index)];
    const int32_t before = b.currentFrame;
    const uint8_t wasVisible = b.visible;
    if (b.visible) SetButtonFrame(b, hovered ? 1 : 0);
    else SetButtonFrame(b, -1);
    if (b.currentFrame != before || b.visible != wasVisible) RepaintLogRect(b.destination);
}

bool TForm1::ScrollLogTo(int32_t to) {
    LogViewSettings& v = logView;
    // std::clamp needs a minimum not above the maximum, which LayoutLogView ensures by taking the
    // lower of maximum and 0.
    const int32_t clamped = std::clamp(to, v.minimum, v.maximum);
    const bool changed = clamped != v.position;
    v.position = clamped;
    UpdateLogButtons();
    // Painted even when the position is unchanged, so that the frames UpdateLogButtons has just
    // set reach the screen.
    LogDispImagePaint();
    return changed;
}

void TForm1::LogButtonAction(int kind) {
    LogViewSettings& v = logView;
    // A page is one step short of the rectangle's height, so one step's worth of text stays in
    // sight: 464 and 30 give 434.
    const int32_t page = v.textRect.Height() - v.lineStep;
    switch (kind) {
    case kLogButtonClose: CmdLogView(script, false); break;
    case kLogButtonHome: ScrollLogTo(v.minimum); break;
    case kLogButtonEnd: ScrollLogTo(v.maximum); break;
    case kLogButtonUp: ScrollLogTo(v.position - v.lineStep); break;
    case kLogButtonDown: ScrollLogTo(v.position + v.lineStep); break;
    case kLogButtonPageUp: ScrollLogTo(v.position - page); break;
    case kLogButtonPageDown: ScrollLogTo(v.position + page); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------
// Input while the view is open
// ---------------------------------------------------------------------------

void TForm1::LogFormKeyDown(uint16_t& key, TShiftState /*shift*/) {
    int kind = 0;
    switch (key) {
    case VK_RETURN: case VK_ESCAPE: kind = kLogButtonClose; break;
    case VK_PRIOR: kind = kLogButtonPageUp; break;
    case VK_NEXT: kind = kLogButtonPageDown; break;
    case VK_HOME: kind = kLogButtonHome; break;
    case VK_END: kind = kLogButtonEnd; break;
    case VK_UP: kind = kLogButtonUp; break;
    case VK_DOWN: kind = kLogButtonDown; break;
    default: return;
    }
    LogButtonAction(kind);
    // Zero marks the key as used; keys with no action here returned above with their value kept.
    key = 0;
}

void TForm1::LogFormKeyPress(char& /*key*/) {}

void TForm1::LogFormMouseWheel(TShiftState shift, int32_t wheelDelta, TPoint /*pos*/, bool& handled) {
    handled = true;
    LogViewSettings& v = logView;
    // Only the sign counts, so a fast turn moves no further per call than a slow one. 120 with a
    // direction of -1 gives -120, one step towards the top.
    const int64_t turn = int64_t(wheelDelta) * script.settings.logWheelDirection;
    const int32_t sign = turn > 0 ? 1 : (turn < 0 ? -1 : 0);
    const bool page = (shift & (ssCtrl | ssMiddle)) != 0;
    const int32_t step = sign * (page ? v.textRect.Height() - v.wheelStep : v.wheelStep);
    const int32_t to = std::clamp(v.position + step, v.minimum, v.maximum);
    if (to != v.position) ScrollLogTo(to);
}

void TForm1::LogFormMouseMove(TShiftState /*shift*/, int32_t x, int32_t y) {
    LogViewSettings& v = logView;
    int32_t hit = HitTestButtons(x, y, logButtons.data(), kLogButtonCount);
    if (hit >= 0 && logButtons[size_t(hit)].currentFrame == 2) hit = -1;
    if (hit == v.hovered) return;
    if (v.hovered >= 0) HoverLogButton(v.hovered, false);
    v.hovered = hit;
    if (hit >= 0) HoverLogButton(hit, true);
}

void TForm1::LogFormMouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int32_t x, int32_t y) {
    LogViewSettings& v = logView;
    v.pressed = HitTestButtons(x, y, logButtons.data(), kLogButtonCount);
    if (v.pressed < 0) return;
    ButtonRecord& b = logButtons[size_t(v.pressed)];
    if (!script.mutes[QENScript::kMuteSystem] && b.clickSound >= 1 && b.clickSound <= 7) PlaySystemSound(b.clickSound);
    const TRect redraw = PressRedrawRect(b.destination, b.pressOffset);
    ShiftRect(b.destination, b.pressOffset.x, b.pressOffset.y);
    RepaintLogRect(redraw);
}

void TForm1::LogFormMouseUp(TMouseButton button, TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {
    LogViewSettings& v = logView;
    const TPoint at = app.GetBackend().CursorPos();
    int kind = 0;
    if (v.pressed >= 0) {
        ButtonRecord& b = logButtons[size_t(v.pressed)];
        const TRect redraw = ReleaseRedrawRect(b.destination, b.pressOffset);
        // The button goes back first, so the tests below use its resting place. A release outside
        // it does nothing, which lets the player cancel.
        ShiftRect(b.destination, -b.pressOffset.x, -b.pressOffset.y);
        RepaintLogRect(redraw);
        const bool passes = script.settings.layoutHitByRect || b.MaskHits(at.x, at.y);
        if (button != mbRight && Holds(b.destination, at.x, at.y) && passes) kind = v.pressed + 1;
        // Cleared before the action, as closing the view would otherwise shift the button a second
        // time.
        v.pressed = -1;
    }
    // The right button closes the view wherever it is released.
    if (button == mbRight) kind = kLogButtonClose;
    if (kind != 0) LogButtonAction(kind);
}

}  // namespace qen
