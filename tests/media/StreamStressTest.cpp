// Streams opened, played, faded and stopped in a quick loop while a paced
// sink mixes on its own thread, with notifications and with the emulation
// timer: the ThreadSanitizer build runs this to find data races.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/CDSStreamBuffer.h"
#include "platform/Clock.h"
#include "tests/media/SoundFixtures.h"
#include "tests/media/SoundRig.h"

namespace qen {
namespace {

TEST(StreamStress, OpenPlayFadeStopWhileTheMixerRuns) {
    Clock::UseReal();
    for (bool notifications : {true, false}) {
        test::TempFolder dir;
        CDirectSound sound;
        ASSERT_TRUE(sound.CreateOn(std::make_unique<NullAudioSink>(true), 0, 44100));
        sound.device->Faults().notifications = notifications;
        std::vector<uint8_t> pcm(8000 * 2);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i * 13);
        WaveLayout layout;
        layout.rate = 8000;
        dir.WriteFile("s.wav", WaveFileBytes(layout, pcm));
        CDSStreamBuffer voice, music;
        for (int i = 0; i < 12; ++i) {
            const bool ogg = i % 3 == 0;
            ASSERT_TRUE(voice.OpenFile(sound.device.get(), false, 0, 0, dir / "s.wav"));
            ASSERT_TRUE(music.OpenFile(sound.device.get(), ogg, 0, 0,
                                       ogg ? test::SoundFixture("mono22k.ogg") : dir / "s.wav"));
            voice.Play(i % 2 == 0);
            music.Play(true);
            music.BeginFadeOut(1024, Clock::Now());
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            StepSoundFade(music, Clock::Now() + 600);
            voice.EmulateNotify();
            if (i % 2) voice.Stop();
            voice.Play(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            music.Stop();
        }
    }
}

}  // namespace
}  // namespace qen
