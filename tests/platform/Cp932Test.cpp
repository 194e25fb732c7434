#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace qen {
namespace {

TEST(Cp932, RoundTripsJapaneseAndAscii) {
    struct Case { const char* cp932; const char* utf8; };
    const Case cases[] = {
        {"Config.bin", "Config.bin"},
        {"\x82\xa0\x82\xa2\x82\xa4", "あいう"},
        {"\x95\x5c\x8e\xa6", "表示"},                 // trail byte 0x5C
        {"\x83\x51\x81\x5b\x83\x80", "ゲーム"},
        {"\xb1\xb2", "ｱｲ"},                            // half-width katakana
        {"\x87\x40", "①"},                             // an NEC extension of code page 932
        {"\x81\x60", "～"},                            // the wave dash as Windows maps it
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto utf8 = Cp932ToUtf8(c.cp932);
        ASSERT_TRUE(utf8) << c.utf8;
        EXPECT_EQ(*utf8, c.utf8);
        const auto back = Utf8ToCp932(c.utf8);
        ASSERT_TRUE(back) << c.utf8;
        EXPECT_EQ(*back, c.cp932);
    }
}

TEST(Cp932, BadBytesFailStrictlyAndAreReplacedLossily) {
    EXPECT_FALSE(Cp932ToUtf8("ab\x82"));                 // cut after a lead byte
    EXPECT_EQ(Cp932ToUtf8Lossy("ab\x82"), "ab\xEF\xBF\xBD");
    EXPECT_FALSE(Cp932ToUtf8("\x82\x20x"));
    EXPECT_EQ(Cp932ToUtf8Lossy("\x82\x20x"), "\xEF\xBF\xBD x");
    EXPECT_FALSE(Utf8ToCp932("a\xE2\x82"));              // broken UTF-8
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x98\x80"));       // no such character in code page 932
    EXPECT_EQ(Utf8ToCp932Lossy("a\xF0\x9F\x98\x80" "b"), "a?b");
    EXPECT_EQ(Cp932ToUtf32Lossy("a\xFF"), U"a\uFFFD");
}

TEST(Cp932, Utf32ForGlyphLookup) {
    const auto u = Cp932ToUtf32("A\x82\xa0\xb1");
    ASSERT_TRUE(u);
    EXPECT_EQ(*u, U"Aあｱ");
    EXPECT_EQ(Cp932CharToUtf32('A'), U'A');
    EXPECT_EQ(Cp932CharToUtf32(0x82A0), U'あ');
    EXPECT_EQ(Cp932CharToUtf32(0x8140), U'\u3000');  // ideographic space
    EXPECT_EQ(Cp932CharToUtf32(0x0082), 0u);          // a lead byte alone
    EXPECT_EQ(Cp932CharToUtf32(0x827F), 0u);          // 0x7F is never a trail byte
}

}  // namespace
}  // namespace qen

namespace qen {
namespace {

TEST(Cp932, FoldCaseLeavesTrailBytesAlone) {
    // "アA" is 0x83 0x41 'A': the trail byte 0x41 is not a letter.
    EXPECT_EQ(FoldCp932Case("\x83\x41" "A_Key"), "\x83\x41" "a_key");
    EXPECT_NE(FoldCp932Case("\x83\x41"), FoldCp932Case("\x83\x61"));
    EXPECT_EQ(FoldCp932Case("Z\x83"), "z\x83");  // a cut character at the end
}

}  // namespace
}  // namespace qen
