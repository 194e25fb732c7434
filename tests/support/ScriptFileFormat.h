#pragma once
// Layout constants of a compiled script file (".bsd") shared by the script tools.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "script/ScriptFile.h"

namespace qen::scriptfile {

inline constexpr std::string_view kMagic = "--SCR--";
inline constexpr size_t kVersionByte = 7;
inline constexpr size_t kCodeSize = 8;
inline constexpr size_t kLocalCount = 12;
inline constexpr size_t kFlags = 16;
inline constexpr size_t kChainStart = 24;  // version 2 only
inline constexpr size_t kReadFlagRow = 28; // version 2 only
inline constexpr size_t kHeaderSizeV1 = ScriptFileHeader::kVersion1Size;
inline constexpr size_t kHeaderSizeV2 = ScriptFileHeader::kVersion2Size;
inline constexpr uint8_t kVersion2 = 2;    // any other version byte means version 1

inline constexpr int kTrackedMessageOpcode = 12;
inline constexpr uint32_t kChainEnd = 0xFFFFFF;       // in a message's bytes 9-11
inline constexpr uint32_t kNoChain = ScriptFileHeader::kNoChain;  // header word: no message at all
inline constexpr size_t kMessageNextField = 9;
inline constexpr size_t kMinRecordLength = 4;
inline constexpr size_t kMaxRecordLength = 255;

inline size_t HeaderSize(uint8_t versionByte) { return versionByte == kVersion2 ? kHeaderSizeV2 : kHeaderSizeV1; }

}  // namespace qen::scriptfile
