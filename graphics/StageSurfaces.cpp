// Creation of the stage surfaces and the operations on the layers.
#include "graphics/StageSurfaces.h"

#include <algorithm>

#include "graphics/BlendKernels.h"
#include "script/QenScriptUnit.h"

namespace qen {

namespace {

// Allocates the stage's bitmaps and works on its three script-visible layers: a background and two
// overlays, each overlay with an 8-bit mask. CreateStage has to come first, because clearing,
// flattening and merging use the bitmaps it allocates. DispImageBounds supplies the screen size
// the layers are cut to, and a destination and a source rectangle per layer say which pixels show
// where. SetLayerRects and the clear methods set those rectangles; FlattenOverlays and
// MergeLayersIntoBackground read them through OverlaysInOrder, compose the pixels and then rewrite
// rectangles or masks to match the result.
constexpr std::array<std::array<uint8_t, 4>, 16> BuildNibbleMaskTable() {
    std::array<std::array<uint8_t, 4>, 16> table{};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k) table[size_t(i)][size_t(k)] = (i >> (3 - k)) & 1 ? 0 : 4;
    return table;
}

std::unique_ptr<TBitmap> MakeSurface(int32_t width, int32_t height, TPixelFormat format) {
    auto b = std::make_unique<TBitmap>(width, height, format);
    // An 8-bit surface serves as a mask or grey picture, so its palette has to map each index to
    // the grey of that level.
    if (format == pf8bit) b->SetPalette(GreyPalette256());
    b->Dormant();
    return b;
}

// A layer bitmap in its format at the size; its pixels are kept where the
// size does not change.
void SizeLayer(TBitmap& b, int32_t width, int32_t height, TPixelFormat format) {
    // The palette is set only when the format changes; a bitmap that is 8-bit already keeps its
    // own. Old pixels can survive the call, so callers that need an empty layer paint it black
    // afterwards.
    if (b.PixelFormat() != format) {
        b.SetPixelFormat(format);
        if (format == pf8bit) b.SetPalette(GreyPalette256());
    }
    b.SetSize(width, height);
}

// Next multiple of 4, with multiples left alone: 5 gives 8 & ~3 = 8, and 8 gives 11 & ~3 = 8.
int32_t RoundUp4(int32_t v) { return (v + 3) & ~3; }

}  // namespace

// Entry 5 (binary 0101) is {4, 0, 4, 0}: the highest of the four bits comes first, and a set bit
// gives 0.
const std::array<std::array<uint8_t, 4>, 16> NibbleMaskTable = BuildNibbleMaskTable();

TRect UnionRects(const TRect& a, const TRect& b) {
    // Without the two tests an empty rectangle at (0, 0) would drag the union to the origin: with
    // (100, 100, 200, 200) it would give (0, 0, 200, 200).
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}

void FillBlack(TBitmap& bitmap, const TRect& rect) {
    TCanvas& c = *bitmap.Canvas();
    const TBrush kept = c.Brush;
    c.Brush = TBrush{clBlack, bsSolid};
    c.FillRect(rect);
    c.Brush = kept;
}

void FillBlack(TBitmap& bitmap) { FillBlack(bitmap, Rect(0, 0, bitmap.Width(), bitmap.Height())); }

StageSurfaces::StageSurfaces() = default;
StageSurfaces::~StageSurfaces() = default;

void StageSurfaces::CreateStage(TApplication* app, QENScript* script, int32_t width, int32_t height,
                                int32_t clientWidth, int32_t clientHeight, const TBitmap* logPalDefPat) {
    stageApp_ = app;
    stageScript_ = script;
    if (script) {
        script->stage = this;
        script->pictures = &pictureCommands;
    }
    stageWidth = std::max(width, 0);
    stageHeight = std::max(height, 0);
    // Each side grows on its own: a 1280 x 720 stage gets 1280 x 1152 work surfaces. Both sides
    // must be known before CreateStageBitmaps, which sizes BaseStage by them.
    workWidth = std::max(kWorkSurfaceSide, stageWidth);
    workHeight = std::max(kWorkSurfaceSide, stageHeight);
    screen_.SetSize(clientWidth, clientHeight);
    FillBlack(screen_);

    // For an 800 x 600 client this is (-800, -600, 0, 0): wholly outside the client area, yet
    // already 800 wide and 600 high. The layers and stage bitmaps below take their size from it,
    // so it has to be set before them.
    DispImageBounds = Rect(-clientWidth, -clientHeight, 0, 0);
    BackImage = std::make_unique<TBitmap>();
    OverlayImage = std::make_unique<TBitmap>();
    OverlayImage2 = std::make_unique<TBitmap>();
    OverlayMaskImage = std::make_unique<TBitmap>();
    OverlayMaskImage2 = std::make_unique<TBitmap>();
    BaseStage = std::make_unique<TBitmap>();

    WorkBitmap = MakeSurface(workWidth, workHeight, pf32bit);
    WorkMask = MakeSurface(workWidth, workHeight, pf8bit);
    WipeMask = MakeSurface(std::max(kWipeMaskSide, stageWidth), std::max(kWipeMaskSide, stageHeight), pf1bit);
    OpeGraphBitmap = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf8bit);
    // Twice the stage on both sides, because DrawTextAntiJag renders a line at double size; a clip
    // rectangle as large as the stage then still fits in the mask.
    TextMask = MakeSurface(2 * stageWidth, 2 * stageHeight, pf1bit);
    TextMask->Canvas()->MoveTo(0, 0);

    CreateStageBitmaps(DispImageBounds.Width(), DispImageBounds.Height());

    const int32_t sw = DispImageBounds.Width(), sh = DispImageBounds.Height();
    SizeLayer(*OverlayImage, sw, sh, pf32bit);
    FillBlack(*OverlayImage);
    SizeLayer(*OverlayImage2, kSmallSurfaceSide, kSmallSurfaceSide, pf32bit);
    SizeLayer(*OverlayMaskImage, sw, sh, pf8bit);
    FillBlack(*OverlayMaskImage);
    // Sized from the picture, since picture and mask are addressed through the same source
    // rectangle and must match.
    SizeLayer(*OverlayMaskImage2, OverlayImage2->Width(), OverlayImage2->Height(), pf8bit);
    // Empty rectangles: the overlays have bitmaps but no place on the stage until SetLayerRects or
    // ClearOverlayLayers gives them one.
    Overlay1DestRect = Overlay1SourceRect = TRect{};
    Overlay2DestRect = Overlay2SourceRect = TRect{};

    ChoiceTextMask = MakeSurface(2 * stageWidth, 2 * stageHeight, pf1bit);
    ChoiceTextMask->Canvas()->MoveTo(0, 0);
    FrameBackBitmap = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf32bit);
    FrameBackMask = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf1bit);
    FrameFrontBitmap = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf32bit);
    FrameFrontMask = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf1bit);
    PictureBuffer1 = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf32bit);
    PictureBuffer1Mask = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf8bit);
    PictureBuffer2 = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf32bit);
    PictureBuffer2Mask = MakeSurface(kSmallSurfaceSide, kSmallSurfaceSide, pf8bit);

    const int32_t lw = logPalDefPat ? logPalDefPat->Width() : kLogPartsWidth;
    const int32_t lh = logPalDefPat ? logPalDefPat->Height() : kLogPartsHeight;
    LogPartsBitmap = MakeSurface(lw, lh, pf32bit);
    if (logPalDefPat) LogPartsBitmap->Canvas()->Draw(0, 0, *logPalDefPat);
    LogPartsMask = MakeSurface(lw, lh, pf1bit);
    TCanvas& mc = *LogPartsMask->Canvas();
    // Blackness ignores the source, so copying the mask onto itself simply clears it. The mode
    // stays with the canvas and must go back to cmSrcCopy, or later copies onto this mask would
    // come out black too.
    mc.CopyMode = cmBlackness;
    mc.CopyRect(Rect(0, 0, lw, lh), mc, Rect(0, 0, lw, lh));
    mc.CopyMode = cmSrcCopy;
}

// The script is not owned and must still be alive here if one was given. Its stage pointer is
// cleared only while it names this object, so a script already moved to another stage keeps its
// link. BaseStage and the layer bitmaps are not released here. A second call finds nothing left to
// do.
void StageSurfaces::FreeStage() {
    if (stageScript_ && stageScript_->stage == this) stageScript_->stage = nullptr;
    for (auto* b : {&WorkBitmap, &WorkMask, &WipeMask, &OpeGraphBitmap, &NewStage, &OldStage, &FrameBackBitmap,
                    &FrameBackMask, &FrameFrontBitmap, &FrameFrontMask, &ChoiceTextMask, &TextMask,
                    &PictureBuffer1, &PictureBuffer1Mask, &PictureBuffer2, &PictureBuffer2Mask, &LogPartsBitmap,
                    &LogPartsMask})
        b->reset();
}

// The arguments reach only the background's rectangles. BaseStage takes the work size, and
// NewStage and OldStage the size of DispImageBounds, so a caller changing the display area updates
// DispImageBounds first.
void StageSurfaces::CreateStageBitmaps(int32_t width, int32_t height) {
    if (!BaseStage) BaseStage = std::make_unique<TBitmap>();
    SizeLayer(*BaseStage, workWidth, workHeight, pf32bit);
    ResetBackground(width, height);
    const int32_t sw = DispImageBounds.Width(), sh = DispImageBounds.Height();
    NewStage = MakeSurface(sw, sh, pf32bit);
    OldStage = MakeSurface(sw, sh, pf32bit);
}

void StageSurfaces::ResetBackground(int32_t width, int32_t height) {
    if (!BackImage) BackImage = std::make_unique<TBitmap>();
    SizeLayer(*BackImage, DispImageBounds.Width(), DispImageBounds.Height(), pf32bit);
    BackDestRect = BackSourceRect = Rect(0, 0, width, height);
    FillBlack(*BackImage);
}

// Moves rectangles only; no pixel or bitmap size changes. Source and destination get the same
// size, so the layer is placed unscaled.
void StageSurfaces::SetLayerRects(int code, int32_t width, int32_t height, int32_t x, int32_t y) {
    TBitmap* layer = nullptr;
    TRect* dest = nullptr;
    TRect* source = nullptr;
    switch (code) {
    case 0: case 1: layer = BackImage.get(), dest = &BackDestRect, source = &BackSourceRect; break;
    case 2: case 3: case 5:
        layer = OverlayImage.get(), dest = &Overlay1DestRect, source = &Overlay1SourceRect;
        break;
    case 4: case 6: layer = OverlayImage2.get(), dest = &Overlay2DestRect, source = &Overlay2SourceRect; break;
    default: return;
    }
    // Each side falls back separately, and 0 is kept as an empty size. Code 4 with size (-1, 50)
    // at (10, 20) and a bitmap 64 wide gives source (0, 0, 64, 50) and destination (10, 20, 74,
    // 70).
    if (width < 0) width = layer ? layer->Width() : 0;
    if (height < 0) height = layer ? layer->Height() : 0;
    *source = Rect(0, 0, width, height);
    *dest = Bounds(x, y, width, height);
}

void StageSurfaces::ClearOverlayLayers(int code, const int32_t* width1, const int32_t* height1,
                                       const int32_t* width2, const int32_t* height2) {
    const int32_t sw = DispImageBounds.Width(), sh = DispImageBounds.Height();
    // Code 2 means both overlays here, whereas in SetLayerRects it means overlay 1 alone.
    const bool first = code == 2 || code == 3 || code == 5;
    const bool second = code == 2 || code == 4 || code == 6;
    auto clear = [](TBitmap& picture, TBitmap& mask, int32_t w, int32_t h, TRect& dest, TRect& source) {
        SizeLayer(picture, w, h, pf32bit);
        SizeLayer(mask, w, h, pf8bit);
        const TRect r = Rect(0, 0, w, h);
        FillBlack(picture, r);
        FillBlack(mask, r);
        dest = source = r;
    };
    if (first) {
        int32_t w = sw, h = sh;
        // A size counts only when both sides are given and positive; otherwise overlay 1 gets the
        // screen size. 101 x 50 becomes 104 x 52.
        if (width1 && height1 && *width1 > 0 && *height1 > 0) w = RoundUp4(*width1), h = RoundUp4(*height1);
        clear(*OverlayImage, *OverlayMaskImage, w, h, Overlay1DestRect, Overlay1SourceRect);
    }
    if (second) {
        int32_t w = 0, h = 0;
        if (width2 && height2 && *width2 > 0 && *height2 > 0) {
            w = RoundUp4(*width2), h = RoundUp4(*height2);
        } else {
            // Without a given size overlay 2 can shrink but not grow: on an 800 x 600 screen 640 x
            // 480 becomes 400 x 300, while 64 x 64 stays.
            w = std::min(OverlayImage2->Width(), sw / 2);
            h = std::min(OverlayImage2->Height(), sh / 2);
        }
        clear(*OverlayImage2, *OverlayMaskImage2, w, h, Overlay2DestRect, Overlay2SourceRect);
    }
}

void StageSurfaces::ClearBackgroundLayer() {
    const int32_t sw = DispImageBounds.Width(), sh = DispImageBounds.Height();
    SizeLayer(*BackImage, sw, sh, pf32bit);
    FillBlack(*BackImage);
    BackDestRect = BackSourceRect = Rect(0, 0, sw, sh);
}

bool StageSurfaces::Overlay1OnTop() const {
    return stageScript_ && stageScript_->params.current.overlayOrder != 0;
}

// Bottom overlay first, so that painting in array order leaves the last on top. The entries point
// at the live members: a rectangle changed during a loop over them is seen at once, and they must
// not be kept across CreateStage, which replaces the bitmaps.
std::array<StageSurfaces::OverlayRef, 2> StageSurfaces::OverlaysInOrder() {
    const OverlayRef one{OverlayImage.get(), OverlayMaskImage.get(), &Overlay1DestRect, &Overlay1SourceRect};
    const OverlayRef two{OverlayImage2.get(), OverlayMaskImage2.get(), &Overlay2DestRect, &Overlay2SourceRect};
    if (Overlay1OnTop()) return {two, one};
    return {one, two};
}

// Overlay 1 is both an input and the target, so the result is built in the work surfaces first.
// Resizing it or resetting its rectangles before the loop ends would spoil what is still to be
// read. Only the screen area is copied back, so parts of an overlay outside it are lost.
void StageSurfaces::FlattenOverlays(bool clearSecond) {
    FillBlack(*WorkBitmap);
    FillBlack(*WorkMask);
    for (const OverlayRef& o : OverlaysInOrder()) {
        BlendThroughMask(*WorkBitmap, *o.dest, *o.picture, *o.source, *o.mask, *o.source);
        MergeMask8(*WorkMask, *o.dest, *o.mask, *o.source);
    }
    const TRect screen = DispClientRect();
    SizeLayer(*OverlayImage, screen.Width(), screen.Height(), pf32bit);
    SizeLayer(*OverlayMaskImage, screen.Width(), screen.Height(), pf8bit);
    Overlay1DestRect = Overlay1SourceRect = screen;
    OverlayImage->Canvas()->CopyRect(screen, *WorkBitmap->Canvas(), screen);
    OverlayMaskImage->Canvas()->CopyRect(screen, *WorkMask->Canvas(), screen);
    if (clearSecond) {
        FillBlack(*OverlayImage2, screen);
        FillBlack(*OverlayMaskImage2, screen);
    }
}

void StageSurfaces::MergeOverlayMasks(TBitmap& bitmap) {
    FillBlack(bitmap);
    for (const OverlayRef& o : OverlaysInOrder()) MergeMask8(bitmap, *o.dest, *o.mask, *o.source);
}

bool StageSurfaces::MergeLayersIntoBackground() {
    const TRect u = UnionRects(DispClientRect(), BackDestRect);
    const int32_t uw = u.Width(), uh = u.Height();
    BackImage->SetSize(uw, uh);
    // The old background's place inside the grown bitmap, whose (0, 0) now stands for u's corner.
    // With an 800 x 600 screen and the background at (-100, 0, 700, 600), u is (-100, 0, 800, 600)
    // and p is (0, 0, 800, 600). It has to be worked out before the two rectangles are overwritten
    // below.
    const TRect p = Bounds(BackDestRect.Left - u.Left, BackDestRect.Top - u.Top, BackSourceRect.Width(),
                           BackSourceRect.Height());
    BackImage->Canvas()->CopyRect(p, *BackImage->Canvas(), BackSourceRect);
    BackSourceRect = Rect(0, 0, uw, uh);
    BackDestRect = u;
    // The strips above, left, right and below p, which hold no background picture and may carry
    // leftover pixels. In the example only (800, 0, 900, 600) is not empty.
    for (const TRect& margin : {Rect(0, 0, uw, p.Top), Rect(0, p.Top, p.Left, p.Bottom),
                                Rect(p.Right, p.Top, uw, p.Bottom), Rect(0, p.Bottom, uw, uh)})
        if (!margin.IsEmpty()) FillBlack(*BackImage, margin);
    for (const OverlayRef& o : OverlaysInOrder()) {
        // From stage to bitmap coordinates: with u.Left at -100, an overlay at x = 50 is blended
        // at x = 150.
        const TRect d = Rect(o.dest->Left - u.Left, o.dest->Top - u.Top, o.dest->Right - u.Left,
                             o.dest->Bottom - u.Top);
        BlendThroughMask(*BackImage, d, *o.picture, *o.source, *o.mask, *o.source);
    }
    // Only the masks go black; pictures and rectangles stay. Left as they were, the overlays would
    // be blended a second time over the background that now contains them.
    FillBlack(*OverlayMaskImage, Overlay1SourceRect);
    FillBlack(*OverlayMaskImage2, Overlay2SourceRect);
    return true;
}

}  // namespace qen
