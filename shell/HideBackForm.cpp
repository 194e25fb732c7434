/*
 * Paints a square 32-bit picture and hands the backend a pointer to it as the backdrop. Both
 * colour setters repaint the picture and end in Refresh, which reaches the backend only while the
 * form is visible, so colours can be set before Show. Hide passes null, and as the destructor
 * calls it, the pointer is withdrawn before the picture goes away. Button events only raise
 * counters that the caller owns.
 */
#include "shell/HideBackForm.h"

namespace qen {

namespace {

uint8_t GradientByte(int from, int to, int i) {
    // Arithmetic shift: a falling byte rounds down, so that the last step of
    // 255 to 0 lands on 0 and the last of 0 to 255 on 254.
    return uint8_t(from + (((to - from) * 256 * i) >> 16));
}

// The colour 0x00FF8000 is stored as the bytes FF, 80, 00, 00.
void PutPixel(TBitmap& b, int32_t x, int32_t y, uint32_t colour) {
    uint8_t* p = b.ScanLine(y) + size_t(x) * 4;
    p[0] = uint8_t(colour >> 16);  // blue
    p[1] = uint8_t(colour >> 8);
    p[2] = uint8_t(colour);        // red
    p[3] = 0;
}

}  // namespace

void DrawGradient(TBitmap& bitmap, int direction, uint32_t c1, uint32_t c2) {
    constexpr int32_t n = THideBackForm::kSize;
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(n, n);
    for (int i = 0; i < n; ++i) {
        uint32_t pen = 0;
        for (int shift = 0; shift <= 16; shift += 8)
            pen |= uint32_t(GradientByte(int((c1 >> shift) & 0xFF), int((c2 >> shift) & 0xFF), i)) << shift;
        const int32_t line = (direction == 1 || direction == 3) ? n - 1 - i : i;
        for (int32_t k = 0; k < n; ++k) {
            if (direction <= 1) PutPixel(bitmap, line, k, pen);
            else PutPixel(bitmap, k, line, pen);
        }
    }
}

THideBackForm::THideBackForm(TApplication& app) : app_(app), picture_(kSize, kSize, pf32bit) { SetColor(0); }

void THideBackForm::Show() {
    visible_ = true;
    Refresh();
}

void THideBackForm::Hide() {
    if (!visible_) return;
    visible_ = false;
    app_.GetBackend().ShowBackdrop(nullptr);
}

void THideBackForm::Refresh() {
    if (visible_) app_.GetBackend().ShowBackdrop(&picture_);
}

void THideBackForm::SetColor(uint32_t colour) {
    picture_.SetPixelFormat(pf32bit);
    picture_.SetSize(kSize, kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x) PutPixel(picture_, x, y, colour);
    Refresh();
}

void THideBackForm::SetGradient(int dir, uint32_t c1, uint32_t c2) {
    direction = dir;
    colour1 = c1;
    colour2 = c2;
    DrawGradient(picture_, dir, c1, c2);
    Refresh();
}

void THideBackForm::OnButton(TMouseButton button, bool down, int32_t& leftClicks, int32_t& rightClicks) {
    if (!visible_ || button == mbMiddle) return;
    int32_t& held = button == mbLeft ? primaryHeld : secondaryHeld;
    if (down) {
        ++held;
        return;
    }
    // Several presses in a row still make one click: the release adds one and clears the count,
    // and a release with no press before it adds nothing.
    if (held > 0) ++(button == mbLeft ? leftClicks : rightClicks);
    held = 0;
}

}  // namespace qen
