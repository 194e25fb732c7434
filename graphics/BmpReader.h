#pragma once
// Reader of Windows bitmap files (".bmp", and the "_m.bmp" masks beside them).
// The picture keeps the file's depth: 1-, 4- and 8-bit pictures with their
// palettes, 16-bit as 5-5-5 or 5-6-5, 24-bit, 32-bit; other bit-field layouts
// become 32-bit; run-length 4- and 8-bit pictures are unpacked. Rows may run
// bottom-up or top-down and are padded to 4 bytes in the file. Every header field and size is checked against the bytes; a
// file that disagrees with itself is refused, never read past its end.
#include "platform/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qen {

inline constexpr size_t kBmpFileHeaderSize = 14;

// Reads the bitmap file in bytes into bitmap (its size and format become the
// file's). False with a reason in `error`, when given, for a file that cannot
// be read; the bitmap is then unspecified.
bool ReadBmp(std::span<const uint8_t> bytes, TBitmap& bitmap, std::string* error = nullptr);

// The same for the file at path from offset to its end; the reason names the file.
bool ReadBmpFile(const std::string& path, uint64_t offset, TBitmap& bitmap, std::string* error = nullptr);

}  // namespace qen
