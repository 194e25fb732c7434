// Mosaic transitions (class 8, types 5 to 10): the old picture coarsens in
// growing blocks and/or the new one refines out of large blocks.
#include "effects/MosaicTransition.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "effects/FramePacer.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"

namespace qen {

namespace {

// The part of rect inside a bitmap of width x height, moved by the same
// amount as rect's origin had to move.
void ClipPair(TRect& a, TRect& b, const TBitmap& ab, const TBitmap& bb) {
    int32_t w = std::min(a.Width(), b.Width()), h = std::min(a.Height(), b.Height());
    // Negative origins are skipped over in both rectangles alike.
    const int32_t skipX = std::max({0, -a.Left, -b.Left}), skipY = std::max({0, -a.Top, -b.Top});
    a.Left += skipX, b.Left += skipX, a.Top += skipY, b.Top += skipY;
    w -= skipX, h -= skipY;
    w = std::min({w, ab.Width() - a.Left, bb.Width() - b.Left});
    h = std::min({h, ab.Height() - a.Top, bb.Height() - b.Top});
    a = Bounds(a.Left, a.Top, std::max(w, 0), std::max(h, 0));
    b = Bounds(b.Left, b.Top, std::max(w, 0), std::max(h, 0));
}

constexpr int kOutAndIn = 0, kIn = -1, kOut = 1;

// The block sizes of a step count, smallest first.
std::span<const int> BlockSizes(int steps) {
    static constexpr int kTwo[] = {8, 64}, kFour[] = {4, 8, 32, 64}, kSix[] = {2, 4, 8, 16, 32, 64};
    int n = (steps >> 1) & 6;
    if (n == 0) n = steps < 16 ? 2 : 6;
    if (n == 2) return kTwo;
    if (n == 4) return kFour;
    return kSix;
}

}  // namespace

bool MosaicBlocks(TBitmap& dest, const TRect& destRect, int block, const TRect& sourceRect, const TBitmap& source) {
    if (block <= 0) return true;
    TRect d = destRect, s = sourceRect;
    ClipPair(d, s, dest, source);
    for (int32_t by = 0; by < d.Height(); by += block) {
        const int32_t bh = std::min(block, d.Height() - by);
        for (int32_t bx = 0; bx < d.Width(); bx += block) {
            const int32_t bw = std::min(block, d.Width() - bx);
            uint64_t sum[3] = {0, 0, 0};
            for (int32_t y = 0; y < bh; ++y) {
                const uint8_t* p = source.ScanLine(s.Top + by + y) + size_t(s.Left + bx) * 4;
                for (int32_t x = 0; x < bw; ++x, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const uint64_t n = uint64_t(bw) * uint64_t(bh);
            const uint32_t colour = uint32_t(sum[2] / n) << 16 | uint32_t(sum[1] / n) << 8 | uint32_t(sum[0] / n);
            for (int32_t y = 0; y < bh; ++y) {
                uint8_t* q = dest.ScanLine(d.Top + by + y) + size_t(d.Left + bx) * 4;
                for (int32_t x = 0; x < bw; ++x, q += 4) std::memcpy(q, &colour, 4);
            }
        }
    }
    return true;
}

bool StageEffects::MosaicTransition(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const uint32_t t = call.type;
    const bool overlayOnly = t % 2 == 0;
    const int mode = t <= 6 ? kOutAndIn : t <= 8 ? kIn : kOut;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 0));
    TBitmap& base = *stage_.BaseStage;
    TBitmap& work = *stage_.WorkBitmap;
    const TRect area = Rect(0, 0, screen.Width(), screen.Height());
    // The overlay-only types show through the overlays' masks, the others
    // through the OpeGraph picture when one is loaded for this update.
    const bool masked = BuildTransitionMask(screen, overlayOnly, true);
    const std::span<const int> sizes = BlockSizes(call.timing.steps);

    FramePacer pacer;
    uint32_t deadline = 0;
    // One mosaic of picture shown; true on a click skip.
    auto frame = [&](const TBitmap& picture, int block) {
        deadline = pacer.Next(ms);
        if (FramePacer::Passed(deadline)) return false;
        MosaicBlocks(work, area, block, screen, picture);
        if (masked) BlendThroughMask(base, screen, work, area, *stage_.WorkMask, screen);
        else CopyStageRect(base, work, screen);  // the screen's origin is (0, 0)
        return PresentFrame(false, screen, deadline, nullptr);
    };
    bool skipped = false;
    if (mode != kIn)
        for (size_t i = 0; i < sizes.size() && !skipped; ++i) skipped = frame(*stage_.OldStage, sizes[i]);
    if (!skipped && mode != kIn) {
        // The coarsest picture held a while before the cut or the way back.
        deadline = pacer.Next(ms * (mode == kOut ? 8 : 4));
        skipped = PresentFrame(false, screen, deadline, nullptr);
    }
    if (mode != kOut)
        for (size_t i = sizes.size(); i-- > 0 && !skipped;) skipped = frame(*stage_.NewStage, sizes[i]);
    if (skipped) return ShowNewStage(screen);
    CopyStageRect(base, *stage_.NewStage, screen);
    PresentFrame(true, screen, pacer.Next(ms), nullptr);
    return true;
}

}  // namespace qen
