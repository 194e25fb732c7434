#pragma once
// The picture surfaces of the stage and their composition onto the screen.
// The main window derives from this class, so the surfaces are its members:
// the three script-visible layers (a background and two overlays with 8-bit
// masks), the stage as last shown, the screen area DispImage, and the
// off-screen bitmaps that composition, transitions, text and the message
// window work in. Everything here runs on the main thread.
//
// Work surfaces have a fixed size so that no composition reallocates: 1,152 x
// 1,152 (the wipe mask 1,024 x 1,024), grown to the stage size for games whose
// stage is larger, so that every stage fits and smaller stages see exactly the
// fixed sizes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/KernelClip.h"
#include "graphics/services/PictureSlotServices.h"
#include "script/services/PictureServices.h"
#include "graphics/services/ScreenLayerServices.h"
#include "platform/TBitmap.h"
#include "platform/TRect.h"

namespace qen {

class QENScript;
class TApplication;

// Four bits of a 1-bit pattern as four byte weights: entry i byte k is 0 when
// bit 3 - k of i is set, else 4.
extern const std::array<std::array<uint8_t, 4>, 16> NibbleMaskTable;

inline constexpr int32_t kWorkSurfaceSide = 1152;
inline constexpr int32_t kWipeMaskSide = 1024;
inline constexpr int32_t kSmallSurfaceSide = 64;
inline constexpr int32_t kLogPartsWidth = 72;
inline constexpr int32_t kLogPartsHeight = 480;
// How long before a frame's deadline a paced wait stops dispatching messages.
inline constexpr uint32_t kFramePumpMarginMs = 100;

// The union of two rectangles; an empty one gives the other.
TRect UnionRects(const TRect& a, const TRect& b);
// Where the part animation goes in the paint order.
inline constexpr int kAnimationUnderWindows = 0;
inline constexpr int kAnimationOverWindows = 4;
inline constexpr int kAnimationOverLayout = 16;

// All of source into dest at (0, 0).
void CopyWhole(TBitmap& dest, const TBitmap& source);
// Fills the rectangle black, keeping the canvas brush as it was.
void FillBlack(TBitmap& bitmap, const TRect& rect);
void FillBlack(TBitmap& bitmap);

// The picture and layer commands, routed from the dispatcher to the script
// object's handlers, which work on the stage.
class StagePictureServices : public PictureServices {
public:
    CommandResult CmdLoadPicture(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdUpdateScreen(QENScript& s, const CommandRecord& rec, int mode) override;
    CommandResult CmdOpeGraph(QENScript& s, uint32_t fileRef, std::string_view name, bool mask) override;
    CommandResult LoadPictureBuffer(QENScript& s, int buffer, uint32_t fileRef, int32_t count,
                                    std::string_view name) override;
    CommandResult ShowPictureBufferSegment(QENScript& s, int buffer, bool atGivenPlace, int32_t y, int32_t x,
                                           int32_t segment) override;
    CommandResult CmdFillScreenRect(QENScript& s, int32_t x, int32_t y, int32_t width, int32_t height, uint8_t alpha,
                                    uint32_t colour) override;
    CommandResult CmdSetDisplayArea(QENScript& s, int32_t left, int32_t top, int32_t width, int32_t height) override;
    CommandResult CmdClearLayers(QENScript& s, int layerCode) override;
};

class StageSurfaces {
public:
    StageSurfaces();
    ~StageSurfaces();
    StageSurfaces(const StageSurfaces&) = delete;
    StageSurfaces& operator=(const StageSurfaces&) = delete;

    // ---------------------------------------------------------------------
    // Creation
    // ---------------------------------------------------------------------
    // Makes every surface once, for a stage of stageWidth x stageHeight (the
    // configuration's) in a client area of clientWidth x clientHeight.
    // DispImage starts out of view until the display area is set. app (may be
    // null: nothing is presented) serves the presentation and the paced waits;
    // script (may be null) gives the overlay order and the settings the
    // composition reads, and is pointed at this stage: its picture commands
    // and picture loader work here.
    void CreateStage(TApplication* app, QENScript* script, int32_t stageWidth, int32_t stageHeight,
                     int32_t clientWidth, int32_t clientHeight, const TBitmap* logPalDefPat);
    void FreeStage();
    // The stage-sized surfaces for a display area of width x height.
    void CreateStageBitmaps(int32_t width, int32_t height);
    // Background to the screen size, black, rectangles (0, 0, width, height).
    void ResetBackground(int32_t width, int32_t height);

    // ---------------------------------------------------------------------
    // Layer operations
    // ---------------------------------------------------------------------
    // The two rectangles of the layer a layer code names (0, 1 background; 2,
    // 3, 5 overlay 1; 4, 6 overlay 2; others nothing) at (x, y) with the size;
    // a negative width or height takes the layer bitmap's.
    void SetLayerRects(int code, int32_t width, int32_t height, int32_t x, int32_t y);
    // Clears overlays by layer code (2 both, 3 and 5 overlay 1, 4 and 6 overlay
    // 2); the sizes may be null.
    void ClearOverlayLayers(int code, const int32_t* width1, const int32_t* height1, const int32_t* width2,
                            const int32_t* height2);
    void ClearBackgroundLayer();
    // Both overlays merged into overlay 1 (at the screen size); with
    // clearSecond overlay 2 is cleared.
    void FlattenOverlays(bool clearSecond);
    // The bitmap (8-bit) black, then both overlay masks merged in overlay order.
    void MergeOverlayMasks(TBitmap& bitmap);
    // Bakes both overlays into the background, growing it to cover the screen
    // and its own rectangle; the overlays stay but no longer show.
    bool MergeLayersIntoBackground();

    // ---------------------------------------------------------------------
    // Composition and presentation
    // ---------------------------------------------------------------------
    // Recomposes rect of the screen from BaseStage and every upper layer and
    // shows it; BaseStage is not changed. The mode is not read.
    void RedrawRect(int mode, const TRect& rect);
    // The whole screen from NewStage and every upper layer.
    void DispImagePaint();
    // The stage with the colour (0x00BBGGRR) filled in at alpha over the
    // rectangle and the upper layers on top; BaseStage is not changed.
    void PresentFilledRect(int32_t x, int32_t y, int32_t width, int32_t height, TColor colour, uint8_t alpha);
    // One frame of a paced effect, shown at the deadline (timeGetTime, 0 =
    // none). With useWorkBitmap clear the upper layers are drawn into
    // BaseStage itself. True when the player skipped with a mouse button (it
    // is released again by then).
    bool PresentFrame(bool useWorkBitmap, const TRect& rect, uint32_t deadline, const TRect* second);
    // Until neither mouse button is down.
    void WaitMouseRelease();
    // The part animation's redraw request for its dirty rectangle.
    void RedrawAnimationRect(bool redrawFlag, const TRect& dirty);
    // The movie's own picture shown over rect (client coordinates).
    void PresentMovieRect(const TRect& rect);
    // A hook that draws nothing; the back-log view calls it.
    void DrawTopHook(TBitmap& /*bitmap*/, const TRect& /*rect*/) {}
    // The client rectangle of DispImage: (0, 0, its width, its height).
    TRect DispClientRect() const { return Rect(0, 0, DispImageBounds.Width(), DispImageBounds.Height()); }

    // ---------------------------------------------------------------------
    // Surfaces
    // ---------------------------------------------------------------------
    std::unique_ptr<TBitmap> BackImage, OverlayImage, OverlayMaskImage, OverlayImage2, OverlayMaskImage2;
    std::unique_ptr<TBitmap> BaseStage;
    std::unique_ptr<TBitmap> WorkBitmap, WorkMask, WipeMask, OpeGraphBitmap, NewStage, OldStage;
    std::unique_ptr<TBitmap> TextMask, ChoiceTextMask;
    std::unique_ptr<TBitmap> FrameBackBitmap, FrameBackMask, FrameFrontBitmap, FrameFrontMask;
    std::unique_ptr<TBitmap> PictureBuffer1, PictureBuffer1Mask, PictureBuffer2, PictureBuffer2Mask;
    std::unique_ptr<TBitmap> LogPartsBitmap, LogPartsMask;
    // The screen: DispImage's bounds in the client area.
    TRect DispImageBounds;
    TRect BackDestRect, BackSourceRect;
    TRect Overlay1DestRect, Overlay1SourceRect;
    TRect Overlay2DestRect, Overlay2SourceRect;
    // The stage size the surfaces were made for, and the work surfaces' sides.
    int32_t stageWidth = 0;
    int32_t stageHeight = 0;
    int32_t workWidth = kWorkSurfaceSide;
    int32_t workHeight = kWorkSurfaceSide;

    // The layers over the stage; the neutral ones until the windows install
    // their own.
    ScreenLayerServices* screenLayers = &neutralLayers_;
    // Where pictures of target codes from 10000 on go.
    PictureSlotServices* pictureSlots = &neutralSlots_;
    StagePictureServices pictureCommands;
    // What the client area shows, the frame handed to the platform.
    const TBitmap& ScreenFrame() const { return screen_; }
    // The main window's child windows over the stage (the missing-material
    // notice): drawn into each area of the screen frame (client coordinates)
    // just before it is shown.
    std::function<void(TBitmap& screen, const TRect& area)> paintChildWindows;
    // The child windows drawn over area of the screen frame as it is, and
    // shown at once.
    void RepaintChildArea(const TRect& area);
    // The first and second overlay in composition order (picture, mask,
    // destination, source).
    struct OverlayRef {
        TBitmap* picture;
        TBitmap* mask;
        const TRect* dest;
        const TRect* source;
    };
    std::array<OverlayRef, 2> OverlaysInOrder();

protected:
    // Not 0 puts overlay 1 over overlay 2 (the saved overlay order).
    bool Overlay1OnTop() const;
    void PaintOrder(TBitmap& b, const TRect& rect);
    void DrawAnimationAt(int level, TBitmap& b, const TRect& area, bool tick);
    // Shows rect (and second, when given) of b (DispImage coordinates) on the
    // screen, as one update of the window.
    void CopyToDisplay(const TBitmap& b, const TRect& rect, const TRect* second = nullptr);
    // Copies rect of b into the screen frame; the part of the client it
    // covers (empty when none).
    TRect CopyToScreen(const TBitmap& b, const TRect& rect);
    void WaitForDeadline(uint32_t deadline);

    TApplication* stageApp_ = nullptr;
    QENScript* stageScript_ = nullptr;

private:
    ScreenLayerServices neutralLayers_;
    PictureSlotServices neutralSlots_;
    TBitmap screen_;
};

}  // namespace qen
