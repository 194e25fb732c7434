#pragma once
// The typing game's state: up to four alternatives of a phrase (what is shown,
// the katakana reading and its romaji), what was typed so far, the counters
// the scripts read, and the segment ends inside each alternative.
#include <array>
#include <cstdint>
#include <string>

namespace qen {

inline constexpr int kTypingAlternatives = 4;
inline constexpr size_t kTypingTextLimit = 511;  // bytes in a 512-byte slot
inline constexpr size_t kSegmentEndLimit = 128;
inline constexpr size_t kPendingRomajiLimit = 15;

struct TypingAlternative {
    std::string display;
    std::string reading;
    std::string romaji;
    int32_t romajiTarget = 0;
    int32_t kanaTarget = 0;
    uint8_t possible = 0;
    // End positions of the segments plus 1, in bytes of the judging mode;
    // kept wider than a byte so that ends past 254 in long phrases still count.
    std::array<int16_t, kSegmentEndLimit> segmentEnds{};
    int32_t segmentCounter = 0;
};

enum TypingJudgement : uint8_t { kTypingMiss = 0, kTypingHit = 1, kTypingNoJudgement = 255 };

// Display kinds of a caption bound to an alternative.
enum TypingShow : uint8_t {
    kShowDisplay = 1,
    kShowRomaji = 2,
    kShowTypedRomaji = 3,
    kShowTypedKana = 4,
    kShowReading = 5
};

struct TypingState {
    uint8_t finished = 0;
    uint8_t lastJudgement = 0;
    int32_t keyCount = 0;
    int32_t typedLength = 0;
    int32_t missCount = 0;
    int32_t alternativeCount = 0;
    int32_t decidedAlternative = -1;
    uint8_t kanaMode = 0;
    std::array<TypingAlternative, kTypingAlternatives> alternatives{};
    std::string typedRomaji;
    std::string typedKana;
    std::string pendingRomaji;
    uint8_t separator = '@';
    uint32_t segmentMask = 0;
    // What the last finished exercise was, for the back log.
    std::string resultReading;
    std::string resultDisplay;
};

}  // namespace qen
