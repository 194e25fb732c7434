/*
 * Inflates streams made by zlib's own compress2 through ZlibCode and compares the result with the
 * original bytes. Sample supplies repeatable data, Deflate packs it, and Inflate runs the code
 * under test and gathers its verdict, reported length and whole output buffer in an Outcome. The
 * length passed to ZlibCode carries the stream's size in and the count of bytes written out.
 * Reserving buffers is optional: inflating has to work before, during and after a reservation.
 */
#include "data/ZlibCode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Deflate(const Bytes& data) {
    // size goes into compress2 as the room available and comes back as the real stream length, so
    // the buffer is trimmed only after the call.
    uLongf size = compressBound(uLong(data.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, data.data(), uLong(data.size()), 6), Z_OK);
    out.resize(size);
    return out;
}

Bytes Sample(size_t n) {
    std::mt19937 rng(5);
    Bytes out(n);
    // Of every 97 bytes, 60 change slowly and 37 are random, so the stream has matches to copy yet
    // stays large. The fixed seed gives the same bytes on each run.
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(i % 97 < 60 ? i / 300 : rng());
    return out;
}

struct Outcome {
    bool ok;
    size_t length;
    Bytes out;
};

Outcome Inflate(const Bytes& stream, size_t capacity) {
    // The 0xEE fill marks bytes that were never written.
    Outcome o{false, stream.size(), Bytes(capacity, 0xEE)};
    o.ok = ZlibCode('d', capacity, o.out.data(), stream.data(), o.length);
    return o;
}

TEST(ZlibCode, InflatesWithinItsBound) {
    struct Case {
        std::string name;
        size_t size;
        long capacityDelta;
        bool ok;
    };
    const Case cases[] = {
        {"small, exact capacity", 1000, 0, true},
        {"small, room to spare", 1000, 10, true},
        {"small, one byte short", 1000, -1, false},
        {"spans chunks, exact", 40000, 0, true},
        {"spans chunks, one byte short", 40000, -1, false},
        {"whole chunks, exact", 2 * kZlibChunk, 0, true},
        {"whole chunks, one byte short", 2 * kZlibChunk, -1, false},
        {"large input over several input chunks", 300000, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = Sample(c.size);
        const size_t capacity = size_t(long(c.size) + c.capacityDelta);
        const Outcome o = Inflate(Deflate(data), capacity);
        EXPECT_EQ(o.ok, c.ok);
        const size_t want = std::min(capacity, data.size());
        if (c.ok) {
            EXPECT_EQ(o.length, data.size());
        }
        EXPECT_LE(o.length, want);
        EXPECT_TRUE(std::equal(o.out.begin(), o.out.begin() + long(o.length), data.begin()));
        // With 1000 bytes and room for 1010, want is 1000 and the last 10 bytes must still be
        // 0xEE.
        EXPECT_TRUE(std::all_of(o.out.begin() + long(want), o.out.end(), [](uint8_t b) { return b == 0xEE; }));
    }
}

TEST(ZlibCode, BadStreamsFail) {
    const Bytes data = Sample(50000);
    const Bytes stream = Deflate(data);
    struct Case {
        std::string name;
        Bytes stream;
    };
    Bytes corrupt = stream;
    corrupt[corrupt.size() / 2] ^= 0x55;
    Bytes badHeader = stream;
    badHeader[0] = 0x00;
    // The output has full room here, so no case can fail for lack of space. Cutting 10 bytes
    // removes the 4-byte checksum and the last 6 bytes of deflate data.
    const Case cases[] = {
        {"empty", {}},
        {"truncated", Bytes(stream.begin(), stream.end() - 10)},
        {"header only", Bytes(stream.begin(), stream.begin() + 2)},
        {"corrupt body", corrupt},
        {"bad header", badHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Inflate(c.stream, data.size()).ok);
    }
}

// A stream that fails is inflated again chunk by chunk: what it reports as
// written is what fitted (an overflow) or the whole chunks before a fault.
TEST(ZlibCode, FailuresReportWhatWasWritten) {
    const Bytes data = Sample(3 * kZlibChunk + 500);
    const Bytes stream = Deflate(data);
    const Outcome overflow = Inflate(stream, data.size() - 1);
    EXPECT_FALSE(overflow.ok);
    EXPECT_EQ(overflow.length, data.size() - 1);
    EXPECT_TRUE(std::equal(overflow.out.begin(), overflow.out.end(), data.begin()));

    const Outcome cut = Inflate(Bytes(stream.begin(), stream.end() - 8), data.size());
    EXPECT_FALSE(cut.ok);
    // The chunk in progress at the cut is not counted, so the length is a multiple of the chunk
    // size.
    EXPECT_EQ(cut.length % kZlibChunk, 0u);
    EXPECT_GE(cut.length, 2 * kZlibChunk);
    EXPECT_TRUE(std::equal(cut.out.begin(), cut.out.begin() + long(cut.length), data.begin()));
}

TEST(ZlibCode, AcceptsTrailingBytesAndOnlyTheDecodeMode) {
    const Bytes data = Sample(3000);
    Bytes stream = Deflate(data);
    stream.insert(stream.end(), {1, 2, 3, 4});
    Outcome o = Inflate(stream, data.size());
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.out, data);

    size_t length = stream.size();
    Bytes out(data.size());
    // The stream is valid, so only the mode can cause the refusal.
    EXPECT_FALSE(ZlibCode('e', out.size(), out.data(), stream.data(), length));
}

TEST(ZlibCode, ReservedPairIsReusedAndFreedTwiceSafely) {
    const Bytes data = Sample(70000);
    const Bytes stream = Deflate(data);
    EXPECT_TRUE(ZlibReserveBuffers());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Inflate(stream, data.size()).out, data);
    ZlibFreeReservedBuffers();
    ZlibFreeReservedBuffers();
    // With the reservation gone, inflating must still give the full data.
    EXPECT_EQ(Inflate(stream, data.size()).out, data);
}

}  // namespace
}  // namespace qen
