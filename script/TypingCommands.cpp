// Operands of the typing-game commands: phrases and problems from inline
// texts or string buffers (split at their tabs), typing sounds, caption
// binding, problem data and the typing state, for the window services.
#include "script/QenScriptUnit.h"

#include "data/LittleString.h"

namespace qen {

namespace {

// Phrase i takes bytes 4 + i and 8 + i of the record and flag bits i and 4 + i of byte 3. A fifth
// phrase would read its high byte at byte 8, where the first phrase's low byte lies, so the limit
// can't be raised without a new record layout.
constexpr int kMaxPhrases = 4;
constexpr uint32_t kPartSize = 256;  // one half of a problem line, terminator included

// 指定された文字列バッファーは、マルチモードのタイピングの問題としては不正なフォーマットの内容です
constexpr char kTypingLinesFormatText[] =
    "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x95\xb6\x8e\x9a\x97\xf1\x83\x6f\x83\x62\x83\x74\x83\x40"
    "\x81\x5b\x82\xcd\x81\x41\x83\x7d\x83\x8b\x83\x60\x83\x82\x81\x5b\x83\x68\x82\xcc\x83\x5e\x83\x43"
    "\x83\x73\x83\x93\x83\x4f\x82\xcc\x96\xe2\x91\xe8\x82\xc6\x82\xb5\x82\xc4\x82\xcd\x95\x73\x90\xb3"
    "\x82\xc8\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xcc\x93\xe0\x97\x65\x82\xc5\x82\xb7";
// 指定された文字列バッファーは、タイピングの問題としては不正なフォーマットの内容です
constexpr char kTypingFormatText[] =
    "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x95\xb6\x8e\x9a\x97\xf1\x83\x6f\x83\x62\x83\x74\x83\x40"
    "\x81\x5b\x82\xcd\x81\x41\x83\x5e\x83\x43\x83\x73\x83\x93\x83\x4f\x82\xcc\x96\xe2\x91\xe8\x82\xc6"
    "\x82\xb5\x82\xc4\x82\xcd\x95\x73\x90\xb3\x82\xc8\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67"
    "\x82\xcc\x93\xe0\x97\x65\x82\xc5\x82\xb7";
// 制限数以上のフレーズを設定しようとしました
constexpr char kPhraseLimitText[] =
    "\x90\xa7\x8c\xc0\x90\x94\x88\xc8\x8f\xe3\x82\xcc\x83\x74\x83\x8c\x81\x5b\x83\x59\x82\xf0\x90\xdd"
    "\x92\xe8\x82\xb5\x82\xe6\x82\xa4\x82\xc6\x82\xb5\x82\xdc\x82\xb5\x82\xbd";
// 問題テーブルを読み込んでいないか、問題テーブルから問題を読み込む前にタイピングモードに入ろうとしています
constexpr char kNoFetchedProblemText[] =
    "\x96\xe2\x91\xe8\x83\x65\x81\x5b\x83\x75\x83\x8b\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xf1\x82\xc5"
    "\x82\xa2\x82\xc8\x82\xa2\x82\xa9\x81\x41\x96\xe2\x91\xe8\x83\x65\x81\x5b\x83\x75\x83\x8b\x82\xa9"
    "\x82\xe7\x96\xe2\x91\xe8\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xde\x91\x4f\x82\xc9\x83\x5e\x83\x43"
    "\x83\x73\x83\x93\x83\x4f\x83\x82\x81\x5b\x83\x68\x82\xc9\x93\xfc\x82\xeb\x82\xa4\x82\xc6\x82\xb5"
    "\x82\xc4\x82\xa2\x82\xdc\x82\xb7";
// 指定した番号の問題が見つかりませんでした
constexpr char kProblemNotFoundText[] =
    "\x8e\x77\x92\xe8\x82\xb5\x82\xbd\x94\xd4\x8d\x86\x82\xcc\x96\xe2\x91\xe8\x82\xaa\x8c\xa9\x82\xc2"
    "\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd";

// The two halves of a problem line; an empty half is no text.
struct ProblemHalves {
    // Both arrays start zeroed, so a half that the splitter leaves alone counts as empty. The
    // splitters get a single size for the two halves, so both must stay kPartSize long.
    char first[kPartSize] = {};
    char second[kPartSize] = {};
    // Points into this object, so the result is valid only while the object lives.
    const char* reading() const { return first[0] ? first : nullptr; }
    const char* display() const { return second[0] ? second : nullptr; }
};

// A zero-terminated copy of an inline text (which need not end in a zero
// byte inside the code), or none.
struct InlineCopy {
    // Owns the bytes that get() points to; the object must outlive the call that uses the pointer.
    std::string text;
    const char* get() const { return text.empty() ? nullptr : text.c_str(); }
};

// A string buffer's text as the splitters want it: zero-terminated.
const char* Terminated(std::string_view text) { return text.empty() ? "" : text.data(); }

}  // namespace

// Picks the handler by command code. A result of 3 follows an operand that could not be taken or
// used, and an unknown code does nothing and gives 0.
CommandResult QENScript::RunTypingCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    switch (rec.Code()) {
    case 79: return TypingPhrasesCommand(rec);
    case 80: {
        // A nonzero byte 4 means that one string buffer, numbered at byte 6, holds both halves.
        // Otherwise bytes 2 and 3 are the operands of two inline texts, and || makes sure the
        // reading is taken before the display text.
        if (rec.U8(4) != 0) {
            std::string_view text;
            GetStringBufferOperand(rec.U16(6), rec.Bit(4, 0), 0, false, text);
            ProblemHalves h;
            if (!SjisSplitAt(Terminated(text), '\t', h.first, kPartSize, h.second)) {
                ShowScriptError(*this, kTypingFormatText);
                return 3;
            }
            return message->CmdTypingProblem(*this, h.reading(), h.display());
        }
        std::string_view reading, display;
        if (!TakeInlineText(sub, reading) || !TakeInlineText(rec.U8(3), display)) return 3;
        const InlineCopy r{std::string(reading)}, d{std::string(display)};
        return message->CmdTypingProblem(*this, r.get(), d.get());
    }
    case 81: {
        std::string_view name;
        if (!TakeInlineText(rec.U8(3), name)) return 3;
        return media->CmdLoadTypingSound(*this, sub, rec.U32(4), name);
    }
    case 82: return message->CmdTypingBindCaption(*this, sub, rec.U8(3));
    case 83: return TypingProblemDataCommand(rec);
    // Byte 5 must be exactly 1 for the operand at byte 6 to count. Otherwise -1 is passed, which
    // no 16-bit operand can equal.
    case 85: return message->CmdTypingQuery(*this, rec.U16(2), rec.U8(5) == 1 ? int32_t(rec.U16(6)) : -1);
    case 86:
        if (sub == 0) return message->CmdTypingEnd(*this);
        message->DropTypingProblemCache();
        return 0;
    default: return 0;
    }
}

// Passes up to four phrases to the message service one by one, then starts typing with their count
// and whether the first has a reading. An error returns 3 before the start call, but the phrases
// before the bad one have already been passed on.
CommandResult QENScript::TypingPhrasesCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    if (sub & 0x80) {
        // One phrase per line of a string buffer: reading, a tab, display text.
        std::string_view text;
        // The buffer number is split over two bytes, high byte first: 0x01 at byte 4 and 0x02 at
        // byte 8 give buffer 0x0102, or 258.
        GetStringBufferOperand(uint16_t(rec.U8(4) << 8 | rec.U8(8)), rec.Bit(3, 0), 0, false, text);
        const char* p = Terminated(text);
        int k = 0;
        for (;;) {
            ProblemHalves h;
            // Splits the line at p and yields where it stopped, or null when the line doesn't fit
            // the format. The loop after it may look for the line end byte by byte, because the
            // second byte of a CP932 character is never below 0x40 and so can't be mistaken for
            // '\n'.
            const char* stop = SjisSplitToken('\n', p, '\t', kPartSize, h.second, h.first);
            if (!stop) {
                ShowScriptError(*this, kTypingLinesFormatText);
                return 3;
            }
            while (*stop != 0 && *stop != '\n') ++stop;  // a second tab ends the line's use
            // A line without a reading is skipped and takes no phrase number, so blank lines are
            // allowed, even after the fourth phrase. The limit is checked only when a fifth line
            // does have a reading.
            if (h.first[0]) {
                if (k == kMaxPhrases) {
                    ShowScriptError(*this, kPhraseLimitText);
                    return 3;
                }
                message->CmdTypingPhrase(*this, k++, h.reading(), h.display());
            }
            // A text that ends in '\n' gets one more pass over an empty line, which adds no
            // phrase.
            if (*stop == 0) break;
            p = stop + 1;
        }
        // Each phrase counted in k has a reading, so k > 0 already says whether the first one
        // does.
        return message->CmdTypingStart(*this, k, k > 0);
    }

    const int n = sub;
    if (n > kMaxPhrases) {
        ShowScriptError(*this, kPhraseLimitText);
        return 3;
    }
    // Only phrase 0 sets this; with no phrases it stays false.
    bool firstHasReading = false;
    for (int i = 0; i < n; ++i) {
        const uint8_t hi = rec.U8(uint32_t(4 + i)), lo = rec.U8(uint32_t(8 + i));
        // Bit 4 + i picks the source of phrase i. With two phrases and 0x20 in byte 3, phrase 0 is
        // inline, with bytes 4 and 8 as the operands of its reading and display text, while phrase
        // 1 comes from the buffer numbered by bytes 5 and 9.
        if (rec.Bit(3, unsigned(4 + i))) {
            std::string_view text;
            GetStringBufferOperand(uint16_t(hi << 8 | lo), rec.Bit(3, unsigned(i)), 0, false, text);
            ProblemHalves h;
            if (!SjisSplitAt(Terminated(text), '\t', h.first, kPartSize, h.second)) {
                ShowScriptError(*this, kTypingFormatText);
                return 3;
            }
            if (i == 0) firstHasReading = h.reading() != nullptr;
            message->CmdTypingPhrase(*this, i, h.reading(), h.display());
        } else {
            std::string_view reading, display;
            if (!TakeInlineText(hi, reading) || !TakeInlineText(lo, display)) return 3;
            const InlineCopy r{std::string(reading)}, d{std::string(display)};
            if (i == 0) firstHasReading = r.get() != nullptr;
            message->CmdTypingPhrase(*this, i, r.get(), d.get());
        }
    }
    return message->CmdTypingStart(*this, n, firstHasReading);
}

// Byte 2 picks one of three forms, tested in this order: 0x80 uses the problem already fetched and
// takes no file name, 0x40 or 0x20 stores a count in a variable, and otherwise one problem is
// fetched by number.
CommandResult QENScript::TypingProblemDataCommand(const CommandRecord& rec) {
    const uint8_t sub = rec.U8(2);
    if (sub & 0x80) {
        if (!message->HasFetchedProblem()) {
            ShowScriptError(*this, kNoFetchedProblemText);
            return 3;
        }
        return message->CmdTypingProblem(*this, nullptr, nullptr);
    }
    std::string_view name;
    if (!TakeInlineText(rec.U8(3), name)) return 3;
    // The call below needs a zero-terminated name, which an inline text doesn't promise.
    const std::string fileName(name);
    if (sub & 0x60) {
        // 0x40 wins when both bits are set. The result goes to the variable as it is, negative
        // values included, and no error is shown here.
        const int32_t count = message->FetchTypingProblem(*this, (sub & 0x40) ? -1 : -2, rec.U32(4), fileName.c_str());
        return StoreVariable(rec.U16(10), count);
    }
    const int32_t got = message->FetchTypingProblem(*this, LongOperand(rec, 8, rec.Bit(2, 0)), rec.U32(4),
                                                    fileName.c_str());
    if (got >= 0) return 0;
    // Only -2 brings up the message here; other negative results also return 3, but without it.
    if (got == -2) ShowScriptError(*this, kProblemNotFoundText);
    return 3;
}

}  // namespace qen
