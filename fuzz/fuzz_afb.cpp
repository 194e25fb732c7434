// An alpha fade pattern from arbitrary bytes: the header checks against the
// file's own size and the stage its cell size asks for, then every frame the
// order table names read out of a buffer of exactly the checked size.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/Endian.h"
#include "effects/AlphaFadePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    if (size < kAfbHeaderBytes) return 0;
    std::array<uint8_t, kAfbHeaderBytes> header{};
    std::copy_n(data, kAfbHeaderBytes, header.begin());
    const int32_t stageWidth = 2 * ReadBE16(&header[8]), stageHeight = 2 * ReadBE16(&header[10]);
    const size_t buffer = kAfbHeadBytes + (size - kAfbHeaderBytes);
    AlphaFadeHead head;
    if (CheckAlphaFadeHeader(header, int64_t(size), stageWidth, stageHeight, buffer, head)) return 0;
    std::vector<uint8_t> frames(data + kAfbHeaderBytes, data + size);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < head.frameCount; ++i) {
        const size_t at = size_t(head.order[i]) * head.frameSize;
        if (at + head.frameSize > frames.size()) std::abort();
        for (size_t k = 0; k < head.frameSize; ++k) sum += frames[at + k];
    }
    return int(sum & 0);
}
