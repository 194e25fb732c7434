// The string-buffer commands (codes 88 to 93), the buffer-number operand and
// the writers every command that fills a buffer uses.
#include "script/QenScriptUnit.h"

#include <algorithm>
#include <string>

#include "data/BoundedFormat.h"
#include "data/ConfigBlock.h"
#include "data/LittleString.h"
#include "script/InlineData.h"

namespace qen {

namespace {

// 無効な文字列バッファーが指定されました
constexpr char kInvalidBufferText[] = "\x96\xb3\x8c\xf8\x82\xc8\x95\xb6\x8e\x9a\x97\xf1\x83o\x83" "b\x83t\x83@\x81[\x82\xaa\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";
// 無効なオプションが指定されました
constexpr char kInvalidOptionText[] = "\x96\xb3\x8c\xf8\x82\xc8\x83I\x83v\x83V\x83\x87\x83\x93\x82\xaa\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd";
constexpr char kUnknownOptionText[] = "Unknow Option";

}  // namespace

// ---------------------------------------------------------------------------
// Buffers and operands
// ---------------------------------------------------------------------------

std::string_view QENScript::StringBufferText(int number) const {
    if (number < 0 || number >= kStringBufferCount) return {};
    return stringBuffers[size_t(number)]->view();
}

void QENScript::AppendToStringBuffer(int number, std::string_view text) {
    if (number < 0 || number >= kStringBufferCount) return;
    LittleString& b = *stringBuffers[size_t(number)];
    if (!b.text() || b.capacity() == 0) return;
    // The length a restored buffer brings is trusted only up to its text.
    const uint32_t length = uint32_t(std::min<size_t>({b.length(), b.view().size(), b.capacity() - 1}));
    const uint32_t room = b.capacity() - 1 - length;
    const uint32_t n = uint32_t(std::min<size_t>(text.size(), room));
    std::copy_n(text.data(), n, b.text() + length);
    b.text()[length + n] = 0;
    b.setLength(length + n);
}

CommandResult QENScript::SetStringBuffer(int number, std::string_view text) {
    if (number == -1) return 3;
    if (number < 0 || number >= kStringBufferCount) {
        ShowScriptError(*this, kInvalidBufferText);
        return 3;
    }
    LittleString& b = *stringBuffers[size_t(number)];
    if (b.text()) std::fill_n(b.text(), b.capacity(), '\0');
    b.setLength(0);
    AppendToStringBuffer(number, text);
    return 0;
}

int QENScript::GetStringBufferNumber(uint16_t field, bool direct) {
    if (!direct) return ReadVariable(field) & 63;
    if (field < kStringBufferCount) return field;
    ShowScriptError(*this, kInvalidBufferText);
    return -1;
}

std::string QENScript::SaveSlotTitle(int /*slot*/) { return {}; }

// ---------------------------------------------------------------------------
// Codes 88 to 93
// ---------------------------------------------------------------------------

namespace {

// A text operand copied out of its buffer (or the script), so that a command
// writing the buffer it read still has the text.
bool TextOperand(QENScript& s, uint16_t field, bool direct, uint32_t inlineLength, bool immediate,
                 std::string& text) {
    std::string_view view;
    const bool ok = s.GetStringBufferOperand(field, direct, inlineLength, immediate, view);
    text.assign(view);
    return ok;
}

// Code 88: target := source.
CommandResult SetCommand(QENScript& s, const CommandRecord& rec) {
    std::string source;
    if (!TextOperand(s, rec.U16(6), rec.Bit(2, 6), rec.U8(3), rec.Bit(2, 0), source)) return 3;
    return s.SetStringBuffer(s.GetStringBufferNumber(rec.U16(4), rec.Bit(2, 7)), source);
}

// Code 89: target := A (when asked), then the separator and B appended.
CommandResult JoinCommand(QENScript& s, const CommandRecord& rec) {
    std::string a, b;
    if (!TextOperand(s, rec.U16(6), rec.Bit(2, 6), rec.U8(10), rec.Bit(2, 0), a)) return 3;
    if (!TextOperand(s, rec.U16(8), rec.Bit(2, 5), rec.U8(11), rec.Bit(2, 1), b)) return 3;
    const int target = s.GetStringBufferNumber(rec.U16(4), rec.Bit(2, 7));
    if (target == -1) return 3;
    if (rec.Bit(2, 3)) s.SetStringBuffer(target, a);
    switch (rec.U8(3)) {
    case 0: s.AppendToStringBuffer(target, b); break;
    case 1:
        s.AppendToStringBuffer(target, "\r\n");
        s.AppendToStringBuffer(target, b);
        break;
    default: break;
    }
    return 0;
}

// Code 90: 1 into the result when the texts are the same, ASCII letters
// without case. B is read first; both use the one length byte, so two inline
// texts lie B first, then A, each that long.
CommandResult CompareCommand(QENScript& s, const CommandRecord& rec) {
    std::string a, b;
    if (!TextOperand(s, rec.U16(8), rec.Bit(2, 6), rec.U8(11), rec.Bit(2, 1), b)) return 3;
    if (!TextOperand(s, rec.U16(6), rec.Bit(2, 7), rec.U8(11), rec.Bit(2, 0), a)) return 3;
    s.StoreVariable(rec.U16(4), SjisSameText(a, b) ? 1 : 0);
    return 0;
}

// Code 91: one of the engine's texts.
CommandResult EngineTextCommand(QENScript& s, const CommandRecord& rec) {
    const int32_t argument = rec.Bit(2, 0) ? int32_t(rec.S16(6)) : s.ReadVariable(rec.U16(6));
    const int target = s.GetStringBufferNumber(rec.U16(4), rec.Bit(2, 7));
    if (target == -1) return 3;
    const ConfigBlock* config = s.configBlock;
    std::string text;
    switch (rec.U8(3)) {
    case 0: if (config) text = config->gameTitle; break;
    case 1: if (config) text = config->gameKey; break;
    case 2:
        if (config && argument >= 0 && argument < config->saveSlotCount) text = s.SaveSlotTitle(argument);
        break;
    default: text = kUnknownOptionText; break;
    }
    return s.SetStringBuffer(target, text);
}

// The error box of a format text that does not fit its arguments.
void ReportFormatMismatch(QENScript& s, std::string_view format) {
    std::string text = "Format '";
    text.append(format.substr(0, 200));
    text += "' invalid or incompatible with argument";
    ShowScriptError(s, text);
}

// Code 92: target := the format text with its arguments.
CommandResult FormatCommand(QENScript& s, const CommandRecord& rec) {
    const unsigned count = rec.U8(3);
    // Operands past the record would be read from its inline data, which the
    // definition pass steps over differently: such a record is refused.
    if (count > kMaxTextArguments || (count > 0 && 9 + 3 * count > rec.Length())) return s.StructureError();
    const int target = s.GetStringBufferNumber(rec.U16(4), rec.Bit(2, 7));
    if (target == -1) return 3;
    s.waitState = 0;

    std::string texts[kMaxTextArguments];
    FormatArg args[kMaxTextArguments];
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t at = 9 + 3 * i;
        const uint8_t flags = rec.U8(at);
        const uint16_t value = rec.U16(at + 1);
        if (flags & 0x40) {
            if (!TextOperand(s, value, flags & 0x80, value, flags & 0x01, texts[i])) return 3;
            args[i] = FormatArg::Of(std::string_view(texts[i]));
        } else {
            args[i] = FormatArg::Of((flags & 0x01) ? int32_t(value) : s.ReadVariable(value));
        }
    }
    if (s.waitState == 3) return 3;

    std::string_view format;
    if (!s.TakeInlineText(rec.U16(6), format)) return 3;
    std::string out;
    if (!BoundedFormat(format, std::span(args, count), QENScript::kStringBufferCapacity - 1, out)) {
        // The target keeps its text; the step ends here.
        ReportFormatMismatch(s, format);
        return 1;
    }
    s.SetStringBuffer(target, out);
    return s.waitState;
}

// Code 93: the length of text operand 0 in characters or bytes.
CommandResult MeasureCommand(QENScript& s, const CommandRecord& rec) {
    const unsigned count = rec.U8(6) & 0x0F;
    if (count > kMaxTextArguments || (count > 0 && 12 + 2 * count > rec.Length())) return s.StructureError();
    uint16_t dest = rec.U16(10);
    if (rec.Bit(6, 6)) {
        const int number = s.GetStringBufferNumber(dest, rec.Bit(6, 7));
        if (number == -1) return 3;
        dest = uint16_t(number);
    }
    std::string first;
    for (unsigned i = 0; i < count; ++i) {
        const uint16_t field = rec.U16(12 + 2 * i) & 0x7FFF;
        const bool immediate = rec.Bit(2, i);
        if (rec.Bit(4, i)) {
            std::string text;
            if (!TextOperand(s, field, rec.Bit(3, i), field, immediate, text)) return 3;
            if (i == 0) first = std::move(text);
        } else if (!immediate) {
            s.ReadVariable(field);
        }
    }
    switch (rec.U8(5)) {
    case 0: return s.StoreVariable(dest, int32_t(SjisLength(first.c_str()).characters));
    case 1: return first.empty() ? 0 : s.StoreVariable(dest, int32_t(first.size()));
    default:
        ShowScriptError(s, kInvalidOptionText);
        return 3;
    }
}

}  // namespace

CommandResult QENScript::RunStringBufferCommand(const CommandRecord& rec) {
    switch (rec.Code()) {
    case 88: return SetCommand(*this, rec);
    case 89: return JoinCommand(*this, rec);
    case 90: return CompareCommand(*this, rec);
    case 91: return EngineTextCommand(*this, rec);
    case 92: return FormatCommand(*this, rec);
    case 93: return MeasureCommand(*this, rec);
    default: return 0;
    }
}

}  // namespace qen
