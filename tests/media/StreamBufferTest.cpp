// Streamed buffers on the unpaced null sink: the notification positions, the
// feeder's refills (checked sample by sample in the recorded mix), play-once
// ends, the timer that stands in for missing notifications, and the two
// replay hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "media/CDSStreamBuffer.h"
#include "platform/Clock.h"
#include "tests/media/SoundFixtures.h"
#include "tests/media/SoundRig.h"

namespace qen {
namespace {

using test::Layout;
using test::SoundRig;

constexpr uint32_t kRate = 44100;
constexpr uint32_t kChunk = kRate / 10;  // the mix is pulled in tenths of a second

TEST(StreamPositions, Table) {
    struct Row {
        int64_t total;
        uint32_t half, rate;
        uint32_t offsets[3];
        int events[3];
    };
    const Row rows[] = {
        {1000, 88200, 44100, {0, 1000, 88200}, {0, 2, 1}},            // shorter than a half
        {176400 * 3, 88200, 44100, {0, 11025, 88200}, {0, 2, 1}},     // an exact multiple: a quarter of the rate
        {176400 + 88200, 88200, 44100, {0, 88200, 99225}, {0, 1, 2}}, // exactly one half over
        {176400 + 100000, 88200, 44100, {0, 88200, 100000}, {0, 1, 2}},
        {0, 16000, 8000, {0, 2000, 16000}, {0, 2, 1}},
    };
    SoundEventSet events(4);
    for (const Row& r : rows) {
        const auto p = StreamNotifyPositions(r.total, r.half, r.rate, &events);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p[size_t(i)].dwOffset, r.offsets[i]) << r.total << " #" << i;
            EXPECT_EQ(p[size_t(i)].hEventNotify.index, r.events[i]) << r.total << " #" << i;
        }
        EXPECT_EQ(p[3].dwOffset, DSBPN_OFFSETSTOP);
        EXPECT_EQ(p[3].hEventNotify.index, kEventStopped);
    }
}

// Samples that differ from their neighbours, so that a misplaced refill shows.
std::vector<int16_t> Ramp(uint32_t frames) {
    std::vector<int16_t> s(frames);
    for (uint32_t i = 0; i < frames; ++i) s[i] = int16_t(int32_t(i * 7 % 20000) - 10000);
    return s;
}

struct StreamRig {
    explicit StreamRig(bool notifications = true) : rig(notifications) {}
    ScopedManualClock clock;  // the emulation timer never ticks by itself here
    SoundRig rig;
    CDSStreamBuffer stream;

    bool OpenRamp(uint32_t frames) {
        source = Ramp(frames);
        return stream.OpenFile(rig.Device(), false, 0, 0, rig.WriteWave("s.wav", Layout(1, kRate, 16), source));
    }
    // Pulls seconds of mix a tenth at a time, letting the feeder (and the
    // emulation tick, when asked) act between the pulls.
    void Run(double seconds, bool tick = false) {
        for (uint32_t done = 0; done < uint32_t(seconds * kRate); done += kChunk) {
            ASSERT_TRUE(stream.WaitFeederIdle(5000));
            rig.sink->Render(kChunk);
            if (tick) stream.EmulateNotify();
            ASSERT_TRUE(stream.WaitFeederIdle(5000));
        }
    }
    // The left channel of what was mixed.
    std::vector<int16_t> Mixed() {
        const auto all = rig.sink->TakeRecording();
        std::vector<int16_t> left;
        for (size_t i = 0; i < all.size(); i += 2) left.push_back(all[i]);
        return left;
    }
    std::vector<int16_t> source;
};

void ExpectLooped(const std::vector<int16_t>& mixed, const std::vector<int16_t>& source) {
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], source[i % source.size()]) << "frame " << i;
}

void ExpectOnceThenSilence(const std::vector<int16_t>& mixed, const std::vector<int16_t>& source) {
    ASSERT_GT(mixed.size(), source.size());
    for (size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(mixed[i], i < source.size() ? source[i] : 0) << "frame " << i;
}

TEST(StreamBuffer, LoopingWrapsInsideTheRefills) {
    for (bool notifications : {true, false}) {
        StreamRig r(notifications);
        ASSERT_TRUE(r.OpenRamp(kRate * 5 / 2));
        EXPECT_EQ(r.stream.HalfSize(), kRate * 2);
        EXPECT_EQ(r.stream.Emulated(), !notifications);
        ASSERT_TRUE(r.stream.Play(true));
        r.Run(6, !notifications);
        ExpectLooped(r.Mixed(), r.source);
        EXPECT_TRUE(r.stream.IsPlaying());
        EXPECT_TRUE(r.stream.FeederRunning());
    }
}

TEST(StreamBuffer, PlayOnceStopsWithinTwoHalvesOfItsEnd) {
    struct Row {
        const char* what;
        uint32_t frames;
        bool notifications;
    };
    const Row rows[] = {
        {"shorter than a half", kRate / 2, true},
        {"an exact multiple of the buffer", kRate * 2, true},
        {"a half and a bit", kRate * 3 / 2, true},
        {"without notifications", kRate * 3 / 2, false},
    };
    for (const Row& row : rows) {
        StreamRig r(row.notifications);
        ASSERT_TRUE(r.OpenRamp(row.frames)) << row.what;
        ASSERT_TRUE(r.stream.Play(false));
        r.Run(double(row.frames) / kRate + 2.5, !row.notifications);
        EXPECT_FALSE(r.stream.IsPlaying()) << row.what;
        if (!row.notifications) r.stream.EmulateNotify();  // the tick that reports the stop
        ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
        EXPECT_FALSE(r.stream.FeederRunning()) << row.what;
        ExpectOnceThenSilence(r.Mixed(), r.source);
    }
}

TEST(StreamBuffer, ReplayAfterANaturalEndStopsAgain) {
    // The feeder of the first play ended on the stopped event; the second
    // play must not find that event still signalled and leave the buffer
    // looping for ever with nothing refilled.
    StreamRig r;
    ASSERT_TRUE(r.OpenRamp(kRate / 2));
    ASSERT_TRUE(r.stream.Play(false));
    r.Run(3);
    ASSERT_FALSE(r.stream.IsPlaying());
    ASSERT_TRUE(r.stream.Play(false));
    ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
    EXPECT_TRUE(r.stream.FeederRunning());
    r.Run(3);
    EXPECT_FALSE(r.stream.IsPlaying());
}

TEST(StreamBuffer, ATickBeforePlaybackStartsDoesNotEndTheFeeder) {
    StreamRig r(false);
    ASSERT_TRUE(r.OpenRamp(kRate * 3));
    // Ticks from another thread, as the timer's, while Play waits for the
    // feeder to fill half 0 and start.
    std::atomic<bool> ticking{true};
    std::thread timer([&] {
        while (ticking) r.stream.EmulateNotify();
    });
    const bool played = r.stream.Play(true);
    ticking = false;
    timer.join();
    ASSERT_TRUE(played);
    ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
    r.stream.EmulateNotify();
    ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
    EXPECT_TRUE(r.stream.FeederRunning());
    r.Run(4, true);
    ExpectLooped(r.Mixed(), r.source);
    // Reopened while the timer keeps running: the ticks that report the new,
    // silent buffer as stopped must not end the next feeder.
    ASSERT_TRUE(r.OpenRamp(kRate * 3));
    for (int i = 0; i < 3; ++i) r.stream.EmulateNotify();
    ASSERT_TRUE(r.stream.Play(true));
    ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
    EXPECT_TRUE(r.stream.FeederRunning());
    r.rig.sink->TakeRecording();
    r.Run(3, true);
    ExpectLooped(r.Mixed(), r.source);
}

TEST(StreamBuffer, PlayReopenStopAndDestroyWhilePlaying) {
    StreamRig r;
    ASSERT_TRUE(r.OpenRamp(kRate * 3));
    ASSERT_TRUE(r.stream.Play(true));
    r.Run(0.5);
    // Play again while the feeder runs: one feeder, playback goes on.
    ASSERT_TRUE(r.stream.Play(true));
    ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
    EXPECT_TRUE(r.stream.IsPlaying());
    // A stop silences the buffer and ends the feeder; the source stays where it was.
    ASSERT_TRUE(r.stream.Stop());
    ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
    EXPECT_FALSE(r.stream.FeederRunning());
    r.rig.sink->TakeRecording();
    r.Run(0.3);
    EXPECT_EQ(r.Mixed(), std::vector<int16_t>(kChunk * 3, 0));
    // A new file on a playing stream starts from its beginning.
    ASSERT_TRUE(r.stream.Play(true));
    r.Run(0.5);
    ASSERT_TRUE(r.stream.OpenFile(r.rig.Device(), true, 0, 0, test::SoundFixture("stereo44k.ogg")));
    EXPECT_FALSE(r.stream.IsPlaying());
    EXPECT_EQ(r.stream.HalfSize(), kRate * 4);
    ASSERT_TRUE(r.stream.Play(true));
    r.Run(1);
    EXPECT_TRUE(r.stream.IsPlaying());
    // A file that does not open leaves the stream without a buffer.
    EXPECT_FALSE(r.stream.OpenFile(r.rig.Device(), false, 0, 0, r.rig.dir / "missing.wav"));
    EXPECT_EQ(r.stream.buffer, nullptr);
    EXPECT_FALSE(r.stream.Play(true) && r.stream.IsPlaying());
    // Destroying a playing stream ends its feeder (the rig's destructor).
    ASSERT_TRUE(r.OpenRamp(kRate));
    ASSERT_TRUE(r.stream.Play(true));
}

TEST(StreamBuffer, EmulationTimerSlotsAreSharedByAtMostFourStreams) {
    ScopedManualClock clock;
    SoundRig rig(false);
    const std::string path = rig.WriteWave("s.wav", Layout(1, 8000, 16), Ramp(8000));
    std::vector<std::unique_ptr<CDSStreamBuffer>> streams;
    for (int i = 0; i < 5; ++i) {
        streams.push_back(std::make_unique<CDSStreamBuffer>());
        ASSERT_TRUE(streams.back()->OpenFile(rig.Device(), false, 0, 0, path));
        EXPECT_EQ(streams.back()->Play(true), i < 4) << i;
    }
    EXPECT_EQ(CDSStreamBuffer::notifyTimerSlots, 0x1Eu);
    streams.clear();
    EXPECT_EQ(CDSStreamBuffer::notifyTimerSlots, 0u);
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

// A stop that comes while the new feeder still fills its first half: the
// feeder must not start playback after it.
TEST(StreamBuffer, AStopRightAfterPlayWins) {
    StreamRig r;
    ASSERT_TRUE(r.OpenRamp(kRate * 2));
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(r.stream.Play(i % 2 == 0));
        ASSERT_TRUE(r.stream.Stop());
        ASSERT_TRUE(r.stream.WaitFeederIdle(5000));
        EXPECT_FALSE(r.stream.IsPlaying()) << i;
        EXPECT_FALSE(r.stream.FeederRunning()) << i;
    }
}

}  // namespace
}  // namespace qen
