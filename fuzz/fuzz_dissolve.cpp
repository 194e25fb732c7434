// Dissolve patterns from arbitrary bytes: the archive's table (first byte
// even) or one ".pdat" record (odd), every pattern the table hands out read
// through whole and expanded as the transitions expand it.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "effects/DissolvePatternTable.h"
#include "effects/StageEffects.h"

namespace {

void Touch(const qen::DissolvePattern& p) {
    std::array<uint8_t, qen::kExpandedFrameBytes> expanded{};
    if (p.frames.size() != size_t(p.frameCount) * p.FrameBytes()) std::abort();
    for (int32_t f = 0; f < p.frameCount; ++f) {
        const auto frame = p.Frame(f);
        if (p.mode == qen::kDissolveMaskMode) {
            if (frame.size() * 8 > expanded.size()) std::abort();
            qen::ExpandMaskFrame(frame, expanded);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qen;
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if (data[0] & 1) {
        for (bool bigEndian : {false, true})
            if (auto p = ReadDissolvePattern(rest, bigEndian)) Touch(*p);
        return 0;
    }
    const auto table = DissolvePatternTable::FromPackBlock(rest);
    if (!table) return 0;
    for (uint32_t n = 0; n < table->Count() && n < 4096; ++n)
        if (auto p = table->Pattern(n)) Touch(*p);
    return 0;
}
