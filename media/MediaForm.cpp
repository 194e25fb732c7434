// The main window's CD audio and part-animation methods.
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

}  // namespace qen
