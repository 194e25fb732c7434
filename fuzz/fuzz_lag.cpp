// ".lag" decoding of arbitrary input. The input's length picks the output
// form (32- or 24-bit, with or without a mask bitmap); scrambled pictures use
// a fixed key. Every outcome is fine except a crash or an overrun.
#include "graphics/GraphUncompressUnit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static qen::TLADGDecode decoder;
    qen::TBitmap image, mask;
    const bool to32 = size % 2 == 0;
    const bool withMask = size % 4 < 2;
    decoder.DecodeBytes({data, size}, to32, "FuzzKey", image, withMask ? &mask : nullptr);
    const qen::LadgInfo& info = decoder.Info();
    // Whatever the outcome, a picture that decoded fits the bitmaps it reports.
    if (decoder.LastError().empty() && (image.Width() < info.width || image.Height() < info.height)) __builtin_trap();
    return 0;
}
