// The software mixer behind the sound device: buffers mixed into the null
// sink's recording, cursors, looping, notifications, volume and pan, locks,
// and the faults tests can inject.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/DirectSound.h"

namespace qen {
namespace {

// Keeps a plain pointer to the sink, taken before ownership moves to the device, so that tests can
// render and read the recording. The pointer is good only as long as the device lives. Recording
// is switched on before the device exists, so the first rendered frame is captured.
struct Rig {
    NullAudioSink* sink = nullptr;
    std::unique_ptr<IDirectSound> device;
    Rig() {
        auto s = std::make_unique<NullAudioSink>(false);
        sink = s.get();
        sink->SetRecording(true);
        device = IDirectSound::Create(std::move(s));
    }
};

// Derives the block size and byte rate from the other fields, because the device refuses a format
// whose fields disagree. Stereo 16-bit at 44100 gives a block of 4 bytes and 176400 bytes a
// second.
WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate, uint16_t bits) {
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM, f.nChannels = channels, f.nSamplesPerSec = rate, f.wBitsPerSample = bits;
    f.nBlockAlign = uint16_t(channels * bits / 8), f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

std::unique_ptr<IDirectSoundBuffer> Make(IDirectSound& d, const WAVEFORMATEX& f, uint32_t bytes) {
    DSBUFFERDESC desc;
    desc.dwFlags = 0x581E0, desc.dwBufferBytes = bytes, desc.lpwfxFormat = &f;
    std::unique_ptr<IDirectSoundBuffer> b;
    // EXPECT is used because gtest's ASSERT macros cannot return from a function that has a return
    // value. After a failure the caller gets whatever b holds, possibly null.
    EXPECT_EQ(d.CreateSoundBuffer(desc, b), DS_OK);
    return b;
}

// Writes 16-bit samples through a lock of the whole buffer.
void Fill16(IDirectSoundBuffer& b, const std::vector<int16_t>& samples) {
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_EQ(b.Lock(0, b.Bytes(), &p1, &n1, &p2, &n2, 0), DS_OK);
    // A lock from offset 0 over the whole buffer does not wrap, so the first span must take all
    // the samples. The caller has to pass exactly as many as the buffer holds.
    ASSERT_EQ(n1, samples.size() * 2);
    std::memcpy(p1, samples.data(), n1);
    ASSERT_EQ(b.Unlock(p1, n1, p2, n2), DS_OK);
}

TEST(SoundMixer, TwoSoundsSumSampleBySampleAndSaturate) {
    Rig rig;
    auto a = Make(*rig.device, Pcm(2, 44100, 16), 16);  // 4 stereo frames
    auto b = Make(*rig.device, Pcm(1, 44100, 16), 8);   // 4 mono frames
    Fill16(*a, {1000, -1000, 2000, -2000, 30000, -30000, 5, 6});
    Fill16(*b, {100, 200, 30000, -7});
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    rig.sink->Render(6);
    // Each mono sample is added to both channels: 1000 + 100 and -1000 + 100 give 1100 and -900.
    // In the third frame 30000 + 30000 is held at 32767, while -30000 + 30000 gives 0. The last
    // two of the six frames are silent because both sounds end after four.
    const std::vector<int16_t> want = {1100, -900, 2200, -1800, 32767, 0, -2, -1, 0, 0, 0, 0};
    EXPECT_EQ(rig.sink->TakeRecording(), want);
    // Both played once and rewound.
    uint32_t status = 1, play = 9;
    // The variables start at 1 and 9, so the zeros below must have been written by the calls.
    a->GetStatus(&status);
    a->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(play, 0u);
}

TEST(SoundMixer, EightBitAndHalfRateSoundsAreWidenedAndInterpolated) {
    Rig rig;
    auto b = Make(*rig.device, Pcm(1, 22050, 8), 4);
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    // Eight-bit samples are unsigned with silence at 128, so 192 becomes (192 - 128) * 256 = 16384
    // and 64 becomes -16384. The fourth output frame lies halfway between those two and is 0.
    const uint8_t bytes[4] = {128, 192, 64, 128};
    std::memcpy(p1, bytes, 4);
    b->Unlock(p1, n1, p2, n2);
    b->Play(0, 0, DSBPLAY_LOOPING);
    rig.sink->Render(4);
    // Each source frame covers two output frames; the second is halfway to the next.
    const std::vector<int16_t> want = {0, 0, 8192, 8192, 16384, 16384, 0, 0};
    EXPECT_EQ(rig.sink->TakeRecording(), want);
}

// The gain is 10 to the power of value / 2000: -600 gives about 0.501, so 10000 becomes 5012. Pan
// lowers only the channel it moves away from, and the two gains multiply. In the last case the
// left is 10000 * 0.1 * 0.1 = 100 and the right 1000.
TEST(SoundMixer, VolumeAndPanInHundredthsOfADecibel) {
    struct Case {
        int32_t volume, pan;
        int16_t left, right;
    };
    const Case cases[] = {
        {0, 0, 10000, 10000},
        {-600, 0, 5012, 5012},      // -6 dB
        {-10000, 0, 0, 0},          // silent
        {0, -2000, 10000, 1000},    // towards the left: the right is 20 dB down
        {0, 2000, 1000, 10000},
        {0, -10000, 10000, 0},
        {-2000, 2000, 100, 1000},
    };
    for (const auto& c : cases) {
        // A new device for each case keeps an earlier case's sound and recording out of the
        // result.
        Rig rig;
        auto b = Make(*rig.device, Pcm(1, 44100, 16), 4);
        Fill16(*b, {10000, 0});
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        b->Play(0, 0, 0);
        rig.sink->Render(1);
        const auto got = rig.sink->TakeRecording();
        EXPECT_NEAR(got[0], c.left, 1) << c.volume << " " << c.pan;
        EXPECT_NEAR(got[1], c.right, 1) << c.volume << " " << c.pan;
    }
    Rig rig;
    auto b = Make(*rig.device, Pcm(1, 44100, 16), 4);
    // Volume only attenuates, so it runs from -10000 to 0, while pan runs from -10000 to 10000.
    // The values tried lie one step outside.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
}

// Notification offsets are in bytes while Render counts frames, and a frame here is 2 bytes. The
// buffer loops after 100 frames, or 200 bytes.
TEST(SoundMixer, PositionNotificationsFireOncePerPassAndOnStop) {
    Rig rig;
    auto b = Make(*rig.device, Pcm(1, 44100, 16), 200);  // 100 frames
    SoundEventSet events(4);
    const DSBPOSITIONNOTIFY positions[] = {
        {0, {&events, 0}}, {100, {&events, 1}}, {150, {&events, 2}}, {DSBPN_OFFSETSTOP, {&events, 3}}};
    IDirectSoundNotify* notify = b->QueryNotify();
    ASSERT_NE(notify, nullptr);
    ASSERT_EQ(notify->SetNotificationPositions(4, positions), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    rig.sink->Render(10);  // the cursor at the start counts as reached
    EXPECT_TRUE(events.IsSet(0));
    EXPECT_FALSE(events.IsSet(1));
    // The wait also clears the event it reports, which is why the next one can return 1 although
    // event 0 was set earlier.
    EXPECT_EQ(events.WaitAny(), 0);
    rig.sink->Render(45);  // frame 55: byte 110 passed 100
    EXPECT_TRUE(events.IsSet(1));
    EXPECT_FALSE(events.IsSet(2));
    EXPECT_EQ(events.WaitAny(), 1);
    rig.sink->Render(50);  // wraps: 150 and 0 pass
    EXPECT_TRUE(events.IsSet(2));
    EXPECT_TRUE(events.IsSet(0));
    EXPECT_FALSE(events.IsSet(3));
    uint32_t play = 0, write = 0;
    b->GetCurrentPosition(&play, &write);
    // 10 + 45 + 50 frames make 105, which wraps to frame 5, or byte 10.
    EXPECT_EQ(play, 10u);
    EXPECT_GT(write, play);  // the write cursor runs ahead while playing
    // Clears what the passes left set, so that only Stop can account for event 3.
    events.ResetAll();
    b->Stop();
    EXPECT_TRUE(events.IsSet(3));
    events.ResetAll();
    b->Stop();  // stopping a stopped buffer fires nothing
    EXPECT_FALSE(events.IsSet(3));
    // Play resumes where it stopped.
    b->Play(0, 0, DSBPLAY_LOOPING);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 10u);
}

TEST(SoundMixer, LocksWrapAndCommitOnUnlock) {
    Rig rig;
    auto b = Make(*rig.device, Pcm(1, 44100, 16), 8);
    Fill16(*b, {1, 2, 3, 4});
    void *p1, *p2;
    uint32_t n1, n2;
    // Six bytes from offset 4 of an 8-byte buffer run past its end: 4 bytes come in the first span
    // and the other 2 from the start of the buffer in the second.
    ASSERT_EQ(b->Lock(4, 6, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 2u);
    int16_t first[2], second[1];
    std::memcpy(first, p1, 4);
    std::memcpy(second, p2, 2);
    EXPECT_EQ(first[0], 3);  // a lock starts with the buffer's bytes
    EXPECT_EQ(second[0], 1);
    // 30 and 40 go to the last two samples and 10 to the first. The second sample lies outside the
    // lock and must still play as 2.
    const int16_t put[3] = {30, 40, 10};
    std::memcpy(p1, put, 4);
    std::memcpy(p2, put + 2, 2);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    b->Play(0, 0, 0);
    rig.sink->Render(4);
    const std::vector<int16_t> want = {10, 10, 2, 2, 30, 30, 40, 40};
    EXPECT_EQ(rig.sink->TakeRecording(), want);
    // Offset 8 is the buffer's size, one past its last byte, so the lock is refused and not
    // wrapped to 0.
    EXPECT_EQ(b->Lock(8, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST(SoundMixer, RefusesWhatItCannotPlayAndInjectsFaults) {
    Rig rig;
    std::unique_ptr<IDirectSoundBuffer> b;
    DSBUFFERDESC desc;
    WAVEFORMATEX f = Pcm(2, 44100, 16);
    desc.dwFlags = 0x581E0, desc.dwBufferBytes = 64, desc.lpwfxFormat = &f;
    // Tries the working format with one change made to it. The description points at the local
    // copy only during the call and must be set back before that copy goes out of scope.
    const auto with = [&](auto change) {
        WAVEFORMATEX g = Pcm(2, 44100, 16);
        change(g);
        desc.lpwfxFormat = &g;
        const HRESULT hr = rig.device->CreateSoundBuffer(desc, b);
        desc.lpwfxFormat = &f;
        return hr;
    };
    EXPECT_EQ(with([](WAVEFORMATEX&) {}), DS_OK);
    EXPECT_EQ(with([](WAVEFORMATEX& g) { g.wFormatTag = 2; }), DSERR_INVALIDPARAM);
    // The block size and byte rate are made to match six channels, so the channel count itself is
    // what gets refused.
    EXPECT_EQ(with([](WAVEFORMATEX& g) { g.nChannels = 6, g.nBlockAlign = 12, g.nAvgBytesPerSec = 44100 * 12; }),
              DSERR_INVALIDPARAM);
    EXPECT_EQ(with([](WAVEFORMATEX& g) { g.nBlockAlign = 3; }), DSERR_INVALIDPARAM);
    EXPECT_EQ(with([](WAVEFORMATEX& g) { g.nAvgBytesPerSec = 1; }), DSERR_INVALIDPARAM);
    desc.dwBufferBytes = kMaxSoundBufferBytes + 1;
    EXPECT_EQ(rig.device->CreateSoundBuffer(desc, b), DSERR_INVALIDPARAM);
    desc.dwBufferBytes = 64;

    rig.device->Faults().rejectDeferredLocation = 1;
    EXPECT_EQ(rig.device->CreateSoundBuffer(desc, b), E_INVALIDARG);
    desc.dwFlags = 0x181E0;
    // The retry leaves out bit 0x40000 of the flags, and the same buffer is then accepted.
    EXPECT_EQ(rig.device->CreateSoundBuffer(desc, b), DS_OK);
    rig.device->Faults().loseLocks = 1;
    void *p1, *p2;
    uint32_t n1, n2;
    // One lost lock was asked for, so this call fails and the same call right after it succeeds.
    EXPECT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
    b->Unlock(p1, n1, p2, n2);
    // The switch also affects a buffer created before it was changed.
    rig.device->Faults().notifications = false;
    EXPECT_EQ(b->QueryNotify(), nullptr);
}

}  // namespace
}  // namespace qen
