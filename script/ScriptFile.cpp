#include "script/ScriptFile.h"

#include <algorithm>
#include <cstring>

#include "data/ByteReader.h"
#include "data/Endian.h"
#include "data/LittleString.h"

namespace qen {

namespace {

constexpr char kMagic[7] = {'-', '-', 'S', 'C', 'R', '-', '-'};
constexpr uint8_t kMessageCode = 12;
constexpr uint32_t kMessageRecordMin = 12;  // the chain link lies in bytes 9 to 11
constexpr uint32_t kChainEnd = 0xFFFFFF;

bool IsMessageAt(std::span<const uint8_t> code, uint32_t p) {
    return p <= code.size() && code.size() - p >= kMessageRecordMin && code[p + 1] == kMessageCode;
}

uint32_t NextInChain(std::span<const uint8_t> code, uint32_t p) {
    return uint32_t(code[p + 9]) << 16 | uint32_t(code[p + 10]) << 8 | code[p + 11];
}

}  // namespace

std::string ScriptEntryName(std::string_view name) {
    // A plain name has no folders, so its extension starts at its last dot (a
    // dot is never the second byte of a double-byte character).
    const size_t dot = name.find_last_of('.');
    std::string entry(dot != std::string_view::npos ? name.substr(0, dot) : name);
    entry += ".bsd";
    return entry;
}

bool IsPlainScriptName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // Walked by characters: the second byte of a double-byte character may
    // have the value of a backslash.
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsSjisLead(c)) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':') return false;
    }
    return true;
}

ScriptHeaderStatus ParseScriptHeader(std::span<const uint8_t> file, ScriptFileHeader& out) {
    out = ScriptFileHeader{};
    // The magic and the version byte come first, so that a version-2 file is
    // known as one however short it is.
    if (file.size() < sizeof kMagic + 1) return ScriptHeaderStatus::kTooShort;
    if (std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return ScriptHeaderStatus::kBadMagic;
    out.version = file[7] == 2 ? 2 : 1;
    out.headerSize = out.version == 2 ? ScriptFileHeader::kVersion2Size : ScriptFileHeader::kVersion1Size;
    if (file.size() < out.headerSize) return ScriptHeaderStatus::kTooShort;
    const uint32_t present = uint32_t(file.size() - out.headerSize);
    out.codeSize = ReadBE32(&file[8]);
    out.localCount = ReadBE32(&file[12]);
    out.flags = file[16];
    if (out.version == 2) {
        out.chainStart = ReadBE32(&file[24]);
        out.readFlagRow = int32_t(ReadBE32(&file[28]));
    }
    // A file cut short would run until the cut and fail there; it fails the
    // load instead.
    if (out.codeSize > present) {
        out.codeSize = present;
        return ScriptHeaderStatus::kTruncated;
    }
    return ScriptHeaderStatus::kOk;
}

std::string ScriptHeaderDetail(const std::string& entry, std::span<const uint8_t> file, ScriptHeaderStatus status,
                               const ScriptFileHeader& header) {
    switch (status) {
    case ScriptHeaderStatus::kOk: return {};
    case ScriptHeaderStatus::kBadMagic: return entry + ": bad header (no \"--SCR--\" magic)";
    case ScriptHeaderStatus::kTooShort:
        return entry + ": truncated (" + std::to_string(file.size()) + " bytes, shorter than its " +
               std::to_string(header.headerSize) + "-byte header)";
    case ScriptHeaderStatus::kTruncated:
        return entry + ": truncated (the header names " + std::to_string(ReadBE32(&file[8])) +
               " bytes of code, the file holds " + std::to_string(header.codeSize) + ")";
    }
    return {};
}

std::vector<std::string> ReadLocalNames(std::span<const uint8_t> file, const ScriptFileHeader& header) {
    std::vector<std::string> names;
    ByteReader reader(file);
    if (!reader.seek(size_t(header.headerSize) + header.codeSize)) return names;
    const uint32_t tableSize = reader.be32();
    if (reader.failed()) return names;
    const std::span<const uint8_t> table = file.subspan(reader.pos(), std::min<size_t>(tableSize, reader.remaining()));
    size_t pos = 0;
    while (names.size() < header.localCount && pos < table.size()) {
        const auto* start = reinterpret_cast<const char*>(table.data() + pos);
        const size_t len = strnlen(start, table.size() - pos);
        if (len == 0) break;
        names.emplace_back(start, len);
        pos += len + 1;
    }
    return names;
}

int32_t FindMessageSerialInCode(std::span<const uint8_t> code, uint32_t chainStart, uint32_t offset) {
    uint32_t p = chainStart;
    while (offset > p) {
        if (!IsMessageAt(code, p)) return -1;
        const uint32_t next = NextInChain(code, p);
        if (next == kChainEnd) return -1;
        if (next <= p) return -1;  // a chain that does not move forward would never end
        p = next;
    }
    if ((p & kChainEnd) == kChainEnd) return -1;
    if (!IsMessageAt(code, p)) return -1;
    return int32_t(ReadBE32(&code[p + 4]));
}

}  // namespace qen
