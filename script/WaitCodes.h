#pragma once
// The wait states a command leaves in the script object and what the main
// step and the input handlers look for.
#include <cstdint>

namespace qen {

inline constexpr int32_t kWaitLayoutPoll = 0x1000009;
inline constexpr int32_t kWaitTyping = 0x100000A;
inline constexpr int32_t kWaitPage = 0x100000B;
inline constexpr int32_t kWaitLayerMotion = 0x100000C;
inline constexpr int32_t kWaitClick = 0x100000E;
inline constexpr int32_t kWaitAnyClick = 0x100000F;
inline constexpr int32_t kWaitTimedResult = 0x1000010;  // n x 10 ms, with a result
inline constexpr int32_t kWaitAnyInput = 0x1000011;
inline constexpr int32_t kWaitLayoutButton = 0x1000012;
inline constexpr int32_t kWaitChoice = 0x1000013;
inline constexpr int32_t kWaitSeconds = 0x1000014;      // n seconds, input ignored
inline constexpr int32_t kWaitSoundEnd = 0x1000016;
inline constexpr int32_t kWaitMovieEnd = 0x1000017;
inline constexpr int32_t kWaitBackLogOpened = 0x1000018;

}  // namespace qen
