// ".bmp" reading of arbitrary input. Every outcome is fine except a crash or
// an overrun; a picture that was read has a size inside the engine's limits.
#include "graphics/BmpReader.h"
#include "graphics/PictureLimits.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qen::TBitmap bitmap;
    if (qen::ReadBmp({data, size}, bitmap) && !qen::PictureSizeAllowed(bitmap.Width(), bitmap.Height()))
        __builtin_trap();
    return 0;
}
