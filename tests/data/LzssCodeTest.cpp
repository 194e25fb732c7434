/*
 * Checks the LZSS decoder along its two output paths, a plain memory buffer and a ByteSink fed
 * through the ring, and through the one-call LzssCode entry. DecodeToMemory and DecodeToSink wrap
 * the two paths in the same shape, so a test can run one stream through both and compare bytes,
 * length and status. Streams come from the test encoder, from LzssStreamBuilder item by item, or
 * from random bytes with fixed seeds, so a failing round or bound names the same stream on the
 * next run.
 */
#include "data/LzssCode.h"

#include "data/ByteSink.h"
#include "tests/support/LzssEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

// Collects the output and counts accepted writes. The limit is tested before anything is stored,
// so a refused write adds nothing: with 90 bytes held and a limit of 100, a write of 10 passes and
// one of 11 is refused whole.
class VectorSink : public ByteSink {
public:
    bool Write(const uint8_t* bytes, size_t n) override {
        if (refuseAfter && out.size() + n > *refuseAfter) return false;
        out.insert(out.end(), bytes, bytes + n);
        ++writes;
        return true;
    }
    Bytes out;
    size_t writes = 0;
    // Null means no limit. The pointer is borrowed, so the number must outlive the decode.
    const size_t* refuseAfter = nullptr;
};

// The 0xEE fill marks bytes the decoder did not write: a length reported too large would bring
// some into the result, where a zero fill could pass for the ring's zeros.
Bytes DecodeToMemory(const Bytes& stream, size_t capacity, LzssResult* result = nullptr) {
    Bytes out(capacity, 0xEE);
    LzssResult r = LzssDecode(stream, out);
    if (result) *result = r;
    out.resize(r.length);
    return out;
}

Bytes DecodeToSink(const Bytes& stream, size_t expected, LzssResult* result = nullptr) {
    VectorSink sink;
    LzssResult r = LzssDecodeToSink(stream, sink, expected);
    if (result) *result = r;
    EXPECT_EQ(sink.out.size(), r.length);
    return sink.out;
}

// Picture-like rows: smooth gradients, flat runs and a little noise.
Bytes PictureRows(size_t width, size_t height, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            // Columns 0 to 39 of each 120 hold a gradient, the others one value per row: row 3
            // gives 21 & 0xF0 = 16. The noise adds 0 to 3 and may wrap: at width 640 the last
            // column's 254 plus 3 becomes 1.
            uint8_t base = (x / 40) % 3 == 0 ? uint8_t(x * 255 / width) : uint8_t((y * 7) & 0xF0);
            out.push_back(uint8_t(base + (rng() % 8 == 0 ? rng() % 4 : 0)));
        }
    return out;
}

struct RoundTrip {
    std::string name;
    Bytes data;
};

std::vector<RoundTrip> RoundTripCases() {
    std::mt19937 rng(7);
    Bytes random(10000);
    for (auto& b : random) b = uint8_t(rng());
    Bytes period(20000);  // a 4,000-byte period: matches reach back across the ring's wrap
    for (size_t i = 0; i < period.size(); ++i) period[i] = random[i % 4000];
    Bytes sjis;
    for (int i = 0; i < 3000; ++i) sjis.insert(sjis.end(), {0x82, 0xA0, 0x82, 0xA2, 0x5C, 'a'});
    return {
        {"empty", {}},
        {"one byte", {0x41}},
        {"long run", Bytes(10000, 'a')},
        {"zeros", Bytes(9000, 0)},
        {"ring wrap", period},
        {"random", random},
        {"text", sjis},
        {"picture rows", PictureRows(640, 48, 3)},
    };
}

TEST(LzssCode, RoundTripsThroughMemoryAndSink) {
    for (const auto& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        const Bytes stream = LzssCompress(c.data);
        LzssResult r;
        EXPECT_EQ(DecodeToMemory(stream, c.data.size(), &r), c.data);
        EXPECT_EQ(r.status, LzssStatus::Exact);
        EXPECT_EQ(DecodeToSink(stream, c.data.size(), &r), c.data);
        EXPECT_EQ(r.status, LzssStatus::Exact);
        EXPECT_EQ(DecodeToMemory(LzssStoreLiterals(c.data), c.data.size()), c.data);
    }
}

TEST(LzssCode, EncoderFindsMatches) {
    const Bytes run(10000, 'a');
    // The bound is 1,250 bytes. One literal and 556 matches of up to 18 bytes take 1,113 bytes
    // plus 70 flag bytes, 1,183 in all; matches held to 17 bytes would need 1,253 and fail.
    EXPECT_LT(LzssCompress(run).size(), run.size() / 8);
    const Bytes rows = PictureRows(640, 48, 3);
    EXPECT_LT(LzssCompress(rows).size(), rows.size() / 2);
}

TEST(LzssCode, ReportsShortAndLongDecodes) {
    const Bytes data = PictureRows(300, 20, 5);
    const Bytes stream = LzssCompress(data);
    // The stream holds 6,000 bytes, so each bound cuts it early; even 0 counts as TooLong, since
    // output was still due.
    for (size_t capacity : {data.size() - 1, data.size() - 17, size_t(1), size_t(0)}) {
        SCOPED_TRACE(capacity);
        LzssResult r;
        const Bytes out = DecodeToMemory(stream, capacity, &r);
        EXPECT_EQ(r.status, LzssStatus::TooLong);
        EXPECT_EQ(r.length, capacity);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
        EXPECT_EQ(DecodeToSink(stream, capacity, &r).size(), capacity);
        EXPECT_EQ(r.status, LzssStatus::TooLong);
    }
    LzssResult r;
    EXPECT_EQ(DecodeToMemory(stream, data.size() + 1, &r), data);
    EXPECT_EQ(r.status, LzssStatus::Short);
    EXPECT_EQ(DecodeToSink(stream, data.size() + 1, &r), data);
    EXPECT_EQ(r.status, LzssStatus::Short);
}

// The last ten bytes lie outside the span and act as a guard. One literal and then 18-byte matches
// would reach 19, 37 and 55, so the bound falls inside a match and an overrun would show as 'z'
// among the zeros.
TEST(LzssCode, MemoryDecodeNeverWritesPastItsBound) {
    const Bytes stream = LzssCompress(Bytes(100, 'z'));
    Bytes out(60, 0);
    LzssResult r = LzssDecode(stream, std::span<uint8_t>(out.data(), 50));
    EXPECT_EQ(r.status, LzssStatus::TooLong);
    EXPECT_EQ(Bytes(out.begin() + 50, out.end()), Bytes(10, 0));
}

// Hand-made streams against the ring's exact layout: zeros everywhere at the
// start, first write at 4,078, one byte at a time, wrapping at 4,096.
TEST(LzssCode, HandMadeStreamsGiveExactBytes) {
    struct Case {
        const char* name;
        Bytes stream;
        Bytes want;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto build, Bytes want) {
        LzssStreamBuilder b;
        build(b);
        cases.push_back({name, b.bytes(), std::move(want)});
    };
    add("empty", [](LzssStreamBuilder&) {}, {});
    add("first match at 0", [](LzssStreamBuilder& b) { b.Match(0, 3); }, {0, 0, 0});
    add("ring tail is zero too", [](LzssStreamBuilder& b) { b.Match(4090, 5); }, Bytes(5, 0));
    // X goes to 4078 and the first match copies it on to 4079 to 4081, reading bytes it has just
    // written. The second match starts one place lower, on a zero left from the start, which pins
    // the first write to 4078.
    add("first write lands at 4078", [](LzssStreamBuilder& b) {
        b.Literal('X');
        b.Match(4078, 3);
        b.Match(4077, 5);
    }, {'X', 'X', 'X', 'X', 0, 'X', 'X', 'X', 'X'});
    add("overlap repeats the last byte", [](LzssStreamBuilder& b) {
        b.Literal('A');
        b.Match(4078, 18);
    }, Bytes(19, 'A'));
    // The eight literals fill one group, so the added byte is read as the flags of a new group
    // without items and yields nothing.
    add("dangling flag byte", [](LzssStreamBuilder& b) {
        for (int i = 0; i < 8; ++i) b.Literal(uint8_t(i));
        b.Raw({0x00});
    }, {0, 1, 2, 3, 4, 5, 6, 7});
    add("match cut after its first byte", [](LzssStreamBuilder& b) {
        b.Literal(1);
        b.Raw({0x05});  // the group's second item is a match; only its i byte is there
    }, {1});
    add("literal at 4095 wraps to 0", [](LzssStreamBuilder& b) {
        for (int i = 1; i <= 19; ++i) b.Literal(uint8_t(i));  // 4078..4095, then 0
        b.Match(4095, 3);  // 18 at 4095, 19 at 0, then its own first byte at 1
    }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 18, 19, 18});
    {
        // A match at the position about to be written reads the byte of 4,096 bytes ago.
        LzssStreamBuilder b;
        Bytes want;
        for (int i = 0; i < 4096; ++i) {
            b.Literal(uint8_t(i * 7));
            want.push_back(uint8_t(i * 7));
        }
        // The match reads from the place it writes to, so each old byte must be read before it is
        // overwritten: it brings back the first four, 0, 7, 14 and 21.
        b.Match(kLzssFirstWrite, 4);  // r is back at 4,078
        for (int i = 0; i < 4; ++i) want.push_back(uint8_t(i * 7));
        cases.push_back({"whole ring back", b.bytes(), want});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LzssResult r;
        // The bound is exactly the expected size, so a dangling flag byte or half a match must
        // still end as Exact.
        EXPECT_EQ(DecodeToMemory(c.stream, c.want.size(), &r), c.want);
        EXPECT_EQ(r.status, LzssStatus::Exact);
        EXPECT_EQ(DecodeToSink(c.stream, c.want.size()), c.want);
    }
}

// Arbitrary bytes as streams: the direct memory decoder and the ring decoder
// behind the sink agree on every byte.
TEST(LzssCode, MemoryAndRingDecodersAgreeOnArbitraryStreams) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        Bytes stream(rng() % 3000);
        for (auto& b : stream) b = uint8_t(rng() % 4 ? rng() : 0);  // zero flags: many matches
        // A group of 17 bytes yields at most 8 * 18 = 144, so 2,999 bytes give about 25,400 and
        // the bound of 65,536 is not reached.
        const Bytes viaSink = DecodeToSink(stream, 1 << 16);
        ASSERT_EQ(DecodeToMemory(stream, 1 << 16), viaSink) << "round " << round;
    }
}

// The memory decoder copies whole groups in pieces that run ahead while the
// destination has room, and item by item near its end: at every bound, and
// for matches of every distance (overlapping ones repeating periods of 1 to
// 17 bytes), it agrees with the ring decoder on status, length and bytes.
TEST(LzssCode, MemoryAndRingDecodersAgreeAtEveryBound) {
    std::mt19937 rng(23);
    std::vector<Bytes> streams;
    for (size_t period = 1; period <= 17; ++period) {
        Bytes data;
        for (int piece = 0; piece < 12; ++piece) {
            Bytes unit(period);
            for (auto& b : unit) b = uint8_t(rng());
            for (size_t k = 0; k < 3 + rng() % 40; ++k) data.push_back(unit[k % period]);
            for (size_t k = 0; k < rng() % 6; ++k) data.push_back(uint8_t(rng()));
        }
        streams.push_back(LzssCompress(data));
    }
    streams.push_back(LzssCompress(PictureRows(300, 4, 9)));
    for (int round = 0; round < 40; ++round) {
        Bytes stream(200 + rng() % 600);
        for (auto& b : stream) b = uint8_t(rng() % 3 ? rng() : 0);
        streams.push_back(stream);
    }
    for (size_t s = 0; s < streams.size(); ++s) {
        const Bytes full = DecodeToSink(streams[s], 1 << 20);
        std::vector<size_t> bounds = {0, 1, 17, full.size(), full.size() + 1, full.size() + 200};
        // Forty steps back span more than two 18-byte matches, so the buffer also ends inside the
        // final items. The second condition keeps the subtraction from wrapping on short outputs.
        for (size_t back = 1; back <= 40 && back <= full.size(); ++back) bounds.push_back(full.size() - back);
        // The + 1 includes the full length and avoids a remainder by zero for an empty output.
        for (size_t k = 0; k < 10; ++k) bounds.push_back(rng() % (full.size() + 1));
        for (size_t bound : bounds) {
            LzssResult memory, ring;
            const Bytes viaMemory = DecodeToMemory(streams[s], bound, &memory);
            const Bytes viaRing = DecodeToSink(streams[s], bound, &ring);
            ASSERT_EQ(viaMemory, viaRing) << "stream " << s << " bound " << bound;
            ASSERT_EQ(memory.status, ring.status) << "stream " << s << " bound " << bound;
        }
    }
}

TEST(LzssCode, ClassicEntryPoint) {
    const Bytes data = PictureRows(100, 10, 1);
    const Bytes stream = LzssCompress(data);
    Bytes out(data.size());
    // Goes in as the stream's size and comes back as the decoded size, so it is set again before
    // each call.
    size_t length = stream.size();
    EXPECT_TRUE(LzssCode('D', out.size(), out.data(), stream.data(), length));
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(out, data);

    length = stream.size();
    EXPECT_FALSE(LzssCode('d', out.size() - 1, out.data(), stream.data(), length));
    EXPECT_EQ(length, data.size() - 1);

    VectorSink sink;
    length = stream.size();
    // With a sink, the size of 0 sets no bound: the whole stream is decoded.
    EXPECT_TRUE(LzssCode('d', 0, nullptr, stream.data(), length, &sink));
    EXPECT_EQ(length, data.size());
    EXPECT_EQ(sink.out, data);
    // For 1,000 bytes this allows 32 writes, so the output has to arrive in batches, not byte by
    // byte.
    EXPECT_LE(sink.writes, data.size() / 32 + 1);

    length = stream.size();
    EXPECT_FALSE(LzssCode('E', out.size(), out.data(), stream.data(), length));
    length = 0;
    EXPECT_TRUE(LzssCode('D', 0, nullptr, nullptr, length));
    EXPECT_EQ(length, 0u);
}

// The expected size is the full 500 bytes, so only the sink's refusal ends the decode early, and
// it must show as Failed, not TooLong.
TEST(LzssCode, RefusingSinkFailsTheDecode) {
    const Bytes data(500, 'q');
    const size_t limit = 100;
    VectorSink sink;
    sink.refuseAfter = &limit;
    EXPECT_EQ(LzssDecodeToSink(LzssCompress(data), sink, data.size()).status, LzssStatus::Failed);
    EXPECT_LE(sink.out.size(), limit);
}

// Two threads reserve, decode and free with no lock between them, so one thread's free must not
// disturb the other's decodes. The second free has nothing left to release and must do no harm.
TEST(LzssCode, ReservedWorkSetIsPerThreadAndFreedTwiceSafely) {
    const Bytes data = PictureRows(200, 30, 9);
    const Bytes stream = LzssCompress(data);
    auto worker = [&] {
        EXPECT_TRUE(LzssReserveBuffers());
        for (int i = 0; i < 20; ++i) EXPECT_EQ(DecodeToSink(stream, data.size()), data);
        LzssFreeReservedBuffers();
        LzssFreeReservedBuffers();
        EXPECT_EQ(DecodeToSink(stream, data.size()), data);  // allocates per call again
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
}

}  // namespace
}  // namespace qen
