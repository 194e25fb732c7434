// The romaji/kana converter: its table and indexes, both conversions under
// all spellings, the default choices and changed ones, and the TT/NN options.
#include "ui/OKana.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/Cp932.h"

namespace qen {
namespace {

std::string Sjis(std::string_view utf8) { return Utf8ToCp932Lossy(utf8); }

// The spellings a new main window starts with: the end of each key's name.
const char* const kDefaults[29][2] = {
    {"シ", "si"},   {"チ", "ti"},   {"ツ", "tu"},   {"フ", "hu"},   {"ジ", "ji"},   {"シャ", "sya"},
    {"シュ", "syu"}, {"シェ", "sye"}, {"ショ", "syo"}, {"チャ", "cha"}, {"チュ", "chu"}, {"チェ", "che"},
    {"チョ", "cho"}, {"ジャ", "ja"},  {"ジュ", "ju"},  {"ジェ", "je"},  {"ジョ", "jo"},  {"ァ", "la"},
    {"ィ", "li"},   {"ゥ", "lu"},   {"ェ", "le"},   {"ォ", "lo"},   {"ャ", "xya"},  {"ュ", "xyu"},
    {"ョ", "xyo"},  {"ッ", "xtu"},  {"ヵ", "xka"},  {"ヶ", "xke"},  {"トゥ", "twu"},
};

void ChooseDefaults(OKana& k) {
    for (const auto& d : kDefaults) k.ChooseSpelling(Sjis(d[0]), d[1]);
}

TEST(OKana, TableAndIndexes) {
    OKana k;
    EXPECT_EQ(k.GroupCount(), 68);
    EXPECT_EQ(k.FindLetterGroup('-'), 1);
    EXPECT_EQ(k.FindLetterGroup('a'), 44);
    EXPECT_EQ(k.FindLetterGroup('k'), 49);
    EXPECT_EQ(k.FindLetterGroup('v'), 68);
    EXPECT_EQ(k.FindLetterGroup('q'), 0);
    EXPECT_FALSE(k.BeginsConsonantGroup('o'));
    EXPECT_TRUE(k.BeginsConsonantGroup('k'));
    EXPECT_FALSE(k.BeginsConsonantGroup('1'));
    // The kana that more than one row gives are exactly the 29 choices.
    std::map<std::string, int> rowsPerKana;
    for (int i = 0; i < kKanaRowCount; ++i) {
        const KanaRow& r = k.Row(i);
        ASSERT_GE(r.romajiLength, 1) << i;
        ASSERT_LE(r.romajiLength, 4) << i;
        ASSERT_TRUE(r.kanaLength == 2 || r.kanaLength == 4) << i;
        ++rowsPerKana[std::string(r.kana, r.kanaLength)];
    }
    std::set<std::string> shared, choices;
    for (const auto& [kana, n] : rowsPerKana)
        if (n > 1) shared.insert(kana);
    for (const auto& d : kDefaults) choices.insert(Sjis(d[0]));
    EXPECT_EQ(shared, choices);
    EXPECT_EQ(std::string(k.Row(11).kana, 2), Sjis("　"));
    EXPECT_EQ(std::string(k.Row(13).romaji, 1), "\\");
}

TEST(OKana, PrefixMatchingAndRows) {
    OKana k;
    const int s = k.FindLetterGroup('s');
    EXPECT_EQ(k.MatchRomajiPrefix("", s), 0);
    EXPECT_EQ(k.MatchRomajiPrefix("s", s), 0);
    EXPECT_EQ(k.MatchRomajiPrefix("sh", s), 0);
    EXPECT_EQ(k.MatchRomajiPrefix("shi", s), 1);
    EXPECT_EQ(k.MatchRomajiPrefix("sx", s), -1);
    EXPECT_EQ(k.RomajiToKanaRow("shi"), Sjis("シ"));
    ChooseDefaults(k);
    EXPECT_FALSE(k.AllEnabled());
    // A spelling the player did not choose converts to its own letters, but
    // still counts as complete for the prefix match.
    EXPECT_EQ(k.MatchRomajiPrefix("shi", s), 1);
    EXPECT_EQ(k.RomajiToKanaRow("shi"), "shi");
    EXPECT_EQ(k.RomajiToKanaRow("si"), Sjis("シ"));
    k.ChooseSpelling(Sjis("シ"), "none");
    EXPECT_EQ(k.RomajiToKanaRow("si"), "si");
    k.EnableAll();
    EXPECT_TRUE(k.AllEnabled());
    EXPECT_EQ(k.RomajiToKanaRow("shi"), Sjis("シ"));
}

struct ToRomajiCase {
    const char* kana;
    bool defaults;
    const char* choose[2];  // an extra spelling choice, or nulls
    bool tt, nn;
    const char* want;
};

TEST(OKana, KanaToRomaji) {
    const ToRomajiCase cases[] = {
        {"シャシン", false, {}, true, false, "syasinn"},
        {"シャシン", false, {}, true, true, "syasin"},
        {"シャシン", true, {"シャ", "sha"}, true, true, "shasin"},
        {"ガッコウ", true, {}, true, true, "gakkou"},
        {"ガッコウ", true, {}, false, true, "gaxtukou"},
        {"ガッコウ", false, {}, false, true, "galtukou"},
        {"ッ", true, {}, true, true, "t"},
        {"ッア", true, {}, true, true, "xtua"},
        {"ンア", true, {}, true, true, "nna"},
        {"チャ", true, {}, true, true, "cha"},
        {"トゥ", false, {}, true, true, "twu"},
        {"ガッ@コウ", true, {}, true, true, "gak@kou"},
        {"１、２。", true, {}, true, true, "1,2."},
        {"アかイ", true, {}, true, true, "a\x82\xa9i"},
        // A two-byte character no row knows never lands half in ッ's place;
        // the place waits for the next spelling.
        {"ッかイ", true, {}, true, true, "i\x82\xa9i"},
    };
    for (const auto& c : cases) {
        OKana k;
        if (c.defaults) ChooseDefaults(k);
        if (c.choose[0]) k.ChooseSpelling(Sjis(c.choose[0]), c.choose[1]);
        k.doubledConsonant = c.tt;
        k.singleN = c.nn;
        EXPECT_EQ(KanaToRomaji(k, Sjis(c.kana), 511), c.want) << c.kana << " tt " << c.tt << " nn " << c.nn;
    }
}

TEST(OKana, KanaToRomajiStopsBelowCapacity) {
    OKana k;
    std::string text;
    for (int i = 0; i < 300; ++i) text += Sjis("カ");
    const std::string out = KanaToRomaji(k, text, 64);
    EXPECT_GE(out.size(), 59u);
    EXPECT_LT(out.size(), 64u);
}

struct ToKanaCase {
    const char* typed;
    bool nn;
    const char* want;
    const char* pending;
};

TEST(OKana, RomajiToKana) {
    const ToKanaCase cases[] = {
        {"gakkou", true, "ガッコウ", ""},
        {"kanji", true, "カンジ", ""},
        {"kanji", false, "カnジ", ""},  // without NN no row begins with nj
        {"kanya", true, "カニャ", ""},
        {"kannya", true, "カンヤ", ""},
        {"n", true, "", "n"},
        {"to", true, "ト", ""},
        {"tolu", true, "トゥ", ""},  // to completes first, then lu
        {"twu", true, "トゥ", ""},
        {"qa", true, "qア", ""},
        {"kq", true, "kq", ""},
        {"sh", true, "", "sh"},
        {"si", true, "シ", ""},
        {"xtsu", true, "xtsu", ""},  // not the chosen spelling of ッ
        {"kx", true, "k", "x"},
        {"nq", true, "ン", "q"},
        {"1-", true, "１ー", ""},
    };
    for (const auto& c : cases) {
        OKana k;
        ChooseDefaults(k);
        k.singleN = c.nn;
        std::string pending = c.typed;
        const std::string out = RomajiToKana(k, pending, 63);
        EXPECT_EQ(out, Sjis(c.want)) << c.typed;
        EXPECT_EQ(pending, c.pending) << c.typed;
    }
}

TEST(OKana, RomajiToKanaUnchosenSpellingGivesLetters) {
    OKana k;
    ChooseDefaults(k);
    std::string pending = "shi";
    EXPECT_EQ(RomajiToKana(k, pending, 63), "shi");
    k.EnableAll();
    pending = "shi";
    EXPECT_EQ(RomajiToKana(k, pending, 63), Sjis("シ"));
}

}  // namespace
}  // namespace qen
