#pragma once
// What the script engine and the stage need of sound, music, CD audio, movies
// and part animation.
//
// The class is both the interface and its neutral form: every operation does
// what a game sees on a machine that plays nothing (channels are silent, no
// disc, no movie, commands give 0). The media code derives from it and
// overrides what it provides.
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"
#include "script/InlineData.h"

namespace qen {

class QENScript;

class MediaServices {
public:
    virtual ~MediaServices() = default;

    // Running volume fades: bit 1, 2, 4, 8 for channels 1 to 4.
    virtual uint32_t FadeMask() { return 0; }
    virtual void ClearFadeBit(uint32_t /*bit*/) {}
    // One fade step of channel 1 to 4; false when no fade runs or it just ended.
    virtual bool StepSoundFade(int /*channel*/, uint32_t /*nowMs*/) { return false; }

    // Sound channels 1 to 4 (0 = any): 3 fading, 1 playing, 0 silent.
    virtual int GetSoundState(QENScript&, int /*channel*/) { return 0; }
    virtual CommandResult CmdPlaySound(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdStopSound(QENScript&, int /*channel*/, int /*fadeSlot*/) { return 0; }
    virtual CommandResult CmdSoundFading(QENScript&, int /*channel*/) { return 0; }
    virtual CommandResult CmdSoundPlaying(QENScript&, int /*channel*/) { return 0; }
    virtual CommandResult CmdSoundStatus(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdGetSoundLevels(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdSetSoundLevels(QENScript&, const CommandRecord&) { return 0; }
    virtual CommandResult CmdSetFadeTime(QENScript&, int /*slot*/, int32_t /*time*/) { return 0; }
    virtual CommandResult CmdSetMute(QENScript&, int /*muteClass*/, bool /*on*/) { return 0; }
    virtual CommandResult CmdLoadSystemSound(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdLoadTypingSound(QENScript&, int /*kind*/, uint32_t /*fileRef*/, std::string_view /*name*/) { return 0; }
    virtual void ApplyChannelLevels(QENScript&, int /*channel*/, int /*left*/, int /*right*/) {}

    // CD audio: 1 playing, -1 no disc, 0 idle.
    virtual CommandResult CmdCdAudio(QENScript&, int /*track*/, int /*loopMode*/) { return 0; }
    virtual int32_t CmdCdState(QENScript&) { return -1; }
    virtual void SetDiscPath(QENScript&, std::string_view /*path*/) {}

    // Movies.
    virtual CommandResult CmdMovieOpen(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdMovieClose(QENScript&) { return 0; }
    virtual CommandResult CmdMoviePlay(QENScript&) { return 0; }
    virtual CommandResult CmdMoviePause(QENScript&) { return 0; }
    virtual CommandResult CmdMovieRewind(QENScript&) { return 0; }
    virtual int32_t IsMovieOpen(QENScript&) { return 0; }
    // The open player's display rectangle (left, top, right, bottom).
    virtual void SetMovieDisplayRect(QENScript&, int32_t /*l*/, int32_t /*t*/, int32_t /*r*/, int32_t /*b*/) {}

    // Part animation: the family decodes its own sub-codes, 0 to 14 (the
    // dispatcher gives 0 for any other without calling).
    virtual CommandResult CmdAnimation(QENScript& script, const CommandRecord& rec) { return SkipInlineData(script, rec); }
    virtual CommandResult CmdAnimIsPlaying(QENScript&, int32_t /*id*/, uint16_t /*dest*/) { return 0; }
    virtual void TickAnimation() {}
    // Whether a part animation may need its 16 ms tick now. While nothing
    // else moves either, the message loop may sleep past the ticks until
    // something happens; a unit that cannot tell says true.
    virtual bool AnimationPlaying() { return true; }
    virtual void ReleaseAllAnimations(QENScript&) {}
    virtual void AllocAnimationBuffer(QENScript&) {}
};

// The media of a program without any: nothing ever plays.
class NoMediaServices final : public MediaServices {
public:
    bool AnimationPlaying() override { return false; }
};

}  // namespace qen
