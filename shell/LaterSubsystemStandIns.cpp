// Neutral forms of the main window's methods that other units own. Each
// section stands for one unit; when that unit defines the methods in its own
// folder, delete its section here. A neutral method does what a game sees
// while the unit is missing: nothing drawn, nothing playing, no item to run.
#include <algorithm>

#include "platform/TBitmap.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

constexpr int32_t kWorkSurfaceSize = 1152;
constexpr int32_t kWipeMaskSize = 1024;
constexpr int32_t kSmallSurface = 64;

std::unique_ptr<TBitmap> Surface(int32_t w, int32_t h, TPixelFormat f) {
    auto b = std::make_unique<TBitmap>(std::max(w, 1), std::max(h, 1), f);
    if (f == pf8bit) b->SetPalette(GreyPalette256());
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------
// Stage surfaces and composition (graphics/): allocation, and a screen that
// shows the stage as last shown.
// ---------------------------------------------------------------------------

void TForm1::CreateSurfaces() {
    const int32_t w = gameInfo.clientWidth, h = gameInfo.clientHeight;
    BackImage = Surface(w, h, pf32bit);
    OverlayImage = Surface(w, h, pf32bit);
    OverlayMaskImage = Surface(w, h, pf8bit);
    OverlayImage2 = Surface(kSmallSurface, kSmallSurface, pf32bit);
    OverlayMaskImage2 = Surface(kSmallSurface, kSmallSurface, pf8bit);
    WorkBitmap = Surface(kWorkSurfaceSize, kWorkSurfaceSize, pf32bit);
    WorkMask = Surface(kWorkSurfaceSize, kWorkSurfaceSize, pf8bit);
    WipeMask = Surface(kWipeMaskSize, kWipeMaskSize, pf1bit);
    OpeGraphBitmap = Surface(kSmallSurface, kSmallSurface, pf8bit);
    BaseStage = Surface(kWorkSurfaceSize, kWorkSurfaceSize, pf32bit);
    NewStage = Surface(w, h, pf32bit);
    OldStage = Surface(w, h, pf32bit);
    TextMask = Surface(2 * w, 2 * h, pf1bit);
    ChoiceTextMask = Surface(2 * w, 2 * h, pf1bit);
    DispImageBounds = Bounds(0, 0, w, h);
}

void TForm1::FreeSurfaces() {
    for (auto* b : {&WorkBitmap, &WorkMask, &WipeMask, &OpeGraphBitmap, &NewStage, &OldStage, &TextMask,
                    &ChoiceTextMask})
        b->reset();
}

void TForm1::DispImagePaint() { RedrawRect(0, Bounds(0, 0, DispImageBounds.Width(), DispImageBounds.Height())); }

void TForm1::RedrawRect(int /*mode*/, const TRect& rect) {
    if (!BaseStage || DispImageBounds.IsEmpty()) return;
    TBitmap frame(DispImageBounds.Width(), DispImageBounds.Height(), pf32bit);
    const int32_t rows = std::min(frame.Height(), BaseStage->Height());
    const size_t bytes = size_t(std::min(frame.Width(), BaseStage->Width())) * 4;
    for (int32_t y = 0; y < rows; ++y) std::copy_n(BaseStage->ScanLine(y), bytes, frame.ScanLine(y));
    app.GetBackend().Present(frame, rect);
}

bool TForm1::PresentFrame(bool /*useWorkBitmap*/, const TRect& rect, uint32_t deadline, const TRect* second) {
    if (deadline != 0) app.WaitUntil(deadline);
    RedrawRect(0, rect);
    if (second) RedrawRect(0, *second);
    return false;
}

void TForm1::SetDisplayArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    DispImageBounds = Bounds(x, y, width, height);
}

void TForm1::ClearLayers() {}

// ---------------------------------------------------------------------------
// Message and interface windows (ui/)
// ---------------------------------------------------------------------------

int32_t TForm1::MessageStep() { return script.message->StepMessage(); }
void TForm1::FinishPage(int /*redraw*/) {}
void TForm1::HideClickWaitIcon(bool /*redraw*/) {}
void TForm1::HideWaitIcons() { script.message->HideWaitIcons(); }

bool TForm1::SetButtonFrame(ButtonRecord& button, int32_t frame) {
    if (frame >= button.frameCount || frame < -1) return false;
    button.currentFrame = frame;
    return true;
}

void TForm1::UpdateButtonHover(int32_t /*x*/, int32_t /*y*/) {}

int32_t TForm1::HitTestButtons(int32_t x, int32_t y, const ButtonRecord* buttons, int32_t count) {
    for (int32_t i = count - 1; buttons && i >= 0; --i) {
        const ButtonRecord& b = buttons[i];
        const TRect& d = b.destination;
        if (!b.visible || !b.clickable || x < d.Left || x >= d.Right || y < d.Top || y >= d.Bottom) continue;
        if (!b.mask || script.settings.layoutHitByRect) return i;
        const int32_t mx = x - d.Left + b.source.Left, my = y - d.Top + b.source.Top;
        if (mx < 0 || my < 0 || mx >= b.mask->Width() || my >= b.mask->Height()) continue;
        if ((b.mask->ScanLine(my)[mx >> 3] & (0x80 >> (mx & 7))) == 0) return i;
    }
    return -1;
}

bool TForm1::InButtonArea(int32_t /*x*/, int32_t /*y*/) { return true; }

void TForm1::ShiftRect(TRect& rect, int32_t dx, int32_t dy) {
    rect.Left += dx, rect.Right += dx;
    rect.Top += dy, rect.Bottom += dy;
}

void TForm1::UpdateMuteButton(bool /*redraw*/) {}
void TForm1::CloseChoiceWindow() { choiceWindowShown = 0; }
void TForm1::UpdateChoiceHover(TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {}
int32_t TForm1::HitTestChoice(int32_t /*x*/, int32_t /*y*/) { return -1; }
TRect TForm1::ChoiceWindowRect() { return Rect(120, 40, 520, 280); }
bool TForm1::HoverLayoutButton(int32_t /*index*/, bool /*on*/) { return false; }
int32_t TForm1::LayoutButtonCount() { return 0; }
ButtonRecord* TForm1::LayoutButtons() { return nullptr; }
char TForm1::JudgeTypingKey(char key) { return key; }
void TForm1::ApplyKanaSpellings() {}
void TForm1::SetLogDropSize() {}

// ---------------------------------------------------------------------------
// Sound (media/)
// ---------------------------------------------------------------------------

void TForm1::PlaySystemSound(int /*slot*/) {}

// ---------------------------------------------------------------------------
// Transitions, stream lines, layer motion, the tile grid (effects/)
// ---------------------------------------------------------------------------

bool TForm1::UpdateStage(uint32_t /*code*/) { return true; }
bool TForm1::StepStreamLine(bool& changed, bool /*restarted*/) {
    changed = false;
    return false;
}
bool TForm1::StreamLinePassedEnd() { return false; }
void TForm1::RestartStreamLine() {}
bool TForm1::StepLayerMotion(bool& changed) {
    changed = false;
    return false;
}
void TForm1::AllocTileGrid() {}

// ---------------------------------------------------------------------------
// Menu bar, full screen, private fonts, material check (the rest of shell/)
// ---------------------------------------------------------------------------

void TForm1::BuildMainMenu() {}
void TForm1::RebuildMenus() {}
void TForm1::EnableMenus(bool /*on*/) {}
void TForm1::OpenMenuBar() {}
void TForm1::HideMenuBar() {}
void TForm1::PaintBox1MouseMove(TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {}
bool TForm1::InstallGameFonts() { return true; }
void TForm1::RemoveGameFonts() {}
void TForm1::ClearExtractionFolder() {}
void TForm1::SetMaterialCheckMode(bool forced) {
    if (forced || !PackMode()) script.materialCheckFlag = 1;
}

// ---------------------------------------------------------------------------
// Saved state, record files, nested scripts, the variable viewer (script/)
// ---------------------------------------------------------------------------

void TForm1::OpenReadFlags() {}
void TForm1::SaveRecordFiles() {}
bool TForm1::InitSaveData() { return true; }
void TForm1::CreateSaveFilesWhenMissing(const std::string& /*savePath*/) {}
void TForm1::CreateVariableViewer() {}

}  // namespace qen
