// The message memo's line breaker against a monospaced measure: 8 pixels for
// a one-byte character, 16 for a two-byte one.
#include <gtest/gtest.h>

#include "platform/Cp932.h"
#include "platform/FontRenderer.h"
#include "platform/MemoWordWrap.h"

namespace qen {
namespace {

// Test texts are written in UTF-8, but the breaker works on code page 932 bytes.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932Lossy(utf8); }

// Gives one width per character, not per byte: "abc日" is five bytes but yields 8, 8, 8, 16. A lead
// byte with nothing after it counts as a one-byte character.
std::vector<int32_t> Advances(std::string_view sjis) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < sjis.size(); ++i) {
        const bool wide = IsCp932LeadByte(uint8_t(sjis[i])) && i + 1 < sjis.size();
        out.push_back(wide ? 16 : 8);
        if (wide) ++i;
    }
    return out;
}

std::vector<std::string> Wrap(std::string_view sjis, int32_t width) {
    const std::vector<int32_t> a = Advances(sjis);
    return WrapMemoParagraph(sjis, a, width);
}

TEST(MemoWordWrap, BreaksAsAnEditControl) {
    struct Case {
        const char* name;
        std::string text;  // UTF-8
        int32_t width;
        std::vector<std::string> lines;  // UTF-8
    };
    // Two rows traced: "one two " is 8 x 8 = 64 pixels, just fitting, so "three" starts a new
    // line. In the mixed sentence 今日は takes 48 and QenEngine 72, together over 96, so the word
    // moves down whole; with で it makes 88, and 遊 would make 104. A line takes at least one
    // character, so widths 3 and 0 still come to an end.
    const Case cases[] = {
        {"fits", "hello world", 88, {"hello world"}},
        {"empty paragraph", "", 80, {""}},
        {"after the last blank that fits", "one two three", 64, {"one two ", "three"}},
        {"blanks at the overflow hang", "abcd   efgh", 32, {"abcd   ", "efgh"}},
        {"long word is cut", "abcdefghij", 32, {"abcd", "efgh", "ij"}},
        {"width of one character", "ab", 8, {"a", "b"}},
        {"narrower than a character", "ab", 3, {"a", "b"}},
        {"zero width", "日本", 0, {"日", "本"}},
        {"two-byte never split", "日本語です", 40, {"日本", "語で", "す"}},
        {"break before a two-byte character", "abc日本", 48, {"abc日", "本"}},
        {"word before kanji moves whole", "ab cdef日本", 64, {"ab cdef", "日本"}},
        {"ascii after kanji stays with its word", "日本ABCDEF", 56, {"日本", "ABCDEF"}},
        {"mixed sentence", "今日はQenEngineで遊ぶ。", 96, {"今日は", "QenEngineで", "遊ぶ。"}},
        {"exact width", "abcd", 32, {"abcd"}},
        {"half-width kana is one byte", "\xEF\xBD\xB1\xEF\xBD\xB2\xEF\xBD\xB3", 16, {"ｱｲ", "ｳ"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> want;
        for (const std::string& l : c.lines) want.push_back(Sjis(l));
        EXPECT_EQ(Wrap(Sjis(c.text), c.width), want) << c.name;
    }
}

TEST(MemoWordWrap, TrailByteThatLooksLikeALeadByteStaysWithItsCharacter) {
    // 亜 is 88 9F: its trail byte is itself a lead-byte value.
    const std::string text = Sjis("亜亜亜");
    // 20 pixels hold one character of 16 but not two. Pairing a trail byte 9F with the 88 after it
    // would cut the text in the wrong places.
    const std::vector<std::string> lines = Wrap(text, 20);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& l : lines) EXPECT_EQ(l, Sjis("亜"));
}

// Measured in a real font: the lines give the paragraph back, and each line
// of more than one character fits the width (its hanging blanks aside).
TEST(MemoWordWrap, RealFontLinesFitAndKeepEveryByte) {
    TFont font;
    font.Height = -22;
    const std::string text = Sjis("吾輩は猫である。名前はまだ無い。QenEngine is a test of mixed text, "
                                  "どこで生れたかとんと見当がつかぬ。Long words like internationalization too.");
    for (const int32_t width : {60, 200, 333, 500}) {
        const std::vector<std::string> lines = WrapMemoParagraph(font, text, width);
        std::string joined;
        for (const std::string& l : lines) {
            joined += l;
            // For a line of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0,
            // so ink is empty. Searching by byte is fine here because 0x20 is not a valid trail
            // byte.
            const std::string ink = l.substr(0, l.find_last_not_of(' ') + 1);
            // A single character may be wider than the line, as it cannot be cut further.
            if (CharacterWidths(font, ink).size() > 1) EXPECT_LE(TextExtent(font, ink).cx, width) << width << " " << ink;
        }
        EXPECT_EQ(joined, text) << width;
        EXPECT_GT(lines.size(), 1u) << width;
    }
}

// CR LF is one break, not two. A break ends a line rather than opening another, so "a\n" has one
// line and "\n" has one empty line, while empty text has none.
TEST(MemoWordWrap, SplitsTextAtEachLineBreakForm) {
    EXPECT_EQ(SplitTextLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\n"), (std::vector<std::string>{"a"}));
    EXPECT_EQ(SplitTextLines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitTextLines("").empty());
    EXPECT_EQ(SplitTextLines("\n"), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace qen
