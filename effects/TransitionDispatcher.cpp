// The screen update: composition of the stage, the two-phase codes, and the
// dispatch of each transition class to its transitions.
#include <algorithm>

#include "data/QenFileReadUnit.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/DirectBmpControl.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr uint32_t kClassMask = 0xF8;

// The four bands of the stage outside the background's destination.
void FillOutside(TBitmap& stage, const TRect& inside) {
    const int32_t w = stage.Width(), h = stage.Height();
    FillBlack(stage, Rect(0, 0, w, inside.Top));
    FillBlack(stage, Rect(0, inside.Top, inside.Left, inside.Bottom));
    FillBlack(stage, Rect(inside.Right, inside.Top, w, inside.Bottom));
    FillBlack(stage, Rect(0, inside.Bottom, w, h));
}

void CopyBackground(TBitmap& stage, TBitmap& back, const TRect& dest, const TRect& source) {
    if (dest.Width() != source.Width() || dest.Height() != source.Height()) {
        stage.Canvas()->CopyRect(dest, *back.Canvas(), source);  // stretched
        return;
    }
    DirectBmpControl to, from;
    if (to.Attach(stage, 0, stage.Height() - 1) && from.Attach(back, 0, back.Height() - 1))
        to.CopyFrom(dest, from, source);
}

}  // namespace

StageEffects::StageEffects(StageSurfaces& stage, QENScript& script) : stage_(stage), script_(script) {}
StageEffects::~StageEffects() = default;

void StageEffects::BuildDissolvePatterns(QENFileEng& files) {
    files_ = &files;
    dissolvePatterns_ = DissolvePatternTable::Build(files);
}

bool StageEffects::PresentFrame(bool useWorkBitmap, const TRect& rect, uint32_t deadline, const TRect* second) {
    return stage_.PresentFrame(useWorkBitmap, rect, deadline, second);
}

void StageEffects::DispImagePaint() { stage_.DispImagePaint(); }

void StageEffects::ComposeStage(bool withLayout) {
    TBitmap& stage = *stage_.NewStage;
    if (stage_.BackImage) {
        if (stage_.BackDestRect != stage_.BackSourceRect) FillOutside(stage, stage_.BackDestRect);
        CopyBackground(stage, *stage_.BackImage, stage_.BackDestRect, stage_.BackSourceRect);
    }
    for (const auto& o : stage_.OverlaysInOrder()) {
        if (!o.picture || !o.mask || o.dest->IsEmpty()) continue;
        BlendThroughMask(stage, *o.dest, *o.picture, *o.source, *o.mask, *o.source);
    }
    if (withLayout) DrawLayoutInTransition();
}

void StageEffects::DrawLayoutInTransition() {
    if (stage_.screenLayers->LayoutShown() && script_.settings.layoutCompositionMode > 0)
        stage_.screenLayers->DrawLayout(*stage_.NewStage, stage_.DispClientRect());
}

bool StageEffects::UpdateStage(uint32_t code, uint32_t type, int speed, uint32_t colour, int mode) {
    if (!stage_.NewStage || !stage_.OldStage || !stage_.BaseStage || !stage_.WorkBitmap) return true;
    const TRect screen = stage_.DispClientRect();
    if (script_.settings.transitionsOff && code != kComposeOnlyCode) code = kShowAtOnceCode;
    // Two phases: first to a picture of the update's colour, then from it.
    bool secondPhase = (code & kTwoPhaseBit) != 0;
    if (secondPhase) {
        FillRectAlpha(*stage_.NewStage, screen, TColor(colour), 255);
        DrawLayoutInTransition();
    } else {
        ComposeStage(true);
    }
    bool result = true;
    if (code == kShowAtOnceCode) {
        DispImagePaint();
    } else if (code != kComposeOnlyCode) {
        TransitionCall call;
        call.transitionClass = int(code & kClassMask);
        call.variant = int(code - (code & kClassMask));
        call.type = type;
        call.mode = mode;
        call.timing = GetTransitionTiming(call.transitionClass, type, speed);
        call.screen = screen;
        for (;;) {
            CopyStageRect(*stage_.OldStage, *stage_.BaseStage, screen);
            result = RunTransition(call);
            if (!secondPhase) break;
            // The same transition once more, from the colour picture now in
            // BaseStage to the real new stage.
            secondPhase = false;
            ComposeStage(true);
        }
    }
    // The layout layer, drawn over the screen by the paint order, is not
    // also kept in the stage.
    if (stage_.screenLayers->LayoutShown() && script_.settings.layoutCompositionMode > 1) ComposeStage(false);
    const TBitmap& fresh = *stage_.NewStage;
    CopyStageRect(*stage_.BaseStage, fresh, Rect(0, 0, fresh.Width(), fresh.Height()));
    return result;
}

bool StageEffects::RunTransition(const TransitionCall& call) {
    switch (call.transitionClass) {
    case kBlendClass: return RunBlendClass(call);
    case kWipeClass: return RunWipeClass(call);
    case kSlideClass: return RunSlideClass(call);
    case kTintClass: return ShowAtOnce();        // tint fades
    case kTileBreakClass: return ShowAtOnce();   // tile break
    default: return ShowAtOnce();
    }
}

bool StageEffects::RunBlendClass(const TransitionCall& call) {
    if (uint32_t(call.transitionClass + call.variant) == kShowAtOnceBlendCode) return ShowAtOnce();
    const uint32_t type = call.type;
    if (type > kLastNamedBlend) {
        if (type & kDissolvePatternBits) return DissolvePatternFade(call, type & ~kDissolvePatternBits);
        return ShowAtOnce();  // shape iris: shape type / 2, direction type & 1
    }
    switch (type) {
    case 0: return CrossFade(call);
    case 1: return AlphaPatternFade(call);
    case 2: return AlphaPatternCycleFade(call, +1, call.mode != 0);
    case 3: return AlphaPatternCycleFade(call, -1, call.mode != 0);
    case 4: return RandomBlockDissolve(call);
    // 5 to 10 mosaics, 11 to 14 waves, 15 and 16 the morph; the even types
    // of each pair pass only through the overlays.
    default: return ShowAtOnce();
    }
}

bool StageEffects::RunWipeClass(const TransitionCall& call) {
    // Changed-pixels mode: the change mask is built before wipes and slides.
    if (call.type >= 7) return DissolvePatternWipe(call, call.variant, call.type & ~kDissolvePatternBits);
    // 0 line, 1 gradient, 2 checker, 3 comb, 4 interlace, 5 soft-edge,
    // 6 wavy-edge wipes.
    return ShowAtOnce();
}

bool StageEffects::RunSlideClass(const TransitionCall& call) {
    if (call.type > 15) return false;
    // 0 to 6 slides and squashes, 7 and 8 splits, 9 to 14 comb slides, 3 and
    // 15 the overlay slide-ins.
    return ShowAtOnce();
}

bool StageEffects::ShowAtOnce() {
    DispImagePaint();
    return true;
}

bool StageEffects::ShowNewStage(const TRect& screen) {
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    PresentFrame(true, screen, 0, nullptr);
    return true;
}

bool StageEffects::StageIs32Bit() const {
    return stage_.OldStage->PixelFormat() == pf32bit && stage_.NewStage->PixelFormat() == pf32bit &&
           stage_.WorkBitmap->PixelFormat() == pf32bit && stage_.BaseStage->PixelFormat() == pf32bit;
}

}  // namespace qen
