// Key judging, segments and problem files of the typing game.
#include "ui/TypingJudge.h"

#include <algorithm>
#include <cctype>

#include "data/Endian.h"
#include "ui/SjisText.h"

namespace qen {
namespace {

constexpr size_t kConvertedKanaCapacity = 63;

std::string RemoveAll(std::string_view text, char c) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = SjisCharacterSize(text, i);
        if (!(n == 1 && text[i] == c)) out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

// Counts the units before each separator (a two-byte character counts 2).
void RecordEnds(std::string_view text, char sep, TypingAlternative& a) {
    size_t count = 0, units = 0;
    bool lastWasSeparator = false;
    for (size_t i = 0; i < text.size();) {
        const size_t n = SjisCharacterSize(text, i);
        if (n == 1 && text[i] == sep) {
            if (!lastWasSeparator && count < kSegmentEndLimit) a.segmentEnds[count++] = int16_t(units + 1);
            lastWasSeparator = true;
        } else {
            units += n;
            lastWasSeparator = false;
        }
        i += n;
    }
}

bool ReadingHasAt(const TypingAlternative& a, size_t pos, std::string_view kana) {
    return pos <= a.reading.size() && a.reading.compare(pos, kana.size(), kana) == 0 &&
           pos + kana.size() <= a.reading.size();
}

void AdvanceSegments(TypingState& t) {
    for (int i = 0; i < t.alternativeCount; ++i) {
        TypingAlternative& a = t.alternatives[size_t(i)];
        if (!a.possible || size_t(a.segmentCounter) >= kSegmentEndLimit) continue;
        if (a.segmentEnds[size_t(a.segmentCounter)] == t.typedLength + 1) {
            ++a.segmentCounter;
            t.segmentMask |= 1u << i;
        }
    }
}

void SetAllPossible(TypingState& t) {
    for (int i = 0; i < t.alternativeCount; ++i) t.alternatives[size_t(i)].possible = 1;
    t.decidedAlternative = t.alternativeCount == 1 ? 0 : -1;
}

// After a backspace: the alternatives that still fit the typed kana.
void NarrowAgain(TypingState& t) {
    SetAllPossible(t);
    if (t.typedKana.empty() || t.alternativeCount <= 1) return;
    for (size_t pos = 0; pos < t.typedKana.size(); ++pos) {
        int left = 0, last = -1;
        for (int i = 0; i < t.alternativeCount; ++i) {
            TypingAlternative& a = t.alternatives[size_t(i)];
            if (a.possible && (pos >= a.reading.size() || a.reading[pos] != t.typedKana[pos])) a.possible = 0;
            if (a.possible) ++left, last = i;
        }
        if (left <= 1) {
            if (left == 1) t.decidedAlternative = last;
            return;
        }
    }
}

void RemoveLastKana(std::string& text) {
    size_t i = 0, last = 0;
    while (i < text.size()) last = i, i += SjisCharacterSize(text, i);
    text.resize(last);
}

uint8_t JudgeConvertedKana(TypingState& t, const std::string& kana) {
    const size_t pos = t.typedKana.size();
    if (t.decidedAlternative >= 0) return ReadingHasAt(t.alternatives[size_t(t.decidedAlternative)], pos, kana);
    std::array<uint8_t, kTypingAlternatives> before{};
    int left = 0, last = -1;
    for (int i = 0; i < t.alternativeCount; ++i) {
        TypingAlternative& a = t.alternatives[size_t(i)];
        before[size_t(i)] = a.possible;
        if (a.possible && !ReadingHasAt(a, pos, kana)) a.possible = 0;
        if (a.possible) ++left, last = i;
    }
    if (left == 0) {
        for (int i = 0; i < t.alternativeCount; ++i) t.alternatives[size_t(i)].possible = before[size_t(i)];
        return kTypingMiss;
    }
    if (left == 1) t.decidedAlternative = last;
    return kTypingHit;
}

void AfterHit(TypingState& t, TypingKeyResult& r, int32_t target) {
    if (t.decidedAlternative >= 0 && t.typedLength >= target) {
        t.finished = 1;
        r.finishedAlternative = t.decidedAlternative;
    }
    AdvanceSegments(t);
}

}  // namespace

void SplitTypingSegments(TypingState& t, int alternative) {
    TypingAlternative& a = t.alternatives[size_t(alternative)];
    a.segmentEnds.fill(0);
    const char sep = char(t.separator);
    RecordEnds(t.kanaMode ? a.reading : a.romaji, sep, a);
    a.reading = RemoveAll(a.reading, sep);
    a.romaji = RemoveAll(a.romaji, sep);
}

void PrepareTypingTargets(TypingState& t, const OKana& kana) {
    for (int i = 0; i < t.alternativeCount; ++i) {
        TypingAlternative& a = t.alternatives[size_t(i)];
        a.romaji = KanaToRomaji(kana, a.reading, kTypingTextLimit);
        SplitTypingSegments(t, i);
    }
}

void ResetTyping(TypingState& t, const OKana& kana, bool prepare) {
    if (t.alternativeCount == 0) t.alternativeCount = 1;
    t.typedLength = t.missCount = t.keyCount = 0;
    t.lastJudgement = 0;
    t.decidedAlternative = t.alternativeCount > 1 ? -1 : 0;
    if (prepare) PrepareTypingTargets(t, kana);
    for (int i = 0; i < t.alternativeCount; ++i) {
        TypingAlternative& a = t.alternatives[size_t(i)];
        a.romajiTarget = int32_t(a.romaji.size());
        a.kanaTarget = int32_t(a.reading.size());
        a.possible = 1;
        a.segmentCounter = 0;
    }
    t.typedRomaji.clear();
    t.typedKana.clear();
    t.pendingRomaji.clear();
    t.finished = 0;
    t.segmentMask = 0;
}

bool TypingExpectsFullStop(const TypingState& t) {
    if (!t.kanaMode) return size_t(t.typedLength) < t.alternatives[0].romaji.size() &&
                            t.alternatives[0].romaji[size_t(t.typedLength)] == '.';
    if (!t.pendingRomaji.empty()) return false;
    for (int i = 0; i < t.alternativeCount; ++i) {
        const TypingAlternative& a = t.alternatives[size_t(i)];
        if (a.possible && ReadingHasAt(a, t.typedKana.size(), "\x81\x42")) return true;  // 。
    }
    return false;
}

TypingKeyResult JudgeTypingKana(TypingState& t, const OKana& kana, char key) {
    TypingKeyResult r;
    const uint8_t c = uint8_t(key);
    if (c >= 32 && c <= 126) {
        ++t.keyCount;
        if (t.pendingRomaji.size() < kTypingTextLimit) t.pendingRomaji += char(std::tolower(c));
    } else if (c == 8) {
        ++t.keyCount;
        if (!t.pendingRomaji.empty()) {
            t.pendingRomaji.pop_back();
        } else if (!t.typedKana.empty()) {
            RemoveLastKana(t.typedKana);
            t.typedLength = int32_t(t.typedKana.size());
            NarrowAgain(t);
        }
    } else {
        r.passOn = key;
    }
    if (!t.pendingRomaji.empty()) {
        if (t.pendingRomaji.size() > kPendingRomajiLimit) {
            t.pendingRomaji.resize(kPendingRomajiLimit);
            r.judgement = kTypingMiss;
        } else {
            const std::string out = RomajiToKana(kana, t.pendingRomaji, kConvertedKanaCapacity);
            if (!out.empty()) {
                r.judgement = JudgeConvertedKana(t, out);
                if (r.judgement == kTypingHit) {
                    t.typedKana += out.substr(0, kTypingTextLimit - std::min(kTypingTextLimit, t.typedKana.size()));
                    t.typedLength = int32_t(t.typedKana.size());
                }
            }
        }
    }
    t.lastJudgement = r.judgement;
    if (r.judgement == kTypingMiss) ++t.missCount;
    if (r.judgement == kTypingHit)
        AfterHit(t, r, t.decidedAlternative >= 0 ? t.alternatives[size_t(t.decidedAlternative)].kanaTarget : 0);
    return r;
}

TypingKeyResult JudgeTypingPlain(TypingState& t, char key) {
    TypingKeyResult r;
    const uint8_t c = uint8_t(key);
    if (c < 32 || c >= 127) {
        r.passOn = key;
        return r;
    }
    const char lower = char(std::tolower(c));
    ++t.keyCount;
    TypingAlternative& a = t.alternatives[0];
    if (size_t(t.typedLength) < a.romaji.size() && a.romaji[size_t(t.typedLength)] == lower) {
        r.judgement = kTypingHit;
        ++t.typedLength;
        t.typedRomaji += lower;
        if (t.typedLength >= a.romajiTarget) {
            t.finished = 1;
            r.finishedAlternative = 0;
        }
        AdvanceSegments(t);
    } else {
        r.judgement = kTypingMiss;
        ++t.missCount;
    }
    t.lastJudgement = r.judgement;
    return r;
}

namespace {

// Where the problem table starts and how many problems it holds.
bool ProblemTable(std::string_view f, size_t& entries, int32_t& count) {
    if (f.size() < 8 || f.substr(0, 7) != "--SCR--") return false;
    const size_t start = uint8_t(f[7]) == 2 ? 48 : 20;
    if (f.size() < start + 8) return false;
    count = int32_t(ReadBE16(reinterpret_cast<const uint8_t*>(f.data()) + start + 2));
    entries = start + 8;
    return f.size() >= entries + size_t(count) * 4;
}

// A zero-terminated text at `at` that ends inside the file.
bool TextAt(std::string_view f, size_t at, std::string& out) {
    if (at >= f.size()) return false;
    const size_t end = f.find('\0', at);
    if (end == std::string_view::npos) return false;
    out = std::string(CutAtCharacter(f.substr(at, end - at), kTypingTextLimit));
    return true;
}

}  // namespace

int32_t CountTypingProblems(std::string_view file, ProblemFileError& error) {
    size_t entries = 0;
    int32_t count = 0;
    error = ProblemTable(file, entries, count) ? ProblemFileError::kNone : ProblemFileError::kBadHead;
    return error == ProblemFileError::kNone ? count : -1;
}

bool ReadTypingProblem(std::string_view file, int32_t index, std::string& reading, std::string& display,
                       ProblemFileError& error) {
    size_t entries = 0;
    int32_t count = 0;
    error = ProblemFileError::kBadHead;
    if (!ProblemTable(file, entries, count)) return false;
    error = ProblemFileError::kBadEntry;
    if (index < 0 || index >= count) return false;
    const auto* e = reinterpret_cast<const uint8_t*>(file.data()) + entries + size_t(index) * 4;
    const size_t strings = entries + size_t(count) * 4;
    const size_t text = strings + ReadBE16(e);
    if (e[2] == 0 || !TextAt(file, text, reading)) return false;
    if (e[3] == 0) {
        display = reading;
    } else if (!TextAt(file, text + e[2], display)) {
        return false;
    }
    error = ProblemFileError::kNone;
    return true;
}

}  // namespace qen
