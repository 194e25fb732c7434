// The wave reader against RIFF bytes laid out by hand (not by the project's
// wave writer): chunk walking, the data window, looping and play-once reads,
// and the headers it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/CWaveFile.h"
#include "tests/support/TempFolder.h"

namespace qen {
namespace {

using test::TempFolder;

std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return {char(v), char(v >> 8)}; }

// "fmt " body: tag, channels, rate, bytes a second, block, bits.
std::string Fmt(uint16_t tag, uint16_t ch, uint32_t rate, uint16_t bits) {
    const uint16_t block = uint16_t(ch * bits / 8);
    return Le16(tag) + Le16(ch) + Le32(rate) + Le32(rate * block) + Le16(block) + Le16(bits);
}

std::string Chunk(const std::string& id, const std::string& body) {
    std::string s = id + Le32(uint32_t(body.size())) + body;
    if (body.size() & 1) s += '\0';
    return s;
}

std::string Riff(const std::string& body) { return Chunk("RIFF", "WAVE" + body); }

std::vector<uint8_t> ReadLooping(CWaveFile& w, uint32_t n) {
    std::vector<uint8_t> out(n, 0xEE);
    EXPECT_TRUE(w.ReadLooping(n, out.data()));
    return out;
}

TEST(WaveFileHandBuilt, LongFmtOddChunkAndOffsetInsideALargerFile) {
    TempFolder dir;
    // 18-byte fmt with its extra-size word, an odd-sized LIST chunk with its
    // pad byte, then the data; the whole wave sits 5 bytes into the file,
    // with bytes of the next entry behind it.
    const std::string wave =
        Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8) + Le16(0)) + Chunk("LIST", "abc") + Chunk("data", "\x10\x20\x30"));
    dir.WriteFile("pack", "12345" + wave + "NEXTENTRY");
    CWaveFile w;
    ASSERT_TRUE(w.Open(dir / "pack", 5, uint32_t(wave.size())));
    ASSERT_TRUE(w.Reset());
    EXPECT_EQ(w.Format().nSamplesPerSec, 8000u);
    EXPECT_EQ(w.Format().wBitsPerSample, 8);
    EXPECT_EQ(w.SilenceByte(), 128);
    EXPECT_EQ(w.DataSize(), 3u);
    // Looping a sound shorter than the request wraps as often as needed and
    // never reads the pad byte or the next entry.
    const std::vector<uint8_t> want = {0x10, 0x20, 0x30, 0x10, 0x20, 0x30, 0x10, 0x20};
    EXPECT_EQ(ReadLooping(w, 8), want);
    EXPECT_EQ(ReadLooping(w, 2), (std::vector<uint8_t>{0x30, 0x10}));
}

TEST(WaveFileHandBuilt, PlayOnceEndsInSilenceAndPlainReadsStopAtTheChunk) {
    TempFolder dir;
    dir.WriteFile("a.wav", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 16)) + Chunk("data", "\x01\x02\x03\x04") + Chunk("junk", "ZZZZ")));
    CWaveFile w;
    ASSERT_TRUE(w.Open(dir / "a.wav", 0));
    ASSERT_TRUE(w.Reset());
    w.playOnce = true;
    EXPECT_EQ(ReadLooping(w, 6), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(ReadLooping(w, 3), (std::vector<uint8_t>{0, 0, 0}));
    // A plain read past the data gives silence, not the next chunk.
    ASSERT_TRUE(w.Close());
    ASSERT_TRUE(w.Open(dir / "a.wav", 0));
    ASSERT_TRUE(w.Reset());
    std::vector<uint8_t> out(8, 0xEE);
    EXPECT_TRUE(w.Read(8, out.data()));
    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0}));
}

TEST(WaveFileHandBuilt, TruncatedDataPlaysWhatItHolds) {
    TempFolder dir;
    // The data chunk claims 100 bytes; the file holds 2 of them.
    dir.WriteFile("t.wav", "RIFF" + Le32(200) + "WAVE" + Chunk("fmt ", Fmt(1, 1, 8000, 16)) + "data" + Le32(100) + "\x05\x06");
    CWaveFile w;
    ASSERT_TRUE(w.Open(dir / "t.wav", 0));
    ASSERT_TRUE(w.Reset());
    EXPECT_EQ(w.DataSize(), 2u);
    EXPECT_EQ(ReadLooping(w, 5), (std::vector<uint8_t>{5, 6, 5, 6, 5}));
}

TEST(WaveFileHandBuilt, RefusedHeaders) {
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        bool resets;
    };
    const Case cases[] = {
        {"not RIFF", "RIFX" + Le32(20) + "WAVE" + Chunk("fmt ", Fmt(1, 1, 8000, 8)), false, false},
        {"not WAVE", Chunk("RIFF", "AVI " + Chunk("fmt ", Fmt(1, 1, 8000, 8))), false, false},
        {"short fmt", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8).substr(0, 14)) + Chunk("data", "ab")), false, false},
        {"no fmt", Riff(Chunk("data", "ab")), false, false},
        {"ADPCM", Riff(Chunk("fmt ", Fmt(2, 1, 8000, 4)) + Chunk("data", "ab")), false, false},
        {"block disagrees", Riff(Chunk("fmt ", Le16(1) + Le16(2) + Le32(8000) + Le32(32000) + Le16(2) + Le16(16)) +
                                 Chunk("data", "ab")), false, false},
        {"six channels", Riff(Chunk("fmt ", Fmt(1, 6, 8000, 16)) + Chunk("data", "ab")), false, false},
        {"rate too low", Riff(Chunk("fmt ", Fmt(1, 1, 50, 8)) + Chunk("data", "ab")), false, false},
        {"rate too high", Riff(Chunk("fmt ", Fmt(1, 2, 400000, 16)) + Chunk("data", "ab")), false, false},
        {"no data", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8))), true, false},
        {"too short", "RIFF", false, false},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        dir.WriteFile("x.wav", c.bytes);
        CWaveFile w;
        EXPECT_EQ(w.Open(dir / "x.wav", 0), c.opens) << c.what;
        if (c.opens) {
            EXPECT_EQ(w.Reset(), c.resets) << c.what;
        }
    }
    CWaveFile w;
    EXPECT_FALSE(w.Open(dir / "missing.wav", 0));
}

}  // namespace
}  // namespace qen
