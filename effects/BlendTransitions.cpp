// The blend class: the whole screen changes at once, pixel by pixel, from
// OldStage to NewStage. Frames are built straight into BaseStage where the
// frame needs nothing of the frame before, else in WorkBitmap.
#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "effects/FramePacer.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/KernelClip.h"
#include "graphics/PatternFade.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr int kMaxFadeSteps = 256;
constexpr int kCycleTailLevels = 15;

// The part of the screen an alpha fade pattern covers: a display area larger
// than the stage the pattern was made for keeps the old picture past it.
TRect PatternArea(const TRect& screen, const AlphaFadeHead& head) {
    // Each cell covers 2 x 2 pixels: a 320 x 240 pattern on an 800 x 600 screen gives an area of
    // 640 x 480.
    TRect area;
    IntersectRects(&area, screen, Rect(0, 0, int32_t(2 * head.width), int32_t(2 * head.height)));
    return area;
}

}  // namespace

// Each source byte fills eight output bytes, high nibble first: 0xA5 copies table entry 10, then
// entry 5. Expansion stops when fewer than eight bytes remain, and the rest of out keeps its
// contents.
void ExpandMaskFrame(std::span<const uint8_t> frame, std::span<uint8_t> out) {
    size_t o = 0;
    for (uint8_t byte : frame) {
        if (o + 8 > out.size()) return;
        const auto& high = NibbleMaskTable[byte >> 4];
        const auto& low = NibbleMaskTable[byte & 15];
        std::copy(high.begin(), high.end(), out.begin() + ptrdiff_t(o));
        std::copy(low.begin(), low.end(), out.begin() + ptrdiff_t(o + 4));
        o += 8;
    }
}

// Each position from the last down to 1 swaps with a strictly lower one, so with two or more
// entries no index ends at its own place. The divisor is never zero, and empty or single-entry
// spans skip the swaps. Values fit in 16 bits for up to 65,536 entries.
void ShuffleIndices(std::span<uint16_t> indices, TransitionRandom& random) {
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i);
    for (size_t i = indices.size(); i-- > 1;) std::swap(indices[i], indices[size_t(random.Next()) % i]);
}

bool StageEffects::CrossFade(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const int steps = std::clamp(call.timing.steps, 1, kMaxFadeSteps);
    // The division rounds down, so more frames than steps can result: 16 steps give 16 frames, but
    // 100 steps give an increment of 2 and 128 frames.
    const int increment = kMaxFadeSteps / steps;
    FramePacer pacer;
    int alpha = increment;
    for (int frame = 0; frame < kMaxFadeSteps; ++frame, alpha += increment) {
        alpha = std::min(alpha, 255);
        const bool last = alpha == 255;
        const uint32_t deadline = pacer.Next(uint32_t(call.timing.ms));
        // A late frame is dropped, yet alpha still advances, which lets the fade catch up. The
        // frame at 255 is never dropped, since the normal end returns without ShowNewStage.
        if (!last && FramePacer::Passed(deadline)) continue;
        // Puts the same weight in all three colour bytes: 128 becomes 0x808080.
        const uint32_t weights = uint32_t(alpha) * 0x010101u;
        if (CrossFadeRgb(*stage_.BaseStage, screen, *stage_.NewStage, screen, *stage_.OldStage, screen, weights) &&
            PresentFrame(last, screen, deadline, nullptr))
            return ShowNewStage(screen);
        if (last) break;
    }
    return true;
}

// The script's record is tested too, because preparing a new buffer or a failed load command
// clears it.
bool StageEffects::AlphaPatternLoaded() const {
    return alphaPattern_.HasBuffer() && alphaPattern_.Valid() && script_.params.current.alphaFadePattern.IsRecorded();
}

bool StageEffects::AlphaPatternFade(const TransitionCall& call) {
    if (!AlphaPatternLoaded()) return CrossFade(call);
    const TRect& screen = call.screen;
    const AlphaFadeHead& head = alphaPattern_.Head();
    const TRect area = PatternArea(screen, head);
    // A sixteenth of the whole fade time goes to each pattern frame, however many there are: 20 ms
    // and 64 steps give 1280 / 16 = 80 ms.
    const uint32_t frameTime = uint32_t(call.timing.ms * std::min(call.timing.steps, kMaxFadeSteps)) >> 4;
    FramePacer pacer;
    for (uint32_t i = 0; i < head.frameCount; ++i) {
        const uint32_t deadline = pacer.Next(frameTime);
        if (i + 1 < head.frameCount && FramePacer::Passed(deadline)) continue;
        // The header check has kept the first frameCount order entries within the loaded frames,
        // so Frame stays inside the buffer.
        if (PatternBlend(*stage_.BaseStage, area, *stage_.NewStage, area, *stage_.OldStage, area,
                         alphaPattern_.Frame(head.order[i]), int32_t(head.width)) &&
            PresentFrame(false, screen, deadline, nullptr))
            break;
    }
    // Reached after an early stop and after the last frame alike; it also brings in the pixels
    // outside area, which the blend does not touch.
    return ShowNewStage(screen);
}

bool StageEffects::AlphaPatternCycleFade(const TransitionCall& call, int direction, bool skipUnchanged) {
    if (!AlphaPatternLoaded()) return CrossFade(call);
    const TRect& screen = call.screen;
    const AlphaFadeHead& head = alphaPattern_.Head();
    const TRect area = PatternArea(screen, head);
    const int steps = std::min(call.timing.steps, kMaxFadeSteps);
    // One sub-frame is the minimum, as the count divides the time below. With 20 ms and 64 steps
    // there are 8 sub-frames of 80 * 2 / 3 / 8 = 6 ms.
    const int subFrames = std::max(steps >> 3, 1);
    const uint32_t subTime = uint32_t(((call.timing.ms * steps) >> 4) * 2 / 3 / subFrames);
    TBitmap& work = *stage_.WorkBitmap;
    // Pixels left alone by the skip test show the old picture, as they are
    // the same in both.
    CopyStageRect(work, *stage_.OldStage, screen);
    // The tint phase is four times the counter, modulo 256, so it repeats after 64 counts. Going
    // forward it starts at 0; going backward, -1 gives 252.
    int counter = direction > 0 ? 0 : -1;
    auto show = [&](uint32_t deadline) {
        CopyStageRect(*stage_.BaseStage, work, screen);
        return PresentFrame(false, screen, deadline, nullptr);
    };
    FramePacer pacer;
    // The counter moves once per sub-frame and once more per pattern frame, so 8 sub-frames
    // advance it by 9. Dropped sub-frames count too, which keeps the phase in step with time.
    for (uint32_t i = 0; i < head.frameCount; ++i, counter += direction) {
        const std::span<const uint8_t> cells = alphaPattern_.Frame(head.order[i]);
        for (int s = 0; s < subFrames; ++s, counter += direction) {
            const uint32_t deadline = pacer.Next(subTime);
            if (FramePacer::Passed(deadline)) continue;
            if (PatternBlendCycleTint(work, area, *stage_.NewStage, area, *stage_.OldStage, area, cells,
                                      int32_t(head.width), (4 * counter) & 0xFF, skipUnchanged) &&
                show(deadline))
                return ShowNewStage(screen);
        }
    }
    // The tail: the new picture's tint fades out in 15 levels; only the first
    // sub-frame of a level waits.
    for (int level = 0, weight = 255; level < kCycleTailLevels; ++level, weight -= 16) {
        // The weight falls from 255 by 16 a level and is still 31 at the last one, so ShowNewStage
        // completes the change.
        const uint32_t deadline = pacer.Next(subTime);
        // Unlike the loop above, this one drops no late sub-frame, so 8 sub-frames give 120
        // drawings over the tail.
        for (int s = 0; s < subFrames; ++s, counter += direction) {
            if (CycleTint(work, screen, *stage_.NewStage, screen, *stage_.OldStage, screen, uint8_t(weight),
                          (4 * counter) & 0xFF, skipUnchanged) &&
                show(deadline))
                return ShowNewStage(screen);
        }
    }
    return ShowNewStage(screen);
}

bool StageEffects::DissolvePatternFade(const TransitionCall& call, uint32_t number) {
    const TRect& screen = call.screen;
    // A game without a dissolve list has no patterns at all: the change
    // shows at once.
    if (!dissolvePatterns_) return ShowNewStage(screen);
    if (!StageIs32Bit()) return false;
    const std::optional<DissolvePattern> pattern = dissolvePatterns_->Pattern(number);
    if (!pattern) return false;
    const int32_t frames = pattern->frameCount;
    const int32_t steps = std::clamp(call.timing.steps, 1, frames);
    // With 16 frames and 4 steps the stride is 4, showing frames 3, 7, 11 and 15. The frame count
    // must be at least 1 for the clamp above to have a valid range.
    const int32_t stride = frames / steps;
    std::array<uint8_t, kExpandedFrameBytes> expanded{};
    FramePacer pacer;
    for (int32_t f = stride - 1;; f += stride) {
        // An uneven stride is pulled back to the end: 10 frames in 3 steps show 2, 5, 8 and 9. The
        // last frame is never dropped, so the loop reaches its exit.
        f = std::min(f, frames - 1);
        const bool last = f == frames - 1;
        const uint32_t deadline = pacer.Next(uint32_t(call.timing.ms));
        if (!last && FramePacer::Passed(deadline)) continue;
        bool drawn;
        // Mask mode stores packed bits, expanded to eight bytes per stored byte before selecting;
        // the other mode hands its stored bytes directly to the blend.
        if (pattern->mode == kDissolveMaskMode) {
            ExpandMaskFrame(pattern->Frame(f), expanded);
            drawn = SelectByPattern(*stage_.BaseStage, screen, *stage_.NewStage, screen, *stage_.OldStage, screen,
                                    std::span(expanded).first(pattern->FrameBytes() * 8), pattern->rows,
                                    pattern->bytesPerRow);
        } else {
            drawn = TiledPatternBlend(*stage_.BaseStage, screen, *stage_.NewStage, screen, *stage_.OldStage, screen,
                                      pattern->Frame(f), pattern->rows, pattern->bytesPerRow);
        }
        if (drawn && PresentFrame(false, screen, deadline, nullptr)) break;
        if (last) break;
    }
    return ShowNewStage(screen);
}

bool StageEffects::RandomBlockDissolve(const TransitionCall& call) {
    if (!StageIs32Bit()) return false;
    const TRect& screen = call.screen;
    const int32_t width = screen.Width(), height = screen.Height();
    if (width <= 0 || height <= 0) return ShowNewStage(screen);
    // Here steps sets the block size, not the number of frames. A 640 x 480 screen with 16 steps
    // gets 16-pixel blocks, 40 x 30 = 1,200 of them; a 20 x 12 screen is limited to 3-pixel
    // blocks.
    const int32_t side = std::max(std::min(std::max(call.timing.steps, 8), std::min(width, height) / 4), 1);
    // Rounding up covers a partial block at the right or bottom edge: 645 pixels at side 16 need
    // 41 columns.
    const int32_t columns = (width + side - 1) / side, rows = (height + side - 1) / side;
    const size_t n = size_t(columns) * size_t(rows);
    // Block numbers are 16 bits wide, so 65,536 blocks, numbered up to 65,535, are the most that
    // fit.
    if (n > 0x10000) return false;
    std::vector<uint16_t> order;
    try {
        order.resize(n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ShuffleIndices(order, random);
    TBitmap& work = *stage_.WorkBitmap;
    CopyStageRect(work, *stage_.OldStage, screen);
    FramePacer pacer;
    for (size_t first = 0; first < n; first += 4) {
        const uint32_t deadline = pacer.Next(uint32_t(call.timing.ms));
        // Blocks gather in the work bitmap before the lateness test, so a dropped frame loses only
        // its display and its blocks appear with the next one shown. The final group may hold
        // fewer than four.
        for (size_t k = first; k < std::min(first + 4, n); ++k) {
            const int32_t m = order[k];
            // With 40 columns of side 16, block 1,199 lies at column 39, row 29, which is x 624, y
            // 464.
            const int32_t x = m % columns * side, y = m / columns * side;
            CopyStageRect(work, *stage_.NewStage, Rect(x, y, std::min(x + side, width), std::min(y + side, height)));
        }
        const bool last = first + 4 >= n;
        if (!last && FramePacer::Passed(deadline)) continue;
        CopyStageRect(*stage_.BaseStage, work, screen);
        if (PresentFrame(last, screen, deadline, nullptr)) return ShowNewStage(screen);
    }
    // By now each block has been copied and the last group is never dropped, so no closing
    // ShowNewStage is needed.
    return true;
}

}  // namespace qen
