// Neutral forms of the main window's methods that other units own. Each
// section stands for one unit; when that unit defines the methods in its own
// folder, delete its section here. A neutral method does what a game sees
// while the unit is missing: nothing drawn, nothing playing, no item to run.
#include <algorithm>

#include "platform/TBitmap.h"
#include "shell/QenEngineUnit.h"

namespace qen {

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

bool TForm1::InButtonArea(int32_t /*x*/, int32_t /*y*/) { return true; }

void TForm1::ShiftRect(TRect& rect, int32_t dx, int32_t dy) {
    rect.Left += dx, rect.Right += dx;
    rect.Top += dy, rect.Bottom += dy;
}

void TForm1::UpdateMuteButton(bool /*redraw*/) {}
char TForm1::JudgeTypingKey(char key) { return key; }
void TForm1::ApplyKanaSpellings() {}
void TForm1::SetLogDropSize() {}

// ---------------------------------------------------------------------------
// Sound (media/)
// ---------------------------------------------------------------------------

void TForm1::PlaySystemSound(int /*slot*/) {}
bool TForm1::CdAudioNotifyStops(uint32_t /*flags*/, uint32_t /*deviceId*/) { return false; }

// ---------------------------------------------------------------------------
// Transitions, stream lines, layer motion (effects/)
// ---------------------------------------------------------------------------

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
