// The message window baked into overlay 1, so that a screen transition that
// clears the stage carries the window with it: its pixels into the overlay
// picture, its opaque parts into the overlay's 8-bit mask.
#include <algorithm>

#include "graphics/BlendKernels.h"
#include "graphics/DirectBmpControl.h"
#include "graphics/KernelClip.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

// Every opaque pixel (bit 0) of sourceRect of a 1-bit mask makes the 8-bit
// mask's pixel at (x, y) + offset fully opaque; others leave it as it was.
void MergeOpaqueBits(TBitmap& mask8, int32_t x, int32_t y, const TRect& sourceRect, const TBitmap& bits) {
    for (int32_t sy = std::max(0, sourceRect.Top); sy < std::min(sourceRect.Bottom, bits.Height()); ++sy) {
        const int32_t dy = y + sy - sourceRect.Top;
        if (dy < 0 || dy >= mask8.Height()) continue;
        const uint8_t* row = bits.ScanLine(sy);
        uint8_t* out = mask8.ScanLine(dy);
        for (int32_t sx = std::max(0, sourceRect.Left); sx < std::min(sourceRect.Right, bits.Width()); ++sx) {
            const int32_t dx = x + sx - sourceRect.Left;
            if (dx < 0 || dx >= mask8.Width()) continue;
            if ((row[sx >> 3] & (0x80 >> (sx & 7))) == 0) out[dx] = 255;
        }
    }
}

void MergePartMask(TBitmap& mask8, const ButtonRecord& b) {
    if (b.mask) MergeOpaqueBits(mask8, b.destination.Left, b.destination.Top, b.source, *b.mask);
    else FillRectAlpha(mask8, b.destination, clWhite, 255);
}

}  // namespace

int TForm1::BakeMessageWindow(bool refresh) {
    if (script.settings.messageWindowHidden) return 1;
    FlattenOverlays(true);
    if (!OverlayImage || !OverlayMaskImage || OverlayMaskImage->PixelFormat() != pf8bit) return 1;
    const MessageWindowGeometry& g = messageWindow;
    DrawMessageWindowLayer(*OverlayImage, g.area, true, true, nullptr);
    TBitmap& mask = *OverlayMaskImage;
    if (g.backFrameLoaded && FrameBackMask)
        MergeOpaqueBits(mask, g.backFramePosition.x, g.backFramePosition.y, g.backFrameSource, *FrameBackMask);
    if (g.frontFrameLoaded && FrameFrontMask)
        MergeOpaqueBits(mask, g.frontFramePosition.x, g.frontFramePosition.y, g.frontFrameSource, *FrameFrontMask);
    DirectBmpControl view;
    if (view.Attach(mask, 0, mask.Height() - 1)) view.FadeAlpha(g.fillRect, uint8_t(g.fillColour >> 24));
    // The Faceplate's mask is merged wherever it lies: inside the frames it
    // changes nothing.
    const ButtonRecord& face = messageParts[kFaceplatePart];
    if (face.visible && face.picture) MergePartMask(mask, face);
    if (infoplate.visible && infoplate.picture) {
        DrawInfoplate(*OverlayImage, infoplate.destination);
        MergePartMask(mask, infoplate);
    }
    if (namePlate.on) FillRectAlpha(mask, namePlate.box, clWhite, uint8_t(namePlate.fillColour >> 24));
    if (refresh) UpdateStage(0);
    return 1;
}

}  // namespace qen
