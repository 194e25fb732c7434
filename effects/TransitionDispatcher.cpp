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

// The low three bits of a code are left over as the variant: code 26 is 24 + 2, the slide class
// with variant 2.
constexpr uint32_t kClassMask = 0xF8;

}  // namespace

StageEffects::StageEffects(StageSurfaces& stage, QENScript& script) : stage_(stage), script_(script) {}
StageEffects::~StageEffects() = default;

// The address of files is kept, not a copy, so the object has to outlive every later use through
// files_.
void StageEffects::BuildDissolvePatterns(QENFileEng& files) {
    files_ = &files;
    dissolvePatterns_ = DissolvePatternTable::Build(files);
}

bool StageEffects::PresentFrame(bool useWorkBitmap, const TRect& rect, uint32_t deadline, const TRect* second) {
    return stage_.PresentFrame(useWorkBitmap, rect, deadline, second);
}

void StageEffects::DispImagePaint() { stage_.DispImagePaint(); }

// Paints NewStage from the bottom up: background, stream line, overlays in their order, layout.
// Each layer covers the ones before it, so the calls cannot change places. NewStage is
// dereferenced untested; UpdateStage returns early when it is missing.
void StageEffects::ComposeStage(bool withLayout) {
    TBitmap& stage = *stage_.NewStage;
    if (stage_.BackImage) {
        if (stage_.BackDestRect != stage_.BackSourceRect) FillOutside(stage, stage_.BackDestRect);
        CopyBackground(stage, *stage_.BackImage, stage_.BackDestRect, stage_.BackSourceRect);
    }
    if (streamLine_.shown) streamLine_.Draw(stage);
    for (const auto& o : stage_.OverlaysInOrder()) {
        // An overlay without a picture or a mask, or with an empty destination, is passed over and
        // the rest are still drawn.
        if (!o.picture || !o.mask || o.dest->IsEmpty()) continue;
        // The source rectangle is given twice because picture and mask are read at the same
        // coordinates.
        BlendThroughMask(stage, *o.dest, *o.picture, *o.source, *o.mask, *o.source);
    }
    if (withLayout) DrawLayoutInTransition();
}

// A composition mode of 0 keeps the layout out of NewStage altogether. Mode 1 draws it here and
// leaves it in the stage. A higher mode draws it for the transition, after which UpdateStage
// composes once more without it.
void StageEffects::DrawLayoutInTransition() {
    if (stage_.screenLayers->LayoutShown() && script_.settings.layoutCompositionMode > 0)
        stage_.screenLayers->DrawLayout(*stage_.NewStage, stage_.DispClientRect());
}

// Composes the new picture, runs the transition from OldStage to NewStage, and leaves BaseStage
// equal to NewStage for the next update to start from. With one of the four surfaces missing it
// does nothing and returns true. The result is that of the last transition run, so the second
// phase of a two-phase code replaces the result of the first.
bool StageEffects::UpdateStage(uint32_t code, uint32_t type, int speed, uint32_t colour, int mode) {
    if (!stage_.NewStage || !stage_.OldStage || !stage_.BaseStage || !stage_.WorkBitmap) return true;
    // A layout built since the last update shows (or, with auto-show off,
    // hides) with this one.
    if (window.tieLayoutShown) window.tieLayoutShown();
    const TRect screen = stage_.DispClientRect();
    // Stands before the two-phase test, so that test sees the replaced code. A compose-only code
    // stays as it is, since it must not paint.
    if (script_.settings.transitionsOff && code != kComposeOnlyCode) code = kShowAtOnceCode;
    // Two phases: first to a picture of the update's colour, then from it.
    bool secondPhase = (code & kTwoPhaseBit) != 0;
    if (secondPhase) {
        // The layout goes over the plain colour as well, so it stays visible through the first
        // phase.
        FillRectAlpha(*stage_.NewStage, screen, TColor(colour), 255);
        DrawLayoutInTransition();
    } else {
        ComposeStage(true);
    }
    bool result = true;
    if (code == kShowAtOnceCode) {
        DispImagePaint();
    } else if (code != kComposeOnlyCode) {
        // One call record serves both phases, so each takes the full timing: class 8, type 0 at
        // speed 0 runs 16 steps of 80 ms twice.
        TransitionCall call;
        call.transitionClass = int(code & kClassMask);
        call.variant = int(code - (code & kClassMask));
        call.type = type;
        call.mode = mode;
        call.timing = GetTransitionTiming(call.transitionClass, type, speed);
        call.screen = screen;
        for (;;) {
            // The transition draws into BaseStage, so the starting picture is saved in OldStage
            // before every run. In the second phase this picks up what the first one left there.
            CopyStageRect(*stage_.OldStage, *stage_.BaseStage, screen);
            result = RunTransition(call);
            if (!secondPhase) break;
            // The same transition once more, from the colour picture now in
            // BaseStage to the real new stage.
            secondPhase = false;
            // NewStage held the colour until now; it may be recomposed only after the first phase
            // has finished reading it.
            ComposeStage(true);
        }
    }
    // The layout layer, drawn over the screen by the paint order, is not
    // also kept in the stage.
    if (stage_.screenLayers->LayoutShown() && script_.settings.layoutCompositionMode > 1) ComposeStage(false);
    // The whole stage is copied, not just the display area, and for compose-only codes too. That
    // is how a composition that was never painted becomes the old picture of the next update.
    const TBitmap& fresh = *stage_.NewStage;
    CopyStageRect(*stage_.BaseStage, fresh, Rect(0, 0, fresh.Width(), fresh.Height()));
    return result;
}

// A class without a case here, such as 40, shows the new picture at once.
bool StageEffects::RunTransition(const TransitionCall& call) {
    switch (call.transitionClass) {
    case kBlendClass: return RunBlendClass(call);
    case kWipeClass: return RunWipeClass(call);
    case kSlideClass: return RunSlideClass(call);
    case kTintClass: return TintFadeTransition(call);
    case kTileBreakClass: return TileBreakTransition(call);
    default: return ShowAtOnce();
    }
}

// Class and variant together are compared with the one code that shows at once whatever its type.
// Otherwise the type alone picks the transition.
bool StageEffects::RunBlendClass(const TransitionCall& call) {
    if (uint32_t(call.transitionClass + call.variant) == kShowAtOnceBlendCode) return ShowAtOnce();
    const uint32_t type = call.type;
    if (type > kLastNamedBlend) {
        // Type 0x1005 has a pattern bit set and becomes pattern 5. Type 35 has none, so it is
        // shape 17 with the flag true, the lowest bit being the flag and the rest the shape.
        if (type & kDissolvePatternBits) return DissolvePatternFade(call, type & ~kDissolvePatternBits);
        return ShapeIrisWipe(call, type / 2, (type & 1) != 0);
    }
    switch (type) {
    case 0: return CrossFade(call);
    case 1: return AlphaPatternFade(call);
    case 2: return AlphaPatternCycleFade(call, +1, call.mode != 0);
    case 3: return AlphaPatternCycleFade(call, -1, call.mode != 0);
    case 4: return RandomBlockDissolve(call);
    case 5: case 6: case 7: case 8: case 9: case 10: return MosaicTransition(call);
    case 11: case 12: return WaveSwap(call);
    case 13: case 14: return WaveBlend(call);
    // 5 to 10 mosaics, 11 to 14 waves, 15 and 16 the morph; the even types
    // of each pair pass only through the overlays.
    case 15: case 16: return MorphTransition(call);
    default: return ShowAtOnce();
    }
}

// With mode 0 no change mask is built, and when the build fails the wipe runs as an ordinary one.
// Types from 7 up are dissolve patterns with the pattern bits taken off, and they receive the
// variant whole instead of the two-bit direction.
bool StageEffects::RunWipeClass(const TransitionCall& call) {
    // Changed-pixels mode: the change mask is built before wipes and slides.
    const bool changed = call.mode != 0 && BuildChangeMask(call.screen);
    if (call.type >= 7) return DissolvePatternWipe(call, call.variant, call.type & ~kDissolvePatternBits);
    // Both phases of a two-phase code run in the one-phase direction.
    const int direction = call.variant & 3;
    switch (call.type) {
    case 0: return LineWipe(call, direction);
    case 1: return GradientWipe(call, direction);
    case 2: return CheckerWipe(call, direction);
    case 3: return CombWipe(call, direction);
    case 4: return InterlaceWipe(call, direction);
    case 5: return SoftEdgeWipe(call, direction, changed, false);
    default: return SoftEdgeWipe(call, direction, changed, true);
    }
}

bool StageEffects::RunSlideClass(const TransitionCall& call) {
    // Nothing is drawn for a type above 15; the default case below therefore receives 13 and 14
    // only.
    if (call.type > 15) return false;
    const bool changed = call.mode != 0 && BuildChangeMask(call.screen);
    const int direction = call.variant & 3;
    switch (call.type) {
    case 0: return Slide(call, SlideKind::Push, direction, changed);
    case 1: return Slide(call, SlideKind::Cover, direction, changed);
    case 2: return Slide(call, SlideKind::Uncover, direction, changed);
    case 3: case 15: {
        // Type 3 passes 1 and type 15 passes 2. The result is held back because a full repaint
        // follows whatever the slide returned.
        const bool result = OverlaySlideIn(call, direction, changed, call.type == 3 ? 1 : 2);
        DispImagePaint();
        return result;
    }
    case 4: return Slide(call, SlideKind::StretchSquash, direction, changed);
    case 5: return Slide(call, SlideKind::SlideSquash, direction, changed);
    case 6: return Slide(call, SlideKind::StretchUncover, direction, changed);
    case 7: return SplitSlide(call, direction, changed);
    case 8: return QuadSplitSlide(call, direction, changed);
    // Types 9 to 14 are three pairs, one for each comb kind; the even type of a pair sets the
    // flag.
    case 9: case 10: return CombSlide(call, CombKind::Push, direction, call.type == 10, changed);
    case 11: case 12: return CombSlide(call, CombKind::Cover, direction, call.type == 12, changed);
    default: return CombSlide(call, CombKind::Uncover, direction, call.type == 14, changed);
    }
}

bool StageEffects::ShowAtOnce() {
    DispImagePaint();
    return true;
}

// Ends a transition early, as the waves do when skipped. BaseStage must take the new picture
// first, since a second phase starts from it. The deadline is 0 instead of a paced one, and the
// answer is true whatever PresentFrame returns.
bool StageEffects::ShowNewStage(const TRect& screen) {
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    PresentFrame(true, screen, 0, nullptr);
    return true;
}

// Reads all four surfaces without a null test, so it relies on the check at the top of
// UpdateStage.
bool StageEffects::StageIs32Bit() const {
    return stage_.OldStage->PixelFormat() == pf32bit && stage_.NewStage->PixelFormat() == pf32bit &&
           stage_.WorkBitmap->PixelFormat() == pf32bit && stage_.BaseStage->PixelFormat() == pf32bit;
}

}  // namespace qen
