// The back log's wrapped lines: where lines end (LF, width, the limits),
// that a two-byte character is never cut, the table's growth, and finding a
// line by its position; on a fake font of fixed advances and on the real
// Japanese font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FontRenderer.h"
#include "script/BackLogStore.h"
#include "tests/ui/UiRig.h"
#include "ui/LogLineTable.h"
#include "ui/SjisText.h"

namespace qen {
namespace {

using test::Sjis;

// Every character 10 pixels wide, one or two bytes alike.
size_t TenPixelFit(std::string_view text, int32_t width) {
    size_t bytes = 0;
    for (int32_t used = 10; bytes < text.size() && used <= width; used += 10) bytes += SjisCharacterSize(text, bytes);
    return bytes;
}

struct Line {
    size_t length;
    bool newline;
    friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> Wrap(std::string_view text, int32_t width, const LogTextFit& fit = TenPixelFit) {
    std::vector<uint16_t> words;
    const int n = WrapLogEntry(text, width, fit, words);
    EXPECT_EQ(size_t(n), words.size());
    std::vector<Line> lines;
    for (const uint16_t w : words) lines.push_back({size_t(w & kLogLineLengthMask), (w & kLogLineNewline) != 0});
    return lines;
}

TEST(LogLineTable, WrapTable) {
    struct Case {
        const char* name;
        std::string text;
        int32_t width;
        std::vector<Line> want;
    };
    const std::string kanji = Sjis("春夏秋冬");  // 8 bytes, 40 pixels
    const Case cases[] = {
        {"fits", "abc", 100, {{3, false}}},
        {"ending LF gives no empty last line", "abc\n", 100, {{3, true}}},
        {"CR LF keeps the CR in the line", "ab\r\ncd\r\n", 20, {{3, true}, {3, true}}},
        {"empty middle line", "ab\n\ncd", 100, {{2, true}, {0, true}, {2, false}}},
        {"cut by width", "abcdefg", 30, {{3, false}, {3, false}, {1, false}}},
        {"two-byte characters cut whole", kanji, 25, {{4, false}, {4, false}}},
        {"no character fits: one a line", kanji + "a", 5, {{2, false}, {2, false}, {2, false}, {2, false}, {1, false}}},
        {"negative width like zero", "ab", -40, {{1, false}, {1, false}}},
        // A trail byte of 0x0A is part of its character, not an LF.
        {"trail byte 0x0A", std::string("\x81\x0A" "b"), 100, {{3, false}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.want) << c.name;
}

TEST(LogLineTable, LinesAreBoundedInCountAndBytes) {
    // 300 short lines: only 256 are kept.
    std::string many;
    for (int i = 0; i < 300; ++i) many += "x\n";
    EXPECT_EQ(Wrap(many, 100).size(), size_t(kLogEntryLineLimit));
    // A line of 3,000 bytes in a very wide rectangle: cut at the line limit,
    // never through a character.
    std::string wide;
    for (int i = 0; i < 1500; ++i) wide += Sjis("あ");
    const std::vector<Line> lines = Wrap(wide, 1 << 30);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].length, 1022u);
    EXPECT_EQ(lines[0].length + lines[1].length + lines[2].length, wide.size());
}

// Three entries of 256 lines each and a short one: the table takes them all.
TEST(LogLineTable, GrowsForEntriesOfManyLines) {
    BackLogStore store;
    ASSERT_TRUE(store.InitBackLog(65536, 1024));
    std::string longText(300, 'q');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.AppendLogEntry(longText));
    ASSERT_TRUE(store.AppendLogEntry("end"));
    LogLineTable t;
    t.Build(store, 5, TenPixelFit);  // one character a line
    ASSERT_EQ(t.EntryCount(), 4);
    EXPECT_EQ(t.TotalLines(), 3 * 256 + 3);
    EXPECT_EQ(t.FirstLine(3), 768);
    EXPECT_EQ(t.LineCount(3), 3);
    EXPECT_GE(t.Capacity(), size_t(t.TotalLines()));
    // The entries' headers carry their counts.
    const LogEntryHeader h = LogEntryHeader::ReadFrom(store.GetLogEntry(3));
    EXPECT_EQ(h.lineCount, 3);
    EXPECT_EQ(h.firstLine, 768);
}

TEST(LogLineTable, FindsTheFirstWholeLine) {
    BackLogStore store;
    ASSERT_TRUE(store.InitBackLog(4096, 256));
    store.AppendLogEntry("aaa\nbbb\nccc");  // 3 lines at 0, 10, 20
    store.AppendLogEntry("dddeee");         // width 30: 2 lines at 35, 45 (spacing 5)
    LogLineTable t;
    t.Build(store, 30, TenPixelFit);
    EXPECT_EQ(t.TotalHeight(10, 5), 55);
    struct Case {
        int32_t position;
        bool found;
        int32_t y, entry, line;
        uint32_t byteOffset;
    };
    const Case cases[] = {
        {-50, true, 0, 0, 0, 0}, {0, true, 0, 0, 0, 0},   {1, true, 10, 0, 1, 4},  {20, true, 20, 0, 2, 8},
        {21, true, 35, 1, 0, 0}, {35, true, 35, 1, 0, 0}, {36, true, 45, 1, 1, 3}, {46, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        LogLinePlace p;
        ASSERT_EQ(t.FindFirstLogLine(c.position, 10, 5, p), c.found) << c.position;
        if (!c.found) continue;
        EXPECT_EQ(p.y, c.y) << c.position;
        EXPECT_EQ(p.entry, c.entry) << c.position;
        EXPECT_EQ(p.line, c.line) << c.position;
        EXPECT_EQ(p.byteOffset, c.byteOffset) << c.position;
        EXPECT_EQ(p.entryOffset, c.entry == 0 ? 0u : 8u + 16u) << c.position;
    }
}

// Japanese text on the installed font: every wrapped line fits the width,
// no character is cut, and the lines give back the text.
TEST(LogLineTable, RealJapaneseTextWrapsWithinTheWidth) {
    TFont font;
    font.Height = -20;
    const std::string text = Sjis("夜が明けると、港町の空は淡い橙色に染まった。\n潮の香りを運ぶ風が、石畳の坂道を"
                                  "ゆっくりと上っていく。ASCIIの English words も並ぶ。");
    const int32_t width = 200;
    const LogTextFit fit = [&](std::string_view t, int32_t w) { return FitLogText(font, t, w); };
    std::vector<uint16_t> words;
    const int n = WrapLogEntry(text, width, fit, words);
    ASSERT_GT(n, 4);
    std::string joined;
    size_t at = 0;
    for (const uint16_t w : words) {
        const std::string_view line = std::string_view(text).substr(at, w & kLogLineLengthMask);
        EXPECT_LE(TextExtent(font, line).cx, width) << n;
        EXPECT_EQ(CutAtCharacter(line, line.size()).size(), line.size()) << "whole characters";
        joined += line;
        at += line.size();
        if (w & kLogLineNewline) {
            EXPECT_EQ(text[at], '\n');
            joined += '\n';
            ++at;
        }
    }
    EXPECT_EQ(joined, text);
    EXPECT_GT(TextExtent(font, std::string_view(text).substr(0, words[0] & kLogLineLengthMask)).cx, width - 40)
        << "the first line is filled";
    // The view's measure, each character's advance taken once, cuts alike.
    LogTextMeasure measure(font);
    for (const int32_t w : {0, 19, 20, 21, 150, 333, 2000})
        EXPECT_EQ(measure.Fit(text, w), FitLogText(font, text, w)) << w;
}

}  // namespace
}  // namespace qen
