#pragma once
// A small stage with the effects unit on it, under the manual clock: the
// frame presenter and the at-once paint are recorded (deadline, rectangle,
// checksum of what is shown) instead of reaching a window, and the clock
// moves to each frame's deadline as a real wait would.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "effects/StageEffects.h"
#include "graphics/StageSurfaces.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen::test {

struct ShownFrame {
    uint32_t deadline = 0;  // 0: shown at once
    uint32_t shownAt = 0;
    TRect rect;
    uint64_t checksum = 0;  // of the shown pixels of BaseStage (NewStage for a paint)
    bool paint = false;     // DispImagePaint rather than a frame
};

// FNV-1a over the rectangle's pixels, colour bytes only.
inline uint64_t Checksum(const TBitmap& b, const TRect& r) {
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            for (int k = 0; k < 3; ++k) h = (h ^ b.ScanLine(y)[4 * x + k]) * 1099511628211ull;
    return h;
}

class RecordingStageEffects : public StageEffects {
public:
    using StageEffects::StageEffects;
    std::vector<ShownFrame> shown;
    int skipAtFrame = -1;  // the frame (index in shown) at which the player clicks
    uint32_t extraMsPerFrame = 0;  // a slow machine: each frame takes this long to show
    bool checksums = true;
    std::function<void()> onFrame;  // runs as each frame is shown

protected:
    bool PresentFrame(bool, const TRect& rect, uint32_t deadline, const TRect*) override {
        if (deadline != 0 && int32_t(deadline - Clock::Now()) > 0) Clock::Set(deadline);
        Clock::Advance(extraMsPerFrame);
        ShownFrame f;
        f.deadline = deadline;
        f.shownAt = Clock::Now();
        f.rect = rect;
        if (checksums) f.checksum = Checksum(*surfaces->BaseStage, rect);
        shown.push_back(f);
        if (onFrame) onFrame();
        return int(shown.size()) - 1 == skipAtFrame;
    }
    void DispImagePaint() override {
        ShownFrame f;
        f.paint = true;
        f.shownAt = Clock::Now();
        f.rect = surfaces->DispClientRect();
        f.checksum = Checksum(*surfaces->NewStage, f.rect);
        shown.push_back(f);
    }

public:
    StageSurfaces* surfaces = nullptr;
};

// Pixels that say where they came from: blue = x, green = y, red = tag.
inline uint32_t Coded(int32_t x, int32_t y, uint8_t tag) { return uint32_t(tag) << 16 | uint32_t(y & 255) << 8 | uint32_t(x & 255); }

inline void FillCoded(TBitmap& b, uint8_t tag) {
    for (int32_t y = 0; y < b.Height(); ++y)
        for (int32_t x = 0; x < b.Width(); ++x) {
            const uint32_t v = Coded(x, y, tag);
            std::memcpy(b.ScanLine(y) + 4 * x, &v, 4);
        }
}

inline uint32_t Pixel(const TBitmap& b, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, b.ScanLine(y) + 4 * x, 4);
    return v & 0xFFFFFF;
}

// Colours that differ by at most one in each byte (a merged mask may weigh
// 254 where the overlay is opaque).
inline bool NearColour(uint32_t a, uint32_t b) {
    for (int k = 0; k < 24; k += 8)
        if (std::abs(int(a >> k & 0xFF) - int(b >> k & 0xFF)) > 1) return false;
    return true;
}

inline uint8_t Mix(uint8_t a, uint8_t b, int w) { return uint8_t((a * w + b * (256 - w)) >> 8); }
inline int Weight(int alpha) { return alpha < 128 ? alpha : alpha + 1; }

constexpr uint8_t kOldTag = 0x20, kNewTag = 0xE0;

class EffectsRig : public ::testing::Test {
protected:
    void SetUp() override { Resize(16, 12); }
    void Resize(int32_t width, int32_t height) {
        stage.CreateStage(nullptr, &script, width, height, width, height, nullptr);
        stage.DispImageBounds = Rect(0, 0, width, height);
        stage.CreateStageBitmaps(width, height);
        effects.surfaces = &stage;
        FillCoded(*stage.BaseStage, kOldTag);  // the stage as last shown
        FillCoded(*stage.BackImage, kNewTag);  // the new background
    }
    TRect Screen() const { return stage.DispClientRect(); }
    // A transition of the class over the screen, from the old coded picture
    // (also what is shown) to the new one, nothing shown yet.
    TransitionCall FreshCall(int transitionClass, int steps, int ms) {
        TransitionCall call;
        call.transitionClass = transitionClass;
        call.screen = Screen();
        call.timing = {steps, ms};
        FillCoded(*stage.OldStage, kOldTag);
        FillCoded(*stage.NewStage, kNewTag);
        FillCoded(*stage.BaseStage, kOldTag);
        effects.shown.clear();
        return call;
    }
    // The checksum of a picture of the tag over the screen.
    uint64_t CodedChecksum(uint8_t tag) {
        TBitmap b(Screen().Width(), Screen().Height(), pf32bit);
        FillCoded(b, tag);
        return Checksum(b, Screen());
    }
    std::vector<ShownFrame> Frames() const {
        std::vector<ShownFrame> out;
        for (const ShownFrame& f : effects.shown)
            if (!f.paint) out.push_back(f);
        return out;
    }

    // An opaque OpeGraph picture of width x height for the next update (it
    // stands centred on the screen).
    void LoadOpeGraph(int32_t width, int32_t height) {
        stage.OpeGraphBitmap->SetSize(width, height);
        for (int32_t y = 0; y < height; ++y) std::memset(stage.OpeGraphBitmap->ScanLine(y), 0xFF, size_t(width));
        effects.SetOpeGraphPending();
    }
    // Overlay 2 alone, opaque over dest; overlay 1 empty.
    void OpaqueOverlay2(const TRect& dest) {
        stage.OverlayImage2->SetSize(dest.Width(), dest.Height());
        stage.OverlayMaskImage2->SetSize(dest.Width(), dest.Height());
        for (int32_t y = 0; y < dest.Height(); ++y)
            std::memset(stage.OverlayMaskImage2->ScanLine(y), 0xFF, size_t(dest.Width()));
        stage.Overlay2SourceRect = Rect(0, 0, dest.Width(), dest.Height());
        stage.Overlay2DestRect = dest;
        stage.Overlay1SourceRect = stage.Overlay1DestRect = Rect(0, 0, 0, 0);
    }
    // From now on each shown frame adds the colours BaseStage shows at a and
    // at b (no checksums).
    std::vector<std::pair<uint32_t, uint32_t>>& WatchPixels(TPoint a, TPoint b) {
        watched_.clear();
        effects.checksums = false;
        effects.onFrame = [this, a, b] {
            watched_.emplace_back(Pixel(*stage.BaseStage, a.x, a.y), Pixel(*stage.BaseStage, b.x, b.y));
        };
        return watched_;
    }
    // The background picture coded with the tag, over the whole screen.
    void CodedBackground(uint8_t tag) {
        stage.BackSourceRect = stage.BackDestRect = Screen();
        FillCoded(*stage.BackImage, tag);
    }

    ScopedManualClock clock{1000};
    std::vector<std::pair<uint32_t, uint32_t>> watched_;
    QENScript script;
    StageSurfaces stage;
    RecordingStageEffects effects{stage, script};
};

}  // namespace qen::test
