// The message window's framed pictures: frame selection, the wait icons, the
// mute button, hover frames, the button area and the system buttons.
#include "graphics/KernelClip.h"
#include "platform/Clock.h"
#include "shell/QenEngineUnit.h"

namespace qen {

// False means nothing changed: there is no picture, or the frame is past the last. A negative
// frame hides the button but keeps its current frame and source. Otherwise the source moves along
// one axis of the sheet; with 40-pixel frames side by side, frame 2 covers 80 to 120.
bool TForm1::SetButtonFrame(ButtonRecord& button, int32_t frame) {
    if (!button.picture || frame >= button.frameCount) return false;
    if (frame < 0) {
        button.visible = 0;
        return true;
    }
    button.visible = 1;
    button.currentFrame = frame;
    if (button.framesSideBySide) {
        button.source.Left = frame * button.frameWidth;
        button.source.Right = button.source.Left + button.frameWidth;
    } else {
        button.source.Top = frame * button.frameHeight;
        button.source.Bottom = button.source.Top + button.frameHeight;
    }
    return true;
}

void TForm1::ShowPageWaitIcon(bool redraw) { ShowClickWaitIcon(redraw); }

void TForm1::ShowClickWaitIcon(bool redraw) {
    ButtonRecord& icon = messageParts[kClickWaitIconPart];
    if (!SetButtonFrame(icon, 0)) return;
    // 0 means "not running": a start at clock 0 counts from 1.
    const uint32_t now = timeGetTime();
    icon.startTime = now != 0 ? now : 1;
    if (redraw) RedrawRect(0, icon.destination);
}

void TForm1::HideClickWaitIcon(bool redraw) {
    ButtonRecord& icon = messageParts[kClickWaitIconPart];
    if (!SetButtonFrame(icon, -1)) return;
    icon.startTime = 0;
    if (redraw) RedrawRect(0, icon.destination);
}

void TForm1::ShowTextProgressIcon(bool redraw) {
    ButtonRecord& icon = messageParts[kTextProgressIconPart];
    if (SetButtonFrame(icon, 0) && redraw) RedrawRect(0, icon.destination);
}

void TForm1::HideTextProgressIcon(bool redraw) {
    ButtonRecord& icon = messageParts[kTextProgressIconPart];
    if (SetButtonFrame(icon, -1) && redraw) RedrawRect(0, icon.destination);
}

// Nothing is redrawn here, so the icons stay on screen until a later redraw covers their places.
void TForm1::HideWaitIcons() {
    HideClickWaitIcon(false);
    HideTextProgressIcon(false);
}

bool TForm1::UpdateMuteButton(bool redraw) {
    ButtonRecord& b = messageParts[kMuteButtonPart];
    if (!b.picture) return false;
    // Frames come in pairs, plain at the even number and hovered at the odd one after it, so muted
    // is 2 and not 1. A sheet without frame 2 keeps the frame it has.
    const bool muted = script.mutes[QENScript::kMuteMusic] || script.mutes[QENScript::kMuteAll];
    if (SetButtonFrame(b, muted ? 2 : 0) && redraw) RedrawRect(0, b.destination);
    return true;
}

void TForm1::SetFaceplateVisible(bool visible, bool redraw) {
    ButtonRecord& face = messageParts[kFaceplatePart];
    if (!face.picture) return;
    face.visible = visible ? 1 : 0;
    if (redraw) RedrawRect(0, face.destination);
}

bool TForm1::SetInfoplateVisible(bool visible, bool redraw) {
    if (!infoplate.picture) return false;
    infoplate.visible = visible ? 1 : 0;
    // True means that the redraw was made. A hide returns false without one, so the place still
    // has to be redrawn by the caller.
    if (!redraw || !visible || !messageWindowShown || script.settings.messageWindowHidden) return false;
    RedrawRect(0, infoplate.destination);
    return true;
}

void TForm1::ExtendRect(TRect& rect, const TRect& other) {
    // An empty rect is replaced, not united, so that the zero origin it starts from does not
    // stretch the area to the corner.
    if (rect.Width() <= 0 || rect.Height() <= 0) rect = other;
    else rect = UnionRects(rect, other);
}

void TForm1::ComputeButtonArea() {
    buttonArea = TRect{};
    // Hidden parts count too, since the picture is tested and not the visible flag; showing or
    // hiding a part needs no new area.
    for (int p = 0; p <= kLastButtonPart; ++p)
        if (messageParts[size_t(p)].picture) ExtendRect(buttonArea, messageParts[size_t(p)].destination);
}

bool TForm1::InButtonArea(int32_t x, int32_t y) {
    return x >= buttonArea.Left && x < buttonArea.Right && y >= buttonArea.Top && y < buttonArea.Bottom;
}

void TForm1::ShiftRect(TRect& rect, int32_t dx, int32_t dy) {
    rect.Left += dx, rect.Right += dx;
    rect.Top += dy, rect.Bottom += dy;
}

bool TForm1::UpdateButtonHoverFrame(int index, int32_t x, int32_t y) {
    ButtonRecord& b = messageParts[size_t(index)];
    if (!b.visible) return false;
    const bool hovered = HitTestButtons(x, y, &b, 1) == 0;
    // Bit 0 is the hover half of a frame pair: from 2 the pointer gives 3, and leaving gives 2
    // again. A button with a single frame has no frame 1, so SetButtonFrame refuses and no redraw
    // follows.
    const int32_t frame = (b.currentFrame & ~1 & 0xFF) | (hovered ? 1 : 0);
    if (frame == b.currentFrame) return false;
    return SetButtonFrame(b, frame);
}

void TForm1::UpdateButtonHover(int32_t x, int32_t y) {
    const SystemSettings& set = script.settings;
    // While a button is lit the area test is skipped, or a move that leaves the area would not put
    // the lit button back.
    if (!hoverActive && (!set.messageWindowDrawn || !messageWindowShown || set.messageWindowHidden ||
                         !InButtonArea(x, y)))
        return;
    bool changed = false;
    for (int p = 0; p <= kLastButtonPart; ++p) changed |= UpdateButtonHoverFrame(p, x, y);
    if (!changed) return;
    RedrawRect(0, buttonArea);
    // Rebuilt from the updated frames, because the pointer may have gone from one button straight
    // to another.
    hoverActive = 0;
    for (int p = 0; p <= kLastButtonPart; ++p) {
        const ButtonRecord& b = messageParts[size_t(p)];
        if (b.visible && (b.currentFrame & 1)) hoverActive = 1;
    }
}

// Clickable follows the script's body items, counted from the first system button; visible changes
// only under plainScriptFlag.
void TForm1::EnableSystemButtons(bool on) {
    for (int p = kFirstSystemButtonPart; p <= kLastButtonPart; ++p) {
        ButtonRecord& b = messageParts[size_t(p)];
        const bool enabled = on && script.bodyItemDefined[size_t(p - kFirstSystemButtonPart)];
        b.clickable = enabled ? 1 : 0;
        if (script.settings.plainScriptFlag) b.visible = enabled ? 1 : 0;
    }
}

}  // namespace qen
