#pragma once
// The engine's media as the script engine sees them: the sound unit with CD
// audio and the part animations beside it. The main window owns one.
#include <memory>
#include <string>

#include "media/CDAudio.h"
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
    bool AnimationPlaying() override { return animations.Playing(); }
    void ReleaseAllAnimations(QENScript&) override { animations.ReleaseAllAnimations(); }
    void HoldAnimations(bool hold) override { animations.player.Hold(hold); }
    void AllocAnimationBuffer(QENScript& script) override { animations.AllocAnimationBuffer(script); }

    // CD audio (ops 54 and 57) and the game disc (op 72 sub 0).
    CommandResult CmdCdAudio(QENScript& script, int track, int loopMode) override;
    int32_t CmdCdState(QENScript& script) override;
    void SetDiscPath(QENScript& script, std::string_view path) override;
    // Scans the drives and looks for the game disc, as the script engine
    // does once when it is made.
    void FindDiscAtStart(QENScript& script);
    void UseCdDevice(std::unique_ptr<CdDevice> device) {
        cd.SetDevice(device.get());
        cdDevice = std::move(device);
    }

    // The player's CD drive setting ("CD_Alias"); "" = the default device.
    std::string cdDriveText;
    std::unique_ptr<CdDevice> cdDevice = OpenSystemCdDevice();
    CDAudio cd{cdDevice.get()};
    DriveTable* drives = &SystemDrives();
    DriveEntries driveTable{};
    PartAnimations animations;
};

}  // namespace qen
