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

int32_t TForm1::HitTestButtons(int32_t x, int32_t y, const ButtonRecord* buttons, int32_t count) {
    for (int32_t i = count - 1; buttons && i >= 0; --i) {
        const ButtonRecord& b = buttons[i];
        const TRect& d = b.destination;
        if (!b.visible || !b.clickable || x < d.Left || x >= d.Right || y < d.Top || y >= d.Bottom) continue;
        if (script.settings.layoutHitByRect || b.MaskHits(x, y)) return i;
    }
    return -1;
}

void TForm1::CloseChoiceWindow() { choiceWindowShown = 0; }
void TForm1::UpdateChoiceHover(TShiftState /*shift*/, int32_t /*x*/, int32_t /*y*/) {}
int32_t TForm1::HitTestChoice(int32_t /*x*/, int32_t /*y*/) { return -1; }
TRect TForm1::ChoiceWindowRect() { return Rect(120, 40, 520, 280); }
bool TForm1::HoverLayoutButton(int32_t /*index*/, bool /*on*/) { return false; }
int32_t TForm1::LayoutButtonCount() { return 0; }
ButtonRecord* TForm1::LayoutButtons() { return nullptr; }
void TForm1::SetLogDropSize() {}

// ---------------------------------------------------------------------------
// Sound (media/)
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Transitions, stream lines, layer motion (effects/)
// ---------------------------------------------------------------------------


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

}  // namespace qen
