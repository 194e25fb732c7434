// The typing game's judge: key sequences in kana and plain mode, narrowing
// between alternatives, backspace, segments, and hostile problem files laid
// out by hand.
#include "ui/TypingJudge.h"

#include <gtest/gtest.h>

#include "platform/Cp932.h"

using namespace std::string_literals;

namespace qen {
namespace {

// In code page 932 each full-width kana takes two bytes, which the segment ends and typed lengths
// below depend on.
std::string Sjis(std::string_view utf8) { return Utf8ToCp932Lossy(utf8); }

// The mode and the readings must be in place before ResetTyping, which derives the romaji and the
// segment ends from them. Passing true makes it rebuild the romaji from each reading.
TypingState Exercise(std::initializer_list<const char*> readings, bool kanaMode, const OKana& kana) {
    TypingState t;
    t.kanaMode = kanaMode ? 1 : 0;
    for (const char* r : readings) t.alternatives[size_t(t.alternativeCount++)].reading = Sjis(r);
    ResetTyping(t, kana, true);
    return t;
}

// Types the keys one by one; the judgements as H (hit), M (miss), . (none).
std::string Type(TypingState& t, const OKana& kana, std::string_view keys) {
    std::string marks;
    for (char k : keys) {
        // The state's own mode picks the judge, so a test cannot mix the two by mistake. Each key
        // adds exactly one mark.
        const TypingKeyResult r = t.kanaMode ? JudgeTypingKana(t, kana, k) : JudgeTypingPlain(t, k);
        marks += r.judgement == kTypingHit ? 'H' : r.judgement == kTypingMiss ? 'M' : '.';
    }
    return marks;
}

// Kana mode judges whole kana: k only waits, and a completes カ, which gives the hit. Both
// alternatives still fit then, so the decision stays -1 until サ or ミ rules one out.
TEST(TypingJudge, KanaModeNarrowsBetweenAlternatives) {
    OKana kana;
    TypingState t = Exercise({"カサ", "カミ"}, true, kana);
    EXPECT_EQ(t.decidedAlternative, -1);
    EXPECT_EQ(Type(t, kana, "ka"), ".H");
    EXPECT_EQ(t.decidedAlternative, -1);
    EXPECT_EQ(Type(t, kana, "s"), ".");
    EXPECT_EQ(Type(t, kana, "a"), "H");
    EXPECT_EQ(t.finished, 1);
    EXPECT_EQ(t.decidedAlternative, 0);

    TypingState u = Exercise({"カサ", "カミ"}, true, kana);
    EXPECT_EQ(Type(u, kana, "kami"), ".H.H");
    EXPECT_EQ(u.decidedAlternative, 1);
    EXPECT_EQ(u.finished, 1);
    // Keys that only wait for more letters are counted too.
    EXPECT_EQ(u.keyCount, 4);
}

// The game's rule: an alternative that is a strict prefix of another is never
// decided by itself, so the exercise goes on until a key fits the longer one.
TEST(TypingJudge, PrefixAlternativeWaitsForTheLongerOne) {
    OKana kana;
    TypingState t = Exercise({"カ", "カサ"}, true, kana);
    EXPECT_EQ(Type(t, kana, "ka"), ".H");
    EXPECT_EQ(t.finished, 0);
    EXPECT_EQ(t.decidedAlternative, -1);
    EXPECT_EQ(Type(t, kana, "sa"), ".H");
    EXPECT_EQ(t.finished, 1);
    EXPECT_EQ(t.decidedAlternative, 1);
}

// The letters ko complete コ, which fits neither reading. The miss drops that kana and its letters
// but rules out no alternative, so the next keys start afresh.
TEST(TypingJudge, KanaModeMissKeepsAlternatives) {
    OKana kana;
    TypingState t = Exercise({"カサ", "カミ"}, true, kana);
    EXPECT_EQ(Type(t, kana, "ko"), ".M");
    EXPECT_EQ(t.missCount, 1);
    EXPECT_TRUE(t.typedKana.empty());
    EXPECT_TRUE(t.alternatives[0].possible && t.alternatives[1].possible);
    EXPECT_EQ(Type(t, kana, "q"), "M");  // no row begins with q
    EXPECT_EQ(Type(t, kana, "KA"), ".H");  // upper case folded
}

TEST(TypingJudge, BackspaceWidensAgain) {
    OKana kana;
    TypingState t = Exercise({"カサ", "カミ"}, true, kana);
    Type(t, kana, "kam");
    // A pending m does not narrow the choice, although only カミ could follow from it; narrowing
    // waits for a complete kana.
    EXPECT_EQ(t.decidedAlternative, -1);
    Type(t, kana, "\b");  // the pending m goes
    EXPECT_EQ(t.pendingRomaji, "");
    EXPECT_EQ(t.typedKana, Sjis("カ"));
    Type(t, kana, "\b");  // then the kana カ
    EXPECT_TRUE(t.typedKana.empty());
    EXPECT_EQ(t.typedLength, 0);
    // Three letters and two backspaces: erasing counts as a key and never lowers the count.
    EXPECT_EQ(t.keyCount, 5);
    EXPECT_EQ(Type(t, kana, "kasa"), ".H.H");
    EXPECT_EQ(t.decidedAlternative, 0);
}

TEST(TypingJudge, KanaModeAcceptsEverySpellingAndDoubledConsonants) {
    OKana kana;
    TypingState t = Exercise({"ガッコウ"}, true, kana);
    EXPECT_EQ(t.alternatives[0].romaji, "gakkou");
    // The second k completes ッ and stays pending itself, so the following o gives コ at once.
    EXPECT_EQ(Type(t, kana, "gakkou"), ".H.HHH");
    EXPECT_EQ(t.finished, 1);
    TypingState s = Exercise({"シャシン"}, true, kana);
    EXPECT_EQ(Type(s, kana, "shasinn"), "..H.H.H");  // nn gives ン at once
    EXPECT_EQ(s.finished, 1);
}

TEST(TypingJudge, PendingLettersAreBounded) {
    OKana kana;
    TypingState t = Exercise({"カ"}, true, kana);
    // x and t keep a prefix of xtsu open; forty more letters cannot pile up.
    std::string keys = "xts";
    std::string marks = Type(t, kana, keys);
    EXPECT_EQ(marks, "...");
    // The judgements are ignored here; only the length of the pending letters matters.
    for (int i = 0; i < 40; ++i) JudgeTypingKana(t, kana, 'x');
    EXPECT_LE(t.pendingRomaji.size(), kPendingRomajiLimit);
}

TEST(TypingJudge, PlainModeLetterByLetter) {
    OKana kana;
    TypingState t = Exercise({"シャ"}, false, kana);
    t.alternatives[0].romaji = "sha";
    // Passing false keeps the romaji set by hand. With true it would be derived from the reading
    // again and the test would lose its sha spelling.
    ResetTyping(t, kana, false);
    EXPECT_EQ(Type(t, kana, "ShA"), "HHH");
    EXPECT_EQ(t.finished, 1);
    TypingState u = Exercise({"カ"}, false, kana);
    // Plain mode hands a backspace back through passOn instead of handling it, and the position
    // does not move: k is still the key expected next.
    const TypingKeyResult bs = JudgeTypingPlain(u, '\b');
    EXPECT_EQ(bs.passOn, '\b');
    // A miss does not advance, so a is still due after the wrong x.
    EXPECT_EQ(Type(u, kana, "kxa"), "HMH");
    EXPECT_EQ(u.missCount, 1);
    EXPECT_EQ(u.finished, 1);
}

// The answer depends on the position: it is true only when the full stop is the very next thing to
// type. Kana mode finds it as 。 in the reading, plain mode as "." at the end of hai.
TEST(TypingJudge, FullStopIsExpectedOnlyWhereThePhraseHasOne) {
    OKana kana;
    TypingState k = Exercise({"ハイ。"}, true, kana);
    EXPECT_FALSE(TypingExpectsFullStop(k));
    Type(k, kana, "hai");
    EXPECT_TRUE(TypingExpectsFullStop(k));
    EXPECT_EQ(Type(k, kana, "."), "H");
    EXPECT_EQ(k.finished, 1);
    TypingState p = Exercise({"ハイ。"}, false, kana);
    EXPECT_EQ(p.alternatives[0].romaji, "hai.");
    Type(p, kana, "ha");
    EXPECT_FALSE(TypingExpectsFullStop(p));
    Type(p, kana, "i");
    EXPECT_TRUE(TypingExpectsFullStop(p));
}

TEST(TypingJudge, Segments) {
    OKana kana;
    TypingState t = Exercise({"カ@@サ@ミ"}, true, kana);
    EXPECT_EQ(t.alternatives[0].reading, Sjis("カサミ"));
    // An end is one more than the length before the separator: カ is two bytes, so 3, and カサ is
    // four, so 5. The doubled @ records a single end, and 0 marks the end of the list.
    EXPECT_EQ(t.alternatives[0].segmentEnds[0], 3);
    EXPECT_EQ(t.alternatives[0].segmentEnds[1], 5);
    EXPECT_EQ(t.alternatives[0].segmentEnds[2], 0);
    Type(t, kana, "kasa");
    // Four bytes are typed, which completes the segments ending at 3 and 5.
    EXPECT_EQ(t.alternatives[0].segmentCounter, 2);
    EXPECT_EQ(t.segmentMask, 1u);

    TypingState p = Exercise({"カ@サ"}, false, kana);
    EXPECT_EQ(p.alternatives[0].romaji, "kasa");
    EXPECT_EQ(p.alternatives[0].segmentEnds[0], 3);
    Type(p, kana, "ka");
    // Plain mode counts letters: k and a are enough to reach the end at 3.
    EXPECT_EQ(p.alternatives[0].segmentCounter, 1);

    // A separator first records an end of 1 that typing never reaches.
    TypingState f = Exercise({"@カサ"}, true, kana);
    EXPECT_EQ(f.alternatives[0].segmentEnds[0], 1);
    Type(f, kana, "kasa");
    EXPECT_EQ(f.alternatives[0].segmentCounter, 0);

    // Ends past 254 bytes still count.
    std::string longReading;
    for (int i = 0; i < 130; ++i) longReading += "カ";
    longReading += "@サ";
    TypingState l = Exercise({longReading.c_str()}, true, kana);
    // 130 kana of two bytes are 260, plus 1. The value would not fit in one byte.
    EXPECT_EQ(l.alternatives[0].segmentEnds[0], 261);
}

// A problem file laid out by hand: version 1, table at 20.
std::string ProblemFile(uint8_t version, std::initializer_list<std::string> entries, std::string strings) {
    std::string f = "--SCR--";
    f += char(version);
    // The table's place depends on the version: 48 for version 2, otherwise 20.
    f.resize(version == 2 ? 48 : 20, '\0');
    // The table begins with eight bytes: two zeros, the entry count high byte first, and four
    // zeros. The explicit length is needed because a plain literal would stop at its first zero.
    // Four-byte entries follow, then the strings.
    f += std::string("\0\0", 2);
    f += char(entries.size() >> 8);
    f += char(entries.size() & 0xFF);
    f += std::string(4, '\0');
    for (const std::string& e : entries) f += e;
    return f + strings;
}

// The text offset counts from the start of the strings, so it holds for either version. The
// display offset counts from the entry's own text. The braces build the string from four single
// characters, so zero bytes are kept.
std::string Entry(uint16_t text, uint8_t displayOffset, bool ownDisplay) {
    return {char(text >> 8), char(text & 0xFF), char(displayOffset), char(ownDisplay ? 1 : 0)};
}

TEST(TypingProblemFile, ReadsEntries) {
    const std::string r1 = Sjis("サクラ"), d1 = Sjis("桜"), r2 = Sjis("ヤマ");
    const std::string strings = r1 + '\0' + d1 + '\0' + r2 + '\0';
    for (uint8_t version : {1, 2}) {
        // With a six-byte reading and a two-byte display text, the first entry's display starts at
        // 7 and the second entry's text at 10. The second has no display of its own, so its
        // reading is returned for both.
        const std::string f = ProblemFile(version, {Entry(0, uint8_t(r1.size() + 1), true),
                                                    Entry(uint16_t(r1.size() + d1.size() + 2), 1, false)},
                                          strings);
        ProblemFileError e;
        EXPECT_EQ(CountTypingProblems(f, e), 2);
        std::string reading, display;
        ASSERT_TRUE(ReadTypingProblem(f, 0, reading, display, e));
        EXPECT_EQ(reading, r1);
        EXPECT_EQ(display, d1);
        ASSERT_TRUE(ReadTypingProblem(f, 1, reading, display, e));
        EXPECT_EQ(reading, r2);
        EXPECT_EQ(display, r2);
        // Index 2 equals the count and is refused.
        EXPECT_FALSE(ReadTypingProblem(f, 2, reading, display, e));
    }
}

TEST(TypingProblemFile, HostileFiles) {
    // This smallest valid file is 35 bytes: 28 up to the entries, 4 for the entry, 3 for "ab" and
    // its zero. The s suffix keeps that zero.
    const std::string good = ProblemFile(1, {Entry(0, 3, false)}, "ab\0"s);
    struct Case {
        const char* what;
        std::string file;
        ProblemFileError want;
    };
    using enum ProblemFileError;
    // The bad files stay close to the good one. Cutting at 24 splits the table's head, and cutting
    // at 30 splits the only entry. Display offset 0 is refused even where the entry has no display
    // text of its own. Marked as version 2, the 35 bytes end before the table's place at 48.
    const Case cases[] = {
        {"empty", "", kBadHead},
        {"wrong magic", "--SRC--" + good.substr(7), kBadHead},
        {"truncated head", good.substr(0, 24), kBadHead},
        {"count beyond the entries", ProblemFile(1, {Entry(0, 3, false)}, "").substr(0, 30), kBadHead},
        {"display offset 0", ProblemFile(1, {Entry(0, 0, false)}, "ab\0"s), kBadEntry},
        {"text beyond the file", ProblemFile(1, {Entry(900, 3, false)}, "ab\0"s), kBadEntry},
        {"no terminator", ProblemFile(1, {Entry(0, 3, false)}, "ab"), kBadEntry},
        {"display beyond the file", ProblemFile(1, {Entry(0, 200, true)}, "ab\0"s), kBadEntry},
        {"version 2 read at 20", ProblemFile(1, {Entry(0, 3, false)}, "ab\0"s).replace(7, 1, "\x02"), kBadHead},
    };
    for (const Case& c : cases) {
        // Starting from kNone for each case keeps an earlier error from passing as this one's.
        ProblemFileError e = kNone;
        std::string reading, display;
        EXPECT_FALSE(ReadTypingProblem(c.file, 0, reading, display, e)) << c.what;
        EXPECT_EQ(e, c.want) << c.what;
    }
    ProblemFileError e;
    std::string reading, display;
    // The unchanged file must still be read, which shows that the refusals above come from the
    // changes made to it.
    EXPECT_TRUE(ReadTypingProblem(good, 0, reading, display, e));
    EXPECT_EQ(reading, "ab");
}

}  // namespace
}  // namespace qen
