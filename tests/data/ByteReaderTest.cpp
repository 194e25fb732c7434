/*
 * Checks that ByteReader reads numbers in both byte orders, cuts strings at their field and turns
 * a read or seek past the end into a lasting failure.
 */
#include "data/ByteReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace qen {
namespace {

TEST(ByteReader, ReadsBothByteOrdersAndStopsAtTheEnd) {
    const std::vector<uint8_t> bytes = {0x12, 0x34, 0x56, 0x78, 0xAA, 0xBB, 0x01};
    ByteReader r(bytes);
    EXPECT_EQ(r.be32(), 0x12345678u);
    EXPECT_EQ(r.le16(), 0xBBAAu);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.be16(), 0u);  // only one byte left
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u8(), 0u);    // failure is sticky
    // Four and two bytes were read; the refused be16 took nothing, so the position stays at 6.
    EXPECT_EQ(r.pos(), 6u);
}

TEST(ByteReader, FixedStringNeverLeavesItsField) {
    const std::vector<uint8_t> bytes = {'a', 'b', 0, 'x', 'c', 'd', 'e', 'f'};
    ByteReader r(bytes);
    EXPECT_EQ(r.fixedString(4), "ab");
    EXPECT_EQ(r.fixedString(4), "cdef");  // no terminator: the whole field
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.fixedString(1), "");
    EXPECT_TRUE(r.failed());
}

TEST(ByteReader, SeekAndViewAreBounded) {
    const std::vector<uint8_t> bytes(8, 7);
    ByteReader r(bytes);
    // Offset 8, just past the last byte, is still a valid position.
    EXPECT_TRUE(r.seek(8));
    EXPECT_TRUE(r.view(0).empty());
    EXPECT_FALSE(r.failed());
    EXPECT_FALSE(r.seek(9));
    EXPECT_TRUE(r.failed());
}

}  // namespace
}  // namespace qen
