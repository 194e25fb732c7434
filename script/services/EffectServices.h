#pragma once
// What the script engine and the stage need of the transitions and screen
// effects: the screen update, filters, shake and flash, layer motion and
// waves, morphs, shape lists, alpha fade patterns and stream lines.
//
// The class is both the interface and its neutral form: every operation does
// what a game sees without effects (the screen changes at once or not at all,
// nothing moves, commands give 0). The effects code derives from it and
// overrides what it provides.
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"

namespace qen {

class QENScript;

class EffectServices {
public:
    virtual ~EffectServices() = default;

    // The one entry for every screen change; false when the transition failed.
    virtual bool UpdateStage(uint32_t /*code*/, uint32_t /*type*/, int /*speed*/, uint32_t /*colour*/,
                             int /*mode*/) { return true; }
    // While set, each run step executes exactly one command.
    virtual bool LayerMotionRunOn() { return false; }
    virtual void SetLayerMotionRunOn(bool /*on*/) {}
    virtual bool LayerMotionsEnded() { return true; }
    // While set, the next screen update's overlay transitions use the
    // OpeGraph picture; the mosaic region takes it as its shape.
    virtual bool OpeGraphPending() { return opeGraphPending_; }
    virtual void SetOpeGraphPending() { opeGraphPending_ = true; }
    virtual void ClearOpeGraphPending() { opeGraphPending_ = false; }
    // Set while a loaded slot's stage is replayed: the filters, the alpha
    // fade pattern and the stream line then record nothing again.
    virtual void SetRestoring(bool /*on*/) {}

    virtual CommandResult FillBackground(QENScript&, int /*r*/, int /*g*/, int /*b*/) { return 0; }
    virtual CommandResult CmdColourFilter(QENScript&, int /*kind*/, int /*layers*/, const CommandRecord* /*rec*/) { return 0; }
    virtual CommandResult CmdBlurLayers(QENScript&, int /*kind*/, int /*layers*/) { return 0; }
    // region: the 48-byte mosaic region record (its rectangle little-endian,
    // as the save slot record keeps its first 12 bytes); layers 1 or 12 the
    // background, 5 and 6 the overlays.
    virtual CommandResult CmdMosaicRegion(QENScript&, const uint8_t* /*region*/, int /*layers*/) { return 0; }
    virtual void CmdRedrawStage(QENScript&, int /*speed*/) {}
    virtual void CmdRedrawStageTwin(QENScript&, int /*speed*/) {}
    virtual void CmdRepaintScreen(QENScript&) {}
    virtual void CmdClearStageBlack(QENScript&, int /*speed*/) {}
    virtual void CmdClearStageWhite(QENScript&, int /*speed*/) {}
    virtual void CmdClearStageAtOnce(QENScript&) {}
    virtual CommandResult CmdFlash(QENScript&, int /*preset*/) { return 0; }
    virtual CommandResult CmdQuake(QENScript&, int /*preset*/) { return 0; }

    // Shape point lists and morphs (whole records).
    virtual CommandResult CmdSetShapePoints(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdAddShapePoint(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdClearShapePoints(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdSetMorphFrames(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdAddMorphPoints(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdSetMorphParams(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdClearMorphPoints(QENScript&) { return 0; }

    // Layer waves and layer motion.
    virtual CommandResult CmdSetLayerWave(QENScript&, bool /*startSet*/, int /*layer*/, int32_t /*duration*/,
                                          const int32_t (&/*values*/)[8]) { return 0; }
    virtual CommandResult CmdStartLayerWave(QENScript&, int /*layer*/, int32_t /*duration*/) { return 0; }
    virtual CommandResult CmdSetLayerMotion(QENScript&, int /*layer*/, int /*type*/, int32_t /*duration*/,
                                            int /*byte6*/, int32_t /*x*/, int32_t /*y*/) { return 0; }
    virtual CommandResult CmdCopyLayerMotion(QENScript&, int /*dest*/, int /*source*/) { return 0; }
    virtual CommandResult CmdStartLayerMotion(QENScript&, bool /*runOn*/) { return 0; }
    virtual CommandResult CmdEndLayerMotion(QENScript&, bool /*wait*/) { return 0; }
    virtual CommandResult CmdQueryLayerMotion(QENScript&, uint16_t /*dest*/) { return 0; }

    // Alpha fade patterns and stream lines.
    virtual CommandResult CmdLoadAlphaFadePattern(QENScript&, uint32_t /*fileRef*/, std::string_view /*name*/) { return 0; }
    virtual CommandResult CmdLoadStreamLine(QENScript&, uint32_t /*fileRef*/, std::string_view /*name*/) { return 0; }
    virtual CommandResult CmdStreamLineOn(QENScript&) { return 0; }
    virtual CommandResult CmdStreamLineOff(QENScript&) { return 0; }
    virtual CommandResult ResetStreamLine(QENScript&) { return 0; }
    virtual CommandResult CmdSetStreamLine(QENScript&, const int32_t (&/*values*/)[8]) { return 0; }
    virtual CommandResult CmdSetStreamLineDirection(QENScript&, int /*direction*/) { return 0; }
    virtual CommandResult CmdSetStreamLineStep(QENScript&, int32_t) { return 0; }
    virtual CommandResult CmdSetStreamLineSpeed(QENScript&, int32_t) { return 0; }
    virtual CommandResult CmdSetStreamLineExtra(QENScript&, int32_t) { return 0; }
    virtual CommandResult CmdSetStreamLineRect(QENScript&, int32_t, int32_t, int32_t, int32_t) { return 0; }
    virtual CommandResult CmdQueryStreamLine(QENScript&, const CommandRecord&) { return 0; }
    virtual void AllocAlphaFadeBuffer(QENScript&) {}
    virtual void AllocStreamLineBuffer(QENScript&) {}

private:
    bool opeGraphPending_ = false;
};

}  // namespace qen
