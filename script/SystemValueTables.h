#pragma once
// The two tables behind QENScript::ReadSystemValue and WriteSystemValue:
// information codes 0xC000..0xC03C (read only) and settings 0xE000..0xE054.
// The entry points check the ranges; these take codes inside them.
#include <cstdint>

namespace qen {

class QENScript;

inline constexpr uint16_t kFirstInformationCode = 0xC000;
inline constexpr uint16_t kLastInformationCode = 0xC03C;
inline constexpr uint16_t kFirstSettingCode = 0xE000;
inline constexpr uint16_t kLastSettingCode = 0xE054;

int32_t ReadInformationValue(QENScript& script, uint16_t code);
int32_t ReadSettingValue(QENScript& script, uint16_t code);
// Stores, clamps and applies; the command result (1 after 0xE000 and 0xE001).
int32_t WriteSettingValue(QENScript& script, uint16_t code, int32_t value);

}  // namespace qen
