// The main window's text drawing: the line drawers work on its TextMask.
// Before the surfaces exist there is nothing to render into and lines are
// not drawn.
#include "graphics/AntiJagBlend.h"
#include "graphics/OrgFontDrawUnit.h"
#include "shell/QenEngineUnit.h"

namespace qen {

void TForm1::SetTextFont(const TFont& font) {
    // A font set while TextMask is null is dropped, not remembered, so it has to be set again once
    // the mask exists.
    if (TextMask) qen::SetTextFont(*TextMask, font);
}

void TForm1::SetTextFontDouble(const TFont& font) {
    if (TextMask) qen::SetTextFontDouble(*TextMask, font);
}

void TForm1::DrawTextMasked(TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y, std::string_view text) {
    if (TextMask) qen::DrawTextMasked(*TextMask, bitmap, clip, x, y, text);
}

void TForm1::DrawTextAntiJag(TBitmap& bitmap, const TRect& clip, int32_t x, int32_t y, std::string_view text) {
    // Both font setters write to the one TextMask, so SetTextFontDouble must be the latest of them
    // here; after SetTextFont the line would come out at half size.
    if (TextMask) qen::DrawTextAntiJag(*TextMask, bitmap, clip, x, y, text);
}

bool TForm1::BlendAntiJagMask(TBitmap& bitmap, const TRect& rect, TBitmap& mask, const TRect& maskRect,
                              TColor colour) {
    return qen::BlendAntiJagMask(bitmap, rect, mask, maskRect, colour);
}

bool TForm1::DrawMonoMask(TBitmap& bitmap, TBitmap& mask, const TRect& rect, const TRect& maskRect,
                          TColor colour) {
    // The qen:: is essential: without it the name finds this method, which takes the same
    // arguments and would call itself forever.
    return qen::DrawMonoMask(bitmap, mask, rect, maskRect, colour);
}

void TForm1::MakeMono1(TBitmap& bitmap, bool widen) { qen::MakeMono1(bitmap, widen); }

bool TForm1::CropPictureAndMask(TBitmap& picture, TBitmap& mask, const TRect& rect) {
    return qen::CropPictureAndMask(picture, mask, rect);
}

bool TForm1::MaskCoversRect(const TBitmap& mask, const TRect& rect) { return qen::MaskCoversRect(mask, rect); }

bool TForm1::MaskRowHasOpaqueByte(const uint8_t* row, int32_t width) {
    // Only byte-aligned groups count: at width 16 the bytes 0xF0, 0x0F hold eight adjacent opaque
    // pixels yet give false.
    return qen::MaskRowHasOpaqueByte(row, width);
}

}  // namespace qen
