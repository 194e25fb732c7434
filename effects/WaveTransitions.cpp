// Wave transitions (class 8, types 11 to 14): the old picture ripples up and
// the new one ripples back to rest, or the ripple rises, carries a
// cross-fade and dies away.
#include <algorithm>
#include <cmath>

#include "effects/FramePacer.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"
#include "graphics/WaveDistort.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

WaveShape Ripple(double a, double f1, double f2, double p) {
    WaveShape w;
    w.rowSidewaysAmplitude = w.columnVerticalAmplitude = w.rowVerticalAmplitude = w.columnSidewaysAmplitude = a;
    w.rowSidewaysFrequency = w.rowVerticalFrequency = f1;
    w.columnVerticalFrequency = w.columnSidewaysFrequency = f2;
    w.phase1 = w.phase2 = p;
    return w;
}

}  // namespace

bool StageEffects::WaveFrame(const TransitionCall& call, TBitmap& picture, const WaveShape& shape,
                             uint32_t deadline) {
    const TRect& screen = call.screen;
    const TRect area = Rect(0, 0, screen.Width(), screen.Height());
    DirectBmpControl to, from;
    if (to.Attach(*stage_.WorkBitmap, 0, stage_.WorkBitmap->Height() - 1) &&
        from.Attach(picture, 0, picture.Height() - 1))
        WaveDistort(to, area, from, area, shape);
    if (call.type % 2 == 0 && stage_.WorkMask) {
        // Overlay only: the ripple shows through the overlays' masks.
        CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
        BlendThroughMask(*stage_.BaseStage, screen, *stage_.WorkBitmap, area, *stage_.WorkMask, screen);
    } else {
        CopyStageRect(*stage_.BaseStage, *stage_.WorkBitmap, screen);
    }
    return PresentFrame(false, screen, deadline, nullptr);
}

bool StageEffects::WaveSwap(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const int s = std::max(call.timing.steps, 1);
    const int n = 40 * s;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 0));
    WaveDirection = script_.settings.waveTransitionMode & 3;
    if (call.type % 2 == 0 && stage_.WorkMask) stage_.MergeOverlayMasks(*stage_.WorkMask);
    FramePacer pacer;
    auto frame = [&](TBitmap& picture, int k) {
        const uint32_t deadline = pacer.Next(ms);
        if (FramePacer::Passed(deadline)) return false;
        const double a = double(k) / s;
        return WaveFrame(call, picture, Ripple(a, double(k) / (3 * s), double(k) / (4 * s), double(k) / (40 * s)),
                         deadline);
    };
    bool skipped = false;
    for (int k = 0; k < n && !skipped; ++k) skipped = frame(*stage_.OldStage, k);
    for (int k = n; k >= 0 && !skipped; --k) skipped = frame(*stage_.NewStage, k);
    if (skipped) return ShowNewStage(screen);
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    PresentFrame(true, screen, pacer.Next(ms), nullptr);
    return true;
}

bool StageEffects::WaveBlend(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const int64_t s = std::max(call.timing.steps, 1);
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const double rise = double(s * 750), blend = double(s * 1500), fall = double(s * 750);
    WaveDirection = script_.settings.waveTransitionMode & 3;
    if (call.type % 2 == 0 && stage_.WorkMask) stage_.MergeOverlayMasks(*stage_.WorkMask);
    // The mix of the blend phase, screen-sized.
    TBitmap mix(screen.Width(), screen.Height(), pf32bit);
    double a = 0, f = 0, p = 0;
    uint32_t deadline = timeGetTime();
    // One phase of length len; step(t) gives the frame's ripple and picture.
    auto phase = [&](double len, auto&& step) {
        const uint32_t start = timeGetTime();
        for (;;) {
            deadline = timeGetTime() + ms;
            const double t = std::min(double(deadline - start), len);
            TBitmap* picture = step(t);
            if (WaveFrame(call, *picture, Ripple(a, f, f, p), deadline)) return true;
            if (t >= len) return false;
        }
    };
    bool skipped = phase(rise, [&](double t) {
        a = 4 * t / rise, f = 5 * t / rise, p = 2 * t / rise;
        return stage_.OldStage.get();
    });
    const double p1 = p;
    skipped = skipped || phase(blend, [&](double t) {
        p = p1 + 6 * t / blend;
        const uint32_t w = uint32_t(255 * t / blend) * 0x01010101u;
        CrossFadeRgba(mix, Rect(0, 0, mix.Width(), mix.Height()), *stage_.NewStage, screen, *stage_.OldStage,
                      screen, w);
        return &mix;
    });
    const double p2 = p, a2 = a;
    skipped = skipped || phase(fall, [&](double t) {
        p = p2 + 2 * t / fall;
        a = a2 * (1 - t / fall);
        return stage_.NewStage.get();
    });
    if (skipped) return ShowNewStage(screen);
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    PresentFrame(true, screen, deadline, nullptr);
    return true;
}

}  // namespace qen
