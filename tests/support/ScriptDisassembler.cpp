/*
 * Turns the bytes of a script file into assembler text in passes that build on each other.
 * ReadHeader cuts the file into code, name table and trailer; Walk cuts the code into pieces and
 * notes where commands start; CollectLabels picks the jump targets among those starts; the print
 * steps then write directives and commands. A command is printed in its readable form only if
 * assembling that line gives its bytes back, otherwise operand by operand in the typed form. A
 * file whose sections do not fit is refused before anything is printed.
 */
#include "tests/support/ScriptDisassembler.h"

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "data/Endian.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptFileFormat.h"
#include "tests/support/ScriptInlineData.h"
#include "tests/support/ScriptMnemonics.h"
#include "tests/support/ScriptReadableForms.h"
#include "tests/support/ScriptTextForms.h"

namespace qen {
namespace {

namespace sf = scriptfile;

std::string Hex(uint32_t v, int digits) { return HexNumber(v, digits); }

std::string LabelName(size_t offset) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "L_%04zX", offset);
    return buf;
}

std::string VariableText(uint16_t ref) { return "v:" + VariableName(ref); }

// One command of the code, or a stretch of raw bytes.
struct Piece {
    size_t offset;
    size_t size;            // fixed part for a command, all bytes for raw data
    bool command;
    // Entry i of lengths and of itemSizes both belong to inline item i. They are empty for raw
    // bytes and for a record whose inline data would run past the code.
    std::vector<InlineLengthField> lengths;
    std::vector<size_t> itemSizes;
};

// What one operand of a record's fixed part is.
struct Field {
    enum Kind { Label, Length, Next, Variable, LongOperand } kind;
    int width;
    size_t item = 0;        // Length
    uint32_t bits = 0;      // Length: flag bits kept beside the length
    bool littleEndian = false;
    bool immediate = false; // LongOperand
};

class Disassembler {
public:
    Disassembler(std::span<const uint8_t> file, std::string& error) : file_(file), error_(error) {}

    // Walk must come before CollectLabels, which accepts only targets in boundaries_, and both
    // print steps need the finished labels_. On failure the caller's text is left as it was.
    bool Run(std::string& text) {
        if (!ReadHeader()) return false;
        Walk();
        CollectLabels();
        PrintHeader();
        PrintCode();
        text = std::move(out_);
        return true;
    }

private:
    bool ReadHeader() {
        // The engine's own header reader.
        ScriptFileHeader header;
        const ScriptHeaderStatus status = ParseScriptHeader(file_, header);
        // The magic is tested before the status, so a foreign file is reported as such even when
        // the header reader failed for another reason.
        if (file_.size() < sf::kMagic.size() ||
            std::string_view(reinterpret_cast<const char*>(file_.data()), sf::kMagic.size()) != sf::kMagic)
            return Error("not a compiled script (no \"--SCR--\" magic)");
        if (status == ScriptHeaderStatus::kTruncated) return Error("the code size runs past the end of the file");
        if (status != ScriptHeaderStatus::kOk) return Error("the header runs past the end of the file");
        version_ = file_[sf::kVersionByte];
        headerSize_ = header.headerSize;
        codeSize_ = header.codeSize;
        if (codeSize_ != ReadBE32(&file_[sf::kCodeSize])) return Error("the code size runs past the end of the file");
        code_ = file_.subspan(headerSize_, codeSize_);
        const size_t tableAt = headerSize_ + codeSize_;
        if (file_.size() - tableAt < 4) return Error("the name table's length is missing");
        const uint32_t tableSize = ReadBE32(&file_[tableAt]);
        if (tableSize > file_.size() - tableAt - 4) return Error("the name table runs past the end of the file");
        nameTable_ = file_.subspan(tableAt + 4, tableSize);
        trailer_ = file_.subspan(tableAt + 4 + tableSize);
        return true;
    }

    bool Error(std::string message) {
        error_ = std::move(message);
        return false;
    }

    void Walk() {
        size_t pos = 0;
        while (pos < code_.size()) {
            const size_t left = code_.size() - pos;
            const size_t length = code_[pos];
            // Without a usable length byte the next command cannot be found, so all that is left
            // becomes one raw piece and the walk ends. Its start is not put in boundaries_, so a
            // jump to it gets no label.
            if (left < 2 || length < sf::kMinRecordLength || length > left) {
                pieces_.push_back({pos, left, false, {}, {}});
                break;
            }
            Piece p{pos, length, true, InlineLengthFields(code_.subspan(pos, length)), {}};
            size_t inlineSize = 0;
            for (const auto& f : p.lengths) {
                p.itemSizes.push_back(f.Read(code_.subspan(pos, length)));
                inlineSize += p.itemSizes.back();
            }
            // With the lengths dropped, the typed form prints those bytes as plain numbers, and
            // the walk goes on right behind the record. If 10 bytes follow the record and the
            // length says 50, the next command is read from those 10.
            if (inlineSize > left - length) {  // inline data past the end: show the record as it stands
                p.lengths.clear();
                p.itemSizes.clear();
                inlineSize = 0;
            }
            // Added in rising order, which NextTracked and DefaultChain rely on.
            if (code_[pos + 1] == sf::kTrackedMessageOpcode) trackedMessages_.push_back(pos);
            boundaries_.insert(pos);
            pieces_.push_back(std::move(p));
            pos += length + inlineSize;
        }
        boundaries_.insert(code_.size());
    }

    // The operand fields this tool knows of a record, by position.
    std::map<size_t, Field> Fields(const Piece& p) const {
        auto rec = code_.subspan(p.offset, p.size);
        std::map<size_t, Field> fields;
        // Keeps a field only if it lies inside the record and overlaps none added before, so the
        // length fields win over the fixed positions below. Opcode 90 can list byte 11 twice, once
        // for each text; the second is dropped and the byte is printed once.
        auto add = [&](size_t pos, Field f) {
            const size_t end = pos + size_t(f.width);
            if (end > rec.size()) return;
            for (const auto& [at, other] : fields)
                if (at < end && pos < at + size_t(other.width)) return;  // overlaps a field already known
            fields[pos] = f;
        };
        for (size_t i = 0; i < p.lengths.size(); ++i) {
            const auto& l = p.lengths[i];
            // Read with a full mask to recover the bits beside the length: for opcode 10 a field
            // 0x8005 with mask 0x3FFF has length 5 and bits 0x8000, printed as w:len|0x8000.
            const uint32_t whole = InlineLengthField{l.pos, l.width, l.littleEndian, 0xFFFFFFFF}.Read(rec);
            add(l.pos, {Field::Length, l.width, i, whole & ~l.mask, l.littleEndian});
        }
        const uint8_t op = rec[1];
        if (op == 18 || op == 19) add(4, {Field::Label, 4});
        // The conditional jumps hold two operands and then the target. Bits 0 and 1 of byte 2 say
        // whether the first and second operand are immediate.
        if (op >= 28 && op <= 35) {
            add(4, {Field::LongOperand, 4, 0, 0, false, bool(rec[2] & 1)});
            add(8, {Field::LongOperand, 4, 0, 0, false, bool(rec[2] & 2)});
            add(12, {Field::Label, 4});
        }
        if (op == sf::kTrackedMessageOpcode && rec.size() >= 12) add(sf::kMessageNextField, {Field::Next, 3});
        if (op == 0 || op == 1 || op == 6 || op == 40 || op == 57 || op == 58 || op == 111 || op == 133)
            add(2, {Field::Variable, 2});
        if (op == 0) add(4, {Field::LongOperand, 4, 0, 0, false, true});
        if (op == 1) add(4, {Field::LongOperand, 4, 0, 0, false, false});
        return fields;
    }

    // Strictly after the given offset, so a message does not find itself. With messages at 0x10
    // and 0x40, 0x10 gives 0x40 and 0x40 gives 0xFFFFFF.
    uint32_t NextTracked(size_t offset) const {
        for (size_t m : trackedMessages_)
            if (m > offset) return uint32_t(m);
        return sf::kChainEnd;
    }

    // Only label operands and the chain start create labels. A target inside a command gets none,
    // because a label can stand only before a command or at the end of the code; its number is
    // printed instead.
    void CollectLabels() {
        for (const Piece& p : pieces_) {
            if (!p.command) continue;
            auto rec = code_.subspan(p.offset, p.size);
            for (const auto& [pos, f] : Fields(p)) {
                if (f.kind != Field::Label) continue;
                uint32_t target = ReadBE32(&rec[pos]);
                if (boundaries_.count(target)) labels_.insert(target);
            }
        }
        if (version_ == sf::kVersion2) {
            uint32_t chain = ReadBE32(&file_[sf::kChainStart]);
            if (chain != DefaultChain() && boundaries_.count(chain)) labels_.insert(chain);
        }
        for (size_t offset : labels_) labelOffsets_[LabelName(offset)] = offset;
    }

    // What the assembler takes when there is no .chain line; the two must agree, since PrintHeader
    // leaves the line out on a match.
    uint32_t DefaultChain() const {
        return trackedMessages_.empty() ? sf::kNoChain : uint32_t(trackedMessages_.front());
    }

    void Line(const std::string& s) { out_ += s + "\n"; }

    // Apart from the version, directives are written only when needed: flags and row when not 0,
    // the local count when it differs from the number of names or the table has to be given raw.
    void PrintHeader() {
        Line(".version " + std::to_string(version_));
        if (uint8_t flags = file_[sf::kFlags]) Line(".flags " + Hex(flags, 2));
        std::vector<std::string> names;
        const bool namesOk = SplitNames(names);
        const uint32_t locals = ReadBE32(&file_[sf::kLocalCount]);
        if (!namesOk || locals != names.size()) Line(".locals " + std::to_string(locals));
        if (version_ == sf::kVersion2) {
            if (uint32_t row = ReadBE32(&file_[sf::kReadFlagRow])) Line(".row " + std::to_string(row));
            uint32_t chain = ReadBE32(&file_[sf::kChainStart]);
            if (chain != DefaultChain())
                Line(".chain " + (labels_.count(chain) ? "@" + LabelName(chain) : Hex(chain, 8)));
        }
        PrintUnusedHeaderBytes(17, 24);
        if (version_ == sf::kVersion2) PrintUnusedHeaderBytes(32, sf::kHeaderSizeV2);
        if (namesOk)
            for (const auto& n : names) Line(".name " + n);
        else
            Line(".nametable " + HexBytes(nameTable_));
        if (!trailer_.empty()) Line(".trailer " + HexBytes(trailer_));
    }

    void PrintUnusedHeaderBytes(size_t from, size_t to) {
        // Clipped so that code behind a shorter header is not printed as header bytes.
        to = std::min(to, headerSize_);
        auto bytes = file_.subspan(from, to - from);
        for (uint8_t b : bytes)
            if (b != 0) {
                Line(".header " + std::to_string(from) + " " + HexBytes(bytes));
                return;
            }
    }

    // The name table as quoted texts; false when it is not a plain list of
    // non-empty zero-terminated names that fills it exactly.
    bool SplitNames(std::vector<std::string>& names) const {
        // Start of the name being read. After the loop it equals the table size only if the last
        // byte was a terminator: the bytes "a", 0, "b" leave it at 2 of 3, and the table is
        // printed raw. An empty table passes with no names.
        size_t start = 0;
        for (size_t i = 0; i < nameTable_.size(); ++i) {
            if (nameTable_[i] != 0) continue;
            std::string quoted = ItemText(nameTable_.subspan(start, i + 1 - start));
            if (i == start || !quoted.starts_with('"')) return false;
            names.push_back(quoted);
            start = i + 1;
        }
        return start == nameTable_.size();
    }

    void PrintCode() {
        for (const Piece& p : pieces_) {
            if (labels_.count(p.offset)) Line(LabelName(p.offset) + ":");
            if (!p.command) {
                Line("    data " + HexBytes(code_.subspan(p.offset, p.size)));
                continue;
            }
            Line("    " + CommandText(p));
        }
        if (labels_.count(code_.size())) Line(LabelName(code_.size()) + ":");  // a target at the very end
    }

    // The readable form when it gives the command's bytes back, else the typed form.
    std::string CommandText(const Piece& p) const {
        std::vector<std::span<const uint8_t>> items;
        size_t at = p.offset + p.size;
        for (size_t n : p.itemSizes) {
            items.push_back(code_.subspan(at, n));
            at += n;
        }
        const LabelNamer namer = [&](uint32_t offset) -> std::optional<std::string> {
            if (labels_.count(offset)) return LabelName(offset);
            return std::nullopt;
        };
        const uint32_t next = NextTracked(p.offset);
        auto rec = code_.subspan(p.offset, p.size);
        if (auto readable = ReadableCommandText(rec, items, namer, next)) {
            // Assembled at the same offset, with the same labels and next message, as the operands
            // can depend on them. The comparison covers record and inline items, and std::equal
            // with both ends also fails on a different size.
            auto bytes = AssembleCommandAt(*readable, p.offset, labelOffsets_, next);
            auto original = code_.subspan(p.offset, at - p.offset);
            if (bytes && std::equal(bytes->begin(), bytes->end(), original.begin(), original.end())) return *readable;
        }
        return TypedCommandText(p);
    }

    std::string TypedCommandText(const Piece& p) const {
        auto rec = code_.subspan(p.offset, p.size);
        std::string_view name = OpcodeMnemonic(rec[1]);
        std::string s = name.empty() ? "op" + std::to_string(rec[1]) : std::string(name);
        const auto fields = Fields(p);
        // A 4-byte record whose operand bytes are zero is written without them.
        // (A readable command without operands would be read in its readable form.)
        const bool bare = rec.size() == sf::kMinRecordLength && rec[2] == 0 && rec[3] == 0 && fields.empty() &&
                          !HasReadableForm(rec[1]);
        size_t pos = 2;
        size_t lengthsSeen = 0;
        while (!bare && pos < rec.size()) {
            auto it = fields.find(pos);
            if (it != fields.end()) {
                s += " " + FieldText(rec, pos, it->second, lengthsSeen, p.offset);
                pos += size_t(it->second.width);
                continue;
            }
            // From byte 4 on, even pairs are printed as words unless the second byte starts a
            // known field, which would be swallowed. 0x00 0x05 gives w:5 and 0x01 0x2C gives
            // w:0x012C.
            const bool word = pos >= 4 && pos % 2 == 0 && pos + 1 < rec.size() && !fields.count(pos + 1);
            if (word) {
                uint16_t v = ReadBE16(&rec[pos]);
                s += " w:" + (v < 256 ? std::to_string(v) : Hex(v, 4));
                pos += 2;
            } else {
                s += " b:" + std::to_string(rec[pos]);
                pos += 1;
            }
        }
        if (!p.itemSizes.empty()) {
            s += " |";
            size_t at = p.offset + p.size;
            for (size_t n : p.itemSizes) {
                s += " " + ItemText(code_.subspan(at, n));
                at += n;
            }
        }
        return s;
    }

    std::string FieldText(std::span<const uint8_t> rec, size_t pos, const Field& f, size_t& lengthsSeen,
                          size_t offset) const {
        switch (f.kind) {
            case Field::Length: {
                std::string s = f.littleEndian ? "wle:" : f.width == 1 ? "b:" : f.width == 2 ? "w:" : "l:";
                // Plain len is right only while byte order follows item order. Opcode 79 with two
                // inline phrases has items 0 to 3 at bytes 4, 8, 5 and 9, so the operands come out
                // as len, len(2), len(1), len.
                s += f.item == lengthsSeen ? "len" : "len(" + std::to_string(f.item) + ")";
                ++lengthsSeen;
                if (f.bits) s += "|" + Hex(f.bits, 2 * f.width);
                return s;
            }
            case Field::Label: {
                uint32_t target = ReadBE32(&rec[pos]);
                return labels_.count(target) ? "@" + LabelName(target) : "l:" + Hex(target, 8);
            }
            case Field::Next: {
                uint32_t v = uint32_t(rec[pos]) << 16 | uint32_t(rec[pos + 1]) << 8 | rec[pos + 2];
                if (v == NextTracked(offset)) return "next";
                // A message that points anywhere but to the following tracked one keeps its value;
                // a label is used only if a jump or the chain already made one.
                return labels_.count(v) ? "t:@" + LabelName(v) : "t:" + Hex(v, 6);
            }
            case Field::Variable: return VariableText(ReadBE16(&rec[pos]));
            case Field::LongOperand: {
                uint32_t v = ReadBE32(&rec[pos]);
                // lv: writes two zero bytes before the reference, so only a value whose upper half
                // is zero fits it.
                if (!f.immediate && v <= 0xFFFF) return "l" + VariableText(uint16_t(v));
                const auto sv = int32_t(v);
                return "l:" + (sv > -65536 && sv < 65536 ? std::to_string(sv) : Hex(v, 8));
            }
        }
        return {};
    }

    std::span<const uint8_t> file_;
    std::string& error_;
    uint8_t version_ = 1;
    size_t headerSize_ = 0;
    size_t codeSize_ = 0;
    std::span<const uint8_t> code_, nameTable_, trailer_;
    std::vector<Piece> pieces_;
    std::set<size_t> boundaries_;
    std::set<size_t> labels_;
    std::map<std::string, size_t> labelOffsets_;
    std::vector<size_t> trackedMessages_;
    std::string out_;
};

}  // namespace

// Each call gets a fresh object, as the members fill up during Run and are not reset.
bool DisassembleScript(std::span<const uint8_t> file, std::string& text, std::string& error) {
    return Disassembler(file, error).Run(text);
}

}  // namespace qen
