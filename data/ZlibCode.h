#pragma once
// zlib block codec: inflates one zlib stream from memory into a bounded memory
// buffer: in one step when it succeeds, else in fixed 16 KB chunks, which
// give a failure's exact outcome (how much was written).
#include <cstddef>
#include <cstdint>

namespace qen {

inline constexpr size_t kZlibChunk = 16384;

// mode 'd' inflates `length` bytes of `source` into `destination` (capacity
// bytes). True when zlib reached the stream's end and every byte fitted. On
// return `length` holds the bytes written (also after a failure: what fitted,
// or the whole 16 KB chunks before a fault; bytes of the output after those
// may stand in the destination too, within capacity). A truncated or corrupt
// stream, an empty one, or output past `capacity` gives false. Deflating
// ('E'/'e') is not offered by the engine and fails.
bool ZlibCode(char mode, size_t capacity, uint8_t* destination, const uint8_t* source, size_t& length);

// Keeps one pair of chunks for the calling thread so that inflating allocates
// only zlib's own state; true when it exists afterwards.
bool ZlibReserveBuffers();
// Frees the calling thread's reserved pair, if any.
void ZlibFreeReservedBuffers();

}  // namespace qen
