#pragma once
// The screen update and its transitions: the one road by which the stage
// changes on screen. UpdateStage composes the new stage from the layers into
// NewStage, keeps the stage as last shown (BaseStage) in OldStage and runs the
// transition the update's code and type select, paced by the timing table.
// When it returns BaseStage holds the new stage.
//
// Every transition keeps one frame contract: each frame is built from
// OldStage and NewStage (directly or through WorkBitmap) into BaseStage over
// the screen rectangle and shown by PresentFrame with a deadline on the
// clock; a click skip shows NewStage at once; every transition ends with
// NewStage shown. Deadlines follow from the transition's start, so a frame
// that could only be shown late is dropped rather than the transition
// stretched (the last frame is always shown).
//
// Adding a transition class: a Run...Class function in
// TransitionDispatcher.cpp and one line in RunTransition's switch.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>
#include <string_view>

#include "effects/AlphaFadePattern.h"
#include "effects/DissolvePatternTable.h"
#include "effects/LayerMotion.h"
#include "effects/LayerWave.h"
#include "effects/MorphPointTable.h"
#include "effects/ShapePointList.h"
#include "effects/TileBreak.h"
#include "effects/StreamLine.h"
#include "effects/TransitionTiming.h"
#include "platform/TColor.h"
#include "platform/TRect.h"
#include "script/services/EffectServices.h"

namespace qen {

class QENFileEng;
class QENFile;
class StageSurfaces;
class TBitmap;
struct WaveShape;

// A screen-update code: class (code & 0xF8), variant (the rest), and the
// bit that asks for two phases through a colour picture.
inline constexpr uint32_t kShowAtOnceCode = 0;
inline constexpr uint32_t kComposeOnlyCode = 2;
inline constexpr uint32_t kShowAtOnceBlendCode = 9;
inline constexpr uint32_t kTwoPhaseBit = 4;

// What one transition is asked to do.
struct TransitionCall {
    int transitionClass = 0;
    int variant = 0;
    uint32_t type = 0;
    int mode = 0;  // the changed-pixels mode (op 45)
    TransitionTiming timing;
    TRect screen;
};

// The run-time library's generator: 15-bit values, seedable for tests.
class TransitionRandom {
public:
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_ = 1;
};

// Fills indices with 0 .. n - 1 in an order where no element stays in its
// place (each i from the top swaps with one below it).
void ShuffleIndices(std::span<uint16_t> indices, TransitionRandom& random);

// One 1-bit dissolve frame as selector bytes: 0 where a bit is set (the old
// pixel), 4 where it is clear; rows in stored byte order, most significant
// bit first. Stops where out is full.
void ExpandMaskFrame(std::span<const uint8_t> frame, std::span<uint8_t> out);

// The colour (0x00BBGGRR) blended into targetRect of a 32-bit picture, each
// pixel weighted by its byte of an 8-bit mask; both rectangles clipped.
bool BlendColourThroughMask(TBitmap& target, const TRect& targetRect, const TBitmap& mask, const TRect& maskRect,
                            TColor colour);

class StageEffects : public EffectServices {
public:
    StageEffects(StageSurfaces& stage, QENScript& script);
    ~StageEffects() override;

    // Start-up: the file layer the patterns come from and the dissolve
    // pattern table built from it.
    void BuildDissolvePatterns(QENFileEng& files);
    const std::optional<DissolvePatternTable>& DissolvePatterns() const { return dissolvePatterns_; }
    void SetDissolvePatterns(std::optional<DissolvePatternTable> table) { dissolvePatterns_ = std::move(table); }

    // ---------------------------------------------------------------------
    // The screen update
    // ---------------------------------------------------------------------
    bool UpdateStage(uint32_t code, uint32_t type, int speed, uint32_t colour, int mode) override;

    // ---------------------------------------------------------------------
    // Blend transitions (class 8)
    // ---------------------------------------------------------------------
    bool CrossFade(const TransitionCall& call);
    bool AlphaPatternFade(const TransitionCall& call);
    bool AlphaPatternCycleFade(const TransitionCall& call, int direction, bool skipUnchanged);
    bool DissolvePatternFade(const TransitionCall& call, uint32_t pattern);
    bool RandomBlockDissolve(const TransitionCall& call);
    // Wipe class 16 types 7 and above.
    bool DissolvePatternWipe(const TransitionCall& call, int direction, uint32_t pattern);

    // ---------------------------------------------------------------------
    // Wipes (class 16) and slides (class 24). Directions are 0 to 3; the
    // dispatcher hands a two-phase code's variant without its phase bit.
    // changedOnly: frames reach the stage only where the change mask (built
    // by the dispatcher) marks a pixel that differs between the stages.
    // ---------------------------------------------------------------------
    bool LineWipe(const TransitionCall& call, int direction);
    bool CheckerWipe(const TransitionCall& call, int direction);
    bool CombWipe(const TransitionCall& call, int direction);
    bool InterlaceWipe(const TransitionCall& call, int direction);
    bool GradientWipe(const TransitionCall& call, int direction);
    bool SoftEdgeWipe(const TransitionCall& call, int direction, bool changedOnly, bool wavy);
    enum class SlideKind { Push, Cover, Uncover, StretchSquash, SlideSquash, StretchUncover };
    bool Slide(const TransitionCall& call, SlideKind kind, int direction, bool changedOnly);
    bool OverlaySlideIn(const TransitionCall& call, int direction, bool changedOnly, int overlay);
    bool SplitSlide(const TransitionCall& call, int direction, bool changedOnly);
    bool QuadSplitSlide(const TransitionCall& call, int direction, bool changedOnly);
    enum class CombKind { Push, Cover, Uncover };
    bool CombSlide(const TransitionCall& call, CombKind kind, int direction, bool overlayOnly, bool changedOnly);
    // WipeMask over the screen: bit set where NewStage and OldStage agree.
    // False (nothing built) when the screen does not fit the mask.
    bool BuildChangeMask(const TRect& screen);

    // ---------------------------------------------------------------------
    // Tint fades (class 32), layer filters (op 50), stage commands (ops 61,
    // 62), flash (op 67) and shake (op 68)
    // ---------------------------------------------------------------------
    bool TintFadeTransition(const TransitionCall& call);
    CommandResult FillBackground(QENScript& s, int r, int g, int b) override;
    CommandResult CmdColourFilter(QENScript& s, int preset, int layers, const CommandRecord* rec) override;
    CommandResult CmdBlurLayers(QENScript& s, int kind, int layers) override;
    CommandResult CmdMosaicRegion(QENScript& s, const uint8_t* region, int layers) override;
    // The region record's mosaic laid over the layer picture in place (the
    // record's rectangle is cut to the OpeGraph picture when one is used);
    // false when the kernel fails.
    bool MosaicRegion(TBitmap& picture, uint8_t* region, const TRect& sourceRect, const TRect& destRect);
    void CmdRedrawStage(QENScript& s, int speed) override;
    void CmdRedrawStageTwin(QENScript& s, int speed) override;
    void CmdRepaintScreen(QENScript& s) override;
    void CmdClearStageBlack(QENScript& s, int speed) override;
    void CmdClearStageWhite(QENScript& s, int speed) override;
    void CmdClearStageAtOnce(QENScript& s) override;
    CommandResult CmdFlash(QENScript& s, int preset) override;
    CommandResult CmdQuake(QENScript& s, int preset) override;
    // colour: alpha in the top byte, 0x00BBGGRR below; hold in ms.
    bool FlashScreen(uint32_t colour, uint32_t hold, int count);
    // strength: amplitude in the low 16 bits, repeat count in the high 16.
    bool ShakeScreen(uint32_t ms, uint32_t strength);
    // ---------------------------------------------------------------------
    // Stream lines (op 70), stepped by the main step, drawn by composition
    // ---------------------------------------------------------------------
    void AllocStreamLineBuffer(QENScript& s) override;
    CommandResult CmdLoadStreamLine(QENScript& s, uint32_t fileRef, std::string_view name) override;
    CommandResult CmdStreamLineOn(QENScript& s) override;
    CommandResult CmdStreamLineOff(QENScript& s) override;
    CommandResult ResetStreamLine(QENScript& s) override;
    CommandResult CmdSetStreamLine(QENScript& s, const int32_t (&values)[8]) override;
    CommandResult CmdSetStreamLineDirection(QENScript& s, int direction) override;
    CommandResult CmdSetStreamLineStep(QENScript& s, int32_t step) override;
    CommandResult CmdSetStreamLineSpeed(QENScript& s, int32_t speed) override;
    CommandResult CmdSetStreamLineExtra(QENScript& s, int32_t extra) override;
    CommandResult CmdSetStreamLineRect(QENScript& s, int32_t x, int32_t y, int32_t width, int32_t height) override;
    CommandResult CmdQueryStreamLine(QENScript& s, const CommandRecord& rec) override;
    StreamLine& Stream() { return streamLine_; }

    // Set while a saved game is replayed: the layer commands then record
    // nothing again.
    bool restoring = false;
    // What the stage commands need of the main window; unset hooks do
    // nothing (no message window, no layout layer, no animation).
    struct WindowHooks {
        std::function<void()> tieLayoutShown;  // the layout's shown flag := its auto-show copy
        std::function<bool()> messageWindowShown;
        std::function<void()> hideMessageWindow;
        std::function<void()> bakeMessageWindow;  // into the stage, refreshing it
        std::function<void(bool)> setStreamLineRunning;  // the main step steps it while set
    } window;

    // ---------------------------------------------------------------------
    // Alpha fade patterns (op 71)
    // ---------------------------------------------------------------------
    void AllocAlphaFadeBuffer(QENScript& s) override;
    CommandResult CmdLoadAlphaFadePattern(QENScript& s, uint32_t fileRef, std::string_view name) override;
    // A pattern is loaded: a buffer, a saved name and frames that passed the
    // checks.
    bool AlphaPatternLoaded() const;
    const AlphaFadePattern& AlphaPattern() const { return alphaPattern_; }

    // ---------------------------------------------------------------------
    // Tile break (class 64) and the shape iris (class 8, shape types)
    // ---------------------------------------------------------------------
    bool TileBreakTransition(const TransitionCall& call);
    bool ShapeIrisWipe(const TransitionCall& call, uint32_t shape, bool shrinking);
    // Class 8 types 5 to 10.
    bool MosaicTransition(const TransitionCall& call);
    // Class 8 types 11 and 12, 13 and 14.
    bool WaveSwap(const TransitionCall& call);
    bool WaveBlend(const TransitionCall& call);
    CommandResult CmdSetShapePoints(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdAddShapePoint(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdClearShapePoints(QENScript& s, const CommandRecord& rec) override;
    const ShapePointList& ShapeList(size_t n) const { return shapeLists_[n]; }

    // ---------------------------------------------------------------------
    // The morph (class 8 types 15 and 16) and its point table (op 65)
    // ---------------------------------------------------------------------
    bool MorphTransition(const TransitionCall& call);
    void ClearMorphPoints();
    // Pairs 0 to 3 (the table then holds at least 4): the old places for
    // shape 0, the new ones for shape 1.
    void SetMorphFrame(int shape, const std::array<TPoint, 4>& corners);
    // False when the table is full; a table of fewer than 4 pairs first
    // gets the display's corners for both shapes.
    bool AddMorphPointPair(int32_t oldX, int32_t oldY, int32_t newX, int32_t newY);
    void SetMorphParams(int32_t radius, bool stagger, bool limit, bool attenuate);
    void ResetMorphParams() { SetMorphParams(0, false, false, false); }
    // The corners of box in the preset's order; presets above 23 change
    // nothing.
    void SetMorphFrameByPreset(int shape, int preset, const TRect& box);
    CommandResult CmdSetMorphFrames(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdAddMorphPoints(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdSetMorphParams(QENScript& s, const CommandRecord& rec) override;
    CommandResult CmdClearMorphPoints(QENScript& s) override;
    const MorphPointTable& MorphPoints() const { return morphPoints_; }
    const MorphParams& MorphParameters() const { return morphParams_; }

    // ---------------------------------------------------------------------
    // Layer motion (op 69), stepped by the main step
    // ---------------------------------------------------------------------
    CommandResult CmdSetLayerMotion(QENScript& s, int layer, int sub, int32_t duration, int type, int32_t x,
                                    int32_t y) override;
    CommandResult CmdCopyLayerMotion(QENScript& s, int dest, int source) override;
    CommandResult CmdStartLayerMotion(QENScript& s, bool runOn) override;
    CommandResult CmdEndLayerMotion(QENScript& s, bool wait) override;
    CommandResult CmdQueryLayerMotion(QENScript& s, uint16_t dest) override;
    bool LayerMotionRunOn() override { return motionRunOn_; }
    void SetLayerMotionRunOn(bool on) override { motionRunOn_ = on; }
    bool LayerMotionsEnded() override { return !motionRunning_; }
    bool LayerMotionRunning() const { return motionRunning_; }
    // At most every 60 ms: the layers' new places; true when every motion
    // has ended. changed: the stage must be redrawn.
    bool StepLayerMotion(bool& changed);
    void FinishLayerMotion();
    const LayerMotion& LayerMotionRecord(size_t layer) const { return layerMotions_[layer]; }

    // ---------------------------------------------------------------------
    // Layer waves (op 66); the start blocks until the wave has ended
    // ---------------------------------------------------------------------
    CommandResult CmdSetLayerWave(QENScript& s, bool startSet, int layer, int32_t phase,
                                  const int32_t (&values)[8]) override;
    CommandResult CmdStartLayerWave(QENScript& s, int layer, int32_t duration) override;
    // animated: background, overlay 1, overlay 2; duration in 10 ms.
    bool AnimateLayerWave(const std::array<bool, 3>& animated, int32_t duration);
    const LayerWave& LayerWaveSet(size_t n) const { return layerWave_[n]; }

    TransitionRandom random;
    RandomBytes randomBytes;

protected:
    // The frame and the at-once paints, through the stage; tests record them.
    virtual bool PresentFrame(bool useWorkBitmap, const TRect& rect, uint32_t deadline, const TRect* second);
    virtual void DispImagePaint();

private:
    // The layers into NewStage (step by step as the update needs them).
    void ComposeStage(bool withLayout);
    void DrawLayoutInTransition();
    bool RunTransition(const TransitionCall& call);
    bool RunBlendClass(const TransitionCall& call);
    bool RunWipeClass(const TransitionCall& call);
    bool RunSlideClass(const TransitionCall& call);
    // A class or type not built shows the new stage at once.
    bool ShowAtOnce();
    // The end of every transition: NewStage into BaseStage, shown at once.
    bool ShowNewStage(const TRect& screen);
    bool StageIs32Bit() const;
    // A frame built in WorkBitmap (screen coordinates) into BaseStage over
    // rect: through the change mask, or copied.
    void DeliverFrame(const TRect& rect, bool changedOnly);
    void ClearStage(QENScript& s, int speed, int shade);
    // An OpeGraph picture is loaded for this update.
    bool OpeGraphSet();
    // WorkMask black over the screen with the OpeGraph picture centred on it.
    void FillOpeGraphMask(const TRect& screen);
    // The mask of a masked transition into WorkMask: the overlays' merged
    // masks for an overlay-only type, the OpeGraph picture when one is set
    // (overlaysFirst: an overlay-only type keeps the overlays' masks even
    // then). False when the transition is not masked.
    bool BuildTransitionMask(const TRect& screen, bool overlayOnly, bool overlaysFirst);

    StageSurfaces& stage_;
    QENScript& script_;
    QENFileEng* files_ = nullptr;
    std::optional<DissolvePatternTable> dissolvePatterns_;
    AlphaFadePattern alphaPattern_;
    // One rippled frame of picture, shown with the deadline; true on a skip.
    // masked: over the background picture by the ripple's alpha bytes.
    bool WaveFrame(const TransitionCall& call, TBitmap& picture, const WaveShape& shape, uint32_t deadline,
                   bool masked);
    // The masked wave's mask into OldStage's alpha bytes; false when the
    // wave is not masked.
    bool PrepareWaveMask(const TRect& screen, bool overlayOnly);
    // Before the first frame of the new picture: its mask into its alpha.
    void PrepareWaveNewPicture(const TRect& screen);
    TRect* MotionDest(size_t layer) const;
    const TRect& MotionSource(size_t layer) const;

    std::vector<TileRecord> tiles_;
    std::array<LayerMotion, 3> layerMotions_{};
    bool motionRunning_ = false;
    bool motionRunOn_ = false;
    uint32_t lastMotionStep_ = 0;
    std::array<LayerWave, kLayerWaveSets> layerWave_{};
    std::array<ShapePointList, kShapeListCount> shapeLists_{};
    MorphPointTable morphPoints_;
    MorphParams morphParams_;
    StreamLine streamLine_;
    void SetStreamLineRunning(bool on);
    // The saved parameters into the header copy, then a new setup.
    void ApplyStreamLineParams(QENScript& s);
};

}  // namespace qen
