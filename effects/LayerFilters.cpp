// Colour filters on the layers themselves (op 50), the plain-colour
// background, and the tint fade that uses the same filters on the new stage.
#include <algorithm>

#include "effects/StageEffects.h"
#include "effects/StageCopy.h"
#include "effects/TintPreset.h"
#include "graphics/BlendKernels.h"
#include "graphics/Blur.h"
#include "graphics/ColourFilters.h"
#include "graphics/StageSurfaces.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// Explicit filter flags of op 50 sub 7.
constexpr uint8_t kFilterGrey = 1, kFilterVariant = 2, kFilterNegative = 4, kFilterContrast = 8;

struct LayerChoice {
    bool background = false, overlay1 = false, overlay2 = false;
};

// Selections 5 and 6 act as 3 and 4, and an unknown one selects no layer, so the commands then
// change no picture and no mark.
LayerChoice SelectLayers(int selection) {
    switch (selection) {
    case 0: return {true, true, true};
    case 1: return {true, false, false};
    case 2: return {false, true, true};
    case 3: case 5: return {false, true, false};
    case 4: case 6: return {false, false, true};
    default: return {};
    }
}

}  // namespace

// Any number but 1 and 2 gives a default TintPreset. Both the tint fade, by its transition type,
// and op 50, by its preset operand, look their filter up here.
TintPreset GetTintPreset(int number) {
    switch (number) {
    case 1: return {true, true, false, false, 255, 240, 215};
    case 2: return {false, true, false, false, 245, 235, 212};
    default: return {};
    }
}

// The colour step comes last, so it works on the already inverted or stretched picture; turned
// round, the tint itself would be inverted. Contrast together with negative is left to
// InvertColours and is not stretched a second time.
void ApplyTint(TBitmap& bitmap, const TRect& rect, const TintPreset& p) {
    if (p.negative) InvertColours(bitmap, rect, p.contrast);
    else if (p.contrast) StretchContrast(bitmap, rect);
    if (p.grey) TintMonochrome(bitmap, rect, p.red, p.green, p.blue, p.variant);
    else ScaleColour(bitmap, rect, p.red, p.green, p.blue, p.variant);
}

bool StageEffects::TintFadeTransition(const TransitionCall& call) {
    const TintPreset preset = GetTintPreset(int(call.type));
    // Both ends of the fade must show the same picture, so the new stage overwrites the old one
    // before either is tinted. The former content of OldStage is not used.
    CopyStageRect(*stage_.OldStage, *stage_.NewStage, call.screen);
    // Variant 0 fades into the tint, the others out of it.
    ApplyTint(call.variant == 0 ? *stage_.NewStage : *stage_.OldStage, call.screen, preset);
    return CrossFade(call);
}

CommandResult StageEffects::FillBackground(QENScript& s, int r, int g, int b) {
    const TRect screen = stage_.DispClientRect();
    stage_.ResetBackground(screen.Width(), screen.Height());
    // During a restore the saved record is left as it is. Otherwise the fill replaces the earlier
    // background, so its picture name, filter and blur marks and its position are cleared along
    // with it.
    if (!restoring) {
        SaveSlotRecord& rec = s.params.current;
        rec.colourFill = {1, uint8_t(r), uint8_t(g), uint8_t(b)};
        rec.backgroundFilter = rec.backgroundBlur = 0;
        rec.backgroundPicture.name[0] = 0;
        rec.layerPositions[0] = rec.layerPositions[1] = 0;
    }
    // Red goes in the low byte: 255, 128, 0 packs to 0x0080FF. The values are not masked here, so
    // each must lie in 0 to 255 or it spills into the next colour.
    if (stage_.BackImage)
        FillRectAlpha(*stage_.BackImage, screen, TColor(uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16), 255);
    return 0;
}

// With a record, its own layer byte replaces the layers argument and preset has no effect; without
// one, preset picks the filter.
CommandResult StageEffects::CmdColourFilter(QENScript& s, int preset, int layers, const CommandRecord* rec) {
    TintPreset filter;
    if (rec) {
        // An explicit filter; it is not recorded.
        layers = rec->U8(4);
        const uint8_t flags = rec->U8(5);
        filter.grey = flags & kFilterGrey;
        filter.variant = flags & kFilterVariant;
        filter.negative = flags & kFilterNegative;
        filter.contrast = flags & kFilterContrast;
        // Only the low 8 bits of each operand are kept, so 256 becomes 0.
        filter.red = uint8_t(s.FlaggedShort(*rec, 6, 0));
        filter.green = uint8_t(s.FlaggedShort(*rec, 8, 1));
        filter.blue = uint8_t(s.FlaggedShort(*rec, 10, 2));
    } else {
        filter = GetTintPreset(preset);
    }
    const LayerChoice chosen = SelectLayers(layers);
    SaveSlotRecord& saved = s.params.current;
    // Stored one higher than the preset, because 0 is what FillBackground writes for a background
    // without a filter: preset 0 is saved as 1.
    const uint8_t mark = uint8_t(preset + 1);
    if (chosen.background) {
        if (!rec && !restoring) saved.backgroundFilter = mark;
        // The filter works on the layer's own picture, within its source rectangle, so a second
        // filter adds to the first, while the saved record holds only the latest mark.
        if (stage_.BackImage) ApplyTint(*stage_.BackImage, stage_.BackSourceRect, filter);
    }
    if (chosen.overlay1) {
        if (!rec && !restoring) saved.overlay1Filter = mark;
        if (stage_.OverlayImage) ApplyTint(*stage_.OverlayImage, stage_.Overlay1SourceRect, filter);
    }
    if (chosen.overlay2) {
        if (!rec && !restoring) saved.overlay2Filter = mark;
        if (stage_.OverlayImage2) ApplyTint(*stage_.OverlayImage2, stage_.Overlay2SourceRect, filter);
    }
    return 0;
}

CommandResult StageEffects::CmdBlurLayers(QENScript& s, int kind, int layers) {
    const LayerChoice chosen = SelectLayers(layers);
    SaveSlotRecord& saved = s.params.current;
    const uint8_t mark = uint8_t(kind + 1);
    // The marks are saved for every kind, even those that blur nothing below, and whether or not
    // the layer has a picture.
    if (!restoring) {
        if (chosen.background) saved.backgroundBlur = mark;
        if (chosen.overlay1) saved.overlay1Blur = mark;
        if (chosen.overlay2) saved.overlay2Blur = mark;
    }
    // Only kinds 6 and 7 blur.
    if (kind != 6 && kind != 7) return 0;
    if (chosen.overlay1 && stage_.OverlayImage) BlurRect(*stage_.OverlayImage, stage_.Overlay1SourceRect, uint8_t(kind));
    if (chosen.overlay2 && stage_.OverlayImage2)
        BlurRect(*stage_.OverlayImage2, stage_.Overlay2SourceRect, uint8_t(kind));
    if (chosen.background && stage_.BackImage) BlurRect(*stage_.BackImage, stage_.BackSourceRect, uint8_t(kind));
    return 0;
}

}  // namespace qen
