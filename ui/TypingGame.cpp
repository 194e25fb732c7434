// The typing game on the main window: the script's commands, the key judge
// with its sounds and redraws, the values scripts read, and problem files.
#include <algorithm>
#include <cctype>

#include "shell/QenEngineUnit.h"
#include "ui/LayoutTexts.h"
#include "ui/OKana.h"
#include "ui/SjisText.h"
#include "ui/TypingJudge.h"

namespace qen {
namespace {

// 未キャッシュの問題データファイルにアクセスしようとした
constexpr char kUncachedText[] = "\x96\xa2\x83L\x83\x83\x83" "b\x83V\x83\x85\x82\xcc\x96\xe2\x91\xe8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xc9\x83" "A\x83N\x83Z\x83X\x82\xb5\x82\xe6\x82\xa4\x82\xc6\x82\xb5\x82\xbd";
// 問題データファイルのオープンに失敗しました
constexpr char kOpenFailedText[] = "\x96\xe2\x91\xe8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x83I\x81[\x83v\x83\x93\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// 問題データファイルの読み込みに失敗しました
constexpr char kReadFailedText[] = "\x96\xe2\x91\xe8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// 問題データファイルの内容が不正です
constexpr char kBadHeadText[] = "\x96\xe2\x91\xe8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xe0\x97" "e\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7";
// 問題データファイルの中身が不正です
constexpr char kBadEntryText[] = "\x96\xe2\x91\xe8\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x92\x86\x90g\x82\xaa\x95s\x90\xb3\x82\xc5\x82\xb7";
constexpr size_t kProblemFileLimit = 267264;
constexpr int32_t kFailed = -1;
constexpr int32_t kNotFound = -2;

std::string Bounded(const char* text) { return std::string(CutAtCharacter(text, kTypingTextLimit)); }

// The name a problem file is cached under: without extension, case folded.
std::string CacheKey(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) name = name.substr(0, dot);
    std::string key(CutAtCharacter(name, 32));
    for (char& c : key) c = char(std::tolower(uint8_t(c)));
    return key;
}

}  // namespace

CommandResult TForm1::CmdTypingPhrase(QENScript&, int index, const char* reading, const char* display) {
    if (index < 0 || index >= kTypingAlternatives) return 0;
    TypingAlternative& a = typing.alternatives[size_t(index)];
    if (reading) a.reading = Bounded(reading);
    if (display) a.display = display[0] ? Bounded(display) : a.reading;
    return 0;
}

CommandResult TForm1::CmdTypingStart(QENScript&, int count, bool hasReading) {
    typing.alternativeCount = std::clamp(count, 0, kTypingAlternatives);
    typingMode = 1;
    return StartTyping(hasReading);
}

CommandResult TForm1::CmdTypingProblem(QENScript& s, const char* reading, const char* display) {
    CmdTypingPhrase(s, 0, reading, display);
    typing.alternativeCount = 1;
    typingMode = 1;
    return StartTyping(reading != nullptr);
}

CommandResult TForm1::CmdTypingBindCaption(QENScript& s, int binding, int caption) {
    const int kind = (binding & 0x0F) + 1;
    const int alternative = binding >> 4;
    LayoutTables& t = layoutLayer.tables;
    const int32_t index = t.FindCaption(caption);
    if (index < 0) {
        ShowScriptError(s, kNoSuchCaptionText);
        return 3;
    }
    // Kinds past the five and alternatives past the four bind nothing.
    if (kind <= kBindingKinds && alternative < kBindingAlternatives)
        t.bindings[size_t(kind - 1)][size_t(alternative)] = index;
    if (kind == kShowTypedRomaji) script.settings.typingKanaSeparators = 0;
    if (kind == kShowTypedKana) script.settings.typingKanaSeparators = 1;
    // Every binding byte follows the table; a caption bound twice keeps the
    // last one written.
    for (int i = 0; i < t.captionCount; ++i) t.captions[size_t(i)].binding = 0;
    for (int a = 0; a < kBindingAlternatives; ++a)
        for (int k = 1; k <= kBindingKinds; ++k) {
            const int32_t c = t.bindings[size_t(k - 1)][size_t(a)];
            if (c >= 0 && c < t.captionCount) t.captions[size_t(c)].binding = uint8_t(a * 16 + k);
        }
    return 0;
}

// Each alternative's display rectangle: where its bound captions lie.
void TForm1::UpdateTypingRects() {
    const LayoutTables& t = layoutLayer.tables;
    for (int a = 0; a < kTypingAlternatives; ++a) {
        TRect r{};
        for (int k = 0; k < kBindingKinds; ++k) {
            const int32_t c = t.bindings[size_t(k)][size_t(a)];
            if (c < 0 || c >= t.captionCount) continue;
            const TRect& d = t.captions[size_t(c)].destination;
            if (d.IsEmpty()) continue;
            r = r.IsEmpty() ? d
                            : Rect(std::min(r.Left, d.Left), std::min(r.Top, d.Top), std::max(r.Right, d.Right),
                                   std::max(r.Bottom, d.Bottom));
        }
        typingRects[size_t(a)] = r;
    }
}

int32_t TForm1::StartTyping(bool prepare) {
    OKana& kana = TheKana();
    typing.kanaMode = script.settings.typingKanaSeparators ? 1 : 0;
    typing.separator = uint8_t(script.settings.typingSeparator);
    if (typing.kanaMode && !kana.AllEnabled()) kana.EnableAll();
    if (!typing.kanaMode && kana.AllEnabled()) ApplyKanaSpellings();
    ResetTyping(typing, kana, prepare);
    typingMode = 1;
    typing.resultReading.clear();
    typing.resultDisplay.clear();
    UpdateTypingRects();
    for (const TRect& r : typingRects)
        if (!r.IsEmpty()) RedrawRect(0, r);
    return 1;
}

char TForm1::JudgeTypingKey(char key) {
    // "." erases, except where the phrase itself goes on with a full stop.
    if (key == '.' && !TypingExpectsFullStop(typing)) key = 0x08;
    const TypingKeyResult r =
        typing.kanaMode ? JudgeTypingKana(typing, TheKana(), key) : JudgeTypingPlain(typing, key);
    if (r.judgement != kTypingNoJudgement || r.passOn == 0)
        script.media->PlayTypingSound(script, r.judgement, typing.typedLength);
    if (r.finishedAlternative >= 0) {
        typingMode = 0;
        FinishTyping(r.finishedAlternative);
    }
    RedrawRect(0, Rect(0, 0, config.stageWidth, config.stageHeight));
    return r.passOn;
}

void TForm1::FinishTyping(int alternative) {
    const TypingAlternative& a = typing.alternatives[size_t(alternative)];
    typing.resultReading = a.reading;
    typing.resultDisplay = a.display.empty() ? a.reading : a.display;
    if (script.settings.logTypingKind != 0) LogPlayerInput(script, script.settings.logTypingKind);
}

int32_t TForm1::QueryTyping(int32_t missDest) {
    RedrawRect(0, Rect(0, 0, config.stageWidth, config.stageHeight));
    if (missDest >= 0) script.StoreVariable(uint16_t(missDest), typing.missCount);
    return typing.finished;
}

CommandResult TForm1::CmdTypingQuery(QENScript& s, uint16_t finishedDest, int32_t missDest) {
    s.StoreVariable(finishedDest, QueryTyping(missDest) ? 1 : 0);
    return 1;
}

CommandResult TForm1::CmdTypingEnd(QENScript& s) {
    typingMode = 0;
    s.media->ReleaseTypingSounds();
    return 0;
}

TypingCounters TForm1::Typing() {
    TypingCounters c;
    c.typedCorrectly = typing.typedLength;
    c.lastJudgement = typing.lastJudgement;
    c.wrongKeys = typing.missCount;
    c.judgedKeys = typing.keyCount;
    for (int i = 0; i < kTypingAlternatives; ++i) c.segmentsDone[i] = typing.alternatives[size_t(i)].segmentCounter;
    c.decidedAlternative = typing.decidedAlternative;
    c.completedAlternatives = int32_t(typing.segmentMask);
    return c;
}

int32_t TForm1::TakeCompletedAlternatives() {
    const int32_t mask = int32_t(typing.segmentMask);
    typing.segmentMask = 0;
    return mask;
}

std::string TForm1::TypingCaptionText(int kind, int alternative, bool pendingRomaji) const {
    if (alternative < 0 || alternative >= kTypingAlternatives) return {};
    const TypingAlternative& a = typing.alternatives[size_t(alternative)];
    switch (kind) {
    case kShowDisplay: return a.display.empty() ? a.reading : a.display;
    case kShowRomaji: return a.romaji;
    case kShowTypedRomaji: return typing.typedRomaji;
    case kShowTypedKana:
        if (!a.possible) return {};
        return pendingRomaji ? typing.typedKana + typing.pendingRomaji : typing.typedKana;
    case kShowReading: return a.reading;
    default: return {};
    }
}

void TForm1::SetTypingCaptionText(int kind, int alternative, std::string_view text) {
    if (alternative < 0 || alternative >= kTypingAlternatives) return;
    TypingAlternative& a = typing.alternatives[size_t(alternative)];
    const std::string bounded(CutAtCharacter(text, kTypingTextLimit));
    switch (kind) {
    case kShowDisplay: a.display = bounded; break;
    case kShowRomaji: a.romaji = bounded; break;
    case kShowTypedRomaji: typing.typedRomaji.clear(); break;
    case kShowTypedKana:
        if (a.possible) {
            typing.typedKana.clear();
            typing.pendingRomaji.clear();
        }
        break;
    case kShowReading: a.reading = bounded; break;
    default: break;
    }
}

std::string TypingCaptions::CaptionText(int kind, int alternative, bool pendingRomaji) {
    return form_.TypingCaptionText(kind, alternative, pendingRomaji);
}

void TypingCaptions::SetCaptionText(int kind, int alternative, std::string_view text) {
    form_.SetTypingCaptionText(kind, alternative, text);
}

void TForm1::DropTypingProblemCache() {
    problemCache.clear();
    problemCacheName.clear();
    problemCacheCount = 0;
}

bool TForm1::HasFetchedProblem() { return !typing.alternatives[0].reading.empty(); }

int32_t TForm1::FetchTypingProblem(QENScript& s, int32_t number, uint32_t fileRef, const char* name) {
    const bool counting = number < 0;
    const std::string key = CacheKey(name ? name : "");
    const bool useCache = key.empty() || key == problemCacheName;
    if (useCache && problemCache.empty()) {
        if (counting) return 0;
        ShowScriptError(s, kUncachedText);
        return kFailed;
    }
    std::vector<uint8_t> read;
    if (!useCache) {
        FileRefBytes ref = {uint8_t(fileRef >> 24), uint8_t(fileRef >> 16), uint8_t(fileRef >> 8), 1};
        if (number == -2) DropTypingProblemCache();
        const int got = s.ReadScriptFile(ref, name, false, read);
        if (got == -1) {
            ShowScriptError(s, kOpenFailedText);
            return kFailed;
        }
        if (got != 0 || read.size() > kProblemFileLimit) {
            ShowScriptError(s, kReadFailedText);
            return kFailed;
        }
    }
    const std::vector<uint8_t>& file = useCache ? problemCache : read;
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    ProblemFileError error;
    const int32_t count = CountTypingProblems(bytes, error);
    if (count < 0) {
        ShowScriptError(s, kBadHeadText);
        if (useCache) DropTypingProblemCache();
        return kFailed;
    }
    if (counting) {
        if (number == -2 && !useCache) {
            problemCache = std::move(read);
            problemCacheName = key;
            problemCacheCount = count;
        }
        return count;
    }
    if (number >= count) return kNotFound;
    std::string reading, display;
    if (!ReadTypingProblem(bytes, number, reading, display, error)) {
        ShowScriptError(s, kBadEntryText);
        if (useCache) DropTypingProblemCache();
        return kFailed;
    }
    typing.alternatives[0].reading = reading;
    typing.alternatives[0].display = display;
    if (typing.alternativeCount == 0) typing.alternativeCount = 1;
    PrepareTypingTargets(typing, TheKana());
    return number;
}

}  // namespace qen
