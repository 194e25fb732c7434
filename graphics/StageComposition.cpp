// Composition of the screen in the one paint order, and its presentation:
// a stage picture with the part animation, the message and choice windows and
// the layout layer on top, copied rectangle by rectangle to DispImage.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/VirtualKeys.h"
#include "script/QenScriptUnit.h"

namespace qen {

// All of source into dest at (0, 0): whole rows at once when both are 32-bit.
void CopyWhole(TBitmap& dest, const TBitmap& source) {
    // The quick path needs four bytes a pixel on both sides, since it moves raw rows and converts
    // nothing. The smaller of the two sizes is copied, so a larger dest keeps its old pixels to
    // the right and below.
    if (dest.PixelFormat() == pf32bit && source.PixelFormat() == pf32bit) {
        const int32_t rows = std::min(dest.Height(), source.Height());
        const size_t bytes = size_t(std::min(dest.Width(), source.Width())) * 4;
        if (rows <= 0 || bytes == 0) return;
        // One block copy is right only when both strides agree and the copied width fills them. At
        // 800 x 600 a row is 3200 bytes and the block 1,920,000; a source 640 wide gives 2560 and
        // goes row by row, or its rows would land sheared.
        if (dest.RowBytes() == source.RowBytes() && bytes == dest.RowBytes()) {
            std::memcpy(dest.ScanLine(0), source.ScanLine(0), bytes * size_t(rows));
            return;
        }
        for (int32_t y = 0; y < rows; ++y) std::memcpy(dest.ScanLine(y), source.ScanLine(y), bytes);
        return;
    }
    dest.Canvas()->Draw(0, 0, source);
}

namespace {

// The message window and, where the rectangle meets it, the choice window.
void DrawWindows(ScreenLayerServices& layers, TBitmap& b, const TRect& rect, const TRect* second) {
    // The early return covers the choice window too: it is not drawn while the message window is
    // hidden.
    if (!layers.MessageWindowVisible()) return;
    layers.DrawMessageWindowLayer(b, rect, second);
    if (layers.ChoiceWindowShown() && IntersectRects(nullptr, rect, layers.ChoiceWindowRect()))
        layers.DrawChoiceWindow(b);
}

// The key state's top bit means "down", which makes the signed result negative. Either mouse
// button counts.
bool ButtonDown(TApplication& app) {
    return app.GetAsyncKeyState(VK_LBUTTON) < 0 || app.GetAsyncKeyState(VK_RBUTTON) < 0;
}

}  // namespace

// Callers offer the animation every level in turn and it is drawn at the one equal to the setting,
// so a frame that passes tick still advances it once. Without a script it lies over the windows.
void StageSurfaces::DrawAnimationAt(int level, TBitmap& b, const TRect& area, bool tick) {
    const int setting = stageScript_ ? stageScript_->settings.AnimationLevel : kAnimationOverWindows;
    if (setting != level || !screenLayers->AnimationActive()) return;
    if (tick) screenLayers->TickAnimation();
    screenLayers->DrawAnimation(b, area);
}

// Later steps cover earlier ones, so the order of the calls is the stacking order. They draw into
// b itself, which is why the callers first copy a stage picture into WorkBitmap: drawn on the
// stage, the windows would become part of it.
void StageSurfaces::PaintOrder(TBitmap& b, const TRect& rect) {
    DrawAnimationAt(kAnimationUnderWindows, b, rect, false);
    DrawWindows(*screenLayers, b, rect, nullptr);
    DrawAnimationAt(kAnimationOverWindows, b, rect, false);
    if (screenLayers->LayoutShown()) screenLayers->DrawLayout(b, rect);
    DrawAnimationAt(kAnimationOverLayout, b, rect, false);
    CopyToDisplay(b, rect);
}

// The whole stage is copied but the layers are composed and shown for rect alone. Outside rect,
// WorkBitmap is left with the bare stage.
void StageSurfaces::RedrawRect(int /*mode*/, const TRect& rect) {
    if (!WorkBitmap || !BaseStage) return;
    CopyWhole(*WorkBitmap, *BaseStage);
    PaintOrder(*WorkBitmap, rect);
}

// Starts from NewStage, where the other redraws start from BaseStage, and covers the full client
// area.
void StageSurfaces::DispImagePaint() {
    if (!WorkBitmap || !NewStage) return;
    CopyWhole(*WorkBitmap, *NewStage);
    PaintOrder(*WorkBitmap, DispClientRect());
}

void StageSurfaces::PresentFilledRect(int32_t x, int32_t y, int32_t width, int32_t height, TColor colour,
                                      uint8_t alpha) {
    if (!WorkBitmap || !BaseStage) return;
    const TRect r = Bounds(x, y, width, height);
    CopyWhole(*WorkBitmap, *BaseStage);
    // The fill comes after the stage copy and before the windows, so it tints the picture and
    // leaves the windows above it. BaseStage is untouched, and the next redraw from it no longer
    // has the fill.
    FillRectAlpha(*WorkBitmap, r, colour, alpha);
    PaintOrder(*WorkBitmap, r);
}

// Returns true when a mouse button was found down and the script lets a click cut the transition.
// With useWorkBitmap false the layers are drawn straight into BaseStage and stay in its pixels.
bool StageSurfaces::PresentFrame(bool useWorkBitmap, const TRect& rect, uint32_t deadline, const TRect* second) {
    if (!WorkBitmap || !BaseStage) return false;
    TBitmap* b = BaseStage.get();
    if (useWorkBitmap) {
        CopyWhole(*WorkBitmap, *BaseStage);
        b = WorkBitmap.get();
    }
    // The animation gets one rectangle enclosing both parts: (0, 0, 100, 50) and (0, 200, 100,
    // 250) become (0, 0, 100, 250). The copy to the display still takes the two separately.
    const TRect area = second ? UnionRects(rect, *second) : rect;
    const bool tick = stageScript_ && stageScript_->settings.animationInFrames != 0;
    DrawAnimationAt(kAnimationUnderWindows, *b, area, tick);
    DrawWindows(*screenLayers, *b, rect, second);
    // No layout layer here: level 16 goes where level 4 goes.
    DrawAnimationAt(kAnimationOverWindows, *b, area, tick);
    DrawAnimationAt(kAnimationOverLayout, *b, area, tick);
    // Everything is drawn before the wait, so that only the copy remains when the moment comes. A
    // deadline of 0 means no wait.
    if (deadline != 0) WaitForDeadline(deadline);
    CopyToDisplay(*b, rect, second);
    const bool clickSkip = stageScript_ && stageScript_->settings.clickCutsTransition != 0;
    if (clickSkip && stageApp_ && ButtonDown(*stageApp_)) {
        // The frame is already on the display when the buttons are tested. Waiting here keeps the
        // same press from being seen again as a new one.
        WaitMouseRelease();
        return true;
    }
    return false;
}

void StageSurfaces::WaitForDeadline(uint32_t deadline) {
    for (;;) {
        const uint32_t now = timeGetTime();
        // A signed difference: the comparison holds across the clock's wrap.
        const int32_t remaining = int32_t(deadline - now);
        // With a deadline of 0x10 and the clock at 0xFFFFFFF0 the difference is 32 ms still to go,
        // where an unsigned comparison would call the deadline long past.
        if (remaining <= 0) return;
        // Messages are dispatched only while more than the margin remains, because a handler takes
        // time of its own and could carry the frame past its deadline.
        if (uint32_t(remaining) > kFramePumpMarginMs && stageApp_) stageApp_->ProcessMessages();
        // The sound fades keep running while a frame waits.
        if (stageScript_) stageScript_->StepSoundFades();
        if (!Clock::IsManual()) {
            // A sleep may last longer than asked, so the last two milliseconds are spent yielding.
            if (remaining > 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else std::this_thread::yield();
            continue;
        }
        // Manual clock: on to the next thing that could happen while messages
        // are still dispatched, then to the deadline.
        const uint32_t t = timeGetTime();
        // Inside the margin no messages are dispatched, so nothing can happen before the deadline
        // and the clock may jump to it; the next pass then returns.
        if (int32_t(deadline - t) <= int32_t(kFramePumpMarginMs)) {
            Clock::Set(deadline);
            continue;
        }
        uint32_t target = deadline - kFramePumpMarginMs;
        std::optional<uint32_t> wake = stageApp_ ? stageApp_->NextTimerDue() : std::nullopt;
        if (stageApp_) {
            const std::optional<uint32_t> input = stageApp_->GetBackend().NextScheduledInput();
            // The earlier of the next timer and the next input wins, compared by signed difference
            // like the deadline.
            if (input && (!wake || int32_t(*input - *wake) < 0)) wake = input;
        }
        // With a margin of 5, a deadline of 1000 and the clock at 900, the target is 995. A timer
        // due at 940 makes it 940, and one already due makes it 901. The clock moves forward on
        // every pass, so the loop ends.
        if (wake && int32_t(*wake - t) > 0 && int32_t(target - *wake) >= 0) target = *wake;
        else if (wake && int32_t(*wake - t) <= 0) target = t + 1;  // due now: dispatch it on the next pass
        Clock::Set(target);
    }
}

void StageSurfaces::WaitMouseRelease() {
    if (!stageApp_) return;
    // The button states follow the system's events, which the key-state
    // query takes in: without that the release would never be seen.
    while (ButtonDown(*stageApp_)) {
        if (!Clock::IsManual()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const std::optional<uint32_t> input = stageApp_->GetBackend().NextScheduledInput();
        // On the manual clock only a scheduled input can change the buttons; with none left the
        // loop would spin forever.
        if (!input) return;  // nothing will ever release it
        const uint32_t now = timeGetTime();
        // An input that is due or overdue still moves the clock by 1 ms, so that each pass makes
        // progress.
        Clock::Set(int32_t(*input - now) > 0 ? *input : now + 1);
    }
}

void StageSurfaces::RedrawAnimationRect(bool redrawFlag, const TRect& dirty) {
    if (redrawFlag) RedrawRect(0, dirty);
}

// Takes rect in stage coordinates and returns the part of screen_ it wrote, in screen coordinates,
// or an empty rectangle when clipping leaves nothing.
TRect StageSurfaces::CopyToScreen(const TBitmap& b, const TRect& rect) {
    TRect r;
    if (!IntersectRects(&r, rect, DispClientRect())) return {};
    if (!IntersectRects(&r, r, Rect(0, 0, b.Width(), b.Height()))) return {};
    const int32_t dx = DispImageBounds.Left, dy = DispImageBounds.Top;
    TRect target;
    // With the display area at (100, 50) and a 640 x 480 screen, a rect of (0, 0, 800, 600) moves
    // to (100, 50, 900, 650) and is cut to (100, 50, 640, 480).
    if (!IntersectRects(&target, Rect(r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy),
                        Rect(0, 0, screen_.Width(), screen_.Height())))
        return {};
    // The source is worked back from the clipped target, so a cut at the left or top shifts it as
    // well. With dx = -20 the target starts at 0 and the source at column 20.
    const TRect from = Rect(target.Left - dx, target.Top - dy, target.Right - dx, target.Bottom - dy);
    if (b.PixelFormat() == pf32bit) {
        const size_t bytes = size_t(target.Width()) * 4;
        for (int32_t y = 0; y < target.Height(); ++y)
            std::memcpy(screen_.ScanLine(target.Top + y) + size_t(target.Left) * 4,
                        b.ScanLine(from.Top + y) + size_t(from.Left) * 4, bytes);
    } else {
        screen_.Canvas()->CopyRect(target, *b.Canvas(), from);
    }
    // The copy has just overwritten the movie's pixels here, so the movie is drawn again on top.
    screenLayers->DrawMovie(screen_, target, dx, dy);
    return target;
}

// Shows a new movie image without copying the stage beneath or painting child windows. The
// clipping to client area and screen matches that of CopyToScreen.
void StageSurfaces::PresentMovieRect(const TRect& rect) {
    const int32_t dx = DispImageBounds.Left, dy = DispImageBounds.Top;
    TRect client, target;
    if (!IntersectRects(&client, rect, DispClientRect())) return;
    if (!IntersectRects(&target, Rect(client.Left + dx, client.Top + dy, client.Right + dx, client.Bottom + dy),
                        Rect(0, 0, screen_.Width(), screen_.Height())))
        return;
    screenLayers->DrawMovie(screen_, target, dx, dy);
    if (stageApp_) stageApp_->GetBackend().PresentAreas(screen_, std::span(&target, 1));
}

void StageSurfaces::CopyToDisplay(const TBitmap& b, const TRect& rect, const TRect* second) {
    std::array<TRect, 2> targets;
    size_t n = 0;
    for (const TRect* r : {&rect, second})
        if (r)
            if (const TRect t = CopyToScreen(b, *r); !t.IsEmpty()) targets[n++] = t;
    // Child windows are painted after all rectangles are copied; otherwise a second rectangle
    // overlapping the first would wipe them out again.
    if (paintChildWindows)
        for (size_t i = 0; i < n; ++i) paintChildWindows(screen_, targets[i]);
    // The rectangles of one frame reach the window in one update.
    if (stageApp_ && n > 0) stageApp_->GetBackend().PresentAreas(screen_, std::span(targets.data(), n));
}

// Here area is already in screen coordinates and is not shifted by the display area's origin.
void StageSurfaces::RepaintChildArea(const TRect& area) {
    TRect r;
    if (!IntersectRects(&r, area, Rect(0, 0, screen_.Width(), screen_.Height()))) return;
    if (paintChildWindows) paintChildWindows(screen_, r);
    if (stageApp_) stageApp_->GetBackend().Present(screen_, r);
}

}  // namespace qen
