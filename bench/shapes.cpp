// The shape iris, tile break, mosaic and wave transitions at 800 x 600:
// whole transitions at speed 0 with a presenter that shows nothing, so each
// reports the time of its frame bodies. Counters: frames per transition, ms
// of work per frame and the step time the frame has ("budget_ms"); the goal
// is every frame body under a tenth of its step time.
#include "bench/TransitionBenchRig.h"

namespace qen {
namespace {

QEN_TRANSITION_BENCH(IrisRectangle, kBlendClass, 18, r.effects.ShapeIrisWipe(c, 9, false));
QEN_TRANSITION_BENCH(IrisCircle, kBlendClass, 20, r.effects.ShapeIrisWipe(c, 10, false));
QEN_TRANSITION_BENCH(IrisTurningStar, kBlendClass, 26, r.effects.ShapeIrisWipe(c, 13, false));
QEN_TRANSITION_BENCH(TileBreakFalling, kTileBreakClass, 1, r.effects.TileBreakTransition(c));
QEN_TRANSITION_BENCH(TileBreakArriving, kTileBreakClass, 7, r.effects.TileBreakTransition(c));
QEN_TRANSITION_BENCH(MosaicOutAndIn, kBlendClass, 5, r.effects.MosaicTransition(c));
QEN_TRANSITION_BENCH(WaveSwap, kBlendClass, 11, r.effects.WaveSwap(c));

}  // namespace
}  // namespace qen
