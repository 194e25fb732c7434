/*
 * Turns script text into the bytes of a script file, one line at a time. A line is split into
 * tokens, leading labels are recorded, and the rest is handled as a directive, raw data or a
 * command, which appends to one growing code buffer. Fields that depend on later lines are first
 * written as zeros and remembered, then patched once the whole text has been read; after that the
 * header, code, name table and trailer are joined. Errors travel as an internal exception, and the
 * assembler's current line tells where they arose. The same class also assembles a single command
 * as if it stood at a given offset.
 */
#include "tests/support/ScriptAssembler.h"

#include <cctype>
#include <charconv>
#include <map>
#include <set>

#include "data/Endian.h"
#include "platform/Cp932.h"
#include "tests/support/ScriptFileFormat.h"
#include "tests/support/ScriptMnemonics.h"
#include "tests/support/ScriptReadableForms.h"
#include "tests/support/ScriptTextForms.h"

namespace qen {
namespace {

namespace sf = scriptfile;

// Thrown inside the assembler only; AssembleScriptText turns it into an error.
struct LineError {
    std::string message;
};

[[noreturn]] void Fail(std::string message) { throw LineError{std::move(message)}; }

// A label field still to be patched. While its command is being built, pos counts from the start
// of the record; Command then shifts it to count from the start of the code buffer.
struct LabelUse {
    size_t pos;  // position in the code being assembled
    int width;
    std::string name;
    int line;
    // A distance: the field gets the label's offset less the code offset of
    // the end of the record (recordEnd), as the skip command counts.
    bool relative = false;
    size_t recordEnd = 0;
};

// A field that receives the byte count of an inline item, with bits or-ed in. It is settled within
// its own command, so it never needs shifting to a code position.
struct LengthUse {
    size_t pos;  // position in the record
    int width;
    bool littleEndian;
    size_t item;
    uint32_t bits;
};

// Splits at blanks; a quoted text is one token with its quotes and escapes.
std::vector<std::string> SplitTokens(std::string_view line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A semicolon starts a comment only where a token could begin. In a;b it is an ordinary
        // character of the token, and inside quotes it is text.
        if (i >= line.size() || line[i] == ';') break;
        std::string token;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
            // Quotes are looked for inside the token and not just at its start, so that u:"a b"
            // stays one token despite the blank.
            if (line[i] == '"') {
                token += line[i++];
                bool closed = false;
                while (i < line.size()) {
                    char c = line[i++];
                    token += c;
                    // The character after a backslash is taken along unseen, otherwise the quote
                    // in \" would end the text early. ParseQuoted decodes the escapes later.
                    if (c == '\\' && i < line.size()) {
                        token += line[i++];
                    } else if (c == '"') {
                        closed = true;
                        break;
                    }
                }
                if (!closed) Fail("unterminated text");
            } else {
                token += line[i++];
            }
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::optional<int64_t> ParseNumber(std::string_view s) { return ParseScriptNumber(s); }

int64_t NumberOrFail(std::string_view s, std::string_view what) {
    auto n = ParseNumber(s);
    if (!n) Fail("bad " + std::string(what) + " '" + std::string(s) + "'");
    return *n;
}

// Accepts the signed and the unsigned range of the width together: one byte takes -128 to 255.
// Widths run from 1 to 4, and the 64-bit arithmetic keeps the upper limit for 4 bytes exact.
bool FitsWidth(int64_t v, int width) {
    const int64_t top = (int64_t(1) << (8 * width)) - 1;
    return v >= -(int64_t(1) << (8 * width - 1)) && v <= top;
}

// Overwrites bytes that must already exist. With width 3 the value 0x012345 is stored as 01 23 45,
// or as 45 23 01 in little-endian order. Higher bytes are dropped, which is how a negative number
// cast to 32 bits ends up in a narrow field: -2 in two bytes gives FF FE.
void PutNumber(std::vector<uint8_t>& out, size_t pos, int width, bool littleEndian, uint32_t v) {
    for (int i = 0; i < width; ++i) {
        const int shift = littleEndian ? 8 * i : 8 * (width - 1 - i);
        out[pos + size_t(i)] = uint8_t(v >> shift);
    }
}

void AppendNumber(std::vector<uint8_t>& out, int width, bool littleEndian, uint32_t v) {
    out.resize(out.size() + size_t(width));
    PutNumber(out, out.size() - size_t(width), width, littleEndian, v);
}

// A first digit is refused, so a label name can't be mistaken for a number. An empty name is
// refused too, which rejects a bare @.
bool IsLabelName(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The bytes of a quoted token ("..." including its quotes), CP932 converted.
std::vector<uint8_t> ParseQuoted(std::string_view token, bool terminate) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') Fail("bad text " + std::string(token));
    std::string_view body = token.substr(1, token.size() - 2);
    std::vector<uint8_t> out;
    std::string pending;  // UTF-8 not yet converted
    // Converts the text gathered so far. Whole runs are converted, not single bytes, because one
    // UTF-8 character may span several bytes of pending.
    auto flush = [&] {
        auto converted = Utf8ToCp932(pending);
        if (!converted) Fail("text has a character that code page 932 lacks: \"" + pending + "\"");
        out.insert(out.end(), converted->begin(), converted->end());
        pending.clear();
    };
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            pending += body[i];
            continue;
        }
        if (++i >= body.size()) Fail("text ends in a lone backslash");
        char e = body[i];
        int raw = -1;
        switch (e) {
            case 'n': pending += '\n'; break;
            case 'r': pending += '\r'; break;
            case 't': pending += '\t'; break;
            case '\\': pending += '\\'; break;
            case '"': pending += '"'; break;
            // Takes the single digit, so \012 yields a zero byte followed by the characters 1 and
            // 2.
            case '0': raw = 0; break;
            case 'x': {
                std::optional<int64_t> hex;
                // Exactly two hex digits are required. Here i stands on the x, so both digits must
                // lie at i + 1 and i + 2 within the body.
                if (i + 2 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(body[i + 2])))
                    hex = ParseNumber("0x" + std::string(body.substr(i + 1, 2)));
                if (!hex) Fail("bad \\x escape in text");
                raw = int(*hex);
                i += 2;
                break;
            }
            default: Fail(std::string("unknown escape \\") + e + " in text");
        }
        // Raw bytes bypass the conversion. The pending text has to be written first to keep the
        // order: A\x82 gives 41 and then 82.
        if (raw >= 0) {
            flush();
            out.push_back(uint8_t(raw));
        }
    }
    flush();
    if (terminate) out.push_back(0);
    return out;
}

std::vector<uint8_t> ParseHex(std::string_view digits) {
    if (digits.empty() || digits.size() % 2 != 0) Fail("hex: needs an even number of digits");
    std::vector<uint8_t> out;
    for (size_t i = 0; i < digits.size(); i += 2) {
        uint8_t b = 0;
        auto [end, ec] = std::from_chars(digits.data() + i, digits.data() + i + 2, b, 16);
        // from_chars stops at the first character that is no digit and still reports success for
        // 1g, so the end position has to be checked as well.
        if (ec != std::errc() || end != digits.data() + i + 2) Fail("bad hex digits '" + std::string(digits) + "'");
        out.push_back(b);
    }
    return out;
}

// A text or raw item: "text", u:"text" or hex:.. ; nothing for other tokens.
std::optional<std::vector<uint8_t>> ParseBytesToken(std::string_view token) {
    // Plain quoted text gets a closing zero byte, the u: form doesn't. A malformed text or hex
    // token raises an error here; the empty result is kept for tokens of some other form, which
    // the caller may go on to interpret.
    if (token.starts_with('"')) return ParseQuoted(token, true);
    if (token.starts_with("u:\"")) return ParseQuoted(token.substr(2), false);
    if (token.starts_with("hex:")) return ParseHex(token.substr(4));
    return std::nullopt;
}

// gN, lN, sys:N or a raw reference number.
uint16_t ParseVariableRef(std::string_view s) {
    if (auto named = ParseVariableName(s)) return *named;
    auto n = ParseNumber(s);
    // The separate sign test also refuses -0, which the range test would let through.
    if (!n || *n < 0 || *n > 0xFFFF || s.starts_with('-')) Fail("bad variable '" + std::string(s) + "'");
    return uint16_t(*n);
}

// Returns the field width in bytes, or 0 for an unknown type, which Operand uses as its condition.
// Of these types only wle is little-endian.
int WidthOfType(std::string_view type, bool& littleEndian) {
    littleEndian = false;
    if (type == "b") return 1;
    if (type == "w") return 2;
    if (type == "t") return 3;
    if (type == "l") return 4;
    if (type == "wle") {
        littleEndian = true;
        return 2;
    }
    return 0;
}

class Assembler {
public:
    explicit Assembler(const ScriptAssemblyOptions& options) : options_(options) {}

    // For one command assembled on its own: where its code starts, the labels
    // around it and what its `next` operand gets.
    void PlaceAt(size_t base, const std::map<std::string, size_t>& labels, uint32_t next) {
        base_ = base;
        labels_ = labels;
        nextOverride_ = next;
    }

    int CurrentLine() const { return line_; }

    // The code alone, with its labels and chain fields filled in.
    const std::vector<uint8_t>& ResolveCode() {
        for (const LabelUse& use : labelUses_) {
            // Restores the line on which the label was used, so an undefined label is reported
            // there and not at the end of the text.
            line_ = use.line;
            PutNumber(code_, use.pos, use.width, false, LabelValue(use));
        }
        for (size_t pos : nextUses_)
            PutNumber(code_, pos, 3, false, nextOverride_ ? *nextOverride_ : NextTrackedMessage(base_ + pos));
        // Errors from here on belong to no single line, and Describe leaves out the line number
        // when it is 0.
        line_ = 0;
        return code_;
    }

    void Line(std::string_view text, int line) {
        line_ = line;
        std::vector<std::string> tokens = SplitTokens(text);
        size_t first = 0;
        // Several labels may precede one command. A line holding nothing but labels adds no bytes,
        // so they mark whatever code comes next.
        while (first < tokens.size() && tokens[first].size() > 1 && tokens[first].back() == ':' &&
               IsLabelName(std::string_view(tokens[first]).substr(0, tokens[first].size() - 1))) {
            DefineLabel(tokens[first].substr(0, tokens[first].size() - 1));
            ++first;
        }
        if (first == tokens.size()) return;
        std::vector<std::string> rest(tokens.begin() + long(first), tokens.end());
        if (rest[0].starts_with('.'))
            Directive(rest);
        else if (rest[0] == "data")
            Data(rest);
        else
            Command(rest);
    }

    std::vector<uint8_t> Finish() {
        // The fields must be patched before BuildFile copies the code into the file.
        ResolveCode();
        return BuildFile();
    }

private:
    void DefineLabel(const std::string& name) {
        // emplace leaves an existing entry alone, so a repeated name is detected instead of
        // replaced. Labels handed in through PlaceAt count as defined too.
        if (!labels_.emplace(name, base_ + code_.size()).second) Fail("label '" + name + "' defined twice");
    }

    uint32_t LabelValue(const std::string& name, int width) {
        auto it = labels_.find(name);
        if (it == labels_.end()) Fail("undefined label '" + name + "'");
        // A label at 70000 is refused for a two-byte field, whose limit is 65535. Four-byte fields
        // skip the test.
        if (width < 4 && (it->second >> (8 * width)) != 0)
            Fail("label '" + name + "' at " + std::to_string(it->second) + " does not fit " +
                 std::to_string(width) + " bytes");
        return uint32_t(it->second);
    }

    uint32_t LabelValue(const LabelUse& use) {
        // A relative use looks the label up at full width, since just the distance has to fit. A
        // label at 70000 with the record ending at 69990 stores 10, which fits a single byte.
        const uint32_t at = LabelValue(use.name, use.relative ? 4 : use.width);
        if (!use.relative) return at;
        if (at < use.recordEnd) Fail("label '" + use.name + "' lies before the end of the command");
        const size_t distance = at - use.recordEnd;
        if (use.width < 4 && (distance >> (8 * use.width)) != 0)
            Fail("the distance to label '" + use.name + "' does not fit " + std::to_string(use.width) + " bytes");
        return uint32_t(distance);
    }

    // The offset of the first tracked message behind the record that holds pos.
    uint32_t NextTrackedMessage(size_t pos) const {
        for (size_t offset : trackedMessages_)
            if (offset > pos) return uint32_t(offset);
        return sf::kChainEnd;
    }

    void Directive(const std::vector<std::string>& t) {
        const std::string& d = t[0];
        auto arg = [&](size_t i) -> const std::string& {
            if (i >= t.size()) Fail(d + " needs an argument");
            return t[i];
        };
        auto number = [&](size_t i, int width) {
            int64_t n = NumberOrFail(arg(i), d + " value");
            if (!FitsWidth(n, width)) Fail(d + " value " + arg(i) + " does not fit");
            return uint32_t(n);
        };
        // Counts the tokens the directive consumes, its own name included. Anything beyond that is
        // an error, so a stray argument doesn't pass unnoticed.
        size_t used = 2;
        if (d == ".version") {
            version_ = uint8_t(number(1, 1));
        } else if (d == ".flags") {
            flags_ = uint8_t(number(1, 1));
        } else if (d == ".locals") {
            localCount_ = number(1, 4);
        } else if (d == ".name") {
            if (!arg(1).starts_with('"')) Fail(".name needs a quoted text");
            std::vector<uint8_t> name = ParseQuoted(arg(1), true);
            // Names are stored back to back with their zero bytes. Their number serves as the
            // local count unless .locals gives one.
            names_.insert(names_.end(), name.begin(), name.end());
            ++nameCount_;
        } else if (d == ".nametable") {
            rawNameTable_ = HexArgument(arg(1), d);
        } else if (d == ".row") {
            row_ = number(1, 4);
        } else if (d == ".chain") {
            if (arg(1).starts_with('@')) {
                // The label may be defined further down, so just its name is kept, with the line
                // for a possible error message.
                chainLabel_ = arg(1).substr(1);
                chainLine_ = line_;
            } else {
                chain_ = number(1, 4);
            }
        } else if (d == ".header") {
            HeaderPatch(number(1, 1), HexArgument(arg(2), d));
            used = 3;
        } else if (d == ".trailer") {
            trailer_ = HexArgument(arg(1), d);
        } else {
            Fail("unknown directive '" + d + "'");
        }
        if (t.size() > used) Fail("unexpected '" + t[used] + "' after " + d);
    }

    static std::vector<uint8_t> HexArgument(const std::string& token, const std::string& directive) {
        if (!token.starts_with("hex:")) Fail(directive + " needs hex:..");
        return ParseHex(std::string_view(token).substr(4));
    }

    void HeaderPatch(uint32_t offset, const std::vector<uint8_t>& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            size_t at = offset + i;
            // Restricting patches to these bytes keeps .header from overwriting fields that
            // BuildFile computes.
            const bool unused = (at >= 17 && at < 24) || (at >= 32 && at < sf::kHeaderSizeV2);
            if (!unused) Fail(".header may only set the unused bytes 17-23 and 32-47");
            // Kept until the header exists; where two patches set the same byte, the later one
            // wins.
            headerPatches_[at] = bytes[i];
        }
    }

    void Data(const std::vector<std::string>& t) {
        if (t.size() < 2) Fail("data needs hex:..");
        for (size_t i = 1; i < t.size(); ++i) {
            auto bytes = ParseBytesToken(t[i]);
            if (!bytes) Fail("bad data item '" + t[i] + "'");
            // These bytes get no length byte or padding and are not examined, so a tracked message
            // spelled out here does not join the chain.
            code_.insert(code_.end(), bytes->begin(), bytes->end());
        }
    }

    static int ParseOpcode(const std::string& s) {
        if (auto op = OpcodeFromMnemonic(s)) return *op;
        std::string_view digits = s;
        if (digits.starts_with("op")) digits.remove_prefix(2);
        auto n = ParseNumber(digits);
        // The first character must be a digit, which rules out a sign and makes a lower bound
        // unnecessary.
        if (!n || !std::isdigit(static_cast<unsigned char>(digits[0])) || *n > 255) Fail("unknown opcode '" + s + "'");
        return int(*n);
    }

    void Command(const std::vector<std::string>& t) {
        const int opcode = ParseOpcode(t[0]);
        std::vector<std::string> operands, itemTokens;
        bool inlinePart = false;
        for (size_t i = 1; i < t.size(); ++i) {
            // Only a token that is exactly | separates operands from inline items. The bar in
            // w:len|0x8000 belongs to its token and is left for LengthOperand.
            if (t[i] == "|") {
                if (inlinePart) Fail("a second '|'");
                inlinePart = true;
            } else {
                (inlinePart ? itemTokens : operands).push_back(t[i]);
            }
        }
        if (IsReadableCommand(opcode, operands)) {
            try {
                TranslateReadableCommand(opcode, operands, itemTokens);
            } catch (const ScriptTextError& e) {
                // Callers catch LineError alone, so the other error type is converted to it here.
                Fail(e.message);
            }
        }

        // Byte 0 will hold the record length, still unknown, and byte 1 holds the opcode. Operands
        // therefore begin at position 2.
        record_.assign({0, uint8_t(opcode)});
        lengthUses_.clear();
        recordLabels_.clear();
        recordNexts_.clear();
        for (const std::string& op : operands) Operand(op);
        std::vector<std::vector<uint8_t>> items;
        for (const std::string& token : itemTokens) {
            auto bytes = ParseBytesToken(token);
            if (!bytes) Fail("bad inline item '" + token + "'");
            items.push_back(std::move(*bytes));
        }
        // Short records are padded with zeros before the length is stored, so the length and every
        // relative distance include the padding.
        if (record_.size() < sf::kMinRecordLength) record_.resize(sf::kMinRecordLength, 0);
        if (record_.size() > sf::kMaxRecordLength)
            Fail("record of " + std::to_string(record_.size()) + " bytes is longer than 255");
        record_[0] = uint8_t(record_.size());
        // Must come before record_ is copied into code_, since it patches the record itself.
        FillLengths(opcode, items);

        const size_t offset = code_.size();
        if (opcode == sf::kTrackedMessageOpcode) trackedMessages_.push_back(base_ + offset);
        for (LabelUse use : recordLabels_) {
            use.pos += offset;
            // The end is that of the record alone, without its inline items. If the record ends at
            // 108 and a 5-byte item follows, a relative use of a label on the next line gives 113
            // - 108 = 5.
            use.recordEnd = base_ + offset + record_.size();
            labelUses_.push_back(use);
        }
        for (size_t pos : recordNexts_) nextUses_.push_back(pos + offset);
        code_.insert(code_.end(), record_.begin(), record_.end());
        for (const auto& item : items) code_.insert(code_.end(), item.begin(), item.end());
    }

    void FillLengths(int opcode, const std::vector<std::vector<uint8_t>>& items) {
        for (const LengthUse& use : lengthUses_) {
            // Operands are read before the items, so an item number can't be checked until now.
            if (use.item >= items.size())
                Fail("len(" + std::to_string(use.item) + ") names no inline item (the line has " +
                     std::to_string(items.size()) + ")");
            const uint64_t n = items[use.item].size();
            // The message commands keep their text length in the low 14 bits.
            const bool message = opcode >= 10 && opcode <= 12 && use.pos == 2 && use.width == 2;
            const uint64_t limit = message ? 0x3FFF : (uint64_t(1) << (8 * use.width)) - 1;
            // The length must share no bit with the flags, or the two could not be told apart once
            // or-ed. With bits 0x8000 a 5-byte item stores 0x8005; with bits 4 it is refused, as 5
            // contains that bit.
            if (n > limit || (n & use.bits))
                Fail("inline item " + std::to_string(use.item) + " is " + std::to_string(n) +
                     " bytes, too long for its length field");
            PutNumber(record_, use.pos, use.width, use.littleEndian, uint32_t(n | use.bits));
        }
    }

    void Operand(const std::string& token) {
        // Tried first because u: and hex: tokens contain a colon and would otherwise be split
        // below as a type and a value.
        if (auto bytes = ParseBytesToken(token)) {
            record_.insert(record_.end(), bytes->begin(), bytes->end());
            return;
        }
        if (token == "next") {
            // The position is noted before the three placeholder bytes are appended, so it points
            // at the first of them.
            recordNexts_.push_back(record_.size());
            AppendNumber(record_, 3, false, 0);
            return;
        }
        if (token.starts_with('@')) {
            LabelOperand(4, token.substr(1));
            return;
        }
        // Splits at the first colon only, so v:sys:3 has the type v and the value sys:3.
        const size_t colon = token.find(':');
        if (colon == std::string::npos) Fail("bad operand '" + token + "' (no type)");
        const std::string type = token.substr(0, colon);
        const std::string value = token.substr(colon + 1);
        if (type == "v") {
            AppendNumber(record_, 2, false, ParseVariableRef(value));
        } else if (type == "lv") {
            // Same 16-bit reference as v, in a four-byte field whose upper two bytes are zero.
            AppendNumber(record_, 4, false, ParseVariableRef(value));
        } else if (type == "ref") {
            FileRefOperand(value);
        } else if (bool le; int width = WidthOfType(type, le)) {
            // Label fields are patched in big-endian order, so the label forms are not offered for
            // wle.
            if (value.starts_with('@') && !le)
                LabelOperand(width, value.substr(1));
            else if (value.starts_with("rel@") && !le)
                LabelOperand(width, value.substr(4), true);
            else if (value.starts_with("len"))
                LengthOperand(width, le, value);
            else
                NumberOperand(width, le, value, token);
        } else {
            Fail("bad operand '" + token + "' (unknown type '" + type + "')");
        }
    }

    void NumberOperand(int width, bool le, const std::string& value, const std::string& token) {
        int64_t n = NumberOrFail(value, "number in '" + token + "'");
        if (!FitsWidth(n, width)) Fail("'" + token + "' does not fit " + std::to_string(width) + " bytes");
        AppendNumber(record_, width, le, uint32_t(n));
    }

    void LabelOperand(int width, const std::string& name, bool relative = false) {
        if (!IsLabelName(name)) Fail("bad label name '" + name + "'");
        // The record's end is entered as 0 because more operands may follow; Command sets it when
        // the record is complete.
        recordLabels_.push_back({record_.size(), width, name, line_, relative, 0});
        AppendNumber(record_, width, false, 0);
    }

    // len, len(i), each optionally followed by |bits
    void LengthOperand(int width, bool le, std::string_view value) {
        std::string_view rest = value.substr(3);
        uint32_t bits = 0;
        if (size_t bar = rest.find('|'); bar != std::string_view::npos) {
            int64_t b = NumberOrFail(rest.substr(bar + 1), "flag bits");
            // FitsWidth admits negative numbers, so they need their own test here.
            if (b < 0 || !FitsWidth(b, width)) Fail("flag bits do not fit the field");
            bits = uint32_t(b);
            rest = rest.substr(0, bar);
        }
        // Without a number, the operand takes the item matching its place among the line's length
        // operands: two plain len fields take items 0 and 1. Numbered ones count as well, so in
        // len(1) followed by len both refer to item 1.
        size_t item = lengthUses_.size();
        if (!rest.empty()) {
            if (rest.front() != '(' || rest.back() != ')') Fail("bad length operand '" + std::string(value) + "'");
            int64_t n = NumberOrFail(rest.substr(1, rest.size() - 2), "inline item number");
            if (n < 0) Fail("bad inline item number");
            item = size_t(n);
        }
        lengthUses_.push_back({record_.size(), width, le, item, bits});
        AppendNumber(record_, width, le, 0);
    }

    void FileRefOperand(const std::string& value) {
        uint32_t hint = 0;
        std::string typeText = value;
        if (size_t slash = value.find('/'); slash != std::string::npos) {
            int64_t h = NumberOrFail(value.substr(0, slash), "file reference index");
            if (h < 0 || h > 0xFFFFFF) Fail("file reference index does not fit 3 bytes");
            hint = uint32_t(h);
            typeText = value.substr(slash + 1);
        }
        int64_t type = NumberOrFail(typeText, "resource type");
        if (type < 0 || type > 255) Fail("resource type does not fit a byte");
        // The index fills the upper three bytes and the type the lowest: 5/2 becomes 00 00 05 02,
        // and a lone 2 has index 0. The range tests above keep the two parts from overlapping.
        AppendNumber(record_, 4, false, hint << 8 | uint32_t(type));
    }

    std::vector<uint8_t> BuildFile() {
        // A version in the options overrides the .version line. It also decides the header size,
        // so it must be known before the buffer is made.
        const uint8_t version = options_.version.value_or(version_);
        std::vector<uint8_t> file(sf::HeaderSize(version), 0);
        std::copy(sf::kMagic.begin(), sf::kMagic.end(), file.begin());
        file[sf::kVersionByte] = version;
        WriteBE32(&file[sf::kCodeSize], uint32_t(code_.size()));
        WriteBE32(&file[sf::kLocalCount], localCount_.value_or(nameCount_));
        file[sf::kFlags] = flags_;
        if (version == sf::kVersion2) {
            WriteBE32(&file[sf::kChainStart], ChainStart());
            WriteBE32(&file[sf::kReadFlagRow], row_);
        }
        // The file still consists of the header alone, so the size test drops patches beyond a
        // shorter header. Run after the code is appended, the same test would let them overwrite
        // code.
        for (auto [at, byte] : headerPatches_)
            if (at < file.size()) file[at] = byte;
        file.insert(file.end(), code_.begin(), code_.end());
        const std::vector<uint8_t>& table = rawNameTable_ ? *rawNameTable_ : names_;
        // The table is preceded by its size as a four-byte big-endian number, present even when
        // there are no names. The trailer is not counted in it.
        AppendNumber(file, 4, false, uint32_t(table.size()));
        file.insert(file.end(), table.begin(), table.end());
        file.insert(file.end(), trailer_.begin(), trailer_.end());
        return file;
    }

    // A .chain label takes precedence over a .chain number, whichever line came last. Without
    // either, the chain starts at the first tracked message, if there is one.
    uint32_t ChainStart() {
        if (!chainLabel_.empty()) {
            line_ = chainLine_;
            return LabelValue(chainLabel_, 4);
        }
        if (chain_) return *chain_;
        return trackedMessages_.empty() ? sf::kNoChain : uint32_t(trackedMessages_.front());
    }

    // Held by reference, so the options must outlive the assembler.
    const ScriptAssemblyOptions& options_;
    int line_ = 0;
    size_t base_ = 0;
    // When set, this value goes into every next field in place of a search through
    // trackedMessages_.
    std::optional<uint32_t> nextOverride_;
    std::vector<uint8_t> code_;
    std::map<std::string, size_t> labels_;
    std::vector<LabelUse> labelUses_;
    // Positions within code_, without base_, unlike trackedMessages_ and labels_, which hold
    // offsets with base_ added.
    std::vector<size_t> nextUses_;
    std::vector<size_t> trackedMessages_;

    // The record being assembled.
    std::vector<uint8_t> record_;
    std::vector<LengthUse> lengthUses_;
    std::vector<LabelUse> recordLabels_;
    std::vector<size_t> recordNexts_;

    uint8_t version_ = 1;
    uint8_t flags_ = 0;
    std::optional<uint32_t> localCount_;
    uint32_t nameCount_ = 0;
    std::vector<uint8_t> names_;
    std::optional<std::vector<uint8_t>> rawNameTable_;
    uint32_t row_ = 0;
    std::optional<uint32_t> chain_;
    std::string chainLabel_;
    int chainLine_ = 0;
    std::map<size_t, uint8_t> headerPatches_;
    std::vector<uint8_t> trailer_;
};

}  // namespace

std::string ScriptAssemblyError::Describe() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

bool AssembleScriptText(std::string_view text, const ScriptAssemblyOptions& options, std::vector<uint8_t>& out,
                        ScriptAssemblyError& error) {
    // Declared outside the try block because the handler still asks it for the current line.
    Assembler assembler(options);
    try {
        int line = 0;
        size_t start = 0;
        // The comparison includes the end of the text, so an empty text or one ending in a newline
        // yields one last empty line. A final line without a newline sets start to size + 1, which
        // ends the loop.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view row = text.substr(start, end - start);
            if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
            ++line;
            assembler.Line(row, line);
            start = end + 1;
        }
        // Assigned only on success; after an error the caller's out keeps its previous contents.
        out = assembler.Finish();
        return true;
    } catch (const LineError& e) {
        error = {assembler.CurrentLine(), e.message};
        return false;
    }
}

// Keeps the line number apart from the message, so a caller can read it without parsing the text.
ScriptAssemblyFailure::ScriptAssemblyFailure(const ScriptAssemblyError& e)
    : std::runtime_error(e.Describe()), line_(e.line) {}

std::optional<std::vector<uint8_t>> AssembleCommandAt(std::string_view line, size_t offset,
                                                     const std::map<std::string, size_t>& labels,
                                                     uint32_t nextTracked) {
    const ScriptAssemblyOptions options;
    Assembler assembler(options);
    assembler.PlaceAt(offset, labels, nextTracked);
    try {
        assembler.Line(line, 1);
        // Returns a copy, since the referenced code belongs to the local assembler. Labels missing
        // from the given map and not defined on the line itself make the result empty, as does any
        // other line error.
        return assembler.ResolveCode();
    } catch (const LineError&) {
        return std::nullopt;
    }
}

std::vector<uint8_t> AssembleScript(std::string_view text, std::optional<uint8_t> version) {
    std::vector<uint8_t> out;
    ScriptAssemblyError error;
    ScriptAssemblyOptions options;
    // Without a value, the script's own .version line applies, or version 1 if it has none.
    options.version = version;
    if (!AssembleScriptText(text, options, out, error)) throw ScriptAssemblyFailure(error);
    return out;
}

}  // namespace qen
