// A stream line from arbitrary bytes: the header checks against the file's
// own size, then the palette and a body of exactly the checked size, set up,
// stepped through a few periods and drawn into a small stage.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "data/Endian.h"
#include "effects/StreamLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    if (size < kSlpHeaderBytes) return 0;
    std::array<uint8_t, kSlpHeaderBytes> bytes{};
    std::copy_n(data, kSlpHeaderBytes, bytes.begin());
    StreamLineHeader header;
    if (CheckStreamLineHeader(bytes, int64_t(size), header)) return 0;
    std::vector<uint32_t> palette(header.paletteCount);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = ReadBE32(data + kSlpHeaderBytes + 4 * i);
    StreamLine line;
    line.Allocate(std::max<size_t>(header.bodySize, 1));
    std::copy_n(data + kSlpHeaderBytes + 4 * palette.size(), header.bodySize, line.Pixels().begin());
    line.Take(header, palette);
    // The header's own place, and one on the stage.
    TBitmap stage(64, 48, pf32bit);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) line.Header().x = line.Header().y = 3;
        if (!line.Setup(1000)) return 0;
        bool changed = false;
        for (uint32_t t = 0; t < 8; ++t) {
            if (!line.Step(1000 + t * 37, false, changed)) line.Restart();
            line.Draw(stage);
        }
    }
    return 0;
}
