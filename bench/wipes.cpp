// Wipes, slides, tint fades, flash and shake at 800 x 600: whole transitions
// at speed 0 with a presenter that shows nothing, so each reports the time
// of its frame bodies. Counters: frames per transition, ms of work per frame
// and the step time the frame has ("budget_ms"); the goal is every frame
// body under a tenth of its step time.
#include "bench/TransitionBenchRig.h"

namespace qen {
namespace {

QEN_TRANSITION_BENCH(LineWipe, kWipeClass, 0, r.effects.LineWipe(c, 0));
QEN_TRANSITION_BENCH(GradientWipe, kWipeClass, 1, r.effects.GradientWipe(c, 0));
QEN_TRANSITION_BENCH(CheckerWipe, kWipeClass, 2, r.effects.CheckerWipe(c, 0));
QEN_TRANSITION_BENCH(CombWipe, kWipeClass, 3, r.effects.CombWipe(c, 0));
QEN_TRANSITION_BENCH(InterlaceWipe, kWipeClass, 4, r.effects.InterlaceWipe(c, 0));
QEN_TRANSITION_BENCH(SoftEdgeWipe, kWipeClass, 5, r.effects.SoftEdgeWipe(c, 0, false, false));
QEN_TRANSITION_BENCH(WavyEdgeWipe, kWipeClass, 6, r.effects.SoftEdgeWipe(c, 2, false, true));
QEN_TRANSITION_BENCH(PushSlide, kSlideClass, 0, r.effects.Slide(c, StageEffects::SlideKind::Push, 2, false));
QEN_TRANSITION_BENCH(PushSlideChangedPixels, kSlideClass, 0,
                     r.effects.BuildChangeMask(c.screen);
                     r.effects.Slide(c, StageEffects::SlideKind::Push, 2, true));
QEN_TRANSITION_BENCH(StretchSquash, kSlideClass, 4,
                     r.effects.Slide(c, StageEffects::SlideKind::StretchSquash, 0, false));
QEN_TRANSITION_BENCH(SplitSlide, kSlideClass, 7, r.effects.SplitSlide(c, 0, false));
QEN_TRANSITION_BENCH(QuadSplitSlide, kSlideClass, 8, r.effects.QuadSplitSlide(c, 0, false));
QEN_TRANSITION_BENCH(CombPush, kSlideClass, 9,
                     r.effects.CombSlide(c, StageEffects::CombKind::Push, 0, false, false));
QEN_TRANSITION_BENCH(CombCoverOverlayOnly, kSlideClass, 12,
                     r.effects.CombSlide(c, StageEffects::CombKind::Cover, 0, true, false));
QEN_TRANSITION_BENCH(TintFade, kTintClass, 1, r.effects.TintFadeTransition(c));
QEN_TRANSITION_BENCH(Flash, kBlendClass, 0, r.effects.FlashScreen(0xFFFFFFFF, 0, 10));
QEN_TRANSITION_BENCH(Shake, kBlendClass, 0, r.effects.ShakeScreen(0, 12 | 4 << 16));

}  // namespace
}  // namespace qen
