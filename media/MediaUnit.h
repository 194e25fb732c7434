#pragma once
// The engine's media as the script engine sees them: the sound unit with CD
// audio, the movies and the part animations beside it. The main window owns
// one.
#include <memory>
#include <string>

#include "media/CDAudio.h"
#include "media/MoviePlayback.h"
#include "media/PartAnimations.h"
#include "media/SoundUnit.h"

namespace qen {

class MediaUnit : public SoundUnit {
public:
    void SetFiles(QENFile* f) {
        SoundUnit::SetFiles(f);
        animations.files = f;
        movies.files = f;
    }

    CommandResult CmdAnimation(QENScript& script, const CommandRecord& rec) override {
        return animations.Command(script, rec);
    }
    CommandResult CmdAnimIsPlaying(QENScript& script, int32_t id, uint16_t dest) override {
        return animations.IsPlaying(script, id, dest);
    }
    // The 16 ms beat also brings the movie's picture up to date.
    void TickAnimation() override {
        animations.player.Tick();
        movies.Tick();
    }
    bool AnimationPlaying() override {
        return animations.Playing() || (movies.Player() && movies.Player()->Playing());
    }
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

    // Movies (ops 55 and 58).
    CommandResult CmdMovieOpen(QENScript& script, const CommandRecord& rec) override {
        return movies.CmdMovieOpen(script, rec);
    }
    CommandResult CmdMovieClose(QENScript& script) override { return movies.CmdMovieClose(script); }
    CommandResult CmdMoviePlay(QENScript& script) override { return movies.CmdMoviePlay(script); }
    CommandResult CmdMoviePause(QENScript& script) override { return movies.CmdMoviePause(script); }
    CommandResult CmdMovieRewind(QENScript& script) override { return movies.CmdMovieRewind(script); }
    int32_t IsMovieOpen(QENScript&) override { return movies.IsMovieOpen() ? 1 : 0; }
    void SetMovieDisplayRect(QENScript&, int32_t l, int32_t t, int32_t r, int32_t b) override {
        movies.SetDisplayRect(Rect(l, t, r, b));
    }

    // The player's CD drive setting ("CD_Alias"); "" = the default device.
    std::string cdDriveText;
    std::unique_ptr<CdDevice> cdDevice = OpenSystemCdDevice();
    CDAudio cd{cdDevice.get()};
    DriveTable* drives = &SystemDrives();
    DriveEntries driveTable{};
    PartAnimations animations;
    MoviePlayback movies;
};

}  // namespace qen
