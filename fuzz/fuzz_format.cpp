// Format texts as scripts and save files may hold them, against every mix of
// number and text arguments (and, in the printf dialect, against the eight
// numbers): the formatters never write past their bound and never trap. Byte 0: bit i set = argument i is a text; bytes 1-2: the
// bound (little-endian, below 2,048); bytes 3-34: eight 32-bit numbers; the
// rest: the format text.
#include "data/BoundedFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 35) return 0;
    const size_t capacity = (size_t(data[1]) | size_t(data[2]) << 8) % 2048;
    static const std::string_view texts[] = {"abc", "\x82\xa0\x82\xa2", "", "%d%s"};
    qen::FormatArg args[8];
    int32_t numbers[8];
    for (int i = 0; i < 8; ++i) {
        const uint8_t* p = data + 3 + 4 * i;
        const int32_t n = int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
        numbers[i] = n;
        args[i] = (data[0] >> i) & 1 ? qen::FormatArg::Of(texts[uint32_t(n) % 4]) : qen::FormatArg::Of(n);
    }
    const std::string_view format(reinterpret_cast<const char*>(data + 35), size - 35);
    std::string out;
    qen::BoundedFormat(format, args, capacity, out);
    if (out.size() > capacity) std::abort();
    qen::BoundedPrintf(format, numbers, capacity, out);
    if (out.size() > capacity) std::abort();
    return 0;
}
