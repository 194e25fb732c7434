// The sound path: the mixer with 16 playing buffers (half of them resampled
// from 22,050 Hz) per second of output, beside a memcpy of the output's
// bytes; Ogg Vorbis decoding as a multiple of real time; and the time from a
// position notification to the refilled half of a stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "media/CDSStreamBuffer.h"
#include "media/CDirectSound.h"
#include "media/OggStream.h"
#include "platform/DirectSound.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaveWriter.h"

namespace {

using namespace qen;

constexpr uint32_t kRate = 44100;

WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate) {
    WAVEFORMATEX f;
    f.wFormatTag = WAVE_FORMAT_PCM, f.nChannels = channels, f.nSamplesPerSec = rate, f.wBitsPerSample = 16;
    f.nBlockAlign = uint16_t(channels * 2), f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// One second of mixed output, 16 looping buffers at different volumes and pans.
void BM_Mixer16BuffersPerSecond(benchmark::State& state) {
    auto device = IDirectSound::Create(std::make_unique<NullAudioSink>(false), kRate);
    std::vector<std::unique_ptr<IDirectSoundBuffer>> buffers;
    for (int i = 0; i < 16; ++i) {
        const WAVEFORMATEX f = i % 2 ? Pcm(1, 22050) : Pcm(2, kRate);
        DSBUFFERDESC desc;
        desc.dwFlags = 0x581E0, desc.dwBufferBytes = f.nAvgBytesPerSec * 2, desc.lpwfxFormat = &f;
        std::unique_ptr<IDirectSoundBuffer> b;
        device->CreateSoundBuffer(desc, b);
        const auto tone = SynthTone({220.0 + 40 * i}, f.nSamplesPerSec, f.nChannels, f.nSamplesPerSec * 2, 3000);
        void *p1, *p2;
        uint32_t n1, n2;
        b->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0);
        std::memcpy(p1, tone.data(), n1);
        b->Unlock(p1, n1, p2, n2);
        b->SetVolume(-100 * i);
        b->SetPan(i * 500 - 4000);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(std::move(b));
    }
    std::vector<int16_t> out(size_t(kRate) * 2);
    for (auto _ : state) {
        for (uint32_t done = 0; done < kRate; done += 1024)
            device->Mixer().Mix(out.data() + size_t(done) * 2, std::min<uint32_t>(1024, kRate - done));
        benchmark::DoNotOptimize(out.data());
    }
    // The share of one core that one second of sound costs.
    state.counters["core_percent"] =
        benchmark::Counter(double(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mixer16BuffersPerSecond)->Unit(benchmark::kMillisecond);

// The reference: copying the second of output's bytes once.
void BM_MemcpyOneSecondOfOutput(benchmark::State& state) {
    std::vector<int16_t> a(size_t(kRate) * 2, 1), b(size_t(kRate) * 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_MemcpyOneSecondOfOutput)->Unit(benchmark::kMicrosecond);

// A 20-second 44.1-kHz stereo stream decoded whole, a second at a time.
void BM_OggDecode(benchmark::State& state) {
    const std::string path = std::string(QEN_BINARY_DIR) + "/fixtures/sound/long.ogg";
    double seconds = 0;
    std::vector<uint8_t> half(kRate * 4);
    for (auto _ : state) {
        cOggStream s;
        if (s.Open(path, 0, 0) != cOggStream::kOk) {
            state.SkipWithError("long.ogg not built");
            return;
        }
        int64_t left = s.TotalBytes();
        while (left > 0) {
            const uint32_t n = uint32_t(std::min<int64_t>(left, int64_t(half.size())));
            s.Read(n, half.data());
            left -= n;
        }
        seconds += double(s.TotalSamples()) / kRate;
    }
    // Seconds of sound decoded per second: the multiple of real time.
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggDecode)->Unit(benchmark::kMillisecond);

// From the mix that passes a stream's half (and signals its event) to the
// feeder waiting again with that half refilled.
void BM_NotificationToRefill(benchmark::State& state) {
    test::TempFolder dir;
    CDirectSound sound;
    auto sink = std::make_unique<NullAudioSink>(false);
    NullAudioSink* s = sink.get();
    sound.CreateOn(std::move(sink), 0, kRate);
    WaveLayout layout;
    layout.channels = 2, layout.rate = kRate;
    const auto tone = SynthTone({330}, kRate, 2, kRate * 5, 3000);
    const std::string bytes = WaveFileBytes(layout, PcmBytes(tone));
    dir.WriteFile("s.wav", bytes);
    CDSStreamBuffer stream;
    stream.OpenFile(sound.device.get(), false, 0, 0, dir / "s.wav");
    stream.Play(true);
    stream.WaitFeederIdle(5000);
    s->Render(kRate - 64);  // just before the half
    stream.WaitFeederIdle(5000);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s->Render(128);  // passes the next half or the start
        stream.WaitFeederIdle(5000);
        const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        state.PauseTiming();
        s->Render(kRate - 128);  // up to just before the next one
        stream.WaitFeederIdle(5000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NotificationToRefill)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
