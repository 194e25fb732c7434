/*
 * Reads numbers, byte runs and zero-terminated fields from a span, moving one shared position
 * forward. Except for seek, which tests its absolute offset itself, reads go through take, which
 * compares the request with the remaining bytes before any is touched. The first failure sticks:
 * later reads give 0 or nothing and the position stays put.
 */
#include "data/ByteReader.h"

#include <cstring>

#include "data/Endian.h"

namespace qen {

// Only tests; the caller advances pos_ after reading.
bool ByteReader::take(size_t n) {
    if (failed_ || !need(n)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool ByteReader::seek(size_t offset) {
    if (failed_ || offset > bytes_.size()) {
        failed_ = true;
        return false;
    }
    pos_ = offset;
    return true;
}

bool ByteReader::skip(size_t n) {
    if (!take(n)) return false;
    pos_ += n;
    return true;
}

uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return bytes_[pos_++];
}

uint16_t ByteReader::be16() {
    if (!take(2)) return 0;
    uint16_t v = ReadBE16(bytes_.data() + pos_);
    pos_ += 2;
    return v;
}

uint32_t ByteReader::be32() {
    if (!take(4)) return 0;
    uint32_t v = ReadBE32(bytes_.data() + pos_);
    pos_ += 4;
    return v;
}

uint16_t ByteReader::le16() {
    if (!take(2)) return 0;
    uint16_t v = ReadLE16(bytes_.data() + pos_);
    pos_ += 2;
    return v;
}

uint32_t ByteReader::le32() {
    if (!take(4)) return 0;
    uint32_t v = ReadLE32(bytes_.data() + pos_);
    pos_ += 4;
    return v;
}

bool ByteReader::bytes(void* out, size_t n) {
    if (!take(n)) return false;
    // A zero-length call may carry a null pointer, which memcpy must not be given even for 0
    // bytes.
    if (n) std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
}

std::span<const uint8_t> ByteReader::view(size_t n) {
    if (!take(n)) return {};
    auto v = bytes_.subspan(pos_, n);
    pos_ += n;
    return v;
}

std::string ByteReader::fixedString(size_t width) {
    // The whole width is consumed, however early the terminator comes.
    auto field = view(width);
    size_t len = 0;
    while (len < field.size() && field[len] != 0) ++len;
    return std::string(reinterpret_cast<const char*>(field.data()), len);
}

}  // namespace qen
