// Whole-sound buffers on the null sink: loading a wave, the retries on a
// refused deferred location and a lost buffer, and the volume fades under
// the manual clock.
#include <gtest/gtest.h>

#include "media/CDirectSound.h"
#include "platform/Clock.h"
#include "tests/media/SoundRig.h"

namespace qen {
namespace {

using test::Layout;
using test::SoundRig;

TEST(SoundBuffer, LoadsAWholeWaveAndPlaysItOnce) {
    SoundRig rig;
    const auto samples = SynthTone({440}, 44100, 2, 300, 8000);
    const std::string path = rig.WriteWave("tone.wav", Layout(2, 44100, 16), samples);
    CDSoundBuffer b;
    ASSERT_TRUE(b.LoadFile(rig.Device(), false, 0, 0, path));
    EXPECT_EQ(b.sourceKind, CDSoundBuffer::kWave);
    // 300 frames x 2 channels x 2 bytes.
    EXPECT_EQ(b.buffer->Bytes(), 1200u);
    // Volumes are hundredths of a decibel of attenuation: 0 is full level and -10000 is silence.
    EXPECT_EQ(b.volume, 0);
    EXPECT_EQ(b.frequency, 44100u);
    EXPECT_FALSE(b.IsPlaying());  // the caller starts it
    b.buffer->Play(0, 0, 0);
    // Ten frames more than the sound holds, so playback runs off the end. The recording has 620
    // values, and the first 600 must be the wave unchanged.
    rig.sink->Render(310);
    auto mixed = rig.sink->TakeRecording();
    ASSERT_EQ(mixed.size(), 620u);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), mixed.begin()));
    EXPECT_FALSE(b.IsPlaying());
}

TEST(SoundBuffer, RetriesWithoutDeferredLocationAndAfterALostBuffer) {
    SoundRig rig;
    const std::string path = rig.WriteWave("s.wav", Layout(1, 22050, 16), SynthTone({300}, 22050, 1, 100, 4000));
    CDSoundBuffer b;
    // One refusal and one lost lock are armed together; a single load has to get over both.
    rig.Device()->Faults().rejectDeferredLocation = 1;
    rig.Device()->Faults().loseLocks = 1;
    EXPECT_TRUE(b.LoadFile(rig.Device(), false, 0, 0, path));
    rig.Device()->Faults().loseLocks = 2;  // lost again after the restore
    EXPECT_FALSE(b.LoadFile(rig.Device(), false, 0, 0, path));
    // Cleared so that the next failure can only come from creating the buffer.
    rig.Device()->Faults().loseLocks = 0;
    rig.Device()->Faults().failCreate = true;
    // A failure at this stage leaves the object empty, with no buffer and no source kind, unlike
    // the unreadable wave below.
    EXPECT_FALSE(b.LoadFile(rig.Device(), false, 0, 0, path));
    EXPECT_EQ(b.buffer, nullptr);
    EXPECT_EQ(b.sourceKind, CDSoundBuffer::kNoSound);
    // A file that is not a wave leaves the loaded sound as it was.
    rig.Device()->Faults().failCreate = false;
    // Loads a sound again, so that there is something for the bad file to leave untouched.
    ASSERT_TRUE(b.LoadFile(rig.Device(), false, 0, 0, path));
    rig.dir.WriteFile("bad.wav", "RIFF....WAVEjunk");
    EXPECT_FALSE(b.LoadFile(rig.Device(), false, 0, 0, rig.dir / "bad.wav"));
    EXPECT_NE(b.buffer, nullptr);
}

// A fade row: the buffer's volume before, the fade, and the volume, result
// and play state at sampled times after its start.
struct Sample {
    // Counts from the start of the fade; the test adds the start time of 1000.
    uint32_t atMs;
    // True while the fade is still running, false once it has ended or if none was begun.
    bool stepResult;
    int32_t volume;
    bool playing;
};
struct FadeRow {
    const char* what;
    int32_t startVolume;
    bool out;
    uint32_t duration;
    // What BeginFadeOut or BeginFadeIn returns. False means no fade runs: a fade-out then stops
    // the sound at once, while a fade-in lets it play on.
    bool begins;
    int32_t volumeAfterBegin;
    std::vector<Sample> samples;
};

TEST(SoundBuffer, FadeTable) {
    // Volume changes every 128 ms. In the first row step 1 is 312.5, cut to -312; step 16 at 2,048
    // ms is -5000; step 31 is -9687. At 4,096 ms the sound stops and its old volume returns. The
    // fade-in climbs 9,000 in 7 steps of about 1,285.7: rounding leaves it at -1001 after 896 ms,
    // and the next step, at 1,024 ms, sets the exact target.
    const FadeRow rows[] = {
        {"4,096 ms out from 0: 32 steps of 80,000 / 256", 0, true, 4096, true, 0,
         {{0, true, 0, true}, {127, true, 0, true}, {128, true, -312, true}, {130, true, -312, true},
          {2048, true, -5000, true}, {4095, true, -9687, true}, {4096, false, 0, false}, {5000, false, 0, false}}},
        {"out from -9,900: too little to fade, stops at once", -9900, true, 4096, false, -9900, {{200, false, -9900, false}}},
        {"in at -9,900: the volume stays", -9900, false, 4096, false, -9900, {{200, false, -9900, true}}},
        {"below 512 ms: no fade, stops", 0, true, 511, false, 0, {{0, false, 0, false}}},
        {"in to -1,000 over 1,000 ms lands on the target", -1000, false, 1000, true, -10000,
         {{128, true, -8715, true}, {896, true, -1001, true}, {1023, true, -1001, true}, {1024, false, -1000, true}}},
        {"out stepped after a very long pause", -500, true, 8064, true, -500,
         {{0x7FFFFFFFu, false, -500, false}}},
    };
    for (const FadeRow& r : rows) {
        ScopedManualClock clock(1000);
        SoundRig rig;
        const std::string path = rig.WriteWave("f.wav", Layout(1, 22050, 16), SynthTone({300}, 22050, 1, 22050, 4000));
        CDSoundBuffer b;
        ASSERT_TRUE(b.LoadFile(rig.Device(), false, 0, 0, path));
        // The level goes to the buffer itself after loading, and the fade takes its starting point
        // from there.
        b.buffer->SetVolume(r.startVolume);
        // Looping keeps the sound from running out, so any change in the play state is the work of
        // the fade.
        b.buffer->Play(0, 0, DSBPLAY_LOOPING);
        const bool begun = r.out ? b.BeginFadeOut(r.duration, 1000) : b.BeginFadeIn(r.duration, 1000);
        EXPECT_EQ(begun, r.begins) << r.what;
        // A value no volume can have, so a GetVolume that wrote nothing would show up.
        int32_t v = 1;
        b.buffer->GetVolume(&v);
        EXPECT_EQ(v, r.volumeAfterBegin) << r.what;
        for (const Sample& s : r.samples) {
            // The time is passed in, and one fade is stepped through a row's samples, so they must
            // be listed in rising order.
            EXPECT_EQ(StepSoundFade(b, 1000 + s.atMs), s.stepResult) << r.what << " at " << s.atMs;
            b.buffer->GetVolume(&v);
            EXPECT_EQ(v, s.volume) << r.what << " at " << s.atMs;
            EXPECT_EQ(b.IsPlaying(), s.playing) << r.what << " at " << s.atMs;
        }
    }
}

TEST(SoundBuffer, LoadingOverAFadingSoundEndsTheFadeFirst) {
    SoundRig rig;
    const std::string path = rig.WriteWave("f.wav", Layout(1, 22050, 16), SynthTone({300}, 22050, 1, 2205, 4000));
    CDSoundBuffer b;
    ASSERT_TRUE(b.LoadFile(rig.Device(), false, 0, 0, path));
    b.buffer->SetVolume(-300);
    b.buffer->Play(0, 0, DSBPLAY_LOOPING);
    ASSERT_TRUE(b.BeginFadeOut(4096, 0));
    ASSERT_TRUE(StepSoundFade(b, 1024));
    // A borrowed pointer to the first buffer. It must not be used after the next LoadFile, which
    // replaces the sound.
    IDirectSoundBuffer* old = b.buffer.get();
    int32_t v = 0;
    old->GetVolume(&v);
    EXPECT_LT(v, -300);
    ASSERT_TRUE(b.LoadFile(rig.Device(), false, 0, 0, path));
    // Zeroed fade fields mean no fade is running. If the old one survived, the step at 2,048 would
    // change the volume of the new sound.
    EXPECT_EQ(b.Fade().stepCount, 0u);
    EXPECT_EQ(b.Fade().stepShift, 0);
    EXPECT_FALSE(b.IsPlaying());  // the new sound is loaded stopped
    EXPECT_FALSE(StepSoundFade(b, 2048));
}

}  // namespace
}  // namespace qen
