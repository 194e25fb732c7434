#pragma once
// Judging the typing game's keys against its alternatives, apart from the
// window that shows them and plays their sounds.
#include <string>
#include <string_view>

#include "ui/OKana.h"
#include "ui/TypingState.h"

namespace qen {

// Romaji of every alternative from its reading, then its segment ends.
void PrepareTypingTargets(TypingState& t, const OKana& kana);
// Takes the separator out of reading and romaji and records the segment ends
// in the judging mode's units.
void SplitTypingSegments(TypingState& t, int alternative);
// Counters and typed texts reset for a new exercise (typing mode goes on).
void ResetTyping(TypingState& t, const OKana& kana, bool prepare);

struct TypingKeyResult {
    char passOn = 0;  // the key for the next handler, 0 when consumed
    uint8_t judgement = kTypingNoJudgement;
    int finishedAlternative = -1;  // the exercise ended with this alternative
};
// Whether the next thing to type is a full stop ("." in plain mode, 。 in
// kana mode); otherwise the "." key stands for backspace.
bool TypingExpectsFullStop(const TypingState& t);
TypingKeyResult JudgeTypingKana(TypingState& t, const OKana& kana, char key);
TypingKeyResult JudgeTypingPlain(TypingState& t, char key);

// Problem files: "--SCR--", a table of readings and display texts.
enum class ProblemFileError { kNone, kBadHead, kBadEntry };
// The problem count, or -1 with the error.
int32_t CountTypingProblems(std::string_view file, ProblemFileError& error);
// Problem i's reading and display text; false with the error when the entry
// or its texts lie outside the file.
bool ReadTypingProblem(std::string_view file, int32_t index, std::string& reading, std::string& display,
                       ProblemFileError& error);

}  // namespace qen
