// The layer wave (op 66): the background and the overlays themselves ripple
// with parameters that move from a start set to an end set, and keep the
// end set's ripple.
#include <algorithm>
#include <memory>

#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/DirectBmpControl.h"
#include "graphics/StageSurfaces.h"
#include "graphics/WaveDistort.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr uint32_t kLayerWaveFrameMs = 50;

// The layers a selector of op 66 names: 0 to 2 one, 8 all, 9 both overlays.
std::array<bool, 3> WaveLayers(int selector) {
    switch (selector) {
    case 0: return {true, false, false};
    case 1: return {false, true, false};
    case 2: return {false, false, true};
    case 8: return {true, true, true};
    case 9: return {false, true, true};
    default: return {};
    }
}

// The wave f of the way (0 to 1) from one set to the other.
WaveShape WaveBetween(const LayerWave& from, const LayerWave& to, double f) {
    const auto at = [&](double a, double b) { return (a + (b - a) * f) * 0.1; };
    const auto v = [&](size_t i) { return at(from.values[i], to.values[i]); };
    WaveShape w;
    w.phase1 = w.phase2 = at(from.phase, to.phase);
    w.rowSidewaysAmplitude = v(0), w.columnVerticalAmplitude = v(1);
    w.rowSidewaysFrequency = v(2), w.columnVerticalFrequency = v(3);
    w.rowVerticalAmplitude = v(4), w.columnSidewaysAmplitude = v(5);
    w.rowVerticalFrequency = v(6), w.columnSidewaysFrequency = v(7);
    return w;
}

// One layer taking part: its picture, and a scratch of the picture's size
// that receives the ripple (a layer picture can be larger than WorkBitmap).
struct WaveLayer {
    TBitmap* picture = nullptr;
    TBitmap* mask = nullptr;  // overlays only
    const TRect* source = nullptr;
    const TRect* dest = nullptr;
    bool animated = false;
    bool finished = false;
    std::unique_ptr<TBitmap> scratch;

    TRect Rippled() const { return Rect(0, 0, source->Width(), source->Height()); }
    void Ripple(const WaveShape& shape) {
        DirectBmpControl to, from;
        if (to.Attach(*scratch, 0, scratch->Height() - 1) && from.Attach(*picture, 0, picture->Height() - 1))
            WaveDistort(to, Rect(0, 0, scratch->Width(), scratch->Height()), from, *source, shape);
    }
    // The ripple becomes the layer's own picture (and an overlay's mask).
    void Keep() {
        CopyBackground(*picture, *scratch, *source, Rippled());
        if (mask) CopyAlphaToMask(*picture, *source, *mask, *source);
        finished = true;
    }
};

}  // namespace

CommandResult StageEffects::CmdSetLayerWave(QENScript&, bool startSet, int layer, int32_t phase,
                                            const int32_t (&values)[8]) {
    LayerWave set;
    set.defined = true;
    set.phase = uint16_t(std::clamp(phase, 0, 1000));
    for (size_t i = 0; i < 8; ++i) {
        const int32_t limit = (i == 2 || i == 3 || i == 6 || i == 7) ? 200 : 400;
        set.values[i] = int16_t(std::clamp(values[i], -limit, limit));
    }
    const std::array<bool, 3> chosen = WaveLayers(layer);
    for (size_t k = 0; k < 3; ++k) {
        if (!chosen[k]) continue;
        if (startSet) layerWave_[k] = set;
        layerWave_[3 + k] = set;
    }
    return 0;
}

CommandResult StageEffects::CmdStartLayerWave(QENScript&, int layer, int32_t duration) {
    const std::array<bool, 3> chosen = WaveLayers(layer);
    std::array<bool, 3> animated{};
    for (size_t k = 0; k < 3; ++k) animated[k] = chosen[k] && layerWave_[k].defined;
    if (animated[0] || animated[1] || animated[2]) AnimateLayerWave(animated, duration);
    // Each start needs a new start set; the end sets stay.
    for (size_t k = 0; k < 3; ++k)
        if (chosen[k]) layerWave_[k].defined = false;
    return 0;
}

bool StageEffects::AnimateLayerWave(const std::array<bool, 3>& animated, int32_t duration) {
    if (!stage_.BaseStage) return true;
    WaveDirection = 0;
    std::array<WaveLayer, 3> layers;
    const auto place = [&](WaveLayer& l, TBitmap* picture, TBitmap* mask, const TRect& source, const TRect& dest) {
        l.picture = picture, l.mask = mask, l.source = &source, l.dest = &dest;
    };
    place(layers[0], stage_.BackImage.get(), nullptr, stage_.BackSourceRect, stage_.BackDestRect);
    place(layers[1], stage_.OverlayImage.get(), stage_.OverlayMaskImage.get(), stage_.Overlay1SourceRect,
          stage_.Overlay1DestRect);
    place(layers[2], stage_.OverlayImage2.get(), stage_.OverlayMaskImage2.get(), stage_.Overlay2SourceRect,
          stage_.Overlay2DestRect);
    for (size_t k = 0; k < 3; ++k) {
        WaveLayer& l = layers[k];
        if (!animated[k] || !l.picture || l.picture->PixelFormat() != pf32bit || l.picture->Empty() ||
            l.source->IsEmpty() || (k > 0 && !l.mask))
            continue;
        l.animated = true;
        l.scratch = std::make_unique<TBitmap>(l.picture->Width(), l.picture->Height(), pf32bit);
        if (l.mask) CopyMaskToAlpha(*l.picture, *l.source, *l.mask, *l.source);
    }
    TBitmap& base = *stage_.BaseStage;
    const TRect display = stage_.DispClientRect();
    // A duration of 0 or below applies the end sets at once.
    const int64_t total = int64_t(duration) * 10;
    const uint32_t start = timeGetTime();
    bool done = total <= 0;
    while (!done) {
        const uint32_t deadline = timeGetTime() + kLayerWaveFrameMs;
        const int64_t t = std::min<int64_t>(int64_t(deadline - start), total);
        done = t >= total;
        const double f = double(t) / double(total);
        const auto ripple = [&](size_t k) {
            layers[k].Ripple(WaveBetween(layerWave_[k], layerWave_[3 + k], f));
            return layers[k].Rippled();
        };
        WaveLayer& back = layers[0];
        if (back.picture) {
            if (*back.dest != *back.source) FillOutside(base, *back.dest);
            if (back.animated) {
                CopyBackground(base, *back.scratch, *back.dest, ripple(0));
                if (done) back.Keep();
            } else {
                CopyBackground(base, *back.picture, *back.dest, *back.source);
            }
        }
        if (streamLine_.shown) streamLine_.Draw(base);
        for (const auto& o : stage_.OverlaysInOrder()) {
            const size_t k = o.picture == layers[1].picture ? 1 : 2;
            WaveLayer& l = layers[k];
            if (!o.picture || o.picture != l.picture) continue;
            if (l.animated) {
                BlendBySourceAlpha(base, *l.dest, *l.scratch, ripple(k));
                if (done) l.Keep();
            } else if (o.mask && !o.dest->IsEmpty()) {
                BlendThroughMask(base, *o.dest, *o.picture, *o.source, *o.mask, *o.source);
            }
        }
        if (PresentFrame(false, display, deadline, nullptr)) break;
    }
    // After a skip (or at once) every layer still moving jumps to its end.
    for (size_t k = 0; k < 3; ++k) {
        if (!layers[k].animated || layers[k].finished) continue;
        layers[k].Ripple(WaveBetween(layerWave_[k], layerWave_[3 + k], 1.0));
        layers[k].Keep();
    }
    UpdateStage(kShowAtOnceCode, 0, 0, 0, 0);
    DispImagePaint();
    return true;
}

}  // namespace qen
