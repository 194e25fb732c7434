// The main window's stage: its surfaces made for the game's stage size, the
// script engine pointed at them, and the back-log buttons laid out over the
// default log parts picture.
#include <algorithm>

#include "data/QenFileReadUnit.h"
#include "effects/StageEffects.h"
#include "shell/QenEngineUnit.h"

namespace qen {

namespace {

struct LogButtonDefault {
    int kind;      // LogButtonKind: the record is kind - 1
    int yHalves;   // y in halves of u, from the top (or from the bottom: -1)
    int hHalves;   // height in halves of u
    int32_t sourceRow;
};

// Home, page up, up, down, page down, end down the right edge; close at the
// bottom. The source rows are laid out for the 72 x 480 default picture.
constexpr LogButtonDefault kLogButtonDefaults[] = {
    {2, 0, 1, 320}, {6, 1, 2, 160}, {4, 3, 2, 0}, {5, 5, 2, 80}, {7, 7, 2, 240}, {3, 9, 1, 360}, {1, -1, 2, 400},
};

}  // namespace

void TForm1::CreateSurfaces() {
    const int32_t clientWidth = gameInfo.clientWidth > 0 ? gameInfo.clientWidth : config.stageWidth;
    const int32_t clientHeight = gameInfo.clientHeight > 0 ? gameInfo.clientHeight : config.stageHeight;
    CreateStage(&app, &script, config.stageWidth, config.stageHeight, clientWidth, clientHeight, LogPalDefPat.get());
    // What the picture loader reads: the game's files and its picture key.
    script.pictureFiles = fileEng.get();
    script.configBlock = &config;

    const int32_t stageW = config.stageWidth, stageH = config.stageHeight;
    const int32_t w = LogPartsBitmap->Width() / 3;
    const int32_t u = LogPartsBitmap->Height() / 6;
    for (const LogButtonDefault& d : kLogButtonDefaults) {
        ButtonRecord& b = logButtons[size_t(d.kind - 1)];
        const int32_t h = d.hHalves == 1 ? u / 2 : u;
        const int32_t y = d.yHalves < 0 ? stageH - u : (d.yHalves == 0 ? 0 : u / 2 + (d.yHalves - 1) / 2 * u);
        b.currentFrame = 2;
        b.frameCount = 3;
        b.clickable = 1;
        b.visible = 1;
        b.framesSideBySide = 1;
        b.clickSound = 0;
        b.startTime = 0;
        b.frameWidth = w;
        b.frameHeight = h;
        b.position = TPoint{stageW - w, y};
        b.destination = Rect(stageW - w, y, stageW, y + h);
        b.source = Rect(2 * w, d.sourceRow, 3 * w, d.sourceRow + h);
        b.picture = LogPartsBitmap.get();
        b.mask = LogPartsMask.get();
    }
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
