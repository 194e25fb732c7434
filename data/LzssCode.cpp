#include "data/LzssCode.h"

#include "data/ByteSink.h"

#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace qen {
namespace {

constexpr size_t kRingMask = kLzssRingSize - 1;
constexpr size_t kSinkChunk = 32;  // stream output gathers this many bytes per write
constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();

// The ring of a stream decode. Memory decodes need none: their history is the
// destination itself.
struct LzssWork {
    uint8_t ring[kLzssRingSize];
    bool inUse = false;
};

// Sound feeder threads decode too, so each thread has its own reserved set.
thread_local std::unique_ptr<LzssWork> tReservedWork;

LzssWork* LzssAcquireWork() {
    if (tReservedWork && !tReservedWork->inUse) {
        tReservedWork->inUse = true;
        return tReservedWork.get();
    }
    LzssWork* work = new (std::nothrow) LzssWork;
    if (work) work->inUse = true;
    return work;
}

void LzssReleaseWork(LzssWork* work) {
    if (work == tReservedWork.get()) work->inUse = false;
    else delete work;
}

// How far back a match's first byte lies from the next output byte: the ring
// position `pos` was last written `distance` bytes ago (4,096 when it is the
// position about to be written).
inline size_t MatchDistance(size_t written, size_t pos) {
    size_t distance = (kLzssFirstWrite + written - pos) & kRingMask;
    return distance ? distance : kLzssRingSize;
}

// Copies a match of `len` bytes inside the destination, byte by byte in effect,
// so a match may overlap what it produces. Sources before the start of the
// output read the ring's initial zeros.
inline void CopyMatch(uint8_t* out, size_t written, size_t distance, size_t len) {
    uint8_t* to = out + written;
    if (distance <= written) {
        const uint8_t* from = to - distance;
        if (distance >= len) {
            std::memcpy(to, from, len);
        } else if (distance == 1) {
            std::memset(to, *from, len);
        } else {
            for (size_t k = 0; k < len; ++k) to[k] = from[k];
        }
        return;
    }
    for (size_t k = 0; k < len; ++k) {
        size_t at = written + k;
        to[k] = at >= distance ? out[at - distance] : 0;
    }
}

// Copies a match whose source lies wholly inside the output, without a
// branch on its distance or length: the first four bytes one at a time, the
// next four from a source moved so that a period shorter than eight repeats,
// then the rest from a source a whole number of periods at least eight bytes
// back (any distance of eight or more is its own such source). This is
// a byte-by-byte copy in effect, so a match may overlap what it produces.
// Always writes 18 bytes, the longest match.
struct PeriodStep {
    int8_t second;  // source of bytes 4..7, from the match's source
    int8_t rest;    // source of bytes 8.., from the match's source
};
constexpr PeriodStep kPeriodSteps[9] = {
    {0, 0}, {1, 1}, {2, 2}, {1, 2}, {0, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 8},
};
constexpr size_t kMatchCopyWrites = kLzssMaxMatch;

inline void CopyOverlapping(uint8_t* to, size_t distance) {
    const uint8_t* from = to - distance;
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
    to[3] = from[3];
    const PeriodStep step = kPeriodSteps[distance < 8 ? distance : 8];
    std::memcpy(to + 4, from + step.second, 4);
    const uint8_t* rest = from + step.rest;
    std::memcpy(to + 8, rest, 8);
    std::memcpy(to + 16, rest + 8, 2);
}

bool IsDecodeMode(char mode) { return mode == 'D' || mode == 'd'; }

// The bulk of a memory decode: whole groups while the input holds a full
// group plus the over-reads below and the destination has room for a full
// group plus the over-writes, so no item needs a bound check. Literal runs and
// matches are copied in pieces that may run past the item; the bytes past it
// are rewritten by the items after it (or lie past the output, inside the
// destination). Leaves `in` and `written` at the first group it did not decode.
void DecodeBulk(const uint8_t*& inRef, const uint8_t* end, uint8_t* out, size_t capacity, size_t& writtenRef) {
    constexpr size_t kGroupIn = 1 + 8 * 2 + 8;  // flag byte, eight matches, a literal piece
    constexpr size_t kGroupOut = 8 * kLzssMaxMatch + 8 + kMatchCopyWrites;
    const uint8_t* in = inRef;
    size_t written = writtenRef;
    while (size_t(end - in) >= kGroupIn && capacity - written >= kGroupOut) {
        unsigned flags = *in++;
        unsigned left = 8;  // items of the group still to come; flags has no bits above them
        for (;;) {
            // A run of literals (the flag's low one bits), perhaps empty.
            const unsigned run = unsigned(std::countr_one(flags));
            std::memcpy(out + written, in, 8);
            in += run;
            written += run;
            left -= run;
            if (left == 0) break;
            // Then a match.
            flags >>= run + 1;
            --left;
            const unsigned i = in[0], j = in[1];
            in += 2;
            const size_t distance = MatchDistance(written, i | ((j & 0xF0) << 4));
            if (distance <= written) [[likely]] CopyOverlapping(out + written, distance);
            else CopyMatch(out, written, distance, (j & 0x0F) + kLzssMinMatch);
            written += (j & 0x0F) + kLzssMinMatch;
        }
    }
    inRef = in;
    writtenRef = written;
}

}  // namespace

LzssResult LzssDecode(std::span<const uint8_t> source, std::span<uint8_t> destination) {
    const uint8_t* in = source.data();
    const uint8_t* const end = in + source.size();
    uint8_t* const out = destination.data();
    const size_t capacity = destination.size();
    size_t written = 0;

    DecodeBulk(in, end, out, capacity, written);
    // The last groups, item by item with every bound checked.
    while (in < end) {
        unsigned flags = *in++;
        for (int item = 0; item < 8; ++item, flags >>= 1) {
            if (flags & 1) {
                if (in == end) return {written == capacity ? LzssStatus::Exact : LzssStatus::Short, written};
                if (written == capacity) return {LzssStatus::TooLong, written};
                out[written++] = *in++;
                continue;
            }
            if (end - in < 2) return {written == capacity ? LzssStatus::Exact : LzssStatus::Short, written};
            const unsigned i = in[0], j = in[1];
            in += 2;
            size_t len = (j & 0x0F) + kLzssMinMatch;
            const size_t pos = i | ((j & 0xF0) << 4);
            const bool fits = len <= capacity - written;
            if (!fits) len = capacity - written;
            const size_t distance = MatchDistance(written, pos);
            if (distance <= written && capacity - written >= kMatchCopyWrites) CopyOverlapping(out + written, distance);
            else CopyMatch(out, written, distance, len);
            written += len;
            if (!fits) return {LzssStatus::TooLong, written};
        }
    }
    return {written == capacity ? LzssStatus::Exact : LzssStatus::Short, written};
}

namespace {

// Ring decoder for stream output; the same stream format as LzssDecode.
class SinkDecoder {
public:
    SinkDecoder(LzssWork& work, ByteSink& sink, size_t bound) : ring_(work.ring), sink_(sink), bound_(bound) {
        std::memset(ring_, 0, kLzssRingSize);
    }

    LzssResult Run(std::span<const uint8_t> source) {
        const uint8_t* in = source.data();
        const uint8_t* const end = in + source.size();
        while (in < end) {
            unsigned flags = *in++;
            for (int item = 0; item < 8; ++item, flags >>= 1) {
                if (flags & 1) {
                    if (in == end) return Finish(LzssStatus::Exact);
                    if (!Put(*in++)) return Finish(LzssStatus::TooLong);
                    continue;
                }
                if (end - in < 2) return Finish(LzssStatus::Exact);
                const unsigned i = in[0], j = in[1];
                in += 2;
                const size_t len = (j & 0x0F) + kLzssMinMatch;
                const size_t pos = i | ((j & 0xF0) << 4);
                for (size_t k = 0; k < len; ++k)
                    if (!Put(ring_[(pos + k) & kRingMask])) return Finish(LzssStatus::TooLong);
            }
        }
        return Finish(LzssStatus::Exact);
    }

private:
    bool Put(uint8_t c) {
        if (written_ == bound_ || failed_) return false;
        ring_[r_] = c;
        r_ = (r_ + 1) & kRingMask;
        chunk_[fill_++] = c;
        ++written_;
        if (fill_ == kSinkChunk) Flush();
        return !failed_;
    }

    void Flush() {
        if (fill_ && !failed_ && !sink_.Write(chunk_, fill_)) failed_ = true;
        fill_ = 0;
    }

    LzssResult Finish(LzssStatus status) {
        Flush();
        if (failed_) return {LzssStatus::Failed, written_};
        if (status == LzssStatus::Exact && written_ < bound_ && bound_ != kUnbounded) status = LzssStatus::Short;
        return {status, written_};
    }

    uint8_t* ring_;
    ByteSink& sink_;
    size_t bound_;
    size_t r_ = kLzssFirstWrite;
    size_t written_ = 0;
    uint8_t chunk_[kSinkChunk];
    size_t fill_ = 0;
    bool failed_ = false;
};

}  // namespace

LzssResult LzssDecodeToSink(std::span<const uint8_t> source, ByteSink& sink, size_t expected) {
    LzssWork* work = LzssAcquireWork();
    if (!work) return {LzssStatus::Failed, 0};
    LzssResult result = SinkDecoder(*work, sink, expected).Run(source);
    LzssReleaseWork(work);
    return result;
}

bool LzssCode(char mode, size_t capacity, uint8_t* destination, const uint8_t* source, size_t& length,
              ByteSink* stream) {
    const size_t inputLength = length;
    length = 0;
    if (!IsDecodeMode(mode) || (!source && inputLength)) return false;
    const std::span<const uint8_t> input(source, inputLength);
    LzssResult result;
    if (stream) {
        result = LzssDecodeToSink(input, *stream, kUnbounded);
    } else {
        if (!destination && capacity) return false;
        result = LzssDecode(input, std::span<uint8_t>(destination, capacity));
    }
    length = result.length;
    return result.status == LzssStatus::Exact || result.status == LzssStatus::Short;
}

bool LzssReserveBuffers() {
    if (!tReservedWork) tReservedWork.reset(new (std::nothrow) LzssWork);
    return tReservedWork != nullptr;
}

void LzssFreeReservedBuffers() {
    if (tReservedWork && !tReservedWork->inUse) tReservedWork.reset();
}

}  // namespace qen
