// The morph transition (class 8, types 15 and 16): the old picture's
// features slide to their places in the new picture while the two
// cross-fade, driven by the morph point table.
#include <algorithm>

#include "effects/Morpher.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// The morph completes at 256/300 of the duration; the rest shows the new
// picture.
constexpr int64_t kPositionScale = 300;

int32_t MorphPosition(int64_t elapsed, int64_t duration) {
    if (duration <= 0) return kMorphEnd;
    const int64_t p = elapsed * kPositionScale / duration;
    return p > 255 ? kMorphEnd : int32_t(p);
}

}  // namespace

bool StageEffects::MorphTransition(const TransitionCall& call) {
    const TRect& screen = call.screen;
    const int32_t w = screen.Width(), h = screen.Height();
    // Without pairs of its own the morph stretches the middle sideways.
    const bool defaults = morphPoints_.count == 0;
    if (defaults) AddMorphPointPair(w / 4, h / 2, 3 * (w / 4), h / 2);

    CDrawMorph morph;
    TBitmap& oldStage = *stage_.OldStage;
    TBitmap& newStage = *stage_.NewStage;
    morph.SetClip(screen.IsEmpty() ? Rect(0, 0, oldStage.Width(), oldStage.Height()) : screen);
    for (int32_t i = 0; i < morphPoints_.count; ++i) {
        const MorphPair& pair = morphPoints_.pairs[size_t(i)];
        morph.AddPair(pair.oldX, pair.oldY, pair.newX, pair.newY);
    }
    morph.Setup(w, h, script_.settings.morphColumns, script_.settings.morphRows);
    morph.stagger = morphParams_.stagger;
    morph.Build(morphParams_.limit, morphParams_.attenuate, morphParams_.radius);

    // Masked: both pictures carry the mask in their alpha bytes (the new one
    // too, or it would never show through) and are drawn over the
    // background.
    const bool masked = BuildTransitionMask(screen, call.type % 2 == 0, false);
    if (masked) {
        CopyMaskToAlpha(oldStage, screen, *stage_.WorkMask, screen);
        CopyMaskToAlpha(newStage, screen, *stage_.WorkMask, screen);
    }
    const MorphBackground background{stage_.BackImage.get(), stage_.BackDestRect, stage_.BackSourceRect};

    const int64_t duration = int64_t(std::max(call.timing.steps, 0)) * 1000;
    // A frame time of 0 would never move the clock on.
    const uint32_t ms = uint32_t(std::max(call.timing.ms, 1));
    TBitmap& base = *stage_.BaseStage;
    const uint32_t start = timeGetTime();
    uint32_t deadline = start;
    for (bool last = false; !last;) {
        deadline = timeGetTime() + ms;
        int64_t elapsed = int64_t(deadline - start);
        if (elapsed >= duration) elapsed = duration, last = true;
        const int32_t p = MorphPosition(elapsed, duration);
        if (masked) morph.DrawFrameOverBackground(base, oldStage, newStage, *stage_.WorkBitmap, p, background);
        else morph.DrawFrame(base, oldStage, newStage, *stage_.WorkBitmap, p);
        if (PresentFrame(false, screen, deadline, nullptr)) break;
    }
    CopyStageRect(base, newStage, screen);
    PresentFrame(true, screen, deadline, nullptr);
    if (defaults) ClearMorphPoints();
    return true;
}

}  // namespace qen
