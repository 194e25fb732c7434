// The main window's stage: its surfaces made for the game's stage size, the
// script engine pointed at them, and the back-log buttons laid out over the
// default log parts picture.
#include "data/QenFileReadUnit.h"
#include "effects/StageEffects.h"
#include "shell/QenEngineUnit.h"

namespace qen {

void TForm1::CreateSurfaces() {
    const int32_t clientWidth = gameInfo.clientWidth > 0 ? gameInfo.clientWidth : config.stageWidth;
    const int32_t clientHeight = gameInfo.clientHeight > 0 ? gameInfo.clientHeight : config.stageHeight;
    if (!LogPalDefPat) LogPalDefPat = MakeDefaultLogParts();
    CreateStage(&app, &script, config.stageWidth, config.stageHeight, clientWidth, clientHeight, LogPalDefPat.get());
    // What the picture loader reads: the game's files and its picture key.
    script.pictureFiles = fileEng.get();
    script.configBlock = &config;

    LayoutDefaultLogButtons();
    if (fileEng) stageEffects->BuildDissolvePatterns(*fileEng);
}

void TForm1::SetDisplayArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    script.CmdSetDisplayArea(x, y, width, height);
}

void TForm1::ClearLayers() { script.CmdClearLayers(0); }

LayerGeometry TForm1::Layer(int index) {
    const TRect* dest = index == 0 ? &BackDestRect : index == 1 ? &Overlay1DestRect : &Overlay2DestRect;
    const TRect* source = index == 0 ? &BackSourceRect : index == 1 ? &Overlay1SourceRect : &Overlay2SourceRect;
    if (index < 0 || index > 2) return {};
    return LayerGeometry{dest->Left, dest->Top, dest->Right, dest->Bottom, source->Width(), source->Height()};
}

void TForm1::SetLayerRects(int layerCode, int32_t width, int32_t height) {
    script.SetLayerRects(layerCode, width, height);
}

void TForm1::FreeSurfaces() {
    script.pictureFiles = nullptr;
    script.configBlock = nullptr;
    for (ButtonRecord& b : logButtons) b.picture = b.mask = nullptr;
    FreeStage();
}

}  // namespace qen
