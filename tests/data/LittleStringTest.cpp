/*
 * Tests a zero-filled text buffer and the Shift-JIS helpers that count characters and split a text
 * at a separator. The helpers must walk the text by character, since the second byte of a
 * double-byte character can have the value of a separator or backslash. One table of cases drives
 * both split functions, with buffers of exact size so that a step too far leaves the allocation.
 */
#include "data/LittleString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qen {
namespace {

TEST(LittleString, BufferIsZeroedAndTerminatedPastItsCapacity) {
    for (uint32_t capacity : {0u, 1u, 1023u, 1024u}) {
        LittleString s(capacity);
        ASSERT_NE(s.text(), nullptr);
        EXPECT_EQ(s.capacity(), capacity);
        EXPECT_EQ(s.length(), 0u);
        // The capacity is rounded up to a multiple of 4 and 4 is added: 1 gives 8, while 1023 and
        // 1024 both give 1028. At least four zero bytes thus follow the usable part.
        const size_t allocated = ((capacity + 3) & ~3u) + 4;
        for (size_t i = 0; i < allocated; ++i) ASSERT_EQ(s.text()[i], 0) << "byte " << i;
        // Fills the whole capacity, so the view can end only at the zero bytes behind it.
        std::memset(s.text(), 'x', capacity);
        EXPECT_EQ(s.view().size(), capacity);
    }
}

TEST(SjisLeadTable, HoldsTheCodePageLeadBytes) {
    for (int b = 0; b < 256; ++b) {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsSjisLead(uint8_t(b)), lead) << "byte " << b;
    }
    // Evaluated at compile time, so IsSjisLead must stay usable in constant expressions.
    static_assert(IsSjisLead(uint8_t(0x82)) && !IsSjisLead(uint8_t(0xA0)) && !IsSjisLead(uint8_t(0x80)));
}

TEST(SjisLength, CountsLeadAndTrailAsOneCharacter) {
    struct Case {
        const char* text;
        uint32_t characters, bytes;
    };
    // The first literal is written in two pieces because the "b" would otherwise be read as
    // another hex digit of \xa0.
    const Case cases[] = {
        {"a\x82\xa0" "b", 3, 4},         // a, あ, b
        {"\x95\x5c\x8e\xa6", 2, 4},      // 表示: a trail byte 0x5C is no backslash
        {"", 0, 0},
        {"abc\x82", 4, 4},               // a lead byte at the end stands alone
        {"\xa0\xdf", 2, 2},              // half-width kana are single bytes
    };
    for (const auto& c : cases) {
        const SjisCount n = SjisLength(c.text);
        EXPECT_EQ(n.characters, c.characters) << c.text;
        EXPECT_EQ(n.bytes, c.bytes) << c.text;
    }
    // Null counts as an empty text.
    EXPECT_EQ(SjisLength(nullptr).characters, 0u);
    EXPECT_EQ(SjisLength(nullptr).bytes, 0u);
}

struct SplitCase {
    const char* name;
    std::string text;  // may hold no terminator: it is copied into an exact-size buffer
    // When false, no zero follows the text, so the split must stop by the length alone.
    bool terminated;
    uint8_t separator;
    // The size of each output buffer, terminator included: with 4, "abc" fits and "abcd" fails.
    uint32_t length;
    bool ok;
    std::string first, second;
    // The offset of the byte that ended the split, not the one after it: in "ab\tcd\tef" it is 5,
    // the second tab.
    size_t stop;  // where SjisSplitToken stopped (success only)
};

// In the row whose trail byte equals the separator, 0x95 0x5C is one character, so the split falls
// at the backslash at offset 3. A lead byte just before a terminator or line feed counts as a
// single byte and does not swallow what follows.
std::vector<SplitCase> SplitCases() {
    return {
        // かな (2 double-byte characters), tab, ASCII letters
        {"kana tab letters", "\x82\xa9\x82\xc8\tkana", true, '\t', 16, true, "\x82\xa9\x82\xc8", "kana", 9},
        {"no separator", "abc", true, '\t', 16, true, "abc", "", 3},
        {"separator last", "abc\t", true, '\t', 16, true, "abc", "", 4},
        {"second separator ends", "ab\tcd\tef", true, '\t', 16, true, "ab", "cd", 5},
        {"trail byte equals separator", "\x95\x5cx\\y", true, '\\', 16, true, "\x95\x5cx", "y", 5},
        {"exactly length bytes, no terminator", "abcd", false, '\t', 4, false, "", "", 0},
        {"exactly length bytes, then terminator", "abcd", true, '\t', 4, false, "", "", 0},
        {"one byte of room", "abc", true, '\t', 4, true, "abc", "", 3},
        {"double-byte character needs two positions", "ab\x82\xa0", true, '\t', 3, false, "", "", 0},
        {"second half fills up", "a\tbcdef", true, '\t', 4, false, "", "", 0},
        {"lead byte before the terminator", "ab\x82", true, '\t', 16, true, "ab\x82", "", 3},
        {"line feed ends the token", "ab\tcd\nef", true, '\t', 16, true, "ab", "cd", 5},
        {"lead byte before the line feed", "ab\tc\x82\nz", true, '\t', 16, true, "ab", "c\x82", 5},
    };
}

TEST(SjisSplit, TableOfCases) {
    for (const auto& c : SplitCases()) {
        SCOPED_TRACE(c.name);
        // The text sits in a buffer of its exact size (plus the terminator when it has one).
        std::vector<char> text(c.text.begin(), c.text.end());
        if (c.terminated) text.push_back(0);
        // SjisSplitAt has no parameter for a line end, so the rows with a line feed go to
        // SjisSplitToken only.
        const bool hasLineFeed = c.text.find('\n') != std::string::npos;

        // The filler makes a missing terminator show up in the comparison.
        std::vector<char> first(c.length, 'x'), second(c.length, 'x');
        if (!hasLineFeed) {
            EXPECT_EQ(SjisSplitAt(text.data(), c.separator, first.data(), c.length, second.data()), c.ok);
            if (c.ok) {
                EXPECT_EQ(std::string(first.data()), c.first);
                EXPECT_EQ(std::string(second.data()), c.second);
            }
        }
        // Refilled so that results of the first call cannot pass for those of the second.
        std::fill(first.begin(), first.end(), 'x');
        std::fill(second.begin(), second.end(), 'x');
        // The output order differs between the two: here the second half comes before the first.
        const char* stop = SjisSplitToken('\n', text.data(), c.separator, c.length, second.data(), first.data());
        EXPECT_EQ(stop != nullptr, c.ok);
        if (c.ok) {
            EXPECT_EQ(size_t(stop - text.data()), c.stop);
            EXPECT_EQ(std::string(first.data()), c.first);
            EXPECT_EQ(std::string(second.data()), c.second);
        }
    }
}

TEST(SjisSplit, NullArgumentsFail) {
    char a[8], b[8];
    EXPECT_FALSE(SjisSplitAt(nullptr, '\t', a, 8, b));
    EXPECT_FALSE(SjisSplitAt("x", '\t', nullptr, 8, b));
    EXPECT_EQ(SjisSplitToken('\n', "x", '\t', 8, nullptr, a), nullptr);
}

}  // namespace
}  // namespace qen
