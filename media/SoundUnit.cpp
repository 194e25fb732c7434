// The sound unit's device, channels, fades and system sounds.
#include "media/SoundUnit.h"

#include "script/QenScriptUnit.h"

namespace qen {

bool SoundUnit::Open(Backend* window, uint32_t rate) { return sound.Create(window, 0, rate); }

CDSoundBuffer* SoundUnit::Channel(int channel) {
    switch (channel) {
    case 1: return &voiceStream;
    case 2: return &musicStream;
    case 3: return &effect3;
    case 4: return &effect4;
    default: return nullptr;
    }
}

// Choosing a member's address changes nothing, so the non-const version can serve both.
const CDSoundBuffer* SoundUnit::Channel(int channel) const { return const_cast<SoundUnit*>(this)->Channel(channel); }

bool SoundUnit::StepSoundFade(int channel, uint32_t nowMs) {
    CDSoundBuffer* b = Channel(channel);
    // The qualified name picks the free function; unqualified, the member of the same name would
    // be found. An unknown channel gives false.
    return b && qen::StepSoundFade(*b, nowMs);
}

bool SoundUnit::IsSoundFading(QENScript& script, int channel) {
    // The fades are brought up to date before the mask is read, so the answer fits the present
    // moment.
    script.StepSoundFades();
    if (channel == 0) return fadeMask != 0;
    if (channel < 1 || channel > 4) return false;
    return (fadeMask & (1u << (channel - 1))) != 0;
}

bool SoundUnit::IsSoundPlaying(int channel) const {
    if (channel == 0) {
        for (int c = 1; c <= 4; ++c)
            if (Channel(c)->IsPlaying()) return true;
        return false;
    }
    const CDSoundBuffer* b = Channel(channel);
    return b && b->IsPlaying();
}

// Fading is tested before playing, since a channel can be doing both. Here 3 stands for a fade in
// either direction, unlike in CmdSoundStatus.
int SoundUnit::GetSoundState(QENScript& script, int channel) {
    if (IsSoundFading(script, channel)) return 3;
    return IsSoundPlaying(channel) ? 1 : 0;
}

CommandResult SoundUnit::CmdSoundPlaying(QENScript&, int channel) { return IsSoundPlaying(channel) ? 1 : 0; }

CommandResult SoundUnit::CmdSoundFading(QENScript& script, int channel) { return IsSoundFading(script, channel) ? 3 : 0; }

void SoundUnit::PlaySystemSound(int slot) {
    if (slot < 1 || slot > 7) return;
    CDSoundBuffer& b = systemSounds[size_t(slot)];
    if (!b.buffer) return;
    // Play on a buffer still sounding would just carry on, so a quick second click needs the stop
    // and the rewind.
    b.buffer->Stop();
    b.buffer->SetCurrentPosition(0);
    b.buffer->Play(0, 0, 0);
}

}  // namespace qen
