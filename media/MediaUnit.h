#pragma once
// The engine's media as the script engine sees them: the sound unit with the
// part animations beside it. The main window owns one.
#include "media/PartAnimations.h"
#include "media/SoundUnit.h"

namespace qen {

class MediaUnit : public SoundUnit {
public:
    void SetFiles(QENFile* f) {
        SoundUnit::SetFiles(f);
        animations.files = f;
    }

    CommandResult CmdAnimation(QENScript& script, const CommandRecord& rec) override {
        return animations.Command(script, rec);
    }
    CommandResult CmdAnimIsPlaying(QENScript& script, int32_t id, uint16_t dest) override {
        return animations.IsPlaying(script, id, dest);
    }
    void TickAnimation() override { animations.player.Tick(); }
    void ReleaseAllAnimations(QENScript&) override { animations.ReleaseAllAnimations(); }
    void AllocAnimationBuffer(QENScript& script) override { animations.AllocAnimationBuffer(script); }

    PartAnimations animations;
};

}  // namespace qen
