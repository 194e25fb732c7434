// Commands on the whole stage: redraw (op 61), clear to a colour (op 62),
// flash (op 67) and shake (op 68). Flash and shake draw their own frames from
// the last composed stage and always run to the end.
#include <algorithm>
#include <array>

#include "effects/SlideParts.h"
#include "effects/StageCopy.h"
#include "effects/StageEffects.h"
#include "graphics/BlendKernels.h"
#include "graphics/StageSurfaces.h"
#include "platform/Clock.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

constexpr uint32_t kCrossFadeCode = 8;
constexpr uint32_t kFlashRampMs = 10;

struct FlashPreset {
    int count;
    uint32_t hold;
    uint32_t colour;  // alpha in the top byte
};

FlashPreset FlashPresetOf(int preset) {
    switch (preset) {
    case 0: return {1, 80, 0xFFFFFFFF};
    case 1: return {4, 120, 0xFFFFFFFF};
    case 2: return {4, 200, 0xFFFFFFFF};
    case 3: return {1, 60, 0xFFFFFFFF};
    case 4: return {1, 20, 0xFFFFFFFF};
    case 6: return {3, 20, 0xC8FFFFFF};
    case 7: return {8, 500, 0xFFFFFFFF};
    default: return {10, 80, 0xFFFFFFFF};
    }
}

struct QuakePreset {
    uint32_t amplitude, count, ms;
};

QuakePreset QuakePresetOf(int preset) {
    switch (preset) {
    case 1: return {10, 2, 60};
    case 2: return {12, 4, 40};
    case 3: return {10, 1, 50};
    case 4: return {10, 1, 30};
    case 6: return {6, 2, 60};
    case 7: return {24, 2, 60};
    default: return {10, 1, 80};
    }
}

// Where each shake code moves the view, in amplitudes: (A, A) is at rest.
constexpr std::array<int32_t, 8> kShakeX = {0, 1, 2, 0, 2, 0, 1, 2};
constexpr std::array<int32_t, 8> kShakeY = {0, 0, 0, 1, 1, 2, 2, 2};

}  // namespace

void StageEffects::CmdRedrawStage(QENScript&, int speed) {
    if (window.tieLayoutShown) window.tieLayoutShown();
    UpdateStage(kCrossFadeCode, 0, speed, 0, 0);
}

void StageEffects::CmdRedrawStageTwin(QENScript& s, int speed) { CmdRedrawStage(s, speed); }

void StageEffects::CmdRepaintScreen(QENScript&) { DispImagePaint(); }

void StageEffects::ClearStage(QENScript& s, int speed, int shade) {
    const bool shown = window.messageWindowShown && window.messageWindowShown();
    if (window.tieLayoutShown) window.tieLayoutShown();
    if (window.hideMessageWindow) window.hideMessageWindow();
    // The screen about to fade out still holds the message window.
    if (shown && window.bakeMessageWindow) window.bakeMessageWindow();
    s.CmdClearLayers(0);
    FillBackground(s, shade, shade, shade);
    UpdateStage(kCrossFadeCode, 0, speed, 0, 0);
}

void StageEffects::CmdClearStageBlack(QENScript& s, int speed) { ClearStage(s, speed, 0); }
void StageEffects::CmdClearStageWhite(QENScript& s, int speed) { ClearStage(s, speed, 255); }

void StageEffects::CmdClearStageAtOnce(QENScript& s) {
    if (window.tieLayoutShown) window.tieLayoutShown();
    s.CmdClearLayers(0);
    FillBackground(s, 0, 0, 0);
    if (window.hideMessageWindow) window.hideMessageWindow();
    UpdateStage(kShowAtOnceCode, 0, 0, 0, 0);
}

CommandResult StageEffects::CmdFlash(QENScript& s, int preset) {
    const FlashPreset p = FlashPresetOf(preset);
    // The part animations stand still while the screen flashes.
    s.media->HoldAnimations(true);
    FlashScreen(p.colour, p.hold, p.count);
    s.media->HoldAnimations(false);
    return 1;
}

CommandResult StageEffects::CmdQuake(QENScript&, int preset) {
    const QuakePreset p = QuakePresetOf(preset);
    ShakeScreen(p.ms, p.amplitude | p.count << 16);
    return 1;
}

bool StageEffects::FlashScreen(uint32_t colour, uint32_t hold, int count) {
    if (!stage_.NewStage || !stage_.BaseStage || stage_.NewStage->PixelFormat() != pf32bit) return false;
    const TRect screen = stage_.DispClientRect();
    TBitmap& base = *stage_.BaseStage;
    const TBitmap& fresh = *stage_.NewStage;
    const uint8_t alpha = uint8_t(colour >> 24);
    const int32_t alpha10 = int32_t(alpha) * 10;
    const TColor rgb = TColor(colour & 0xFFFFFF);
    count = std::max(count, 1);
    // A click skip is not taken: the flash always runs to the end.
    for (int i = 1; i < count; ++i) {
        const uint32_t start = timeGetTime();
        CopyStageRect(base, fresh, screen);
        FillRectAlpha(base, screen, rgb, uint8_t(alpha10 / count * i / 10));
        PresentFrame(false, screen, start + kFlashRampMs, nullptr);
    }
    if (alpha < 255) CopyStageRect(base, fresh, screen);
    FillRectAlpha(base, screen, rgb, alpha);
    PresentFrame(false, screen, 0, nullptr);
    // The full flash stays on screen for the hold time, then the stage.
    const uint32_t start = timeGetTime();
    CopyStageRect(base, fresh, screen);
    PresentFrame(false, screen, start + hold, nullptr);
    return true;
}

bool StageEffects::ShakeScreen(uint32_t ms, uint32_t strength) {
    if (!stage_.NewStage || !stage_.BaseStage || !stage_.WorkBitmap || stage_.NewStage->PixelFormat() != pf32bit)
        return false;
    const TRect screen = stage_.DispClientRect();
    const int32_t a = int32_t(strength & 0xFFFF);
    const int32_t count = std::max<int32_t>(int32_t(strength >> 16), 1);
    const int32_t w = screen.Width(), h = screen.Height();
    std::array<uint16_t, 8> codes{};
    ShuffleIndices(codes, random);
    // The stage inside a black margin of the amplitude (cut to the work
    // bitmap).
    TBitmap& work = *stage_.WorkBitmap;
    FillBlack(work, Rect(0, 0, w + 2 * a, h + 2 * a));
    CopyPart(work, Rect(a, a, a + w, a + h), *stage_.NewStage, screen);
    for (int p = 2; p >= 0; --p) {
        const int32_t x = kShakeX[codes[size_t(p)]] * a, y = kShakeY[codes[size_t(p)]] * a;
        for (int32_t i = 1; i <= count; ++i) {
            const uint32_t start = timeGetTime();
            const int32_t vx = 10 * x / count * i / 10, vy = 10 * y / count * i / 10;
            CopyPart(*stage_.BaseStage, screen, work, Rect(vx, vy, vx + w, vy + h));
            PresentFrame(false, screen, start + ms, nullptr);
        }
    }
    CopyStageRect(*stage_.BaseStage, *stage_.NewStage, screen);
    PresentFrame(true, screen, 0, nullptr);
    return true;
}

}  // namespace qen
