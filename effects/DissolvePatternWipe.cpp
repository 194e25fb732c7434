// The dissolve-pattern wipe: bands one cell thick sweep across the screen,
// each band one pattern step behind the one before it.
#include <algorithm>
#include <new>
#include <vector>

#include "effects/FramePacer.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/PatternFade.h"
#include "graphics/StageSurfaces.h"

namespace qen {

namespace {

constexpr int kMinWipeSteps = 2;
constexpr int kMaxWipeSteps = 32;

// Band k of the sweep (0 = the first to move) for a direction of 0 to 3.
TRect SweepBand(int direction, int32_t k, int32_t bands, int32_t thickness, const TRect& screen) {
    const int32_t w = screen.Width(), h = screen.Height();
    switch (direction) {
    // Directions 0 and 2 count from the far edge, then share the next case: 0 sweeps up, 1 down, 2
    // left and 3 right. The min cuts the last band at the edge: with 32-pixel bands and a height
    // of 600, the bottom band runs from 576 to 600.
    case 0: k = bands - 1 - k; [[fallthrough]];
    case 1: return Rect(0, k * thickness, w, std::min((k + 1) * thickness, h));
    case 2: k = bands - 1 - k; [[fallthrough]];
    default: return Rect(k * thickness, 0, std::min((k + 1) * thickness, w), h);
    }
}

}  // namespace

bool StageEffects::DissolvePatternWipe(const TransitionCall& call, int direction, uint32_t number) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const int32_t wanted = std::clamp(call.timing.steps, kMinWipeSteps, kMaxWipeSteps);
    if (!dissolvePatterns_) return ShowNewStage(screen);  // no patterns at all: at once
    if (!StageIs32Bit()) return false;
    const std::optional<DissolvePattern> pattern = dissolvePatterns_->Pattern(number);
    if (!pattern) return false;
    const int32_t frames = pattern->frameCount;
    const int32_t steps = std::min(wanted, frames);
    // A pattern that passed ReadDissolvePattern has at least one frame, so steps is never 0. With
    // 32 frames and 10 steps wanted, stride is 3 and patternSteps is 11: steps 0 to 10 show frames
    // 0, 3 and so on up to 30, and step 11 shows the last frame, 31.
    const int32_t stride = frames / steps;
    const int32_t patternSteps = (frames + stride - 1) / stride;
    auto frameOf = [&](int32_t step) { return step >= patternSteps ? frames - 1 : std::min(stride * step, frames - 1); };

    // 1-bit frames are expanded into selector bytes once, for the whole wipe.
    const bool masks = pattern->mode == kDissolveMaskMode;
    const size_t expandedBytes = pattern->FrameBytes() * 8;
    std::vector<uint8_t> expanded;
    if (masks) {
        try {
            expanded.resize(size_t(frames) * expandedBytes);
        } catch (const std::bad_alloc&) {
            return false;
        }
        for (int32_t f = 0; f < frames; ++f)
            ExpandMaskFrame(pattern->Frame(f), std::span(expanded).subspan(size_t(f) * expandedBytes, expandedBytes));
    }

    const int32_t thickness = pattern->rows;
    const int32_t length = direction < 2 ? screen.Height() : screen.Width();
    // Rounded up so that a partial band still covers the edge. A direction outside 0 to 3 gives no
    // bands, which skips the loop and goes straight to the new stage.
    const int32_t bands = direction >= 0 && direction <= 3 ? (length + thickness - 1) / thickness : 0;
    TBitmap& work = *stage_.WorkBitmap;
    FramePacer pacer;
    for (int32_t i = 0; bands > 0 && i < patternSteps + bands; ++i) {
        const uint32_t deadline = pacer.Next(ms);
        // A late frame is dropped, except the last one, which is drawn however late it is.
        if (i + 1 < patternSteps + bands && FramePacer::Passed(deadline)) continue;
        TRect drawn{};
        for (int32_t k = 0; k < bands; ++k) {
            const int32_t step = i - k;
            // Band k runs k steps behind band 0, so at i = 5 band 2 is at step 3. Bands not yet
            // started or past their last step are not redrawn; the loop bound lets the last band
            // reach step patternSteps.
            if (step < 0 || step > patternSteps) continue;
            const TRect band = SweepBand(direction, k, bands, thickness, screen);
            const int32_t f = frameOf(step);
            if (masks)
                SelectByPattern(work, band, *stage_.NewStage, band, *stage_.OldStage, band,
                                std::span(expanded).subspan(size_t(f) * expandedBytes, expandedBytes), pattern->rows,
                                pattern->bytesPerRow);
            else
                TiledPatternBlend(work, band, *stage_.NewStage, band, *stage_.OldStage, band, pattern->Frame(f),
                                  pattern->rows, pattern->bytesPerRow);
            drawn = UnionRects(drawn, band);
        }
        if (drawn.IsEmpty()) continue;
        CopyStageRect(*stage_.BaseStage, work, drawn);
        if (PresentFrame(false, drawn, deadline, nullptr)) break;
    }
    // Also reached when PresentFrame breaks the loop off, so an interrupted wipe still ends on the
    // new stage.
    return ShowNewStage(screen);
}

}  // namespace qen
