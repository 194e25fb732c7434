// LZSS decoding of arbitrary input into a bounded buffer. The first two bytes
// choose the bound; the rest is the stream. The direct memory decoder and the
// ring decoder behind a sink must agree byte for byte and stay in bounds.
#include "data/ByteSink.h"
#include "data/LzssCode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class VectorSink : public qen::ByteSink {
public:
    bool Write(const uint8_t* bytes, size_t n) override {
        out.insert(out.end(), bytes, bytes + n);
        return true;
    }
    std::vector<uint8_t> out;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t bound = size_t(data[0]) | (size_t(data[1]) << 8);
    const std::span<const uint8_t> stream(data + 2, size - 2);

    std::vector<uint8_t> out(bound);
    const qen::LzssResult direct = qen::LzssDecode(stream, out);
    VectorSink sink;
    const qen::LzssResult ring = qen::LzssDecodeToSink(stream, sink, bound);

    if (direct.length > bound || direct.status != ring.status || direct.length != ring.length ||
        sink.out.size() != ring.length || (ring.length && std::memcmp(out.data(), sink.out.data(), ring.length) != 0))
        std::abort();
    return 0;
}
