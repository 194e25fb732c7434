// Op 69 and the main step's layer motion: straight moves, jumps and holds of
// the three layers, mirrored into the saved layer positions.
#include <algorithm>
#include <cmath>

#include "effects/StageEffects.h"
#include "graphics/StageSurfaces.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"
#include "script/WaitCodes.h"

namespace qen {

namespace {

// What the script passes as the end y of the preset form.
constexpr int32_t kPresetMarker = 0x100000;
constexpr uint32_t kStepInterval = 60;
constexpr unsigned kAllRecords = 3;
// An offset from a variable can be any 32-bit value; held to this it still
// takes the layer far off the stage, while the distance (in 1/128 pixel)
// and the layer's rectangle cannot overflow.
constexpr int64_t kFarOffset = 1 << 24;

int32_t HeldOffset(int64_t offset) { return int32_t(std::clamp(offset, -kFarOffset, kFarOffset)); }

// The preset's target position, from the current one.
void PresetTarget(int preset, int32_t W, int32_t H, int32_t w, int32_t h, int32_t& x, int32_t& y) {
    switch (preset) {
    case 1: case 4: x = ((W >> 1) - w) >> 1; break;
    case 2: case 5: x = 3 * (W >> 2) - (w >> 1); break;
    case 3: case 6: x = (W - w) >> 1; break;
    case 7: x = -w; break;
    case 8: x = W; break;
    case 9: y = -h; break;
    case 10: y = H; break;
    case 11: x = 0; break;
    case 12: x = W - w; break;
    case 13: y = 0; break;
    case 14: y = H - h; break;
    case 15: x = 0, y = 0; break;
    case 16: x = W - w, y = 0; break;
    case 17: x = 0, y = H - h; break;
    case 18: x = W - w, y = H - h; break;
    default: break;
    }
    if (preset >= 4 && preset <= 6) y = (H - h) >> 1;
}

}  // namespace

TRect* StageEffects::MotionDest(size_t layer) const {
    switch (layer) {
    case 0: return &stage_.BackDestRect;
    case 1: return &stage_.Overlay1DestRect;
    default: return &stage_.Overlay2DestRect;
    }
}

const TRect& StageEffects::MotionSource(size_t layer) const {
    switch (layer) {
    case 0: return stage_.BackSourceRect;
    case 1: return stage_.Overlay1SourceRect;
    default: return stage_.Overlay2SourceRect;
    }
}

CommandResult StageEffects::CmdSetLayerMotion(QENScript& s, int layer, int sub, int32_t duration, int type,
                                              int32_t x, int32_t y) {
    const unsigned layers = SelectedLayers(layer);
    const int32_t W = stage_.DispImageBounds.Width(), H = stage_.DispImageBounds.Height();
    for (size_t k = 0; k < kAllRecords; ++k) {
        if (!(layers >> k & 1)) continue;
        LayerMotion& m = layerMotions_[k];
        const TRect& dest = *MotionDest(k);
        const TRect& source = MotionSource(k);
        m = LayerMotion{};
        m.active = true;
        m.type = int16_t(type);
        m.baseX = dest.Left;
        m.baseY = dest.Top;
        if (y == kPresetMarker) {
            int32_t tx = dest.Left, ty = dest.Top;
            PresetTarget(x, W, H, source.Right, source.Bottom, tx, ty);
            m.endDx = HeldOffset(int64_t(tx) - dest.Left);
            m.endDy = HeldOffset(int64_t(ty) - dest.Top);
        } else {
            m.endDx = HeldOffset(x);
            m.endDy = HeldOffset(y);
        }
        const double length = std::sqrt(double(m.endDx) * m.endDx + double(m.endDy) * m.endDy);
        m.distance = uint32_t(length * 128);
        if (m.distance == 0) {
            m.active = false;
            continue;
        }
        // A negative duration ends the motion at the next step.
        if (duration < 0) {
            m.duration = 0;
            m.speed = int32_t(m.distance);
        } else if (duration == 0) {
            // 100 pixels a second; the duration only bounds the move.
            m.duration = m.distance / 10;
            m.speed = 128;
        } else {
            m.duration = uint32_t(duration);
            m.speed = int32_t(std::max<int64_t>(int64_t(m.distance) / (int64_t(duration) * 10), 1));
        }
        m.velocityX = int32_t(int64_t(m.endDx) * 16384 / int64_t(m.distance));
        m.velocityY = int32_t(int64_t(m.endDy) * 16384 / int64_t(m.distance));
    }
    if (sub == 3) return 0;
    return CmdStartLayerMotion(s, sub == 5);
}

CommandResult StageEffects::CmdCopyLayerMotion(QENScript&, int dest, int source) {
    if (source < 0 || source > 2) return 0;
    const unsigned layers = SelectedLayers(dest);
    const LayerMotion from = layerMotions_[size_t(source)];
    for (size_t k = 0; k < kAllRecords; ++k)
        if (layers >> k & 1) layerMotions_[k] = from;
    return 0;
}

CommandResult StageEffects::CmdStartLayerMotion(QENScript&, bool runOn) {
    const uint32_t now = timeGetTime();
    bool any = false;
    for (LayerMotion& m : layerMotions_) {
        m.start = now;
        m.finishNow = false;
        any = any || m.active;
    }
    if (!any) return 0;
    motionRunOn_ = runOn;
    motionRunning_ = true;
    lastMotionStep_ = now;
    return kWaitLayerMotion;
}

CommandResult StageEffects::CmdEndLayerMotion(QENScript&, bool wait) {
    if (!wait) {
        motionRunning_ = false;
        motionRunOn_ = false;
        return 0;
    }
    if (!motionRunning_) return 0;
    FinishLayerMotion();
    motionRunOn_ = false;
    return kWaitLayerMotion;
}

CommandResult StageEffects::CmdQueryLayerMotion(QENScript& s, uint16_t dest) {
    return s.StoreVariable(dest, motionRunning_ ? 1 : 0);
}

void StageEffects::FinishLayerMotion() {
    // Each active record ends at its end offset at the next step.
    for (LayerMotion& m : layerMotions_)
        if (m.active) m.finishNow = true;
}

bool StageEffects::StepLayerMotion(bool& changed) {
    changed = false;
    const uint32_t now = timeGetTime();
    if (now - lastMotionStep_ < kStepInterval) return false;
    lastMotionStep_ = now;
    bool redraw = true;
    for (size_t k = 0; k < kAllRecords; ++k) {
        LayerMotion& m = layerMotions_[k];
        if (!m.active) continue;
        m.elapsed = now - m.start;
        // Durations count in 64 bits: a large one never wraps into an end.
        bool ended = m.finishNow || uint64_t(m.elapsed) > uint64_t(m.duration) * 100;
        int32_t dx = m.dx, dy = m.dy;
        if (!ended) {
            if (m.type == 0) {
                ended = true;
            } else if (m.type == 1) {
                redraw = false;
            } else if (m.type == 2) {
                const uint64_t d = uint64_t(m.elapsed / 10) * uint64_t(uint32_t(m.speed));
                if (d >= m.distance) {
                    ended = true;
                } else {
                    dx = int32_t((int64_t(d) * m.velocityX) >> 14);
                    dy = int32_t((int64_t(d) * m.velocityY) >> 14);
                }
            }
        }
        if (ended) {
            m.active = false;
            dx = m.endDx;
            dy = m.endDy;
        }
        if (dx != m.dx || dy != m.dy) {
            changed = true;
            m.dx = dx;
            m.dy = dy;
        }
        // Held like the offsets, so that motion after motion cannot run the
        // position out of range either.
        const int32_t x = HeldOffset(int64_t(m.baseX) + m.dx), y = HeldOffset(int64_t(m.baseY) + m.dy);
        const TRect& source = MotionSource(k);
        *MotionDest(k) = Bounds(x, y, source.Right, source.Bottom);
        auto& saved = script_.params.current.layerPositions;
        saved[2 * k] = int16_t(x);
        saved[2 * k + 1] = int16_t(y);
    }
    changed = changed && redraw;
    if (std::any_of(layerMotions_.begin(), layerMotions_.end(), [](const LayerMotion& m) { return m.active; }))
        return false;
    motionRunning_ = false;
    motionRunOn_ = false;
    return true;
}

}  // namespace qen
