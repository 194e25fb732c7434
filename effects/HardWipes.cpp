// The hard-edged wipes: strips, a checkerboard, interleaved teeth and
// alternate bands replace the old stage by the new one piece by piece.
#include <algorithm>

#include "effects/FramePacer.h"
#include "effects/SlideParts.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/StageSurfaces.h"

namespace qen {

namespace {

constexpr int32_t kMaxStrip = 8;
constexpr int32_t kMaxCombBand = 16;
constexpr int32_t kMaxInterlaceBand = 16;
constexpr int32_t kCheckerMinMs = 8;

// An unknown direction draws no strip, tooth or band: the loops that test this end before their
// first frame and go straight to ShowNewStage. CheckerWipe tests it inside its frame loop, so its
// frames still run but leave the old stage unchanged.
bool KnownDirection(int direction) { return direction >= 0 && direction <= 3; }

}  // namespace

// Each strip is copied straight into BaseStage and only that strip is presented, so the earlier
// ones must stay there from frame to frame.
bool StageEffects::LineWipe(const TransitionCall& call, int direction) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const int32_t s = std::clamp(call.timing.steps, 1, kMaxStrip);
    const bool horizontal = direction >= 2;
    const int32_t length = horizontal ? screen.Width() : screen.Height();
    // Directions 0 and 2 start at the far (bottom or right) edge.
    const bool fromEnd = direction == 0 || direction == 2;
    FramePacer pacer;
    for (int32_t c = 0; KnownDirection(direction) && c < length; c += s) {
        const uint32_t deadline = pacer.Next(ms);
        // The last strip is cut to what is left. With length 10 and s 8, the near-edge order is 0
        // to 8, then 8 to 10; the far-edge order is 2 to 10, then 0 to 2.
        const int32_t n = std::min(s, length - c);
        const TRect strip = fromEnd ? AxisRect(horizontal, length - c - n, length - c, screen)
                                    : AxisRect(horizontal, c, c + n, screen);
        CopyStageRect(*stage_.BaseStage, *stage_.NewStage, strip);
        // A true result ends the wipe early. ShowNewStage still runs for the whole screen, so
        // strips not yet drawn don't matter.
        if (PresentFrame(false, strip, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

bool StageEffects::CheckerWipe(const TransitionCall& call, int direction) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max<int32_t>(call.timing.ms, kCheckerMinMs));
    // c is both the side of a cell in pixels and the number of frames in a phase, so the wipe
    // lasts 2 * c * ms: 32 at 8 ms takes 64 frames, 512 ms. The lower bound of 1 also keeps the
    // divisions below valid.
    const int32_t c = std::max(call.timing.steps, 1);
    const int32_t w = screen.Width(), h = screen.Height();
    const int32_t columns = CeilDiv(w, c), rows = CeilDiv(h, c);
    TBitmap& work = *stage_.WorkBitmap;
    // The work bitmap starts as the old stage and gathers the lines of all frames; it must not be
    // refilled inside the loops.
    CopyStageRect(work, *stage_.OldStage, screen);
    FramePacer pacer;
    for (int phase = 0; phase < 2; ++phase) {
        // The second phase fills the other cells the opposite way.
        const int d = phase == 0 ? direction : direction ^ 1;
        for (int32_t j = 0; j < c; ++j) {
            const uint32_t deadline = pacer.Next(ms);
            for (int32_t k = 0; KnownDirection(direction) && k < rows; ++k)
                for (int32_t i = (k + phase + 1) & 1; i < columns; i += 2) {
                    const int32_t x = i * c, y = k * c;
                    TRect line;
                    // Line j is one pixel thick and moves through the cell with each frame. With c
                    // 32, direction 0 goes from y + 31 up to y, and direction 1 from y down to y +
                    // 31.
                    switch (d) {
                    case 0: line = Rect(x, y + c - 1 - j, x + c, y + c - j); break;
                    case 1: line = Rect(x, y + j, x + c, y + j + 1); break;
                    case 2: line = Rect(x + c - 1 - j, y, x + c - j, y + c); break;
                    default: line = Rect(x + j, y, x + j + 1, y + c); break;
                    }
                    // Cells in the last row and column can reach past the screen: 640 pixels in
                    // cells of 48 need 14 columns, which end at 672.
                    IntersectRects(&line, line, screen);
                    CopyStageRect(work, *stage_.NewStage, line);
                }
            CopyStageRect(*stage_.BaseStage, work, screen);
            if (PresentFrame(false, screen, deadline, nullptr)) return ShowNewStage(screen);
        }
    }
    return ShowNewStage(screen);
}

bool StageEffects::CombWipe(const TransitionCall& call, int direction) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const int32_t steps = std::max(call.timing.steps, 1);
    const int32_t band = std::min(steps, kMaxCombBand);
    const bool horizontal = direction >= 2;  // rows of teeth, filling along the columns
    // The teeth run across the axis the bands advance along.
    const int32_t across = horizontal ? screen.Height() : screen.Width();
    const int32_t along = horizontal ? screen.Width() : screen.Height();
    // A tooth is four steps thick but at most half the screen, so a large step count still leaves
    // teeth from both sides: 400 steps across 480 pixels give two teeth of 240.
    const int32_t tooth = std::max(std::min(4 * steps, across / 2), 1);
    const int32_t teeth = CeilDiv(across, tooth), bands = CeilDiv(along, band);
    TBitmap& work = *stage_.WorkBitmap;
    CopyStageRect(work, *stage_.OldStage, screen);
    FramePacer pacer;
    for (int32_t g = 0; KnownDirection(direction) && g < bands; ++g) {
        const uint32_t deadline = pacer.Next(ms);
        for (int32_t i = 0; i < teeth; ++i) {
            // Neighbouring teeth fill from opposite ends. For direction 0, even teeth begin at the
            // last band and odd ones at band 0; direction 1 swaps them.
            const int32_t b = (i + direction) % 2 == 0 ? bands - 1 - g : g;
            const int32_t t0 = i * tooth, t1 = (i + 1) * tooth, b0 = b * band, b1 = (b + 1) * band;
            TRect part = horizontal ? Rect(b0, t0, b1, t1) : Rect(t0, b0, t1, b1);
            IntersectRects(&part, part, screen);
            CopyStageRect(work, *stage_.NewStage, part);
        }
        CopyStageRect(*stage_.BaseStage, work, screen);
        if (PresentFrame(false, screen, deadline, nullptr)) break;
    }
    return ShowNewStage(screen);
}

// The direction only picks the axis here: 0 and 1 look the same, and so do 2 and 3.
bool StageEffects::InterlaceWipe(const TransitionCall& call, int direction) {
    const TRect& screen = call.screen;
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    const bool horizontal = direction >= 2;  // vertical bands across the width
    const int32_t length = horizontal ? screen.Width() : screen.Height();
    int32_t c = std::clamp(call.timing.steps, 1, kMaxInterlaceBand);
    // On a short axis two halves replace the bands: length 40 with c 16 gives c 20, and one frame
    // shows both.
    if (c > length / 4) c = length / 2;
    c = std::max(c, 1);
    int32_t n = length / c;
    const bool partial = length % c != 0;
    // An even n keeps the far bands on odd indexes and the near ones on even indexes, so together
    // they cover the axis without overlap. Length 100 with c 16 gives six bands, and the first far
    // band runs from 80 to 100 to take in the remainder.
    if (n % 2 != 0) ++n;
    FramePacer pacer;
    for (int32_t i = 0; KnownDirection(direction) && i < n; i += 2) {
        const uint32_t deadline = pacer.Next(ms);
        // One band from the far end, one from the near end.
        const int32_t aEnd = i == 0 && partial ? length : std::min((n - i) * c, length);
        TRect a = AxisRect(horizontal, std::min((n - 1 - i) * c, length), aEnd, screen);
        TRect b = AxisRect(horizontal, i * c, std::min((i + 1) * c, length), screen);
        // When an odd count was rounded up without a remainder, the first far band lies past the
        // end: length 112 with c 16 gives 112 to 112. The near band then stands in for it.
        if (a.IsEmpty()) a = b;
        CopyStageRect(*stage_.BaseStage, *stage_.NewStage, a);
        CopyStageRect(*stage_.BaseStage, *stage_.NewStage, b);
        if (PresentFrame(false, a, deadline, &b)) break;
    }
    return ShowNewStage(screen);
}

}  // namespace qen
