// The spelling table, the indexes over it, and the two conversions.
#include "ui/OKana.h"

#include <algorithm>
#include <cstring>

#include "platform/Cp932.h"
#include "shell/QenEngineUnit.h"

namespace qen {
namespace {

struct Spelling {
    const char* romaji;
    const char* kana;  // Shift-JIS
};

// Rows 0-42 the full-width forms of digits, punctuation and the blank, 43-47
// the vowels, then the consonants grouped by first letter.
constexpr Spelling kSpellings[kKanaRowCount] = {
    {"-", "\x81\x5B"},  // ー
    {"1", "\x82\x50"},  // １
    {"2", "\x82\x51"},  // ２
    {"3", "\x82\x52"},  // ３
    {"4", "\x82\x53"},  // ４
    {"5", "\x82\x54"},  // ５
    {"6", "\x82\x55"},  // ６
    {"7", "\x82\x56"},  // ７
    {"8", "\x82\x57"},  // ８
    {"9", "\x82\x58"},  // ９
    {"0", "\x82\x4F"},  // ０
    {" ", "\x81\x40"},  // 　
    {"^", "\x81\x4F"},  // ＾
    {"\\", "\x81\x8F"},  // ￥
    {"!", "\x81\x49"},  // ！
    {"\"", "\x81\x68"},  // ”
    {"#", "\x81\x94"},  // ＃
    {"$", "\x81\x90"},  // ＄
    {"%", "\x81\x93"},  // ％
    {"&", "\x81\x95"},  // ＆
    {"'", "\x81\x66"},  // ’
    {"(", "\x81\x69"},  // （
    {")", "\x81\x6A"},  // ）
    {"=", "\x81\x81"},  // ＝
    {"~", "\x81\x60"},  // ～
    {"|", "\x81\x62"},  // ｜
    {"@", "\x81\x97"},  // ＠
    {"[", "\x81\x75"},  // 「
    {";", "\x81\x47"},  // ；
    {":", "\x81\x46"},  // ：
    {"]", "\x81\x76"},  // 」
    {",", "\x81\x41"},  // 、
    {".", "\x81\x42"},  // 。
    {"/", "\x81\x45"},  // ・
    {"`", "\x81\x65"},  // ‘
    {"{", "\x81\x6F"},  // ｛
    {"+", "\x81\x7B"},  // ＋
    {"*", "\x81\x96"},  // ＊
    {"}", "\x81\x70"},  // ｝
    {"<", "\x81\x83"},  // ＜
    {">", "\x81\x84"},  // ＞
    {"?", "\x81\x48"},  // ？
    {"_", "\x81\x51"},  // ＿
    {"a", "\x83\x41"},  // ア
    {"i", "\x83\x43"},  // イ
    {"u", "\x83\x45"},  // ウ
    {"e", "\x83\x47"},  // エ
    {"o", "\x83\x49"},  // オ
    {"ka", "\x83\x4A"},  // カ
    {"ki", "\x83\x4C"},  // キ
    {"ku", "\x83\x4E"},  // ク
    {"ke", "\x83\x50"},  // ケ
    {"ko", "\x83\x52"},  // コ
    {"kya", "\x83\x4C\x83\x83"},  // キャ
    {"kyu", "\x83\x4C\x83\x85"},  // キュ
    {"kyo", "\x83\x4C\x83\x87"},  // キョ
    {"sa", "\x83\x54"},  // サ
    {"si", "\x83\x56"},  // シ
    {"su", "\x83\x58"},  // ス
    {"se", "\x83\x5A"},  // セ
    {"so", "\x83\x5C"},  // ソ
    {"sya", "\x83\x56\x83\x83"},  // シャ
    {"syu", "\x83\x56\x83\x85"},  // シュ
    {"sye", "\x83\x56\x83\x46"},  // シェ
    {"syo", "\x83\x56\x83\x87"},  // ショ
    {"sha", "\x83\x56\x83\x83"},  // シャ
    {"shi", "\x83\x56"},  // シ
    {"shu", "\x83\x56\x83\x85"},  // シュ
    {"she", "\x83\x56\x83\x46"},  // シェ
    {"sho", "\x83\x56\x83\x87"},  // ショ
    {"ta", "\x83\x5E"},  // タ
    {"ti", "\x83\x60"},  // チ
    {"tu", "\x83\x63"},  // ツ
    {"te", "\x83\x65"},  // テ
    {"to", "\x83\x67"},  // ト
    {"tsu", "\x83\x63"},  // ツ
    {"tya", "\x83\x60\x83\x83"},  // チャ
    {"tyu", "\x83\x60\x83\x85"},  // チュ
    {"tye", "\x83\x60\x83\x46"},  // チェ
    {"tyo", "\x83\x60\x83\x87"},  // チョ
    {"twu", "\x83\x67\x83\x44"},  // トゥ
    {"tolu", "\x83\x67\x83\x44"},  // トゥ
    {"na", "\x83\x69"},  // ナ
    {"ni", "\x83\x6A"},  // ニ
    {"nu", "\x83\x6B"},  // ヌ
    {"ne", "\x83\x6C"},  // ネ
    {"no", "\x83\x6D"},  // ノ
    {"nn", "\x83\x93"},  // ン
    {"nya", "\x83\x6A\x83\x83"},  // ニャ
    {"nyu", "\x83\x6A\x83\x85"},  // ニュ
    {"nyo", "\x83\x6A\x83\x87"},  // ニョ
    {"ha", "\x83\x6E"},  // ハ
    {"hi", "\x83\x71"},  // ヒ
    {"hu", "\x83\x74"},  // フ
    {"he", "\x83\x77"},  // ヘ
    {"ho", "\x83\x7A"},  // ホ
    {"hya", "\x83\x71\x83\x83"},  // ヒャ
    {"hyu", "\x83\x71\x83\x85"},  // ヒュ
    {"hyo", "\x83\x71\x83\x87"},  // ヒョ
    {"ma", "\x83\x7D"},  // マ
    {"mi", "\x83\x7E"},  // ミ
    {"mu", "\x83\x80"},  // ム
    {"me", "\x83\x81"},  // メ
    {"mo", "\x83\x82"},  // モ
    {"mya", "\x83\x7E\x83\x83"},  // ミャ
    {"myu", "\x83\x7E\x83\x85"},  // ミュ
    {"myo", "\x83\x7E\x83\x87"},  // ミョ
    {"ya", "\x83\x84"},  // ヤ
    {"yu", "\x83\x86"},  // ユ
    {"yo", "\x83\x88"},  // ヨ
    {"ra", "\x83\x89"},  // ラ
    {"ri", "\x83\x8A"},  // リ
    {"ru", "\x83\x8B"},  // ル
    {"re", "\x83\x8C"},  // レ
    {"ro", "\x83\x8D"},  // ロ
    {"rya", "\x83\x8A\x83\x83"},  // リャ
    {"ryu", "\x83\x8A\x83\x85"},  // リュ
    {"ryo", "\x83\x8A\x83\x87"},  // リョ
    {"wa", "\x83\x8F"},  // ワ
    {"wi", "\x83\x90"},  // ヰ
    {"we", "\x83\x91"},  // ヱ
    {"wo", "\x83\x92"},  // ヲ
    {"ga", "\x83\x4B"},  // ガ
    {"gi", "\x83\x4D"},  // ギ
    {"gu", "\x83\x4F"},  // グ
    {"ge", "\x83\x51"},  // ゲ
    {"go", "\x83\x53"},  // ゴ
    {"gya", "\x83\x4D\x83\x83"},  // ギャ
    {"gyu", "\x83\x4D\x83\x85"},  // ギュ
    {"gyo", "\x83\x4D\x83\x87"},  // ギョ
    {"za", "\x83\x55"},  // ザ
    {"zi", "\x83\x57"},  // ジ
    {"zu", "\x83\x59"},  // ズ
    {"ze", "\x83\x5B"},  // ゼ
    {"zo", "\x83\x5D"},  // ゾ
    {"zya", "\x83\x57\x83\x83"},  // ジャ
    {"zyu", "\x83\x57\x83\x85"},  // ジュ
    {"zye", "\x83\x57\x83\x46"},  // ジェ
    {"zyo", "\x83\x57\x83\x87"},  // ジョ
    {"da", "\x83\x5F"},  // ダ
    {"di", "\x83\x61"},  // ヂ
    {"du", "\x83\x64"},  // ヅ
    {"de", "\x83\x66"},  // デ
    {"do", "\x83\x68"},  // ド
    {"dya", "\x83\x61\x83\x83"},  // ヂャ
    {"dyu", "\x83\x61\x83\x85"},  // ヂュ
    {"dye", "\x83\x61\x83\x46"},  // ヂェ
    {"dyo", "\x83\x61\x83\x87"},  // ヂョ
    {"ba", "\x83\x6F"},  // バ
    {"bi", "\x83\x72"},  // ビ
    {"bu", "\x83\x75"},  // ブ
    {"be", "\x83\x78"},  // ベ
    {"bo", "\x83\x7B"},  // ボ
    {"bya", "\x83\x72\x83\x83"},  // ビャ
    {"byu", "\x83\x72\x83\x85"},  // ビュ
    {"byo", "\x83\x72\x83\x87"},  // ビョ
    {"pa", "\x83\x70"},  // パ
    {"pi", "\x83\x73"},  // ピ
    {"pu", "\x83\x76"},  // プ
    {"pe", "\x83\x79"},  // ペ
    {"po", "\x83\x7C"},  // ポ
    {"pya", "\x83\x73\x83\x83"},  // ピャ
    {"pyu", "\x83\x73\x83\x85"},  // ピュ
    {"pyo", "\x83\x73\x83\x87"},  // ピョ
    {"cya", "\x83\x60\x83\x83"},  // チャ
    {"cyu", "\x83\x60\x83\x85"},  // チュ
    {"cye", "\x83\x60\x83\x46"},  // チェ
    {"cyo", "\x83\x60\x83\x87"},  // チョ
    {"cha", "\x83\x60\x83\x83"},  // チャ
    {"chi", "\x83\x60"},  // チ
    {"chu", "\x83\x60\x83\x85"},  // チュ
    {"che", "\x83\x60\x83\x46"},  // チェ
    {"cho", "\x83\x60\x83\x87"},  // チョ
    {"ja", "\x83\x57\x83\x83"},  // ジャ
    {"ji", "\x83\x57"},  // ジ
    {"ju", "\x83\x57\x83\x85"},  // ジュ
    {"je", "\x83\x57\x83\x46"},  // ジェ
    {"jo", "\x83\x57\x83\x87"},  // ジョ
    {"jya", "\x83\x57\x83\x83"},  // ジャ
    {"jyu", "\x83\x57\x83\x85"},  // ジュ
    {"jye", "\x83\x57\x83\x46"},  // ジェ
    {"jyo", "\x83\x57\x83\x87"},  // ジョ
    {"fa", "\x83\x74\x83\x40"},  // ファ
    {"fi", "\x83\x74\x83\x42"},  // フィ
    {"fu", "\x83\x74"},  // フ
    {"fe", "\x83\x74\x83\x46"},  // フェ
    {"fo", "\x83\x74\x83\x48"},  // フォ
    {"la", "\x83\x40"},  // ァ
    {"li", "\x83\x42"},  // ィ
    {"lu", "\x83\x44"},  // ゥ
    {"le", "\x83\x46"},  // ェ
    {"lo", "\x83\x48"},  // ォ
    {"lya", "\x83\x83"},  // ャ
    {"lyu", "\x83\x85"},  // ュ
    {"lyo", "\x83\x87"},  // ョ
    {"ltu", "\x83\x62"},  // ッ
    {"lka", "\x83\x95"},  // ヵ
    {"lke", "\x83\x96"},  // ヶ
    {"xa", "\x83\x40"},  // ァ
    {"xi", "\x83\x42"},  // ィ
    {"xu", "\x83\x44"},  // ゥ
    {"xe", "\x83\x46"},  // ェ
    {"xo", "\x83\x48"},  // ォ
    {"xya", "\x83\x83"},  // ャ
    {"xyu", "\x83\x85"},  // ュ
    {"xyo", "\x83\x87"},  // ョ
    {"xtu", "\x83\x62"},  // ッ
    {"xtsu", "\x83\x62"},  // ッ
    {"xka", "\x83\x95"},  // ヵ
    {"xke", "\x83\x96"},  // ヶ
    {"va", "\x83\x94\x83\x40"},  // ヴァ
    {"vi", "\x83\x94\x83\x42"},  // ヴィ
    {"vu", "\x83\x94"},  // ヴ
    {"ve", "\x83\x94\x83\x46"},  // ヴェ
    {"vo", "\x83\x94\x83\x48"},  // ヴォ
};

// The 29 kana that more than one row gives, in the order of the player's
// spelling slots.
constexpr const char* kChoiceKana[kRomajiSlotCount] = {
    "\x83\x56",  // シ
    "\x83\x60",  // チ
    "\x83\x63",  // ツ
    "\x83\x74",  // フ
    "\x83\x57",  // ジ
    "\x83\x56\x83\x83",  // シャ
    "\x83\x56\x83\x85",  // シュ
    "\x83\x56\x83\x46",  // シェ
    "\x83\x56\x83\x87",  // ショ
    "\x83\x60\x83\x83",  // チャ
    "\x83\x60\x83\x85",  // チュ
    "\x83\x60\x83\x46",  // チェ
    "\x83\x60\x83\x87",  // チョ
    "\x83\x57\x83\x83",  // ジャ
    "\x83\x57\x83\x85",  // ジュ
    "\x83\x57\x83\x46",  // ジェ
    "\x83\x57\x83\x87",  // ジョ
    "\x83\x40",  // ァ
    "\x83\x42",  // ィ
    "\x83\x44",  // ゥ
    "\x83\x46",  // ェ
    "\x83\x48",  // ォ
    "\x83\x83",  // ャ
    "\x83\x85",  // ュ
    "\x83\x87",  // ョ
    "\x83\x62",  // ッ
    "\x83\x95",  // ヵ
    "\x83\x96",  // ヶ
    "\x83\x67\x83\x44",  // トゥ
};

constexpr char kSmallTsu[] = "\x83\x62";  // ッ
constexpr char kN[] = "\x83\x93";         // ン

bool StartsWith(std::string_view text, const char* bytes, size_t n) {
    return text.size() >= n && OKana::SameBytes(text.data(), bytes, n);
}

}  // namespace

OKana::OKana() {
    for (int i = 0; i < kKanaRowCount; ++i) {
        KanaRow& r = rows_[size_t(i)];
        r.romajiLength = uint8_t(std::strlen(kSpellings[i].romaji));
        std::memcpy(r.romaji, kSpellings[i].romaji, r.romajiLength);
        r.kanaLength = uint8_t(std::strlen(kSpellings[i].kana));
        std::memcpy(r.kana, kSpellings[i].kana, r.kanaLength);
        if (i == 0 || r.romaji[0] != rows_[size_t(i - 1)].romaji[0]) groups_.push_back({uint8_t(r.romaji[0]), i});
        rowsByLength_[r.kanaLength].push_back(i);
        if (i == kVowelLastRow) lastVowelGroup_ = int(groups_.size());
    }
    groups_.push_back({255, kKanaRowCount});
    yGroup_ = FindLetterGroup('y');
}

void OKana::EnableAll() {
    for (KanaRow& r : rows_) r.romajiEnabled = r.kanaEnabled = 1;
    allEnabled_ = 1;
}

void OKana::ChooseSpelling(std::string_view kana, std::string_view romaji) {
    for (KanaRow& r : rows_) {
        if (r.kanaLength != kana.size() || !SameBytes(r.kana, kana.data(), kana.size())) continue;
        const bool chosen = r.romajiLength == romaji.size() && SameBytes(r.romaji, romaji.data(), romaji.size());
        r.romajiEnabled = r.kanaEnabled = chosen ? 1 : 0;
    }
    allEnabled_ = 0;
}

int OKana::FindLetterGroup(char letter) const {
    for (size_t g = 0; g + 1 < groups_.size(); ++g)
        if (groups_[g].letter == uint8_t(letter)) return int(g) + 1;
    return 0;
}

bool OKana::BeginsConsonantGroup(char letter) const { return FindLetterGroup(letter) > lastVowelGroup_; }

int OKana::MatchRomajiPrefix(std::string_view typed, int group) const {
    if (typed.empty()) return 0;
    if (group < 1 || group > GroupCount()) return -1;
    for (int i = groups_[size_t(group - 1)].firstRow; i < groups_[size_t(group)].firstRow; ++i) {
        const KanaRow& r = rows_[size_t(i)];
        if (r.romajiLength >= typed.size() && SameBytes(r.romaji, typed.data(), typed.size()))
            return r.romajiLength == typed.size() ? 1 : 0;
    }
    return -1;
}

std::string OKana::RomajiToKanaRow(std::string_view romaji) const {
    const int group = romaji.empty() ? 0 : FindLetterGroup(romaji[0]);
    if (group > 0) {
        for (int i = groups_[size_t(group - 1)].firstRow; i < groups_[size_t(group)].firstRow; ++i) {
            const KanaRow& r = rows_[size_t(i)];
            if (r.romajiEnabled && r.romajiLength == romaji.size() && SameBytes(r.romaji, romaji.data(), romaji.size()))
                return std::string(r.kana, r.kanaLength);
        }
    }
    return std::string(romaji);
}

int OKana::LongestKanaPrefix(std::string_view text, int& length) const {
    for (int n = std::min<int>(length, int(rowsByLength_.size()) - 1); n >= 1; --n) {
        if (size_t(n) > text.size()) continue;
        for (int i : rowsByLength_[size_t(n)]) {
            const KanaRow& r = rows_[size_t(i)];
            if (r.kanaEnabled && SameBytes(r.kana, text.data(), size_t(n))) {
                length = n;
                return i;
            }
        }
    }
    length = 0;
    return -1;
}

bool OKana::StartsWithVowelKana(std::string_view text) const {
    for (int i = kVowelFirstRow; i <= kVowelLastRow; ++i) {
        const KanaRow& r = rows_[size_t(i)];
        if (r.kanaEnabled && StartsWith(text, r.kana, r.kanaLength)) return true;
    }
    return false;
}

bool OKana::SameBytes(const char* a, const char* b, size_t n) { return std::memcmp(a, b, n) == 0; }

OKana& TheKana() {
    static OKana kana;
    return kana;
}

std::string KanaToRomaji(const OKana& kana, std::string_view text, size_t capacity) {
    std::string out;
    std::vector<size_t> pendingTsu;  // placeholders waiting for the next consonant
    size_t pos = 0;
    while (pos < text.size() && out.size() + 5 < capacity) {
        const std::string_view rest = text.substr(pos);
        int length = int(std::min<size_t>(4, rest.size()));
        const int row = kana.LongestKanaPrefix(rest, length);
        if (row < 0) {
            // A character no row knows is copied whole; only a single byte may
            // stand in a pending ッ's place, never half of a two-byte one.
            const size_t n = IsCp932LeadByte(uint8_t(rest[0])) && rest.size() > 1 ? 2 : 1;
            if (n == 1)
                for (size_t p : pendingTsu) out[p] = rest[0];
            out.append(rest.substr(0, n));
            pos += n;
            continue;
        }
        const std::string_view after = rest.substr(size_t(length));
        if (length == 2 && kana.singleN && StartsWith(rest, kN, 2) && !kana.StartsWithVowelKana(after)) {
            out += 'n';
        } else if (length == 2 && kana.doubledConsonant && StartsWith(rest, kSmallTsu, 2) &&
                   !kana.StartsWithVowelKana(after)) {
            pendingTsu.push_back(out.size());
            out += 't';
        } else {
            const KanaRow& r = kana.Row(row);
            for (size_t p : pendingTsu) out[p] = r.romaji[0];
            pendingTsu.clear();
            out.append(r.romaji, r.romajiLength);
        }
        pos += size_t(length);
    }
    return out;
}

namespace {

// Feeds one letter to the pending spelling P, appending what it completes.
void FeedLetter(const OKana& kana, std::string& p, char c, std::string& out) {
    const int g = kana.FindLetterGroup(c);
    if (p.size() == 1) {
        const bool consonantNotY = kana.BeginsConsonantGroup(c) && g != kana.FindLetterGroup('y');
        if (p[0] == 'n' && (c == 'n' || kana.singleN) && (consonantNotY || g == 0)) {
            out += kN;
            p = c == 'n' ? std::string() : std::string(1, c);
            return;
        }
        if (c == p[0] && kana.BeginsConsonantGroup(c) && kana.doubledConsonant) {
            out += kSmallTsu;
            return;
        }
    }
    if (g == 0) {
        out += p;
        out += c;
        p.clear();
        return;
    }
    p += c;
    while (!p.empty()) {
        const int m = kana.MatchRomajiPrefix(p, kana.FindLetterGroup(p[0]));
        if (m == 0) return;
        if (m == 1) {
            out += kana.RomajiToKanaRow(p);
            p.clear();
            return;
        }
        out += p[0];
        p.erase(0, 1);
        if (!p.empty() && kana.FindLetterGroup(p[0]) == 0) {
            out += p;
            p.clear();
        }
    }
}

}  // namespace

std::string RomajiToKana(const OKana& kana, std::string& pending, size_t capacity) {
    std::string out, p;
    size_t i = 0;
    for (; i < pending.size() && out.size() + 5 < capacity; ++i) FeedLetter(kana, p, pending[i], out);
    // Letters left over by a full output stay pending rather than vanish.
    pending = p + pending.substr(i);
    return out;
}

void TForm1::ApplyKanaSpellings() {
    OKana& kana = TheKana();
    for (int i = 0; i < kRomajiSlotCount; ++i) {
        const auto& slot = romajiTable[size_t(i)];
        kana.ChooseSpelling(kChoiceKana[i], std::string_view(slot.data(), strnlen(slot.data(), slot.size())));
    }
    kana.doubledConsonant = doubledConsonantOption;
    kana.singleN = singleNOption;
}

}  // namespace qen
