#include "shell/ImmediateStageUpdate.h"

#include <algorithm>

#include "graphics/BlendKernels.h"
#include "graphics/DirectBmpControl.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

constexpr uint32_t kComposeOnly = 2;

void ClearToBlack(TBitmap& b) {
    for (int32_t y = 0; y < b.Height(); ++y) std::fill_n(b.ScanLine(y), b.RowBytes(), uint8_t(0));
}

}  // namespace

bool ImmediateStageUpdate::UpdateStage(uint32_t code, uint32_t /*type*/, int /*speed*/, uint32_t /*colour*/,
                                       int /*mode*/) {
    return form_.UpdateStage(code);
}

void TForm1::ComposeNewStage() {
    if (!NewStage || !BackImage) return;
    // Black wherever the background does not reach, then the background,
    // then the overlays through their masks in overlay order.
    ClearToBlack(*NewStage);
    DirectBmpControl dest, back;
    if (dest.Attach(*NewStage, 0, NewStage->Height() - 1) && back.Attach(*BackImage, 0, BackImage->Height() - 1))
        dest.CopyFrom(BackDestRect, back, BackSourceRect);
    for (const OverlayRef& o : OverlaysInOrder()) {
        if (!o.picture || !o.mask || o.dest->IsEmpty()) continue;
        // The kernel picks its fast form itself.
        BlendThroughMask(*NewStage, *o.dest, *o.picture, *o.source, *o.mask, *o.source);
    }
}

bool TForm1::UpdateStage(uint32_t code) {
    // A layout built since the last update shows (or, with auto-show off,
    // hides) with this one.
    if (layoutPending) layoutShown = layoutAutoShow;
    ComposeNewStage();
    if (code != kComposeOnly) DispImagePaint();
    if (NewStage && BaseStage) {
        DirectBmpControl base, fresh;
        if (base.Attach(*BaseStage, 0, BaseStage->Height() - 1) && fresh.Attach(*NewStage, 0, NewStage->Height() - 1))
            base.CopyFrom(Bounds(0, 0, NewStage->Width(), NewStage->Height()), fresh,
                          Bounds(0, 0, NewStage->Width(), NewStage->Height()));
    }
    return true;
}

}  // namespace qen
