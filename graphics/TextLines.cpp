// The two line drawers: a line rendered black on white into the scratch mask,
// then painted in the target's font colour, pixel for pixel or blended down
// from twice the size.
#include <algorithm>
#include <climits>

#include "data/LittleString.h"
#include "graphics/AntiJagBlend.h"
#include "graphics/OrgFontDrawUnit.h"

namespace qen {
namespace {

// Positions and sizes come from scripts and layouts; scaled or offset they
// must still be positions, not an overflow.
int32_t Saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The scratch mask's corner that stands for the clip rectangle, at scale 1 or 2.
TRect MaskArea(const TRect& clip, int scale) {
    return TRect{0, 0, Saturate(scale * (int64_t(clip.Right) - clip.Left)),
                 Saturate(scale * (int64_t(clip.Bottom) - clip.Top))};
}

// Clears the scratch mask's corner and writes the line on it black on white,
// the origin moved into the mask's coordinates.
void RenderLine(TBitmap& textMask, const TRect& clip, int32_t x, int32_t y, std::string_view text, int scale) {
    TCanvas& canvas = *textMask.Canvas();
    // A line that starts with a single-byte character is written without
    // filling its cell; one that starts with a double-byte character keeps
    // what the font set-up chose. The corner is white either way.
    if (!IsSjisLead(text.front())) canvas.TextFlags = 0;
    const TRect m = MaskArea(clip, scale);
    canvas.CopyMode = cmWhiteness;
    canvas.CopyRect(m, canvas, m);
    canvas.CopyMode = cmSrcCopy;
    // A line whose origin lies this far out cannot reach the mask, and
    // skipping it keeps the platform's pen arithmetic in range.
    constexpr int64_t kFarOut = int64_t(1) << 30;
    const int64_t tx = scale * (int64_t(x) - clip.Left), ty = scale * (int64_t(y) - clip.Top);
    if (tx < -kFarOut || tx > kFarOut || ty < -kFarOut || ty > kFarOut) return;
    canvas.TextOut(int32_t(tx), int32_t(ty), text);
}

void UseFont(TBitmap& textMask, TFont font) {
    TCanvas& canvas = *textMask.Canvas();
    font.Color = clBlack;
    canvas.Font = font;
    canvas.TextFlags = ETO_OPAQUE;
}

}  // namespace

void SetTextFont(TBitmap& textMask, const TFont& font) { UseFont(textMask, font); }

void SetTextFontDouble(TBitmap& textMask, const TFont& font) {
    TFont twice = font;
    twice.SetSize(twice.Size() * 2);
    UseFont(textMask, twice);
}

void DrawTextMasked(TBitmap& textMask, TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y,
                    std::string_view text) {
    if (text.empty()) return;
    RenderLine(textMask, clip, x, y, text, 1);
    const TRect m = MaskArea(clip, 1);
    if (bitmap.PixelFormat() == pf32bit)
        DrawMonoMask(bitmap, textMask, clip, m, bitmap.Canvas()->Font.Color);
    else
        bitmap.Canvas()->CopyRect(clip, *textMask.Canvas(), m);
}

void DrawTextAntiJag(TBitmap& textMask, TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y,
                     std::string_view text) {
    if (text.empty()) return;
    RenderLine(textMask, clip, x, y, text, 2);
    const TRect m = MaskArea(clip, 2);
    if (bitmap.PixelFormat() == pf32bit)
        BlendAntiJagMask(bitmap, clip, textMask, m, bitmap.Canvas()->Font.Color);
    else
        bitmap.Canvas()->CopyRect(clip, *textMask.Canvas(), m);  // shrunk to half, black over white
}

bool DrawMonoMask(TBitmap& bitmap, TBitmap& mask, const TRect& destRect, const TRect& maskRect, TColor colour) {
    DirectBmpControl view, maskView;
    if (!view.Attach(bitmap, destRect.Top, Saturate(int64_t(destRect.Bottom) - 1)) ||
        !maskView.Attach(mask, maskRect.Top, Saturate(int64_t(maskRect.Bottom) - 1)))
        return false;
    return PaintMonoMask(view, maskView, colour, destRect, maskRect);
}

}  // namespace qen
