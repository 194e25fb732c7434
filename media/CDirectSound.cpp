/*
 * Opens a sound device on a window or on a given output, dropping any earlier one first, and lets
 * the shared Finish step set the cooperative level and create the primary buffer.
 */
#include "media/CDirectSound.h"

namespace qen {

// Every interface the engine asks about is present here.
uint32_t ProbeDirectXVersion() { return 0x800; }

CDirectSound::~CDirectSound() { Release(); }

bool CDirectSound::Create(Backend* window, uint32_t v, uint32_t rate) {
    Release();
    version = v ? v : ProbeDirectXVersion();
    CDSoundBuffer::deviceVersion = version;
    if (FAILED(DirectSoundCreate(window, device))) return false;
    return Finish(window, version, rate);
}

bool CDirectSound::CreateOn(std::unique_ptr<AudioSink> sink, uint32_t v, uint32_t rate) {
    Release();
    version = v ? v : ProbeDirectXVersion();
    CDSoundBuffer::deviceVersion = version;
    device = IDirectSound::Create(std::move(sink), rate);
    if (!device) return false;
    return Finish(nullptr, version, rate);
}

bool CDirectSound::Finish(Backend* window, uint32_t, uint32_t rate) {
    if (FAILED(device->SetCooperativeLevel(window, DSSCL_PRIORITY))) return false;
    return primary.CreatePrimary(device.get(), rate);
}

// The primary buffer goes before the device it was created on. Without a device nothing happens,
// so repeated calls do no harm.
void CDirectSound::Release() {
    if (!device) return;
    primary.ReleaseBuffer();
    device.reset();
}

}  // namespace qen
