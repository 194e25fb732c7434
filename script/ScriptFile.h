#pragma once
// The compiled script file (".bsd"): header, code and local-variable names,
// read as pure functions over the bytes of the file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

struct ScriptFileHeader {
    static constexpr uint32_t kVersion1Size = 20;
    static constexpr uint32_t kVersion2Size = 48;
    static constexpr uint32_t kNoChain = 0xFFFFFFFF;

    uint8_t version = 1;                  // 2 only when the version byte is exactly 2
    uint32_t headerSize = kVersion1Size;  // where the code starts
    uint32_t codeSize = 0;                // clamped to the code bytes present in the file
    uint32_t localCount = 0;
    uint8_t flags = 0;                    // bits 0 and 1: read-text transition skips
    uint32_t chainStart = kNoChain;       // first message of the chain (version 2)
    int32_t readFlagRow = -1;             // row in the read-flag registry (version 2)
};

// kTruncated: the header names more code than the file holds.
enum class ScriptHeaderStatus { kOk, kBadMagic, kTooShort, kTruncated };

// Reads the header of a file of `file.size()` bytes. A file shorter than its
// header, or than the code its header names, is rejected; out.version is set
// as soon as the magic and the version byte are there.
ScriptHeaderStatus ParseScriptHeader(std::span<const uint8_t> file, ScriptFileHeader& out);

// Why a header was refused, for a person: the entry, then what is wrong
// ("" for kOk).
std::string ScriptHeaderDetail(const std::string& entry, std::span<const uint8_t> file, ScriptHeaderStatus status,
                               const ScriptFileHeader& header);

// The entry name of a script: its name with the extension replaced by ".bsd".
std::string ScriptEntryName(std::string_view name);
// Script names come from scripts and save files and name entries of the
// scripts folder only: a plain file name, never a drive, a folder or "..".
bool IsPlainScriptName(std::string_view name);

// The local-variable names behind the code: at most localCount names, ending
// early at the first empty one or wherever the file ends.
std::vector<std::string> ReadLocalNames(std::span<const uint8_t> file, const ScriptFileHeader& header);

// The serial (bytes 4 to 7) of the first message command (code 12) of the
// chain that starts at chainStart and lies at or after offset; -1 when there is
// none. The chain is followed only forwards and only inside the code.
int32_t FindMessageSerialInCode(std::span<const uint8_t> code, uint32_t chainStart, uint32_t offset);

}  // namespace qen
