#pragma once
// A tiny byte builder for compiled test scripts: records with automatic
// length bytes, big-endian operands, labels patched into jump targets.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace qen::test {

class ScriptBytes {
public:
    // Appends one record: length byte, code, then the operand bytes.
    ScriptBytes& Cmd(uint8_t code, std::initializer_list<uint8_t> operands = {}) {
        return Raw(uint8_t(operands.size() + 2), code, operands);
    }
    // Appends one record from operand pieces (see Imm, Var, Ref below).
    ScriptBytes& Rec(uint8_t code, std::initializer_list<std::vector<uint8_t>> pieces) {
        std::vector<uint8_t> ops;
        for (const auto& p : pieces) Append(ops, p);
        code_.push_back(uint8_t(ops.size() + 2));
        code_.push_back(code);
        Append(code_, ops);
        return *this;
    }
    // Appends a record with a length byte of its own choosing.
    ScriptBytes& Raw(uint8_t length, uint8_t code, std::initializer_list<uint8_t> operands = {}) {
        code_.push_back(length);
        code_.push_back(code);
        Append(code_, operands);
        return *this;
    }
    ScriptBytes& Bytes(std::initializer_list<uint8_t> bytes) { Append(code_, bytes); return *this; }
    ScriptBytes& Text(const std::string& text) {
        Append(code_, text);
        code_.push_back(0);
        return *this;
    }
    uint32_t Here() const { return uint32_t(code_.size()); }
    ScriptBytes& Label(const std::string& name) { labels_[name] = Here(); return *this; }
    // Patches the 32-bit word at `at` with the offset of a label, once all are known.
    ScriptBytes& Fix(uint32_t at, const std::string& label) { fixups_.push_back({at, label}); return *this; }

    // Common records.
    ScriptBytes& Assign(uint16_t dest, int32_t value) {
        return Cmd(0, {Hi(dest), Lo(dest), B3(value), B2(value), B1(value), B0(value)});
    }
    // Jump-like records (18 jump, 19 call) to a label.
    ScriptBytes& JumpTo(uint8_t code, const std::string& label) {
        Cmd(code, {0, 0, 0, 0, 0, 0});
        return Fix(Here() - 4, label);
    }
    // Compare-and-jump (28-33) or evaluate (34/35, op in byte 3).
    ScriptBytes& CompareTo(uint8_t code, uint8_t flags, uint8_t op, int32_t a, int32_t b, const std::string& label) {
        Cmd(code, {flags, op, B3(a), B2(a), B1(a), B0(a), B3(b), B2(b), B1(b), B0(b), 0, 0, 0, 0});
        return Fix(Here() - 4, label);
    }

    std::vector<uint8_t> Code() const {
        std::vector<uint8_t> code = code_;
        for (const auto& [at, label] : fixups_) {
            const uint32_t v = labels_.at(label);
            code[at] = B3(v); code[at + 1] = B2(v); code[at + 2] = B1(v); code[at + 3] = B0(v);
        }
        return code;
    }

    // The whole file: header (version 1 or 2), code, name table.
    std::vector<uint8_t> File(uint8_t version = 1, std::vector<std::string> names = {},
                              uint32_t chainStart = 0xFFFFFFFF, int64_t codeSizeField = -1) const {
        const std::vector<uint8_t> code = Code();
        const uint32_t size = codeSizeField < 0 ? uint32_t(code.size()) : uint32_t(codeSizeField);
        std::vector<uint8_t> f = {'-', '-', 'S', 'C', 'R', '-', '-', version};
        Put32(f, size);
        Put32(f, uint32_t(names.size()));
        Put32(f, 0);  // flags and unused
        if (version == 2) {
            Put32(f, 0);
            Put32(f, chainStart);
            Put32(f, 0);
            f.resize(48, 0);
        }
        Append(f, code);
        std::vector<uint8_t> table;
        for (const auto& n : names) { Append(table, n); table.push_back(0); }
        Put32(f, uint32_t(table.size()));
        Append(f, table);
        return f;
    }

    // Operand pieces: a 32-bit immediate, a long operand naming a variable,
    // a 16-bit reference (destination or short operand), single bytes.
    static std::vector<uint8_t> Imm(int32_t v) { return {B3(uint32_t(v)), B2(uint32_t(v)), B1(uint32_t(v)), B0(uint32_t(v))}; }
    static std::vector<uint8_t> Var(uint16_t ref) { return {0, 0, Hi(ref), Lo(ref)}; }
    static std::vector<uint8_t> Ref(uint16_t ref) { return {Hi(ref), Lo(ref)}; }
    static std::vector<uint8_t> Byte(uint8_t b) { return {b}; }

    static uint8_t Hi(uint16_t v) { return uint8_t(v >> 8); }
    static uint8_t Lo(uint16_t v) { return uint8_t(v); }
    static uint8_t B3(uint32_t v) { return uint8_t(v >> 24); }
    static uint8_t B2(uint32_t v) { return uint8_t(v >> 16); }
    static uint8_t B1(uint32_t v) { return uint8_t(v >> 8); }
    static uint8_t B0(uint32_t v) { return uint8_t(v); }

private:
    static void Put32(std::vector<uint8_t>& f, uint32_t v) { Append(f, {B3(v), B2(v), B1(v), B0(v)}); }
    // Byte by byte: GCC 12 (-O2) misreads a range insert after push_back as
    // writing out of bounds.
    template <class Range>
    static void Append(std::vector<uint8_t>& to, const Range& bytes) {
        for (const auto b : bytes) to.push_back(uint8_t(b));
    }
    static void Append(std::vector<uint8_t>& to, std::initializer_list<uint8_t> bytes) {
        for (const uint8_t b : bytes) to.push_back(b);
    }

    std::vector<uint8_t> code_;
    std::map<std::string, uint32_t> labels_;
    std::vector<std::pair<uint32_t, std::string>> fixups_;
};

}  // namespace qen::test
