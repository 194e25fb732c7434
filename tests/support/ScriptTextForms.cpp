/*
 * Converts the small pieces of script text, that is numbers, variable references, operator names
 * and inline bytes, to binary values and back. The parsers return nothing on bad input instead of
 * throwing, and the name parsers leave their digits to ParseScriptNumber. The writers pick
 * spellings that the parsers read back to the same value, so a change on one side needs its match
 * on the other. ItemText tries a quoted text first and falls back to hex when the bytes would not
 * survive the trip.
 */
#include "tests/support/ScriptTextForms.h"

#include <charconv>
#include <cstdio>

#include "platform/Cp932.h"

namespace qen {
namespace {

// The position in this table is the operator's code, so inserting or moving a name would renumber
// those behind it.
constexpr std::string_view kOperatorNames[] = {
    "add", "sub", "mul", "div", "mod", "and", "or", "xor", "andnot", "shl",
    "shr", "test", "lor", "eq", "ne", "lt", "le", "gt", "ge",
};

// A local needs both bits: 0x2000 or 0x4000 alone is still a global.
constexpr uint16_t kLocalBits = 0x6000;
constexpr uint16_t kSystemBit = 0x8000;

// A quoted text, or nothing when its bytes would not come back unchanged.
std::optional<std::string> QuotedText(std::span<const uint8_t> bytes) {
    const bool terminated = !bytes.empty() && bytes.back() == 0;
    std::string_view body(reinterpret_cast<const char*>(bytes.data()), bytes.size() - (terminated ? 1 : 0));
    // Only the last zero counts as terminator, so 'a' 0 0 still has a zero in its body and goes to
    // hex.
    if (body.find('\0') != std::string_view::npos) return std::nullopt;
    auto utf8 = Cp932ToUtf8(body);
    if (!utf8) return std::nullopt;
    auto back = Utf8ToCp932(*utf8);
    // CP932 has characters with more than one code; decoding one and encoding it again may give
    // the other code.
    if (!back || *back != body) return std::nullopt;
    std::string out = terminated ? "\"" : "u:\"";
    for (char c : *utf8) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass through unchanged, which keeps multi-byte UTF-8 characters
        // whole.
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7F) out += "\\x" + HexNumber(u, 2).substr(2);
        else out += c;
    }
    return out + "\"";
}

}  // namespace

std::optional<int64_t> ParseScriptNumber(std::string_view s) {
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return std::nullopt;
    uint64_t value = 0;
    // The unsigned parse takes no sign, so "--5" and "0x-5" fail here, and the end check turns
    // down "12a".
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (ec != std::errc() || end != s.data() + s.size() || value > 0xFFFFFFFFull) return std::nullopt;
    return negative ? -int64_t(value) : int64_t(value);
}

std::optional<uint16_t> ParseVariableName(std::string_view s) {
    auto numberAfter = [&](size_t prefix) -> std::optional<int64_t> {
        // A sign must stop here: "g-1" would pass the upper bound below and wrap to 0xFFFF.
        if (s.size() <= prefix || s[prefix] == '-') return std::nullopt;
        return ParseScriptNumber(s.substr(prefix));
    };
    if (s.starts_with("sys:")) {
        auto n = numberAfter(4);
        if (n && *n >= kSystemBit && *n <= 0xFFFF) return uint16_t(*n);
    } else if (s.starts_with('g')) {
        auto n = numberAfter(1);
        if (n && *n < kLocalBits) return uint16_t(*n);
    } else if (s.starts_with('l')) {
        auto n = numberAfter(1);
        if (n && *n <= 0x1FFF) return uint16_t(kLocalBits | *n);
    }
    return std::nullopt;
}

std::string VariableName(uint16_t ref) {
    if (ref & kSystemBit) return "sys:" + HexNumber(ref, 4);
    if ((ref & kLocalBits) == kLocalBits) return "l" + std::to_string(ref & 0x1FFF);
    return "g" + std::to_string(ref);
}

std::optional<int> ParseOperatorName(std::string_view s) {
    for (size_t i = 0; i < std::size(kOperatorNames); ++i)
        if (kOperatorNames[i] == s) return int(i);
    auto n = ParseScriptNumber(s);
    if (n && *n >= 0 && *n <= 255) return int(*n);
    return std::nullopt;
}

std::string OperatorName(uint8_t code) {
    return code < std::size(kOperatorNames) ? std::string(kOperatorNames[code]) : std::to_string(code);
}

std::string HexNumber(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
    return buf;
}

std::string HexBytes(std::span<const uint8_t> bytes) {
    std::string s = "hex:";
    char buf[3];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
    }
    return s;
}

std::string ItemText(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return "u:\"\"";
    if (auto quoted = QuotedText(bytes)) return *quoted;
    return HexBytes(bytes);
}

}  // namespace qen
