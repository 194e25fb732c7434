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
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "effects/AlphaFadePattern.h"
#include "effects/DissolvePatternTable.h"
#include "effects/TransitionTiming.h"
#include "platform/TRect.h"
#include "script/services/EffectServices.h"

namespace qen {

class QENFileEng;
class QENFile;
class StageSurfaces;
class TBitmap;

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
    // Alpha fade patterns (op 71)
    // ---------------------------------------------------------------------
    void AllocAlphaFadeBuffer(QENScript& s) override;
    CommandResult CmdLoadAlphaFadePattern(QENScript& s, uint32_t fileRef, std::string_view name) override;
    // A pattern is loaded: a buffer, a saved name and frames that passed the
    // checks.
    bool AlphaPatternLoaded() const;
    const AlphaFadePattern& AlphaPattern() const { return alphaPattern_; }

    TransitionRandom random;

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

    StageSurfaces& stage_;
    QENScript& script_;
    QENFileEng* files_ = nullptr;
    std::optional<DissolvePatternTable> dissolvePatterns_;
    AlphaFadePattern alphaPattern_;
};

}  // namespace qen
