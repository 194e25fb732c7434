#pragma once
// The one bounded reader every format parser uses: a span, a position, and a
// sticky failure flag instead of an overrun. Parsers check failed() once at the
// end of a record and return their format's own error.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qen {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t size() const { return bytes_.size(); }
    size_t pos() const { return pos_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    bool need(size_t n) const { return n <= remaining(); }
    bool failed() const { return failed_; }

    // Moves to an absolute offset; an offset past the end fails.
    bool seek(size_t offset);
    bool skip(size_t n);

    uint8_t u8();
    uint16_t be16();
    uint32_t be32();
    int32_t be32s() { return int32_t(be32()); }
    uint16_t le16();
    uint32_t le32();

    // Copies n bytes out; fails (and copies nothing) when fewer remain.
    bool bytes(void* out, size_t n);
    // A view of the next n bytes; empty and failed when fewer remain.
    std::span<const uint8_t> view(size_t n);
    // A zero-terminated string inside a field of `width` bytes: never reads
    // past the field, and a field without a terminator gives all its bytes.
    std::string fixedString(size_t width);

private:
    bool take(size_t n);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace qen
