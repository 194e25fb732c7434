/*
 * Turns readable operands into typed operand tokens and turns record bytes back into readable
 * text. Both directions look the opcode up in one table of forms, and an opcode outside it has no
 * readable text. Translator goes one way: a handler per command shape reads the raw operands,
 * collects tokens such as "b:1" or "lv:g1" and finally replaces the caller's operands with them.
 * Renderer goes the other way: it checks a record field by field, adds words as it goes and gives
 * nothing when a field holds something the text cannot express. Both spell out the same record
 * layouts, so a layout changed in one class must be changed in the other.
 */
#include "tests/support/ScriptReadableForms.h"

#include <algorithm>
#include <map>

#include "data/Endian.h"
#include "tests/support/ScriptMnemonics.h"
#include "tests/support/ScriptTextForms.h"

namespace qen {
namespace {

// An entry does two jobs: its presence makes the opcode readable, and its usage text completes the
// error messages and the help lines.
struct Form {
    int opcode;
    const char* usage;  // after the mnemonic
};

// An opcode listed here without a case of its own in the two Run switches, such as 13 or 181,
// falls to their default: no operands, and a 4-byte record whose last two bytes are zero.
constexpr Form kForms[] = {
    {0, "DEST NUMBER"},
    {1, "DEST VAR"},
    {2, "DEST A OP B | VAR OP B"},
    {3, "SUBCODE DEST VALUE BIT"},
    {4, "max|min COUNTDEST VAR..."},
    {5, "get|put|OP INDEXVAR TARGET VAR..."},
    {6, "DEST A B"},
    {10, "TEXT [ARG...] [now] [append]"},
    {11, "TEXT [ARG...] [now] [append]"},
    {12, "SERIAL TEXT [ARG...] [speaker] [now] [append]"},
    {13, ""},
    {18, "TARGET"},
    {19, "TARGET"},
    {20, ""},
    {21, "NAME [ARG...]"},
    {22, "NAME [ARG...]"},
    {23, "on|off"},
    {28, "A B TARGET"},
    {29, "A B TARGET"},
    {30, "A B TARGET"},
    {31, "A B TARGET"},
    {32, "A B TARGET"},
    {33, "A B TARGET"},
    {34, "A OP B TARGET"},
    {35, "A OP B TARGET"},
    {38, ""},
    {45, "TRANSITION [SPEED [TYPE [COLOUR [DEFAULTSPEED]]]]"},
    {48, "LAYER NAME [X Y COUNT]"},
    {49, "TRANSITION [SPEED [TYPE [COLOUR [DEFAULTSPEED]]]]"},
    {84, "[N | @LABEL | \"|\" ITEM...]"},
    {121, "LEFT TOP WIDTH HEIGHT"},
    {122, "[CAPTION]"},
    {129, "LAYER"},
    {130, "click|clickalways|anyclick|yield|movie|input|motion | button VAR | sound CHANNEL | seconds N | "
          "timed COUNT VAR"},
    {155, ""},
    {156, ""},
    {181, ""},
};

// The wait command's kinds by sub-code; those with operands are named here.
constexpr int kWaitButton = 2, kWaitSound = 4, kWaitSeconds = 8, kWaitTimed = 10;
// The index of a name is its sub-code, so the order is part of the encoding. A name inserted in
// the middle would shift the later ones and break the match with the four constants above, for
// instance "seconds" at index 8.
constexpr std::string_view kWaitNames[] = {"click", "clickalways", "button", "anyclick", "sound", "yield",
                                           "movie", "input", "seconds", "motion", "timed"};

// Compares exactly, letter case included: "seconds" gives 8, "Seconds" gives nothing.
std::optional<int> WaitSubcode(const std::string& name) {
    for (size_t i = 0; i < std::size(kWaitNames); ++i)
        if (kWaitNames[i] == name) return int(i);
    return std::nullopt;
}

// A sub-code past the end of the table has no word, which makes Renderer::Wait refuse the record.
std::optional<std::string> WaitName(uint8_t sub) {
    if (sub >= std::size(kWaitNames)) return std::nullopt;
    return std::string(kWaitNames[sub]);
}

// Null means that the opcode has no readable form. Translator's error messages use the result
// directly, so a Translator may only be made for an opcode in the table.
const Form* FindForm(int opcode) {
    for (const Form& f : kForms)
        if (f.opcode == opcode) return &f;
    return nullptr;
}

// Falls back to the numeric spelling, "op7" for 7, so that messages and rendered text have a
// command word even for an unnamed opcode.
std::string Mnemonic(int opcode) {
    std::string_view name = OpcodeMnemonic(opcode);
    return name.empty() ? "op" + std::to_string(opcode) : std::string(name);
}

// ---- readable operands to typed operands ----

class Translator {
public:
    // Keeps references, not copies: the caller's vectors are both the input and the place where
    // the result ends up.
    Translator(int opcode, std::vector<std::string>& operands, std::vector<std::string>& items)
        : opcode_(opcode), in_(operands), items_(items) {}

    // Handlers read in_ and append to out_, so the order of their Put calls is the order of the
    // fields in the record. The first token lands at record offset 2, behind the opcode byte at
    // offset 1.
    void Run() {
        switch (opcode_) {
            case 0: Let(); break;
            case 1: Copy(); break;
            case 2: Calc(); break;
            case 3: Bit(); break;
            case 4: Extreme(); break;
            case 5: Indexed(); break;
            case 6: Random(); break;
            case 10: case 11: Message(false); break;
            case 12: Message(true); break;
            // The zero word fills offsets 2 and 3, so the target sits at offset 4 of an 8-byte
            // record, where Renderer::Run looks for it.
            case 18: case 19: Count(1); Put("w:0"); Target(in_[0]); break;
            case 21: case 22: ScriptFile(); break;
            case 23: RunThrough(); break;
            case 28: case 29: case 30: case 31: case 32: case 33: Compare(); break;
            case 34: case 35: Evaluate(); break;
            case 45: case 49: Update(); break;
            case 48: Picture(); break;
            case 84: Skip(); break;
            case 121: DisplayArea(); break;
            case 122: MenuItem(); break;
            case 129: Count(1); Byte(Unsigned(in_[0], "layer code", 255)); break;
            case 130: Wait(); break;
            default: Count(0); break;  // the commands without operands
        }
        // Done last because handlers go back to the raw operands while they write. After a throw
        // the operands are therefore still untyped, though Options may already have removed words
        // from their end.
        in_ = std::move(out_);
    }

private:
    [[noreturn]] void Usage() const {
        throw ScriptTextError{"expected: " + Mnemonic(opcode_) + " " + FindForm(opcode_)->usage};
    }
    [[noreturn]] void Bad(const std::string& what, const std::string& token) const {
        throw ScriptTextError{"bad " + what + " '" + token + "' (expected: " + Mnemonic(opcode_) + " " +
                              FindForm(opcode_)->usage + ")"};
    }

    void Count(size_t n) const {
        if (in_.size() != n) Usage();
    }
    void Put(std::string token) { out_.push_back(std::move(token)); }
    void Byte(unsigned v) { Put("b:" + std::to_string(v)); }

    static bool IsVariable(const std::string& t) { return ParseVariableName(t).has_value(); }
    static bool IsNumber(const std::string& t) { return ParseScriptNumber(t).has_value(); }
    // A text is recognised by its start alone: a quote, u: with a quote, or hex:. The quote is
    // still part of the token, which keeps a text "now" apart from the option word now.
    static bool IsText(const std::string& t) {
        return t.starts_with('"') || t.starts_with("u:\"") || t.starts_with("hex:");
    }

    void Dest(const std::string& t) {
        if (!IsVariable(t)) Bad("variable", t);
        Put("v:" + t);
    }
    // A long operand; true when it is an immediate.
    bool Long(const std::string& t) {
        // Both branches fill a 4-byte field, so the record length does not depend on the kind of
        // operand. Only the returned flag lets a reader of the record tell a number from a
        // variable reference.
        if (IsVariable(t)) {
            Put("lv:" + t);
            return false;
        }
        if (!IsNumber(t)) Bad("operand", t);
        Put("l:" + t);
        return true;
    }
    // A short operand; true when it is an immediate.
    bool Short(const std::string& t) {
        if (IsVariable(t)) {
            Put("v:" + t);
            return false;
        }
        auto n = ParseScriptNumber(t);
        // The range covers the signed and the unsigned reading of 16 bits: -32768 and 65535 pass,
        // 65536 is refused.
        if (!n || *n < -0x8000 || *n > 0xFFFF) Bad("operand", t);
        Put("w:" + t);
        return true;
    }
    void Target(const std::string& t) {
        // A label goes through unchanged with its '@', for the assembler to resolve; a plain
        // number becomes a 4-byte value.
        if (t.starts_with('@')) Put(t);
        else if (IsNumber(t)) Put("l:" + t);
        else Bad("target", t);
    }
    unsigned Operator(const std::string& t) const {
        auto op = ParseOperatorName(t);
        if (!op) Bad("operator", t);
        return unsigned(*op);
    }
    // Appends the long operands of `tokens` and gives their immediate flags.
    unsigned Longs(std::initializer_list<const std::string*> tokens) {
        // Bit 0 belongs to the first token, bit 1 to the second. For "g1 5" the result is 2, for
        // "5 g1" it is 1, for two variables 0. The operands are appended on the way, so the call
        // must stand where they belong in the record.
        unsigned flags = 0, bit = 1;
        for (const std::string* t : tokens) {
            if (Long(*t)) flags |= bit;
            bit <<= 1;
        }
        return flags;
    }
    // Writes the flags byte at `at` of the typed operands once it is known.
    void SetByte(size_t at, unsigned v) { out_[at] = "b:" + std::to_string(v); }

    // Takes a number only; a variable as the source is the job of Copy, which has an opcode of its
    // own and therefore needs no immediate flag.
    void Let() {
        Count(2);
        Dest(in_[0]);
        if (!IsNumber(in_[1])) Bad("number", in_[1]);
        Put("l:" + in_[1]);
    }

    void Copy() {
        Count(2);
        Dest(in_[0]);
        if (!IsVariable(in_[1])) Bad("variable", in_[1]);
        Put("lv:" + in_[1]);
    }

    void Calc() {
        // The operand count picks the layout. With four operands the result goes to a separate
        // variable and the record is 16 bytes long; with three, VAR is both input and result and
        // the record is 12 bytes long.
        if (in_.size() == 4) {  // DEST A OP B
            Byte(Operator(in_[2]));
            Byte(0);
            Dest(in_[0]);
            Put("w:0");
            // Bit 0x80 marks the layout with a separate destination. "g1 g2 add 5" gives 0x80 | 2
            // = 130, since only the second value is a number. Longs runs while the argument is
            // worked out, so the operands are already appended when token 1, the placeholder, is
            // overwritten.
            SetByte(1, 0x80 | Longs({&in_[1], &in_[3]}));
        } else if (in_.size() == 3) {  // VAR OP B
            if (!IsVariable(in_[0])) Bad("variable", in_[0]);
            Byte(Operator(in_[1]));
            Byte(0);
            Put("lv:" + in_[0]);
            // VAR is written as a long reference without a flag because it must be a variable, so
            // bit 0 here speaks of B alone.
            SetByte(1, Longs({&in_[2]}));
        } else {
            Usage();
        }
    }

    void Bit() {
        Count(4);
        auto sub = ParseScriptNumber(in_[0]);
        if (!sub || *sub < 0 || *sub > 255) Bad("sub-code", in_[0]);
        Byte(unsigned(*sub));
        Byte(0);
        Dest(in_[1]);
        // Fills offsets 6 and 7 so that the two long values start at offset 8.
        Put("w:0");
        SetByte(1, Longs({&in_[2], &in_[3]}));
    }

    void Extreme() {
        if (in_.size() < 2) Usage();
        if (in_[0] != "max" && in_[0] != "min") Bad("selector", in_[0]);
        // Counts the inputs only, without the selector and the destination. "max g1 g2 g3" gives n
        // = 2 and a record of 8 + 2 * 2 = 12 bytes. An empty list is accepted.
        const size_t n = in_.size() - 2;
        if (n > 120) Bad("list length", std::to_string(n));
        Byte(in_[0] == "max" ? 0x80 : 0);
        Byte(unsigned(n));
        Put("w:0");
        // The destination stands directly before the inputs in the same 2-byte form, which lets
        // Renderer::Extreme print all of them in one loop.
        Dest(in_[1]);
        for (size_t i = 2; i < in_.size(); ++i) Dest(in_[i]);
    }

    void Indexed() {
        if (in_.size() < 3) Usage();
        unsigned mode;
        // One byte holds either a transfer direction, 0x40 or 0x80, or the code of an operator
        // that is applied to the table entry.
        if (in_[0] == "get") mode = 0x40;
        else if (in_[0] == "put") mode = 0x80;
        else mode = Operator(in_[0]);
        const size_t n = in_.size() - 3;
        if (n > 120) Bad("table length", std::to_string(n));
        Byte(0);
        Byte(0);
        Byte(mode);
        Byte(unsigned(n));
        Dest(in_[1]);
        // Only "put" may have a number here, because the other modes need a variable in this
        // place. Renderer::Indexed keeps the same rule.
        if (mode != 0x80 && !IsVariable(in_[2])) Bad("target variable", in_[2]);
        // The flags byte is token 0, ahead of the mode and the count, but its value is known only
        // once the target has been read.
        SetByte(0, Longs({&in_[2]}));
        for (size_t i = 3; i < in_.size(); ++i) Dest(in_[i]);
    }

    void Random() {
        Count(3);
        // The destination comes before the flags here. The flags byte is therefore token 1 yet
        // lies at record offset 4, as SetByte counts tokens and not bytes.
        Dest(in_[0]);
        Byte(0);
        Byte(0);
        Put("w:0");
        SetByte(1, Longs({&in_[1], &in_[2]}));
    }

    // Message options at the end of the operands; removes them.
    std::map<std::string, bool> Options(std::initializer_list<const char*> names) {
        std::map<std::string, bool> found;
        for (const char* n : names) found[n] = false;
        // Works backwards from the end, so the options may come in any order, and stops at the
        // first other word. A word that is not an option of this command stays in in_ and is later
        // refused by Slots as an argument.
        while (!in_.empty() && found.count(in_.back())) {
            if (found[in_.back()]) Bad("repeated option", in_.back());
            found[in_.back()] = true;
            in_.pop_back();
        }
        return found;
    }

    // The text descriptor of a message: an inline text or a string buffer.
    void TextDescriptor(const std::string& t, bool append) {
        // The top bit of the descriptor asks for appending and combines with either kind of text.
        const unsigned appendBit = append ? 0x8000 : 0;
        if (t.starts_with("buf:")) {
            const std::string n = t.substr(4);
            unsigned value;
            // The buffer reference has 13 bits, hence the limit 0x1FFF. With a number, "buf:5"
            // gives 0x6000 | 5 = 24581, and with append 57349.
            if (auto g = ParseVariableName(n); g && n.starts_with('g') && *g <= 0x1FFF) {
                value = 0x4000 | *g;  // a global names the buffer
            } else if (auto d = ParseScriptNumber(n); d && *d >= 0 && *d <= 0x1FFF) {
                value = 0x6000 | unsigned(*d);
            } else {
                Bad("string buffer", t);
            }
            Put("w:" + std::to_string(value | appendBit));
        } else if (IsText(t)) {
            // The length is left to the assembler; the text itself travels as an inline item.
            Put(append ? "w:len|0x8000" : "w:len");
            items_.insert(items_.begin(), t);
        } else {
            Bad("text", t);
        }
    }

    // An argument takes four bytes: a zero, a kind (0 variable, 1 number) and a 16-bit value. "g2
    // 7" becomes b:0 b:0 v:g2 b:0 b:1 w:7. Negative numbers are refused, unlike in Short.
    void Slots(size_t from) {
        for (size_t i = from; i < in_.size(); ++i) {
            const std::string& t = in_[i];
            Byte(0);
            if (IsVariable(t)) {
                Byte(0);
                Put("v:" + t);
            } else if (auto n = ParseScriptNumber(t); n && *n >= 0 && *n <= 0xFFFF) {
                Byte(1);
                Put("w:" + t);
            } else {
                Bad("argument", t);
            }
        }
    }

    void Message(bool tracked) {
        if (!items_.empty()) throw ScriptTextError{"a message takes its text as an operand, not after '|'"};
        auto opts = tracked ? Options({"speaker", "now", "append"}) : Options({"now", "append"});
        const size_t text = tracked ? 1 : 0;
        // Checked after the options are gone, so a command made of option words alone is reported
        // as incomplete instead of taking one of them as its text.
        if (in_.size() <= text) Usage();
        // The descriptor is written before the serial because it lies at offset 2 and the serial
        // at offset 4, although the serial comes first in the text.
        TextDescriptor(in_[text], opts["append"]);
        if (tracked) {
            auto serial = ParseScriptNumber(in_[0]);
            if (!serial || *serial < -0x80000000LL) Bad("serial", in_[0]);
            Put("l:" + in_[0]);
            Byte((opts["speaker"] ? 0x01 : 0) | (opts["now"] ? 0x80 : 0));
            // Stands for the 3-byte chain field at offsets 9 to 11, which Renderer::Message
            // compares with nextTracked_. The zero long after it completes the fixed 16 bytes
            // before the argument slots.
            Put("next");
            Put("l:0");
        }
        Slots(text + 1);
        // An untracked message has no flags byte, so "now" is stored as one more slot of kind
        // 0x80, and it must be the last one. A tracked message has used bit 0x80 of its flags byte
        // already.
        if (!tracked && opts["now"]) {
            Byte(0);
            Byte(0x80);
            Put("w:0");
        }
    }

    void ScriptFile() {
        if (in_.empty()) Usage();
        if (!IsText(in_[0])) Bad("script name", in_[0]);
        if (!items_.empty()) throw ScriptTextError{"the script name is an operand, not an item after '|'"};
        const size_t k = in_.size() - 1;
        // The flags byte has five bits for immediate flags, one per argument, below the three bits
        // of the count.
        if (k > 5) Bad("argument count", std::to_string(k));
        items_.push_back(in_[0]);
        Byte(0);
        Put("b:len");
        Put("ref:1");
        unsigned flags = 0;
        for (size_t i = 0; i < k; ++i)
            if (Long(in_[1 + i])) flags |= 1u << i;
        // Arguments "1 g3" give k = 2 and flag bit 0, so the byte is 1 | 2 << 5 = 65.
        SetByte(0, flags | unsigned(k) << 5);
    }

    void RunThrough() {
        Count(1);
        // The stored value runs against intuition: "on" is 0 and "off" is 1.
        if (in_[0] == "on") Byte(0);
        else if (in_[0] == "off") Byte(1);
        else Bad("mode", in_[0]);
    }

    void Compare() {
        Count(3);
        Byte(0);
        Byte(0);
        // For "g1 5 @loop" the flags are 2: the first value is a variable, the second a number.
        // The target has no flag, as it cannot be a variable.
        SetByte(0, Longs({&in_[0], &in_[1]}));
        Target(in_[2]);
    }

    void Evaluate() {
        Count(4);
        Byte(0);
        // The operator takes the byte that Compare leaves zero; the rest of the record has the
        // same layout.
        Byte(Operator(in_[1]));
        SetByte(0, Longs({&in_[0], &in_[2]}));
        Target(in_[3]);
    }

    void Picture() {
        if (in_.size() != 2 && in_.size() != 5) Usage();
        auto layer = ParseScriptNumber(in_[0]);
        if (!layer || *layer < 0 || *layer > 255) Bad("layer code", in_[0]);
        if (!IsText(in_[1])) Bad("picture name", in_[1]);
        if (!items_.empty()) throw ScriptTextError{"the picture name is an operand, not an item after '|'"};
        items_.push_back(in_[1]);
        Byte(unsigned(*layer));
        Put("b:len");
        Put("ref:2");  // the pictures resource type, looked up by name
        // Without a position the record ends at 8 bytes. The longer form adds three shorts, the
        // flags and a zero byte, which makes 16.
        if (in_.size() == 2) return;
        unsigned flags = 0;
        for (size_t i = 0; i < 3; ++i)
            if (Short(in_[2 + i])) flags |= 1u << i;
        // The flags follow the values they describe, so they can be written directly, without a
        // placeholder.
        Byte(flags);
        Byte(0);
    }

    // Accepts 0 up to and including `high`, and names the operand in the error through `what`.
    unsigned Unsigned(const std::string& t, const std::string& what, int64_t high) const {
        auto n = ParseScriptNumber(t);
        if (!n || *n < 0 || *n > high) Bad(what, t);
        return unsigned(*n);
    }

    // Transition code, speed, type, colour selector and byte 7 (the default
    // speed that sub-command 112 sets); the missing ones 0.
    void Update() {
        if (in_.empty() || in_.size() > 5) Usage();
        // All five fields are written even when operands are missing, so the record has one fixed
        // length. "3 20" gives b:3 b:20 w:0 b:0 b:0.
        Byte(Unsigned(in_[0], "transition code", 255));
        Byte(in_.size() > 1 ? Unsigned(in_[1], "speed", 255) : 0);
        Put("w:" + std::to_string(in_.size() > 2 ? Unsigned(in_[2], "transition type", 0xFFFF) : 0));
        Byte(in_.size() > 3 ? Unsigned(in_[3], "colour selector", 255) : 0);
        Byte(in_.size() > 4 ? Unsigned(in_[4], "default speed", 255) : 0);
    }

    // Four short operands, each a number or a variable, behind the flags.
    void DisplayArea() {
        Count(4);
        Byte(0);
        Byte(0);
        unsigned flags = 0;
        // Bit i belongs to operand i. For "0 0 g1 200" the flags are 1 + 2 + 8 = 11, with bit 2
        // clear for the variable.
        for (size_t i = 0; i < 4; ++i)
            if (Short(in_[i])) flags |= 1u << i;
        SetByte(0, flags);
    }

    void Wait() {
        if (in_.empty()) Usage();
        const std::string& kind = in_[0];
        const auto sub = WaitSubcode(kind);
        if (!sub) Bad("wait", kind);
        Byte(unsigned(*sub));
        switch (*sub) {
        case kWaitButton:
            Count(2);
            if (!IsVariable(in_[1])) Bad("variable", in_[1]);
            // Offsets 3 to 5 stay zero, and the variable takes the last word of the 8-byte record.
            Put("b:0"), Put("w:0"), Put("v:" + in_[1]);
            break;
        case kWaitSound: case kWaitSeconds:
            Count(2);
            Put("b:0"), Put("w:0");
            Put("w:" + std::to_string(Unsigned(in_[1], kind == "sound" ? "channel" : "seconds", 0xFFFF)));
            break;
        case kWaitTimed: {
            Count(3);
            Put("b:0");
            if (!IsVariable(in_[2])) Bad("variable", in_[2]);
            // The variable is stored before the count, the reverse of the order in the text, so it
            // must be written first. "timed 50 g3" gives b:10 b:1 v:g3 w:50, where token 1 tells
            // that the count is a number.
            Put("v:" + in_[2]);
            if (Short(in_[1])) SetByte(1, 1);
            break;
        }
        default:
            Count(1);
            Put("b:0"), Put("w:0"), Put("w:0");
            break;
        }
    }

    void Skip() {
        Put("w:0");
        // With no operand the length follows from the items after '|': the assembler fills it in,
        // or it is 0 when there are none.
        if (in_.empty()) {
            if (items_.empty()) {
                Put("l:0");
                return;
            }
            Put("l:len");
            return;
        }
        Count(1);
        if (!items_.empty()) throw ScriptTextError{"skip takes a length or its data, not both"};
        // The '@' stays in the token, so "@end" becomes l:rel@end. Other operands must be numbers
        // of at least 0.
        if (in_[0].starts_with('@')) Put("l:rel" + in_[0]);
        else if (auto n = ParseScriptNumber(in_[0]); n && *n >= 0) Put("l:" + in_[0]);
        else Bad("length", in_[0]);
    }

    void MenuItem() {
        // A missing caption is allowed: no token is written and the items stay as they were given.
        if (in_.empty()) return;
        Count(1);
        if (!IsText(in_[0])) Bad("caption", in_[0]);
        if (!items_.empty()) throw ScriptTextError{"the caption is an operand, not an item after '|'"};
        items_.push_back(in_[0]);
        Put("b:len");
    }

    int opcode_;
    std::vector<std::string>& in_;
    std::vector<std::string>& items_;
    // Tokens collected so far. SetByte indexes this list, so a token added ahead of a placeholder
    // changes the index that its handler must pass.
    std::vector<std::string> out_;
};

// ---- record bytes to readable text ----

class Renderer {
public:
    // Only views and references are kept, so the record, the items and the label function must
    // outlive the renderer.
    Renderer(std::span<const uint8_t> rec, const std::vector<std::span<const uint8_t>>& items,
             const LabelNamer& labelAt, uint32_t nextTracked)
        : rec_(rec), items_(items), labelAt_(labelAt), nextTracked_(nextTracked) {}

    // The checks add their words as they succeed, so the order of a chain is the order of the
    // operands in the text. In the chains of this switch Length comes first, because the reads
    // after it have no bounds check of their own. Words added before a failed check are dropped
    // with the whole text.
    std::optional<std::string> Run() {
        const int op = rec_[1];
        if (!FindForm(op)) return std::nullopt;
        text_ = Mnemonic(op);
        bool ok = false;
        switch (op) {
            case 0: ok = Length(8) && Word(2, &Renderer::Var) && Long(4, true); break;
            case 1: ok = Length(8) && Word(2, &Renderer::Var) && Long(4, false); break;
            case 2: ok = Calc(); break;
            // The sub-code and the flags take offsets 2 and 3, which moves the destination to 4.
            // Flag bits other than 0 and 1 are refused since the text has no way to write them.
            case 3: ok = Length(16) && Add(std::to_string(rec_[2])) && Word(2 + 2, &Renderer::Var) &&
                         Zero(6, 8) && (rec_[3] & ~3u) == 0 && Long(8, rec_[3] & 1) && Long(12, rec_[3] & 2);
                break;
            case 4: ok = Extreme(); break;
            case 5: ok = Indexed(); break;
            case 6: ok = Length(16) && Word(2, &Renderer::Var) && (rec_[4] & ~3u) == 0 && Zero(5, 8) &&
                         Long(8, rec_[4] & 1) && Long(12, rec_[4] & 2);
                break;
            case 10: case 11: case 12: ok = Message(); break;
            case 18: case 19: ok = Length(8) && Zero(2, 4) && Target(4); break;
            case 21: case 22: ok = ScriptFile(); break;
            case 23: ok = Length(4) && rec_[3] == 0 && rec_[2] <= 1 && Add(rec_[2] == 0 ? "on" : "off"); break;
            case 28: case 29: case 30: case 31: case 32: case 33:
                // Bit 0 tells that the value at offset 4 is a number, bit 1 the same for offset 8,
                // mirroring Translator::Longs.
                ok = Length(16) && (rec_[2] & ~3u) == 0 && rec_[3] == 0 && Long(4, rec_[2] & 1) &&
                     Long(8, rec_[2] & 2) && Target(12);
                break;
            case 34: case 35:
                ok = Length(16) && (rec_[2] & ~3u) == 0 && Long(4, rec_[2] & 1) && Add(OperatorName(rec_[3])) &&
                     Long(8, rec_[2] & 2) && Target(12);
                break;
            case 45: case 49: ok = Update(); break;
            case 48: ok = Picture(); break;
            case 84: ok = Skip(); break;
            case 121:
                ok = Length(12) && (rec_[2] & ~15u) == 0 && rec_[3] == 0 && Short(4, rec_[2] & 1, true) &&
                     Short(6, rec_[2] & 2, true) && Short(8, rec_[2] & 4, true) && Short(10, rec_[2] & 8, true);
                break;
            case 122: ok = MenuItem(); break;
            case 129: ok = Length(4) && rec_[3] == 0 && items_.empty() && Add(std::to_string(rec_[2])); break;
            case 130: ok = Wait(); break;
            default: ok = Length(4) && Zero(2, 4) && items_.empty(); break;
        }
        if (!ok) return std::nullopt;
        return text_;
    }

private:
    bool Length(size_t n) const { return rec_.size() == n; }
    // Tests the half-open range from `from` up to but not including `to`. Padding that is not zero
    // must be refused, as the translator writes zeros there.
    bool Zero(size_t from, size_t to) const {
        for (size_t i = from; i < to; ++i)
            if (rec_[i] != 0) return false;
        return true;
    }
    // Gives true without exception so that it can stand in the middle of an && chain.
    bool Add(const std::string& s) {
        text_ += " " + s;
        return true;
    }
    bool Var(uint16_t ref) { return Add(VariableName(ref)); }
    bool Word(size_t at, bool (Renderer::*f)(uint16_t)) { return (this->*f)(ReadBE16(&rec_[at])); }
    bool Long(size_t at, bool immediate) {
        const uint32_t v = ReadBE32(&rec_[at]);
        // Numbers are printed signed: 0xFFFFFFFF appears as -1.
        if (immediate) return Add(std::to_string(int32_t(v)));
        // A variable reference has 16 bits, so anything in the upper half of the field cannot be
        // written as a name.
        return v <= 0xFFFF && Var(uint16_t(v));
    }
    bool Target(size_t at) {
        const uint32_t v = ReadBE32(&rec_[at]);
        // Prefers a label; an offset without one is printed as a number, which Translator::Target
        // also takes.
        if (auto name = labelAt_(v)) return Add("@" + *name);
        return Add(HexNumber(v, 8));
    }
    bool OneItem() const { return items_.size() == 1; }

    bool Calc() {
        if (rec_[3] & 0x80) {
            // The mask 0x7C leaves bits 0, 1 and 7: 0x82 passes, 0x84 is refused. The destination
            // at 4 is printed first, and the operator from offset 2 goes between the two values.
            return Length(16) && (rec_[3] & 0x7C) == 0 && Word(4, &Renderer::Var) && Zero(6, 8) &&
                   Long(8, rec_[3] & 1) && Add(OperatorName(rec_[2])) && Long(12, rec_[3] & 2);
        }
        return Length(12) && (rec_[3] & ~1u) == 0 && Long(4, false) && Add(OperatorName(rec_[2])) &&
               Long(8, rec_[3] & 1);
    }

    bool Extreme() {
        const size_t n = rec_[3];
        if (!Length(8 + 2 * n) || (rec_[2] & 0x7F) || !Zero(4, 6)) return false;
        Add(rec_[2] & 0x80 ? "max" : "min");
        // Starts at the destination, so for n = 2 the loop prints three variables, at 6, 8 and 10.
        for (size_t at = 6; at < rec_.size(); at += 2) Word(at, &Renderer::Var);
        return true;
    }

    bool Indexed() {
        const size_t n = rec_[5];
        const uint8_t mode = rec_[4];
        if (!Length(12 + 2 * n) || (rec_[2] & ~1u) || rec_[3] != 0) return false;
        if (mode != 0x80 && rec_[2] != 0) return false;
        Add(mode == 0x40 ? "get" : mode == 0x80 ? "put" : OperatorName(mode));
        Word(6, &Renderer::Var);
        if (!Long(8, rec_[2] & 1)) return false;
        for (size_t at = 12; at < rec_.size(); at += 2) Word(at, &Renderer::Var);
        return true;
    }

    // A message's argument slots from `at`; "now" for a show-at-once slot.
    bool Slots(size_t at, bool nowSlot) {
        // The size is compared first because the subtraction is unsigned and would wrap around for
        // a record shorter than `at`.
        if (rec_.size() < at || (rec_.size() - at) % 4 != 0) return false;
        size_t end = rec_.size();
        bool now = false;
        // end - 3 is the kind byte of the last slot. With bit 0x80 set, the slot must be exactly
        // 0, 0x80, 0, 0, and it is then taken off the end so that the loop does not read it as an
        // argument.
        if (nowSlot && end > at && (rec_[end - 3] & 0x80)) {
            if (rec_[end - 4] != 0 || rec_[end - 3] != 0x80 || rec_[end - 2] != 0 || rec_[end - 1] != 0) return false;
            now = true;
            end -= 4;
        }
        for (; at < end; at += 4) {
            if (rec_[at] != 0 || rec_[at + 1] > 1) return false;
            const uint16_t v = ReadBE16(&rec_[at + 2]);
            Add(rec_[at + 1] ? std::to_string(v) : VariableName(v));
        }
        if (now) Add("now");
        return true;
    }

    bool Message() {
        const bool tracked = rec_[1] == 12;
        const uint16_t desc = ReadBE16(&rec_[2]);
        std::string text;
        // Bit 0x4000 marks a buffer, 0x2000 tells a numbered one from one named by a global, and
        // the low 13 bits are the reference: 0x6005 prints as buf:5. A buffer comes without an
        // inline item, any other text with exactly one.
        if (desc & 0x4000) {
            if (!items_.empty()) return false;
            text = (desc & 0x2000) ? "buf:" + std::to_string(desc & 0x1FFF) : "buf:g" + std::to_string(desc & 0x1FFF);
        } else {
            if (!OneItem()) return false;
            text = ItemText(items_[0]);
        }
        if (tracked) {
            if (rec_.size() < 16 || (rec_[8] & 0x7E) || !Zero(12, 16)) return false;
            const uint32_t next = uint32_t(rec_[9]) << 16 | uint32_t(rec_[10]) << 8 | rec_[11];
            // The text has no operand for the chain offset. A record is readable only if its
            // offset is the one the assembler would fill in by itself.
            if (next != nextTracked_) return false;
            Add(std::to_string(ReadBE32(&rec_[4])));
            Add(text);
            if (!Slots(16, false)) return false;
            if (rec_[8] & 0x01) Add("speaker");
            if (rec_[8] & 0x80) Add("now");
        } else {
            Add(text);
            if (!Slots(4, true)) return false;
        }
        if (desc & 0x8000) Add("append");
        return true;
    }

    bool ScriptFile() {
        const size_t k = rec_[2] >> 5;
        // The shift finds flag bits of arguments that do not exist: 0x41 has k = 2 and 1 >> 2 = 0,
        // which passes, while 0x45 leaves 5 >> 2 = 1 and is refused.
        if (k > 5 || !Length(8 + 4 * k) || (rec_[2] & 0x1F) >> k || !OneItem()) return false;
        if (ReadBE32(&rec_[4]) != 1) return false;  // FileRef {0, 0, 0, 1}
        Add(ItemText(items_[0]));
        for (size_t i = 0; i < k; ++i)
            if (!Long(8 + 4 * i, rec_[2] & (1u << i))) return false;
        return true;
    }

    bool Short(size_t at, bool immediate, bool isSigned) {
        const uint16_t v = ReadBE16(&rec_[at]);
        if (!immediate) return Var(v);
        // The sign matters for numbers only: 0xFFFF prints as -1 or as 65535.
        return Add(isSigned ? std::to_string(int16_t(v)) : std::to_string(v));
    }

    bool Picture() {
        if ((!Length(8) && !Length(16)) || ReadBE32(&rec_[4]) != 2 || !OneItem()) return false;
        Add(std::to_string(rec_[2]));
        Add(ItemText(items_[0]));
        if (rec_.size() == 8) return true;
        const uint8_t flags = rec_[14];
        // X and Y are printed signed, the count unsigned.
        return (flags & ~7u) == 0 && rec_[15] == 0 && Short(8, flags & 1, true) && Short(10, flags & 2, true) &&
               Short(12, flags & 4, false);
    }

    bool Update() {
        if (!Length(8) || !items_.empty()) return false;
        const uint32_t values[] = {rec_[2], rec_[3], ReadBE16(&rec_[4]), rec_[6], rec_[7]};
        // Zeros at the end are left out because Translator::Update puts them back; zeros in
        // between must stay to hold their place. 3, 20, 0, 0, 0 prints "3 20", and 3, 0, 0, 2, 0
        // prints "3 0 0 2". The first value is required and is shown even when zero.
        size_t shown = 5;
        while (shown > 1 && values[shown - 1] == 0) --shown;
        for (size_t i = 0; i < shown; ++i) Add(std::to_string(values[i]));
        return true;
    }

    bool Wait() {
        if (!Length(8) || !items_.empty()) return false;
        const auto name = WaitName(rec_[2]);
        if (!name) return false;
        Add(*name);
        switch (rec_[2]) {
        case kWaitButton: return Zero(3, 6) && Word(6, &Renderer::Var);
        case kWaitSound: case kWaitSeconds: return Zero(3, 6) && Add(std::to_string(ReadBE16(&rec_[6])));
        // Reads offset 6 before offset 4, since the text names the count before the variable.
        case kWaitTimed: return (rec_[3] & ~1u) == 0 && Short(6, rec_[3] & 1, true) && Word(4, &Renderer::Var);
        default: return Zero(3, 8);
        }
    }

    bool Skip() {
        if (!Length(8) || !Zero(2, 4) || !OneItem()) return false;
        // Empty data prints as the bare command word, which Translator::Skip turns into length 0.
        if (items_[0].empty()) return true;
        return Add("| " + ItemText(items_[0]));
    }

    bool MenuItem() {
        if (!Length(4) || rec_[3] != 0 || !OneItem()) return false;
        // An empty caption is left out, matching the optional operand in Translator::MenuItem.
        if (items_[0].empty()) return true;
        return Add(ItemText(items_[0]));
    }

    std::span<const uint8_t> rec_;
    const std::vector<std::span<const uint8_t>>& items_;
    const LabelNamer& labelAt_;
    uint32_t nextTracked_;
    std::string text_;
};

bool IsTypedOperand(const std::string& t) {
    // The text prefixes u:, hex: and buf: are missing on purpose of the format: they belong to
    // readable operands.
    static constexpr std::string_view kTyped[] = {"b:", "w:", "t:", "l:", "wle:", "v:", "lv:", "ref:"};
    if (t == "next") return true;
    return std::any_of(std::begin(kTyped), std::end(kTyped), [&](std::string_view p) { return t.starts_with(p); });
}

}  // namespace

bool HasReadableForm(int opcode) { return FindForm(opcode) != nullptr; }

bool IsReadableCommand(int opcode, const std::vector<std::string>& operands) {
    if (!FindForm(opcode)) return false;
    // A single typed operand makes the whole command typed, so the two notations cannot be mixed.
    // An empty operand list counts as readable.
    return std::none_of(operands.begin(), operands.end(), IsTypedOperand);
}

// The opcode must have a readable form, which IsReadableCommand tells beforehand. The result
// replaces the contents of both vectors in place.
void TranslateReadableCommand(int opcode, std::vector<std::string>& operands, std::vector<std::string>& items) {
    Translator(opcode, operands, items).Run();
}

std::optional<std::string> ReadableCommandText(std::span<const uint8_t> record,
                                               const std::vector<std::span<const uint8_t>>& items,
                                               const LabelNamer& labelAt, uint32_t nextTracked) {
    // Run and its handlers look at offsets 1 to 3 before they compare the record's length.
    if (record.size() < 4) return std::nullopt;
    return Renderer(record, items, labelAt, nextTracked).Run();
}

const std::vector<std::string>& ReadableFormUsages() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> usages = [] {
        std::vector<std::string> u;
        // The space is added only when a usage follows, so commands without operands get no
        // trailing blank.
        for (const Form& f : kForms) u.push_back(Mnemonic(f.opcode) + (*f.usage ? " " : "") + f.usage);
        return u;
    }();
    return usages;
}

}  // namespace qen
