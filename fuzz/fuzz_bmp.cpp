// ".bmp" reading of arbitrary input, from memory and from a file at an offset
// as loose pictures are read. Every outcome is fine except a crash or an
// overrun; a picture that was read has a size inside the engine's limits, and
// both paths agree.
#include "graphics/BmpReader.h"
#include "graphics/PictureLimits.h"
#include "tests/support/FuzzHarness.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qen::TBitmap bitmap;
    const bool fromMemory = qen::ReadBmp({data, size}, bitmap);
    QEN_FUZZ_CHECK(!fromMemory || qen::PictureSizeAllowed(bitmap.Width(), bitmap.Height()));

    qen::test::FuzzGame game;
    std::string file(7, 'B');
    file.append(reinterpret_cast<const char*>(data), size);
    game.Put("p.bmp", file);
    qen::TBitmap again;
    const bool fromFile = qen::ReadBmpFile(qen::test::FuzzGame::Path("p.bmp"), 7, again);
    QEN_FUZZ_CHECK(fromFile == fromMemory);
    if (fromFile) QEN_FUZZ_CHECK(again.Width() == bitmap.Width() && again.Height() == bitmap.Height());
    return 0;
}
