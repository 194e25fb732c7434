// ".lag" decoding of arbitrary input, from memory and from a window of a file
// as an archive entry is read (bytes before it, and bytes after it that the
// decoder must not take for the picture's). The input's length picks the
// output form (32- or 24-bit, with or without a mask bitmap); scrambled
// pictures use a fixed key. Every outcome is fine except a crash or an
// overrun, and both paths must agree on it.
#include "graphics/GraphUncompressUnit.h"
#include "tests/support/FuzzHarness.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool to32 = size % 2 == 0;
    const bool withMask = size % 4 < 2;
    qen::TLADGDecode decoder;
    qen::TBitmap image, mask;
    const bool fromMemory = decoder.DecodeBytes({data, size}, to32, "FuzzKey", image, withMask ? &mask : nullptr);
    const qen::LadgInfo info = decoder.Info();
    // Whatever the outcome, a picture that decoded fits the bitmaps it reports.
    QEN_FUZZ_CHECK(!fromMemory || (image.Width() >= info.width && image.Height() >= info.height));

    qen::test::FuzzGame game;
    std::string entry(13, '\xA5');
    entry.append(reinterpret_cast<const char*>(data), size);
    entry.append(64, '\x5A');
    game.Put("QENDatas.pck", entry);
    qen::TLADGDecode windowed;
    qen::TBitmap image2, mask2;
    const bool fromWindow = windowed.Decode(qen::test::FuzzGame::Path("QENDatas.pck"), 13, size ? size : 1, to32,
                                            "FuzzKey", image2, withMask ? &mask2 : nullptr);
    QEN_FUZZ_CHECK(fromWindow == fromMemory || size == 0);
    if (fromWindow && fromMemory)
        QEN_FUZZ_CHECK(windowed.Info().width == info.width && windowed.Info().height == info.height);
    return 0;
}
