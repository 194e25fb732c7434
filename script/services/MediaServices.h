#pragma once
// What the script engine and the stage need of sound, music, CD audio, movies
// and part animation.
//
// The class is both the interface and its neutral form: every operation does
// what a game sees on a machine that plays nothing (channels are silent, no
// disc, no movie, commands give 0). The media code derives from it and
// overrides what it provides.
#include <array>
#include <cstdint>
#include <string_view>

#include "script/CommandRecord.h"
#include "script/InlineData.h"
#include "script/SaveSlotRecord.h"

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
    // Plays (or with play clear only loads) a sound on channel 1 to 4; the
    // save loader restores the remembered sounds through it. 0, 1, or 3
    // after an error box.
    virtual CommandResult PlaySound(QENScript&, const std::array<uint8_t, 4>& /*fileRef*/, std::string_view /*name*/,
                                    int /*fadeSlot*/, int /*loop*/, bool play, bool /*fileGiven*/, int /*channel*/) {
        return play ? 1 : 0;
    }
    // After a saved game is loaded: restarts its remembered sounds. A result
    // other than 0 or 1 ends the load.
    virtual CommandResult RestoreSounds(QENScript&) { return 0; }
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
    // A typing key as judged (1 hit, 0 miss, any other value none): the
    // key-hit sound (a pair alternates by the typed length's parity), the
    // miss sound or the key sound of system slot 0, when it is loaded and the
    // system sounds are not muted.
    virtual void PlayTypingSound(QENScript&, int /*judgement*/, int32_t /*typedLength*/) {}
    // While held (a flash runs) the part animations stand still, each slot
    // and the player's clock; released, they go on as they were.
    virtual void HoldAnimations(bool /*hold*/) {}
    // Frees the sounds loaded for typing.
    virtual void ReleaseTypingSounds() {}
    virtual void ApplyChannelLevels(QENScript&, int /*channel*/, int /*left*/, int /*right*/) {}

    // CD audio: 1 playing, -1 no disc, 0 idle.
    // A remembered sound of a loaded slot played again on its channel (1..4)
    // with its play mode; the sound command's result (0 or 1 when it plays).
    virtual CommandResult RestoreSound(QENScript&, int /*channel*/, const FileRefBytes& /*ref*/,
                                       std::string_view /*name*/, int /*playMode*/) { return 0; }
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
