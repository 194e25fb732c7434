// The one rule for names that become paths, and the one Shift-JIS cutter.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/PathComponents.h"

namespace qen {
namespace {

TEST(PathComponents, OnePlainComponentTable) {
    struct Case { const char* name; bool plain; };
    const Case cases[] = {
        {"save.dat", true}, {"..ttf", true}, {"\x95\x5c.dat", true},  // 表: its trail byte is a backslash's
        {"", false}, {".", false}, {"..", false}, {"Scene..", false}, {"a/b", false}, {"a\\b", false},
        {"c:x", false}, {"bad\x01", false}, {"x\x7f", false}, {"\x95", false},  // a lead byte alone
    };
    for (const Case& c : cases) EXPECT_EQ(PlainFileNameToUtf8(c.name).has_value(), c.plain) << c.name;
    EXPECT_EQ(*PlainFileNameToUtf8("\x95\x5c.dat"), "\xe8\xa1\xa8.dat");
}

TEST(Cp932Cut, CutsOnCharacterBoundaries) {
    struct Case { std::string text; size_t max, want; };
    const Case cases[] = {
        {"abcdef", 4, 4},
        {"ab\x83\x41", 3, 2},              // the character would straddle the cut
        {"ab\x83\x41", 4, 4},
        {std::string("a\x83\0b", 4), 9, 1},  // a lead byte before a zero is dropped
        {"a\x83", 9, 1},                   // and one at the end
        {std::string("ab\0cd", 5), 9, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp932CutLength(c.text, c.max), c.want) << c.text;
}

}  // namespace
}  // namespace qen
