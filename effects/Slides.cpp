// The slides: whole pictures move along one axis, the new stage entering at
// one edge. Six members share one frame loop and differ in what each frame
// draws of the old and the new picture; the overlay slide-in moves one
// overlay layer, with its mask, from the screen's edge to its place.
#include <algorithm>

#include "effects/FramePacer.h"
#include "effects/SlideParts.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/MaskedBlit.h"
#include "graphics/StageSurfaces.h"

namespace qen {

namespace {

constexpr int32_t kMaxSlideStep = 128;
constexpr int32_t kSlideMinMs = 8;
constexpr int32_t kOverlaySlideMinMs = 20;

// One frame of a slide: e lines of the old picture remain in the band at the
// far edge, the area of A - e lines at the entry edge belongs to the new one.
struct SlideFrame {
    bool horizontal;
    bool entryAtEnd;  // the new picture enters at the bottom or right edge
    int32_t length;   // A
    int32_t e;
    TRect screen;

    TRect Lines(int32_t first, int32_t last) const { return AxisRect(horizontal, first, last, screen); }
    TRect Band() const { return entryAtEnd ? Lines(0, e) : Lines(length - e, length); }
    TRect Area() const { return entryAtEnd ? Lines(e, length) : Lines(0, length - e); }
    // The old picture's e lines nearest the entry edge, and the new
    // picture's A - e lines nearest the far edge.
    TRect OldLeaving() const { return entryAtEnd ? Lines(length - e, length) : Lines(0, e); }
    TRect NewArriving() const { return entryAtEnd ? Lines(0, length - e) : Lines(e, length); }
    TRect Whole() const { return Lines(0, length); }
};

}  // namespace

void StageEffects::DeliverFrame(const TRect& rect, bool changedOnly) {
    if (changedOnly)
        MaskedBlit(*stage_.BaseStage, rect.Left, rect.Top, rect, stage_.WipeMask.get(), *stage_.WorkBitmap);
    else
        CopyStageRect(*stage_.BaseStage, *stage_.WorkBitmap, rect);
}

bool StageEffects::Slide(const TransitionCall& call, SlideKind kind, int direction, bool changedOnly) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, kSlideMinMs));
    SlideFrame f{(direction & 2) != 0, direction == 0 || direction == 2, 0, 0, screen};
    f.length = f.horizontal ? screen.Width() : screen.Height();
    const int32_t d = std::max(std::min(std::clamp(call.timing.steps, 1, kMaxSlideStep), f.length / 2), 1);
    const int32_t frames = CeilDiv(f.length, d);
    TBitmap& work = *stage_.WorkBitmap;
    const TBitmap& old = *stage_.OldStage;
    const TBitmap& fresh = *stage_.NewStage;
    if (kind == SlideKind::Cover) CopyStageRect(work, old, screen);
    const bool known = direction >= 0 && direction <= 3;
    FramePacer pacer;
    for (int32_t k = frames - 1; k >= 0; --k) {
        const uint32_t deadline = pacer.Next(ms);
        f.e = k * d;
        if (known) {
            switch (kind) {
            case SlideKind::Push:
                CopyPart(work, f.Band(), old, f.OldLeaving());
                CopyPart(work, f.Area(), fresh, f.NewArriving());
                break;
            case SlideKind::Cover: CopyPart(work, f.Area(), fresh, f.NewArriving()); break;
            case SlideKind::Uncover:
                CopyPart(work, f.Band(), old, f.OldLeaving());
                CopyPart(work, f.Area(), fresh, f.Area());
                break;
            case SlideKind::StretchSquash:
                CopyPart(work, f.Band(), old, f.Whole());
                CopyPart(work, f.Area(), fresh, f.Whole());
                break;
            case SlideKind::SlideSquash:
                CopyPart(work, f.Band(), old, f.Whole());
                CopyPart(work, f.Area(), fresh, f.NewArriving());
                break;
            case SlideKind::StretchUncover:
                CopyPart(work, f.Band(), old, f.OldLeaving());
                CopyPart(work, f.Area(), fresh, f.Whole());
                break;
            }
        }
        DeliverFrame(screen, changedOnly);
        if (PresentFrame(k == 0, screen, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

bool StageEffects::OverlaySlideIn(const TransitionCall& call, int direction, bool changedOnly, int overlay) {
    const TRect& screen = call.screen;
    const bool first = overlay == 1;
    TBitmap* picture = (first ? stage_.OverlayImage : stage_.OverlayImage2).get();
    TBitmap* mask = (first ? stage_.OverlayMaskImage : stage_.OverlayMaskImage2).get();
    const TRect dest = first ? stage_.Overlay1DestRect : stage_.Overlay2DestRect;
    const TRect source = first ? stage_.Overlay1SourceRect : stage_.Overlay2SourceRect;
    if (!picture || !mask) return true;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, kOverlaySlideMinMs));
    // The area: the overlay's place, stretched to the screen's entry edge;
    // the source is stretched alike (pixels past the picture are not drawn).
    TRect area = dest, from = source;
    switch (direction) {
    case 0: area.Bottom = std::max(area.Bottom, screen.Bottom); from.Bottom = from.Top + area.Height(); break;
    case 1: area.Top = std::min(area.Top, screen.Top); from.Top = from.Bottom - area.Height(); break;
    case 2: area.Right = std::max(area.Right, screen.Right); from.Right = from.Left + area.Width(); break;
    case 3: area.Left = std::min(area.Left, screen.Left); from.Left = from.Right - area.Width(); break;
    default: break;
    }
    const bool horizontal = (direction & 2) != 0;
    const int32_t length = horizontal ? area.Width() : area.Height();
    TBitmap& work = *stage_.WorkBitmap;
    // The frame is built in WorkBitmap at the area's own screen place, so
    // the change mask is read at each pixel's screen position.
    if (length > 0) {
        const int32_t d = std::max(std::min(std::clamp(call.timing.steps, 1, kMaxSlideStep), length / 2), 1);
        FramePacer pacer;
        for (int32_t k = CeilDiv(length, d) - 1; k >= 0; --k) {
            const uint32_t deadline = pacer.Next(ms);
            const int32_t e = k * d;
            CopyStageRect(work, *stage_.OldStage, area);
            TRect to = area, part = from;
            switch (direction) {
            case 0: to.Top += e; part.Bottom -= e; break;
            case 1: to.Bottom -= e; part.Top += e; break;
            case 2: to.Left += e; part.Right -= e; break;
            case 3: to.Right -= e; part.Left += e; break;
            default: to = part = TRect{}; break;
            }
            if (!to.IsEmpty()) BlendThroughMask(work, to, *picture, part, *mask, part);
            DeliverFrame(area, changedOnly);
            if (PresentFrame(false, area, deadline, nullptr)) break;
        }
    }
    // The overlay at its place over the old stage; the dispatcher repaints.
    CopyStageRect(*stage_.BaseStage, *stage_.OldStage, area);
    if (!dest.IsEmpty()) BlendThroughMask(*stage_.BaseStage, dest, *picture, source, *mask, source);
    return true;
}

}  // namespace qen
