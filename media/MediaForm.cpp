// The main window's CD audio, movie and part-animation methods.
#include "shell/QenEngineUnit.h"

namespace qen {

bool TForm1::CdAudioNotifyStops(uint32_t /*flags*/, uint32_t deviceId) {
    int result = 0;
    return sound.cd.IsDevice(deviceId) && sound.cd.OnNotify(result) && result == 2;
}

bool TForm1::CdDefaultLoop() { return sound.cd.defaultLoop; }
void TForm1::SetCdDefaultLoop(bool on) { sound.cd.defaultLoop = on; }

bool TForm1::AnimationActive() { return sound.animations.player.AnimationActive(); }
void TForm1::TickAnimation() { sound.animations.player.Tick(); }
void TForm1::DrawAnimation(TBitmap& target, const TRect& rect) { sound.animations.player.DrawAnimation(target, rect); }

void TForm1::DrawMovie(TBitmap& screen, const TRect& clip, int32_t dx, int32_t dy) {
    sound.movies.Draw(screen, clip, dx, dy);
}

void TForm1::SetUpMoviePlayer() {
    MoviePlayback& m = sound.movies;
    m.dataFolder = dataFolder;
    // Without a window nothing would be seen: headless runs play the null
    // movie of fixed length.
    const bool headless = app.GetBackend().Name() == "headless";
    m.makePlayer = [this, headless]() -> std::unique_ptr<MoviePlayer> {
        if (headless) return MakeNullMoviePlayer();
        return MakeDecodingMoviePlayer(sound.sound.device.get());
    };
    m.redraw = [this](const TRect& r) { RedrawRect(0, r); };
    m.present = [this](const TRect& r) { PresentMovieRect(r); };
}

}  // namespace qen
