#pragma once
// LZSS block codec: the 4,096-byte-window form with 12-bit positions and 4-bit
// lengths. A stream is a run of groups: one flag byte, then up to eight items,
// one per flag bit from bit 0 up. A 1 bit is a literal byte; a 0 bit is a match
// of two bytes i, j that copies (j & 0x0F) + 3 bytes from ring position
// i | ((j & 0xF0) << 4). The stream ends where the input ends.
//
// Decoding is bounded: a decode into memory never writes past its destination,
// and tells an exact fill from a stream that came out short or too long. The
// destination's bytes past the produced length may be overwritten (the fast
// copies run ahead of the output).
#include <cstddef>
#include <cstdint>
#include <span>

namespace qen {

class ByteSink;

inline constexpr size_t kLzssRingSize = 4096;
inline constexpr size_t kLzssFirstWrite = 4078;  // ring position of the first output byte
inline constexpr size_t kLzssMinMatch = 3;
inline constexpr size_t kLzssMaxMatch = 18;

enum class LzssStatus : uint8_t {
    Exact,    // the output filled the destination (or met the expected size) exactly
    Short,    // the stream ended before that
    TooLong,  // the stream would have produced more; the decode stopped at the bound
    Failed,   // no work set could be had, the sink refused bytes, or an unknown mode
};

struct LzssResult {
    LzssStatus status;
    size_t length;  // bytes produced (at most the bound)
};

// Decodes into `destination`; its size is the bound.
LzssResult LzssDecode(std::span<const uint8_t> source, std::span<uint8_t> destination);

// Decodes into a sink, in pieces of at most 32 bytes. `expected` is the bound:
// a stream that would produce more stops there with TooLong.
LzssResult LzssDecodeToSink(std::span<const uint8_t> source, ByteSink& sink, size_t expected);

// The classic entry point. mode 'D' or 'd' decodes (the encoding modes 'E'/'e'
// are not offered by the engine and fail). Without a stream the output goes to
// `destination` (capacity bytes) and false means it would not fit; with a stream
// the output goes there and `destination`/`capacity` are unused. On return
// `length` holds the bytes produced, also after a failure.
bool LzssCode(char mode, size_t capacity, uint8_t* destination, const uint8_t* source, size_t& length,
              ByteSink* stream = nullptr);

// Keeps one work set for the calling thread so that its stream decodes allocate
// nothing; true when it exists afterwards. Each thread that decodes has its own.
bool LzssReserveBuffers();
// Frees the calling thread's reserved work set, if any (later calls allocate).
void LzssFreeReservedBuffers();

}  // namespace qen
