// Slides that cut the pictures before they move: halves and quarters that
// open or close at the middle, and teeth that move in alternate directions.
#include <algorithm>
#include <cmath>

#include "effects/FramePacer.h"
#include "effects/SlideParts.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"

namespace qen {

namespace {

// Moves pieces of the old or new stage along the screen's axes, building each frame in WorkBitmap
// before it goes to BaseStage and is presented. The split slides count a remaining distance down
// to 0, while the comb derives a gained and a remaining depth from its frame number. Bit 1 of
// direction picks the axis where there is a choice, and bit 0 picks closing over opening or swaps
// the comb's teeth. Each slide finishes through ShowNewStage, also when PresentFrame ends it
// early.
constexpr int32_t kMaxSplitStep = 128;
constexpr int32_t kSplitMinMs = 8;
constexpr int32_t kMaxCombBand = 16;

}  // namespace

bool StageEffects::SplitSlide(const TransitionCall& call, int direction, bool changedOnly) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, kSplitMinMs));
    const int32_t c = std::clamp(call.timing.steps, 1, kMaxSplitStep);
    const bool horizontal = (direction & 2) != 0, closing = (direction & 1) != 0;
    const int32_t length = horizontal ? screen.Width() : screen.Height();
    const int32_t half1 = length / 2, half2 = length - half1;
    // The step is at most half of the longer half, and the first frame takes the uneven remainder:
    // 600 lines at 16 a frame give 19 frames, where C starts at 288 (12 lines moved) and then
    // falls by 16 to 0.
    const int32_t u = std::max(std::min(c, half2 / 2), 1);
    const int32_t frames = CeilDiv(half2, u);
    TBitmap& work = *stage_.WorkBitmap;
    const TBitmap& old = *stage_.OldStage;
    const TBitmap& fresh = *stage_.NewStage;
    auto lines = [&](int32_t a, int32_t b) { return AxisRect(horizontal, a, b, screen); };
    // Closing draws only the incoming halves, so the gap between them must already hold the old
    // picture.
    if (closing) CopyStageRect(work, old, screen);
    FramePacer pacer;
    for (int32_t k = frames - 1; k >= 0; --k) {
        const uint32_t deadline = pacer.Next(ms);
        // C is always less than half2 and so at most half1, even when an odd length makes half2 a
        // line longer. The ranges below rely on this to stay within their halves.
        const int32_t C = u * k;  // how far each moving half still has to go
        if (direction >= 0 && direction <= 3) {
            if (!closing) {
                CopyPart(work, lines(0, C), old, lines(half1 - C, half1));
                CopyPart(work, lines(C, half1), fresh, lines(C, half1));
                CopyPart(work, lines(length - C, length), old, lines(half1, half1 + C));
                CopyPart(work, lines(half1, length - C), fresh, lines(half1, length - C));
            } else {
                // The new halves enter with their middle edges leading, and meet when C is 0.
                CopyPart(work, lines(0, half1 - C), fresh, lines(C, half1));
                CopyPart(work, lines(half1 + C, length), fresh, lines(half1, length - C));
            }
        }
        DeliverFrame(screen, changedOnly);
        if (PresentFrame(k == 0, screen, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

bool StageEffects::QuadSplitSlide(const TransitionCall& call, int direction, bool changedOnly) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, kSplitMinMs));
    const int32_t c = std::clamp(call.timing.steps, 1, kMaxSplitStep);
    const int32_t w = screen.Width(), h = screen.Height();
    const int32_t wL = w / 2, wR = w - wL, hT = h / 2, hB = h - hT;
    const int32_t sx = std::max(std::min(c, wR / 2), 1), sy = std::max(std::min(c, hB / 2), 1);
    // The axis with the shorter half leads; the other follows so that both
    // reach the middle on the same frame. Steps in 1/256 pixel.
    const bool horizontalLeads = sx == sy ? wR < hB : sx < sy;
    const int32_t frames = horizontalLeads ? CeilDiv(wR, sx) : CeilDiv(hB, sy);
    // On 800 x 600 with a step of 16 the vertical axis leads with 19 frames, and hs is 400 / 19 x
    // 256, cut to 5389. At k = 18 that gives C = 378 and D = 288. Cutting down keeps C and D
    // within their quarters. The test for 0 frames avoids a division by zero when the leading axis
    // is empty.
    const auto follow = [&](int32_t distance) {
        return frames > 0 ? int32_t(std::trunc(double(distance) / frames * 256.0)) : 0;
    };
    const int32_t hs = horizontalLeads ? sx * 256 : follow(wR);
    const int32_t vs = horizontalLeads ? follow(hB) : sy * 256;
    const bool closing = (direction & 1) != 0;
    TBitmap& work = *stage_.WorkBitmap;
    const TBitmap& old = *stage_.OldStage;
    const TBitmap& fresh = *stage_.NewStage;
    if (closing) CopyStageRect(work, old, screen);
    FramePacer pacer;
    for (int32_t k = frames - 1; k >= 0; --k) {
        const uint32_t deadline = pacer.Next(ms);
        const int32_t C = int32_t((int64_t(k) * hs) >> 8), D = int32_t((int64_t(k) * vs) >> 8);
        if (direction >= 0 && direction <= 3) {
            if (!closing) {
                // The old quarters leave a widening cross between them, so the new picture is laid
                // down whole and the quarters are drawn over it.
                CopyStageRect(work, fresh, screen);
                CopyPart(work, Rect(0, 0, C, D), old, Rect(wL - C, hT - D, wL, hT));
                CopyPart(work, Rect(0, h - D, C, h), old, Rect(wL - C, hT, wL, hT + D));
                CopyPart(work, Rect(w - C, 0, w, D), old, Rect(wL, hT - D, wL + C, hT));
                CopyPart(work, Rect(w - C, h - D, w, h), old, Rect(wL, hT, wL + C, hT + D));
            } else {
                CopyPart(work, Rect(0, 0, wL - C, hT - D), fresh, Rect(C, D, wL, hT));
                CopyPart(work, Rect(wL + C, 0, w, hT - D), fresh, Rect(wL, D, w - C, hT));
                CopyPart(work, Rect(0, hT + D, wL - C, h), fresh, Rect(C, hT, wL, h - D));
                CopyPart(work, Rect(wL + C, hT + D, w, h), fresh, Rect(wL, hT, w - C, h - D));
            }
        }
        DeliverFrame(screen, changedOnly);
        if (PresentFrame(k == 0, screen, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

// Cuts the screen into teeth that move in alternate directions along the chosen axis. Cover slides
// the new picture in over the old, Uncover slides the old one off a still new one, and Push moves
// both together. A direction outside 0 to 3 gives no frames and goes straight to the new stage.
bool StageEffects::CombSlide(const TransitionCall& call, CombKind kind, int direction, bool overlayOnly,
                             bool changedOnly) {
    const TRect& screen = call.screen;
    if (overlayOnly) stage_.MergeOverlayMasks(*stage_.WorkMask);
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const int32_t steps = std::max(call.timing.steps, 1);
    const int32_t b = std::min(steps, kMaxCombBand);
    const bool horizontal = (direction & 2) != 0;  // rows of teeth moving sideways
    const int32_t across = horizontal ? screen.Height() : screen.Width();
    const int32_t L = horizontal ? screen.Width() : screen.Height();
    // With 8 steps a tooth is 32 lines wide, so 600 lines give 19 teeth, the last cut to 24.
    const int32_t tooth = std::max(std::min(4 * steps, across / 2), 1);
    const int32_t teeth = CeilDiv(across, tooth);
    const int32_t frames = direction >= 0 && direction <= 3 ? CeilDiv(L, b) : 0;
    TBitmap& work = *stage_.WorkBitmap;
    const TBitmap& old = *stage_.OldStage;
    const TBitmap& fresh = *stage_.NewStage;
    FramePacer pacer;
    for (int32_t i = 0; i < frames; ++i) {
        const uint32_t deadline = pacer.Next(ms);
        // Depth gained and depth left; both are cut to the axis, so the
        // last frame of an uneven axis copies at equal sizes.
        const int32_t d = std::min((i + 1) * b, L), r = std::min((frames - 1 - i) * b, L);
        // Cover paints only the new picture's part of each tooth and needs the old one beneath;
        // Uncover fills the whole length of each tooth itself.
        if (kind != CombKind::Uncover) CopyStageRect(work, old, screen);
        for (int32_t j = 0; j < teeth; ++j) {
            const int32_t t0 = j * tooth, t1 = std::min((j + 1) * tooth, across);
            auto part = [&](int32_t a, int32_t z) { return horizontal ? Rect(a, t0, z, t1) : Rect(t0, a, t1, z); };
            const bool even = (j + direction) % 2 == 0;
            switch (kind) {
            case CombKind::Cover:
                // Even teeth enter from the far end with the new picture's start leading; the
                // others enter from the near end with its far end leading.
                if (even) CopyPart(work, part(r, L), fresh, part(0, d));
                else CopyPart(work, part(0, d), fresh, part(r, L));
                break;
            case CombKind::Uncover:
                if (even) {
                    CopyPart(work, part(d, L), old, part(0, r));
                    CopyPart(work, part(0, d), fresh, part(0, d));
                } else {
                    CopyPart(work, part(0, r), old, part(d, L));
                    CopyPart(work, part(r, L), fresh, part(r, L));
                }
                break;
            case CombKind::Push:
                if (even) {
                    // The new part follows directly behind the old: with L = 800 and b = 16, the
                    // first frame shows old 0 to 784 at 16 to 800 and new 784 to 800 at 0 to 16.
                    CopyPart(work, part(d, L), old, part(0, r));
                    CopyPart(work, part(0, d), fresh, part(r, L));
                } else {
                    CopyPart(work, part(0, r), old, part(d, L));
                    CopyPart(work, part(r, L), fresh, part(0, d));
                }
                break;
            }
        }
        // The masks merged into WorkMask before the loop limit the frame to the overlays;
        // changedOnly has no effect in this case.
        if (overlayOnly) BlendThroughMask(*stage_.BaseStage, screen, work, screen, *stage_.WorkMask, screen);
        else DeliverFrame(screen, changedOnly);
        if (PresentFrame(false, screen, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

}  // namespace qen
