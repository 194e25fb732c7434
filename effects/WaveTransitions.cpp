// Wave transitions (class 8, types 11 to 14): the old picture ripples up and
// the new one ripples back to rest, or the ripple rises, carries a
// cross-fade and dies away.
#include <algorithm>
#include <cmath>
#include <cstring>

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

// One amplitude drives all four displacements, f1 the rows, f2 the columns, and both phases are
// the same.
WaveShape Ripple(double a, double f1, double f2, double p) {
    WaveShape w;
    w.rowSidewaysAmplitude = w.columnVerticalAmplitude = w.rowVerticalAmplitude = w.columnSidewaysAmplitude = a;
    w.rowSidewaysFrequency = w.rowVerticalFrequency = f1;
    w.columnVerticalFrequency = w.columnSidewaysFrequency = f2;
    w.phase1 = w.phase2 = p;
    return w;
}

// Every byte of rect (cut to the bitmap) set to value.
void FillViewRect(TBitmap& bitmap, uint8_t value, const TRect& rect) {
    // Formats of less than a byte a pixel come out as 0 and are left untouched below, as is an
    // empty span, whose negative width would otherwise become a huge length.
    const size_t bytesPerPixel = size_t(BitsPerPixel(bitmap.PixelFormat()) / 8);
    const int32_t left = std::max(rect.Left, 0), right = std::min(rect.Right, bitmap.Width());
    if (left >= right || bytesPerPixel == 0) return;
    for (int32_t y = std::max(rect.Top, 0); y < std::min(rect.Bottom, bitmap.Height()); ++y)
        std::memset(bitmap.ScanLine(y) + size_t(left) * bytesPerPixel, value, size_t(right - left) * bytesPerPixel);
}

}  // namespace

// Ripples picture into WorkBitmap, puts that on BaseStage and presents it. The result is
// PresentFrame's, and both callers take true as the sign to stop.
bool StageEffects::WaveFrame(const TransitionCall& call, TBitmap& picture, const WaveShape& shape,
                             uint32_t deadline, bool masked) {
    const TRect& screen = call.screen;
    const TRect area = Rect(0, 0, screen.Width(), screen.Height());
    TBitmap& base = *stage_.BaseStage;
    TBitmap& work = *stage_.WorkBitmap;
    DirectBmpControl to, from;
    if (to.Attach(work, 0, work.Height() - 1) && from.Attach(picture, 0, picture.Height() - 1))
        WaveDistort(to, area, from, area, shape);
    if (masked) {
        // The ripple carries the mask in its alpha bytes and lies over the
        // background picture.
        if (stage_.BackImage) {
            // The background is laid down again for each frame, because the blend below would
            // otherwise pile this ripple on top of the last one.
            if (stage_.BackDestRect != stage_.BackSourceRect) FillOutside(base, stage_.BackDestRect);
            CopyBackground(base, *stage_.BackImage, stage_.BackDestRect, stage_.BackSourceRect);
        }
        BlendBySourceAlpha(base, screen, work, area);
        // Clears colour and alpha, so nothing of this ripple is left for the next frame's blend to
        // pick up.
        FillViewRect(work, 0, area);
    } else {
        CopyStageRect(base, work, screen);
    }
    return PresentFrame(false, screen, deadline, nullptr);
}

// Writes the mask into OldStage's alpha bytes, where WaveFrame's blend finds it after the
// distortion. Without a mask the picture is left alone and the frames are plain copies.
bool StageEffects::PrepareWaveMask(const TRect& screen, bool overlayOnly) {
    const bool masked = BuildTransitionMask(screen, overlayOnly, false);
    if (masked) CopyMaskToAlpha(*stage_.OldStage, screen, *stage_.WorkMask, screen);
    return masked;
}

// Called only when a mask was built, so WorkMask exists. If no OpeGraph picture was used, it
// already holds the merged overlay masks and is taken as it is.
void StageEffects::PrepareWaveNewPicture(const TRect& screen) {
    // The new picture shows through the overlays' masks even after an
    // OpeGraph picture shaped the old one.
    if (OpeGraphSet()) stage_.MergeOverlayMasks(*stage_.WorkMask);
    CopyMaskToAlpha(*stage_.NewStage, screen, *stage_.WorkMask, screen);
}

// Counts k up with the old picture and down again with the new one, so the swap falls at the
// height of the ripple. At k = n the amplitude is 40 and the phase 1 whatever s is; s sets only
// the number of frames. With 3 steps of 40 ms, n is 120 and each half lasts about 4.8 seconds.
bool StageEffects::WaveSwap(const TransitionCall& call) {
    const TRect& screen = call.screen;
    // At least 1, as s is a divisor in every frame.
    const int s = std::max(call.timing.steps, 1);
    const int n = 40 * s;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 0));
    WaveDirection = script_.settings.waveTransitionMode & 3;
    const bool masked = PrepareWaveMask(screen, call.type % 2 == 0);
    FramePacer pacer;
    auto frame = [&](TBitmap& picture, int k) {
        const uint32_t deadline = pacer.Next(ms);
        // A frame whose time has passed is dropped, not drawn late, while k moves on; the wave
        // keeps its length on a slow machine.
        if (FramePacer::Passed(deadline)) return false;
        const double a = double(k) / s;
        return WaveFrame(call, picture, Ripple(a, double(k) / (3 * s), double(k) / (4 * s), double(k) / (40 * s)),
                         deadline, masked);
    };
    bool skipped = false;
    for (int k = 0; k < n && !skipped; ++k) skipped = frame(*stage_.OldStage, k);
    // The new picture needs its alpha before its first frame, and WorkMask may change only now
    // that the old one is done.
    if (masked && !skipped) PrepareWaveNewPicture(screen);
    for (int k = n; k >= 0 && !skipped; --k) skipped = frame(*stage_.NewStage, k);
    if (skipped) return ShowNewStage(screen);
    // The last frames may have been dropped, so the resting picture is put up here in any case.
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    PresentFrame(true, screen, pacer.Next(ms), nullptr);
    return true;
}

// Runs by the clock instead of counting frames: rise, blend and fall take 750, 1500 and 750 ms for
// each step, so 3 steps last 9 seconds. A slow machine shows fewer frames in the same time.
bool StageEffects::WaveBlend(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const int64_t s = std::max(call.timing.steps, 1);
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const double rise = double(s * 750), blend = double(s * 1500), fall = double(s * 750);
    WaveDirection = script_.settings.waveTransitionMode & 3;
    const bool masked = PrepareWaveMask(screen, call.type % 2 == 0);
    // The mix of the blend phase, screen-sized.
    TBitmap mix(screen.Width(), screen.Height(), pf32bit);
    // Shared by the three phases, each going on from the values the last one left; the frequency
    // stays at 5 after the rise.
    double a = 0, f = 0, p = 0;
    uint32_t deadline = timeGetTime();
    // One phase of length len; step(t) gives the frame's ripple and picture.
    auto phase = [&](double len, auto&& step) {
        const uint32_t start = timeGetTime();
        for (;;) {
            deadline = timeGetTime() + ms;
            // Progress is measured at the moment the frame is due, not when drawing starts. The
            // cap at len makes the final frame land exactly on the phase's end values, and the
            // unsigned subtraction stays right when the millisecond counter wraps.
            const double t = std::min(double(deadline - start), len);
            TBitmap* picture = step(t);
            if (WaveFrame(call, *picture, Ripple(a, f, f, p), deadline, masked)) return true;
            if (t >= len) return false;
        }
    };
    bool skipped = phase(rise, [&](double t) {
        a = 4 * t / rise, f = 5 * t / rise, p = 2 * t / rise;
        return stage_.OldStage.get();
    });
    const double p1 = p;
    if (masked && !skipped) PrepareWaveNewPicture(screen);
    skipped = skipped || phase(blend, [&](double t) {
        p = p1 + 6 * t / blend;
        // The weight is one byte repeated in all four channels, alpha included, so the masks fade
        // along with the colours. Halfway, 127.5 is cut to 127 and gives 0x7F7F7F7F; the end gives
        // 0xFFFFFFFF, the new picture alone.
        const uint32_t w = uint32_t(255 * t / blend) * 0x01010101u;
        CrossFadeRgba(mix, Rect(0, 0, mix.Width(), mix.Height()), *stage_.NewStage, screen, *stage_.OldStage,
                      screen, w);
        return &mix;
    });
    // Fixed before the fall, since its step overwrites both a and p and would otherwise build on
    // its own output. The amplitude goes from 4 to 0 while the phase runs on from 8 to 10.
    const double p2 = p, a2 = a;
    skipped = skipped || phase(fall, [&](double t) {
        p = p2 + 2 * t / fall;
        a = a2 * (1 - t / fall);
        return stage_.NewStage.get();
    });
    if (skipped) return ShowNewStage(screen);
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    // Uses the deadline of the last frame again, so the clean final picture adds no further wait.
    PresentFrame(true, screen, deadline, nullptr);
    return true;
}

}  // namespace qen
