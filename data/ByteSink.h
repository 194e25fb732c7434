#pragma once
// Where a decoder writes when its output goes to a stream instead of a fixed
// buffer. A sink that cannot take more bytes returns false and the decode stops.
#include <cstddef>
#include <cstdint>

namespace qen {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool Write(const uint8_t* bytes, size_t n) = 0;
};

}  // namespace qen
