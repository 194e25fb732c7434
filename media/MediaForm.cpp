// The main window's CD audio methods.
#include "shell/QenEngineUnit.h"

namespace qen {

bool TForm1::CdAudioNotifyStops(uint32_t /*flags*/, uint32_t deviceId) {
    int result = 0;
    return sound.cd.IsDevice(deviceId) && sound.cd.OnNotify(result) && result == 2;
}

bool TForm1::CdDefaultLoop() { return sound.cd.defaultLoop; }
void TForm1::SetCdDefaultLoop(bool on) { sound.cd.defaultLoop = on; }

}  // namespace qen
