/*
 * Turns a bitmap into 8-bit grey in place, setting the palette only once format and width are
 * final.
 */
#include "graphics/GreyPalette.h"

namespace qen {

void MakeGrey8(TBitmap& bitmap, bool widen) {
    const std::vector<TPaletteEntry> palette = GreyPalette256();
    int32_t width = bitmap.Width();
    // Width 13 becomes 13 + 8 - 5 = 16.
    if (widen && width % 8 != 0) width += 8 - width % 8;
    if (bitmap.PixelFormat() != pf8bit) bitmap.SetPixelFormat(pf8bit);
    if (width != bitmap.Width()) bitmap.SetWidth(width);
    bitmap.SetPalette(palette);
    bitmap.Dormant();
}

}  // namespace qen
