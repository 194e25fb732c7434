// Writes the seed corpus of the sound fuzz target (waves by the wave writer,
// Ogg Vorbis streams by qenogg, and broken forms of both) into the build
// folder and replays it through the target's binary.
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/media/SoundFixtures.h"
#include "tests/support/WaveWriter.h"

namespace qen {
namespace {

using test::FuzzCorpus;

TEST(SoundFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_sound");
    const char wave = 0, ogg = 1;
    WaveLayout mono;
    mono.rate = 8000;
    const std::string tone = WaveFileBytes(mono, PcmBytes(SynthTone({440}, 8000, 1, 800, 9000)));
    WaveLayout odd = mono;
    odd.bits = 8, odd.fmtSize = 18;
    odd.chunksBetween = {RiffChunk("LIST", "abc")};
    corpus.Write("wave-tone", wave + tone);
    corpus.Write("wave-8bit-list", wave + WaveFileBytes(odd, std::vector<uint8_t>(101, 200)));
    corpus.Write("wave-empty-data", wave + WaveFileBytes(mono, {}));
    corpus.Write("wave-cut", wave + tone.substr(0, 60));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(test::SoundFixture("mono22k.ogg"), bytes, 1 << 20));
    const std::string stream(bytes.begin(), bytes.end());
    corpus.Write("ogg-mono", ogg + stream);
    corpus.Write("ogg-cut", ogg + stream.substr(0, stream.size() / 2));
    corpus.Write("ogg-headers", ogg + stream.substr(0, 300));
    std::string flipped = stream;
    for (size_t i = 200; i < flipped.size(); i += 97) flipped[i] = char(flipped[i] ^ 0x5A);
    corpus.Write("ogg-damaged", ogg + flipped);
    corpus.Replay();
}

}  // namespace
}  // namespace qen
