/*
 * Puts a sound device on a sink that the test can still reach, so a test can write a wave into the
 * folder, open it on the device, then pull the mix and compare its samples.
 */
#pragma once
// A sound device on an unpaced, recording null sink, with a folder for the
// sounds a test writes.
#include <memory>
#include <string>

#include "media/CDirectSound.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveWriter.h"

namespace qen::test {

inline WaveLayout Layout(uint16_t channels, uint32_t rate, uint16_t bits) {
    WaveLayout l;
    l.channels = channels, l.rate = rate, l.bits = bits;
    return l;
}

struct SoundRig {
    TempFolder dir;
    // Not owned: the constructor moves the sink into sound, so use this pointer only while sound
    // keeps it.
    NullAudioSink* sink = nullptr;
    CDirectSound sound;

    explicit SoundRig(bool notifications = true) {
        auto s = std::make_unique<NullAudioSink>(false);
        sink = s.get();
        sink->SetRecording(true);
        sound.CreateOn(std::move(s), 0, 44100);
        // Comes after CreateOn, because the setting is made on the device reached through sound.
        sound.device->Faults().notifications = notifications;
    }
    IDirectSound* Device() { return sound.device.get(); }

    std::string WriteWave(const std::string& name, const WaveLayout& layout, const std::vector<int16_t>& samples) {
        std::vector<uint8_t> pcm;
        if (layout.bits == 8) {
            // 8-bit waves are unsigned around 128, so the low byte is dropped and the high byte
            // shifted up: -32768 gives 0, 0 gives 128, 32767 gives 255.
            for (int16_t s : samples) pcm.push_back(uint8_t((s >> 8) + 128));
        } else {
            pcm = PcmBytes(samples);
        }
        dir.WriteFile(name, WaveFileBytes(layout, pcm));
        return dir / name;
    }
};

}  // namespace qen::test
