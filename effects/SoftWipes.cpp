// The soft wipes: a front of graded weights moves across the screen,
// blending the new stage over the old one through a ramp in WorkMask. The
// gradient wipe sweeps a long ramp in bands of 16 lines; the edge wipes sweep
// a 128-line edge whose lines next to its hard part are lit with a colour,
// evenly or through a wavy glow.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "effects/FramePacer.h"
#include "effects/SlideParts.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/BlendTables.h"
#include "graphics/KernelClip.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr int32_t kBand = 16;
constexpr int32_t kEdgeLines = 128;
constexpr int32_t kLitLines = 64;
constexpr int32_t kWaveSide = 64;
constexpr int32_t kWaveArea = 1088;  // the wave stamps' first line in WorkMask

// The weight of the edge colour at each distance from the edge's hard part.
constexpr std::array<uint8_t, kLitLines> kEdgeLightCurve = {
    0,   0,   0,   1,   1,   0,   2,   2,   1,   2,   2,   2,   2,   2,   2,   3,
    4,   5,   5,   6,   8,   7,   8,   10,  13,  13,  17,  18,  18,  22,  22,  25,
    28,  29,  33,  37,  39,  42,  44,  49,  51,  55,  61,  64,  69,  77,  81,  92,
    101, 112, 129, 149, 183, 212, 166, 153, 200, 255, 255, 169, 141, 113, 81,  51};

// Line i of WorkMask (a row, or a column when horizontal) in one grey.
void MaskLine(TBitmap& mask, bool horizontal, int32_t i, int32_t across, uint8_t grey) {
    if (i < 0) return;
    if (!horizontal) {
        if (i >= mask.Height()) return;
        std::memset(mask.ScanLine(i), grey, size_t(std::min(across, mask.Width())));
        return;
    }
    if (i >= mask.Width()) return;
    for (int32_t y = 0; y < std::min(across, mask.Height()); ++y) mask.ScanLine(y)[i] = grey;
}

// Wave stamp: a soft zig-zag line, two waves per 64 pixels, lying in the half
// away from the hard part (the first half for directions 0 and 2). Value at
// (along, depth): along runs with the line, depth across it.
uint8_t WaveGlow(int direction, int32_t along, int32_t depth) {
    const int32_t phase = along % 32;
    const int32_t zig = phase < 16 ? phase : 31 - phase;  // 0 .. 15 and back
    const int32_t centre = (direction == 0 || direction == 2 ? 8 : 40) + zig;
    const int32_t distance = std::abs(depth - centre);
    return uint8_t(std::max(0, 255 - distance * 32));
}

}  // namespace

bool BlendColourThroughMask(TBitmap& target, const TRect& targetRect, const TBitmap& mask, const TRect& maskRect,
                            TColor colour) {
    if (target.PixelFormat() != pf32bit || mask.PixelFormat() != pf8bit) return false;
    const KernelSpan span = ClipAligned({AreaOf(targetRect, target), AreaOf(maskRect, mask)});
    if (span.Empty()) return true;
    const uint32_t c[3] = {(colour >> 16) & 255, (colour >> 8) & 255, colour & 255};  // blue, green, red
    for (int32_t y = span.y0; y < span.y0 + span.height; ++y) {
        uint8_t* t = target.ScanLine(targetRect.Top + y) + 4 * size_t(targetRect.Left);
        const uint8_t* m = mask.ScanLine(maskRect.Top + y) + maskRect.Left;
        for (int32_t x = span.x0; x < span.x0 + span.width; ++x) {
            const uint32_t w = WeightTable[m[x]].lane[0];
            for (int k = 0; k < 3; ++k) t[4 * x + k] = uint8_t((c[k] * w + t[4 * x + k] * (256 - w)) >> 8);
        }
    }
    return true;
}

bool StageEffects::GradientWipe(const TransitionCall& call, int direction) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const int32_t c = std::clamp(call.timing.steps, 2, 32);
    const int32_t ramp = kBand * c;
    const bool horizontal = direction >= 2, fromEnd = direction == 0 || direction == 2;
    const int32_t length = horizontal ? screen.Width() : screen.Height();
    const int32_t across = horizontal ? screen.Height() : screen.Width();
    TBitmap& mask = *stage_.WorkMask;
    for (int32_t i = 0; i < ramp; ++i) {
        const uint8_t g = uint8_t(i * 256 / ramp);
        MaskLine(mask, horizontal, i, across, fromEnd ? g : uint8_t(255 - g));
    }
    const int32_t bands = CeilDiv(length, kBand);
    const int32_t first = length % kBand ? length % kBand : kBand;  // band 0 from the far end
    auto band = [&](int32_t q) {
        if (!fromEnd) return AxisRect(horizontal, q * kBand, std::min((q + 1) * kBand, length), screen);
        const int32_t end = length - (q == 0 ? 0 : first + (q - 1) * kBand);
        return AxisRect(horizontal, std::max(end - (q == 0 ? first : kBand), 0), end, screen);
    };
    TBitmap& work = *stage_.WorkBitmap;
    FramePacer pacer;
    for (int32_t h = 0; h < c + 1 + bands; ++h) {
        const uint32_t deadline = pacer.Next(ms);
        TRect run{};
        for (int32_t q = 0; q < bands && h - q >= 0; ++q) {
            const int32_t u = h - q;
            if (u > c + 1) continue;
            const TRect b = band(q);
            if (u >= c) {
                CopyStageRect(work, *stage_.NewStage, b);
            } else {
                CopyStageRect(work, *stage_.OldStage, b);
                const int32_t size = horizontal ? b.Width() : b.Height();
                const int32_t m0 = fromEnd ? kBand * u : kBand * (c - 1 - u);
                if (!BlendThroughMask(work, b, *stage_.NewStage, b, mask, AxisRect(horizontal, m0, m0 + size, screen)))
                    continue;
            }
            run = UnionRects(run, b);
        }
        if (run.IsEmpty()) continue;
        CopyStageRect(*stage_.BaseStage, work, run);
        if (PresentFrame(false, run, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

bool StageEffects::SoftEdgeWipe(const TransitionCall& call, int direction, bool changedOnly, bool wavy) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const int32_t s = std::clamp(call.timing.steps, 4, 32);
    const int32_t k = 64 / s, soft = kEdgeLines - k;
    const bool horizontal = direction >= 2, fromEnd = direction == 0 || direction == 2;
    const int32_t length = horizontal ? screen.Width() : screen.Height();
    const int32_t across = horizontal ? screen.Height() : screen.Width();
    TBitmap& mask = *stage_.WorkMask;
    // The edge: soft lines rising to the hard part (at its end for 0 and 2,
    // at its start for 1 and 3).
    for (int32_t i = 0; i < kEdgeLines; ++i) {
        uint8_t g;
        if (fromEnd) g = i < soft ? uint8_t(i * 256 / soft) : 255;
        else g = i < k ? 255 : uint8_t(255 - (i - k) * 256 / soft);
        MaskLine(mask, horizontal, i, across, g);
    }
    if (wavy) {
        // Stamps along the whole screen, in WorkMask's wave area.
        for (int32_t t = 0; t < kWaveSide; ++t) {
            const int32_t line = kWaveArea + t;
            for (int32_t a = 0; a < across; ++a) {
                const uint8_t g = WaveGlow(direction, a % kWaveSide, t);
                if (!horizontal && line < mask.Height() && a < mask.Width()) mask.ScanLine(line)[a] = g;
                if (horizontal && a < mask.Height() && line < mask.Width()) mask.ScanLine(a)[line] = g;
            }
        }
    }
    const TColor light = TColor(script_.settings.EdgeLightColour & 0xFFFFFF);
    TBitmap& work = *stage_.WorkBitmap;
    FramePacer pacer;
    const int32_t firstP = fromEnd ? k : k - kEdgeLines;
    const int32_t endP = fromEnd ? length - k + kEdgeLines : length - k;
    for (int32_t p = firstP; p < endP; p += k) {
        const int32_t e = fromEnd ? length - p : p;
        const int32_t v0 = std::max(e, 0), v1 = std::min(e + kEdgeLines, length);
        if (v0 >= v1) continue;
        const uint32_t deadline = pacer.Next(ms);
        const TRect visible = AxisRect(horizontal, v0, v1, screen);
        CopyStageRect(work, *stage_.OldStage, visible);
        if (!BlendThroughMask(work, visible, *stage_.NewStage, visible, mask,
                              AxisRect(horizontal, v0 - e, v1 - e, screen)))
            continue;
        for (int32_t t = 0; t < kLitLines; ++t) {
            const int32_t line = wavy ? (fromEnd ? e + soft - kLitLines + t : e + k + t)
                                      : (fromEnd ? e + soft - 1 - t : e + k + t);
            if (line < 0 || line >= length) continue;
            const TRect lit = AxisRect(horizontal, line, line + 1, screen);
            if (wavy)
                BlendColourThroughMask(work, lit, mask, AxisRect(horizontal, kWaveArea + t, kWaveArea + t + 1, screen),
                                       light);
            else
                FillRectAlpha(work, lit, light, kEdgeLightCurve[size_t(t)]);
        }
        DeliverFrame(visible, changedOnly);
        if (PresentFrame(false, visible, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

}  // namespace qen
