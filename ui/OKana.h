#pragma once
// Romaji and katakana for the typing game: one table of 215 spellings, in
// which several spellings may give one kana (si and shi both give シ), with
// per-row enabled flags that the player's spelling choices set, and the two
// conversions built on it. Row order matters: the first match wins.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

struct KanaRow {
    uint8_t romajiEnabled = 1;
    uint8_t romajiLength = 0;
    char romaji[6] = {};
    uint8_t kanaEnabled = 1;
    uint8_t kanaLength = 0;  // in bytes
    char kana[6] = {};
};
static_assert(sizeof(KanaRow) == 16);

inline constexpr int kKanaRowCount = 215;
inline constexpr int kVowelFirstRow = 43;
inline constexpr int kVowelLastRow = 47;

class OKana {
public:
    OKana();

    void EnableAll();
    // Enables, among the rows of this kana, only the one spelt this way.
    void ChooseSpelling(std::string_view kana, std::string_view romaji);
    // 1-based group number of the group this letter begins, 0 for none.
    int FindLetterGroup(char letter) const;
    // 1 complete, 0 a prefix (or empty), -1 no row of the group begins so.
    int MatchRomajiPrefix(std::string_view typed, int group) const;
    // The kana of the enabled row spelt exactly so, else the romaji itself.
    std::string RomajiToKanaRow(std::string_view romaji) const;
    // The first enabled row whose kana is the text's first `length` bytes,
    // trying lengths from `length` down; -1 (length 0) when none matches.
    int LongestKanaPrefix(std::string_view text, int& length) const;
    bool StartsWithVowelKana(std::string_view text) const;
    static bool SameBytes(const char* a, const char* b, size_t n);

    bool BeginsConsonantGroup(char letter) const;
    int GroupCount() const { return int(groups_.size()) - 1; }
    const KanaRow& Row(int i) const { return rows_[size_t(i)]; }
    bool AllEnabled() const { return allEnabled_ != 0; }

    uint8_t doubledConsonant = 1;  // TT: a doubled consonant stands for ッ
    uint8_t singleN = 1;           // NN: n before a consonant stands for ン

private:
    struct Group {
        uint8_t letter;
        int firstRow;
    };
    std::array<KanaRow, kKanaRowCount> rows_{};
    std::vector<Group> groups_;                     // closed by {255, 215}
    std::array<std::vector<int>, 8> rowsByLength_;  // kana length in bytes
    int lastVowelGroup_ = 0;
    int yGroup_ = 0;
    uint8_t allEnabled_ = 1;
};

// The program-wide converter, made at first use.
OKana& TheKana();

// The romaji shown for a katakana reading (output below capacity - 5 bytes).
std::string KanaToRomaji(const OKana& kana, std::string_view text, size_t capacity);
// Converts the typed letters in `pending`; what is not yet converted stays
// there. Returns the kana (and letters that convert to nothing).
std::string RomajiToKana(const OKana& kana, std::string& pending, size_t capacity);

}  // namespace qen
