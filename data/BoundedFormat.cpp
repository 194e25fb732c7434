/*
 * Formats text into a caller's string under a byte limit, in two dialects: one takes numbers and
 * texts with an optional argument index, the other takes 32-bit integers with printf's flags. Both
 * entry points wrap the string in a bounded writer and give it to a formatter that lives for one
 * call and alternates between copying plain text and parsing one conversion. The text walk and the
 * conversion parser move the same cursor. Output past the limit is dropped without an error; false
 * means a conversion that can't be read or lacks a fitting argument.
 */
#include "data/BoundedFormat.h"

#include <algorithm>

#include "data/LittleString.h"

namespace qen {

namespace {

// Numbers in a specifier saturate here; any width this large already fills
// every bound the engine uses.
constexpr uint32_t kNumberCeiling = 1u << 30;

// Keeps the string no longer than the capacity, so room() can't wrap below zero; a new way to
// write must clamp to room() as well. The constructor empties the string, so neither the format
// nor a text argument may be a view into it.
class BoundedOut {
public:
    BoundedOut(std::string& s, size_t capacity) : s_(s), capacity_(capacity) { s_.clear(); }
    size_t room() const { return capacity_ - s_.size(); }
    void Append(std::string_view t) { s_.append(t.substr(0, std::min(t.size(), room()))); }
    // The count is clamped before the cast, so a width of 1 << 30 adds no more spaces than still
    // fit.
    void Pad(uint64_t n) { s_.append(size_t(std::min<uint64_t>(n, room())), ' '); }

private:
    std::string& s_;
    size_t capacity_;
};

// The walk both formatters share: the text between conversions goes to out
// as it is; at each '%' the cursor moves past it and convert reads the rest
// of the conversion. False as soon as a conversion fails.
template <class Convert>
bool CopyBetweenConversions(std::string_view f, size_t& pos, BoundedOut& out, Convert convert) {
    while (pos < f.size()) {
        const size_t percent = f.find('%', pos);
        out.Append(f.substr(pos, percent == std::string_view::npos ? f.npos : percent - pos));
        if (percent == std::string_view::npos) return true;
        // The convert step parses from the cursor, so it has to be past the '%' first. A '%' that
        // ends the format leaves nothing to read, and the conversion fails.
        pos = percent + 1;
        if (!convert()) return false;
    }
    return true;
}

struct Conversion {
    bool leftJustify = false;
    uint32_t width = 0;
    // Tells ".0" from no precision at all: "%.0s" prints nothing, "%s" the whole text.
    bool hasPrecision = false;
    uint32_t precision = 0;
};

class Formatter {
public:
    Formatter(std::string_view format, std::span<const FormatArg> args, BoundedOut& out)
        : f_(format), args_(args), out_(out) {}

    bool Run() {
        return CopyBetweenConversions(f_, pos_, out_, [this] { return Specifier(); });
    }

private:
    // A number or "*" at the cursor; false on a "*" without a number argument.
    // present: whether there was one.
    bool Count(uint32_t& value, bool& present, bool* negative = nullptr) {
        present = false;
        if (pos_ < f_.size() && f_[pos_] == '*') {
            ++pos_;
            const FormatArg* a = Next();
            if (!a || a->kind != FormatArg::Kind::Number) return false;
            present = true;
            const int64_t n = a->number;
            if (negative) *negative = n < 0;
            // The number is held in 64 bits so that negating the lowest 32-bit value can't
            // overflow: -2147483648 becomes 2147483648, which then saturates.
            value = uint32_t(std::min<int64_t>(n < 0 ? -n : n, kNumberCeiling));
            return true;
        }
        uint64_t n = 0;
        while (pos_ < f_.size() && f_[pos_] >= '0' && f_[pos_] <= '9') {
            // Saturating at each digit keeps the product far inside 64 bits however long the run
            // of digits is.
            n = std::min<uint64_t>(n * 10 + uint64_t(f_[pos_] - '0'), kNumberCeiling);
            ++pos_;
            present = true;
        }
        value = uint32_t(n);
        return true;
    }

    // Null once the arguments run out, which the callers turn into a failed conversion.
    const FormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

    // Reads what follows a '%': an optional index with ':', then '-', a width, '.' with a
    // precision, and the type letter. A '*' in place of a number takes its argument before the
    // value does.
    bool Specifier() {
        if (pos_ < f_.size() && f_[pos_] == '%') {
            out_.Append("%");
            ++pos_;
            return true;
        }
        Conversion conv;
        uint32_t first = 0;
        bool present = false;
        bool negative = false;
        // This number may be an index or a width; only a ':' after it decides. In "%5d" it is
        // already the width, so the branch for a missing number is skipped.
        if (!Count(first, present, &negative)) return false;
        if (present && pos_ < f_.size() && f_[pos_] == ':') {
            ++pos_;
            if (negative || first >= args_.size()) return false;
            // The index also moves the arguments that follow: "%1:d %d" with 5, 6, 7 prints "6 7".
            next_ = first;
            present = false;
        }
        if (!present) {
            if (pos_ < f_.size() && f_[pos_] == '-') {
                conv.leftJustify = true;
                ++pos_;
            }
            if (!Count(conv.width, present, &negative)) return false;
            if (negative) conv.leftJustify = true;
        } else {
            conv.width = first;
            if (negative) conv.leftJustify = true;
        }
        if (pos_ < f_.size() && f_[pos_] == '.') {
            ++pos_;
            // Count writes this flag only for a '*', so a negative width would otherwise still be
            // set here and cancel a precision written in digits.
            negative = false;
            if (!Count(conv.precision, present, &negative)) return false;
            conv.hasPrecision = !negative;
        }
        if (pos_ >= f_.size()) return false;
        // Setting this bit folds capitals to small letters, so 'X' and 'x' are one type and both
        // print 255 as "FF".
        const char type = char(f_[pos_++] | 0x20);
        const FormatArg* a = Next();
        if (!a) return false;
        switch (type) {
        case 'd': case 'u': case 'x':
            if (a->kind != FormatArg::Kind::Number) return false;
            Emit(conv, Digits(type, a->number, conv));
            return true;
        case 's':
            if (a->kind != FormatArg::Kind::Text) return false;
            Emit(conv, conv.hasPrecision ? SjisPrefix(a->text, conv.precision) : a->text);
            return true;
        default:
            return false;
        }
    }

    // The digits of a number with its sign and the zeros a precision asks for.
    std::string_view Digits(char type, int32_t value, const Conversion& conv) {
        char digits[16];
        char* end = digits + sizeof digits;
        char* p = end;
        const bool minus = type == 'd' && value < 0;
        // Subtracting as unsigned gives the magnitude of the lowest value too, where negating the
        // signed number would overflow.
        uint32_t v = minus ? uint32_t(0) - uint32_t(value) : uint32_t(value);
        const unsigned base = type == 'x' ? 16 : 10;
        do {
            *--p = "0123456789ABCDEF"[v % base];
            v /= base;
        } while (v != 0);
        const size_t count = size_t(end - p);
        number_.clear();
        if (minus) number_ += '-';
        // A precision is the least count of digits, without the sign: -5 at precision 3 gives
        // "-005". The zeros stop at the room left, so a huge precision can't build a huge string.
        if (conv.hasPrecision && conv.precision > count)
            number_.append(std::min<size_t>(conv.precision - count, out_.room()), '0');
        number_.append(p, count);
        // The view points into number_ and holds only until the next call, so it must be written
        // out at once.
        return number_;
    }

    // The longest start of the text within this many bytes that doesn't split a two-byte
    // character: a one-byte character and then a two-byte one, at 2, gives 1 byte. A lead byte
    // that ends the text counts as one byte.
    static std::string_view SjisPrefix(std::string_view text, uint32_t most) {
        size_t n = 0;
        while (n < text.size()) {
            const size_t step = IsSjisLead(text[n]) && n + 1 < text.size() ? 2 : 1;
            if (n + step > most) break;
            n += step;
        }
        return text.substr(0, n);
    }

    // A width is a minimum and never cuts the body: "42" at width 5 gets three spaces, at width 1
    // none.
    void Emit(const Conversion& conv, std::string_view body) {
        const uint64_t pad = conv.width > body.size() ? conv.width - body.size() : 0;
        if (!conv.leftJustify) out_.Pad(pad);
        out_.Append(body);
        if (conv.leftJustify) out_.Pad(pad);
    }

    std::string_view f_;
    std::span<const FormatArg> args_;
    BoundedOut& out_;
    size_t pos_ = 0;
    size_t next_ = 0;
    std::string number_;
};

}  // namespace

bool BoundedFormat(std::string_view format, std::span<const FormatArg> args, size_t capacity, std::string& out) {
    BoundedOut bounded(out, capacity);
    return Formatter(format, args, bounded).Run();
}

}  // namespace qen

namespace qen {

namespace {

// One printf conversion of a 32-bit integer.
struct PrintfConversion {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    uint32_t width = 0;
    bool hasPrecision = false;
    uint32_t precision = 0;
    int length = 0;  // 0 none, 1 h, 2 hh
};

class PrintfFormatter {
public:
    PrintfFormatter(std::string_view format, std::span<const int32_t> args, BoundedOut& out)
        : f_(format), args_(args), out_(out) {}

    bool Run() {
        // Inside this class the name means the member function below, which hides the struct of
        // the other formatter.
        return CopyBetweenConversions(f_, pos_, out_, [this] { return Conversion(); });
    }

private:
    bool More() const { return pos_ < f_.size(); }
    char Peek() const { return f_[pos_]; }

    bool Next(int32_t& v) {
        if (next_ >= args_.size()) return false;
        v = args_[next_++];
        return true;
    }

    // Digits or "*"; negative says whether a "*" argument was negative.
    bool Count(uint32_t& value, bool& negative) {
        negative = false;
        if (More() && Peek() == '*') {
            ++pos_;
            int32_t a;
            if (!Next(a)) return false;
            negative = a < 0;
            value = uint32_t(std::min<int64_t>(a < 0 ? -int64_t(a) : a, kNumberCeiling));
            return true;
        }
        uint64_t n = 0;
        while (More() && Peek() >= '0' && Peek() <= '9') n = std::min<uint64_t>(n * 10 + uint64_t(f_[pos_++] - '0'), kNumberCeiling);
        value = uint32_t(n);
        return true;
    }

    bool Conversion() {
        if (More() && Peek() == '%') {
            out_.Append("%");
            ++pos_;
            return true;
        }
        PrintfConversion conv;
        // Flags come in any order and may repeat. A '0' is a flag only before the width: "%08d" is
        // zero padding to 8, while in "%10d" the loop stops at the '1'.
        for (; More(); ++pos_) {
            const char c = Peek();
            if (c == '-') conv.left = true;
            else if (c == '+') conv.plus = true;
            else if (c == ' ') conv.space = true;
            else if (c == '#') conv.alternate = true;
            else if (c == '0') conv.zero = true;
            else break;
        }
        bool negative = false;
        if (!Count(conv.width, negative)) return false;
        if (negative) conv.left = true;
        if (More() && Peek() == '.') {
            ++pos_;
            if (!Count(conv.precision, negative)) return false;
            // A negative "*" precision counts as none, so the '0' flag keeps its effect. A '.'
            // without digits is a precision of 0.
            conv.hasPrecision = !negative;
        }
        if (More() && Peek() == 'h') {
            ++pos_;
            conv.length = 1;
            if (More() && Peek() == 'h') {
                ++pos_;
                conv.length = 2;
            }
        } else if (More() && Peek() == 'l') {
            // A single 'l' changes nothing, as the arguments are 32-bit integers already.
            ++pos_;
            if (More() && Peek() == 'l') return false;  // a 64-bit value: no argument is one
        }
        if (!More()) return false;
        const char type = f_[pos_++];
        int32_t value;
        switch (type) {
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c':
            if (!Next(value)) return false;
            break;
        default: return false;
        }
        if (type == 'c') {
            const char ch = char(value);
            // A character ignores the '0' flag and the precision; only the width and '-' apply.
            Emit(conv, {}, std::string_view(&ch, 1), 0, false);
            return true;
        }
        Integer(conv, type, value);
        return true;
    }

    void Integer(const PrintfConversion& conv, char type, int32_t value) {
        const bool isSigned = type == 'd' || type == 'i';
        // Narrowing comes before the sign is taken: 65535 prints as -1 with "%hd" and as 65535
        // with "%hu".
        if (conv.length == 1) value = isSigned ? int32_t(int16_t(value)) : int32_t(uint16_t(value));
        if (conv.length == 2) value = isSigned ? int32_t(int8_t(value)) : int32_t(uint8_t(value));
        const bool minus = isSigned && value < 0;
        uint32_t v = minus ? uint32_t(0) - uint32_t(value) : uint32_t(value);
        const unsigned base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
        const char* digitSet = type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        char digits[16];
        char* end = digits + sizeof digits;
        char* p = end;
        // Zero at an explicit precision of 0 has no digits, so the count below can be 0 and p can
        // stand at the end of the buffer.
        if (!(conv.hasPrecision && conv.precision == 0 && v == 0)) {
            do {
                *--p = digitSet[v % base];
                v /= base;
            } while (v != 0);
        }
        const size_t count = size_t(end - p);
        std::string prefix;
        if (minus) prefix = "-";
        else if (isSigned && conv.plus) prefix = "+";
        else if (isSigned && conv.space) prefix = " ";
        // The test uses the narrowed value: 256 with "%#hhx" has become 0 and gets no "0x".
        if (conv.alternate && value != 0 && base == 16) prefix += type == 'x' ? "0x" : "0X";
        size_t zeros = conv.hasPrecision && conv.precision > count ? conv.precision - count : 0;
        // Octal '#' asks for a leading zero only if none is there yet: 8 gives "010", 0 stays "0".
        // The count is checked first because without digits p points past the buffer.
        if (conv.alternate && base == 8 && zeros == 0 && (count == 0 || *p != '0')) zeros = 1;
        Emit(conv, prefix, std::string_view(p, count), zeros, !conv.left && conv.zero && !conv.hasPrecision);
    }

    // Sign and prefix, zeros, the digits; padded to the width with spaces,
    // or with zeros after the prefix.
    void Emit(const PrintfConversion& conv, std::string_view prefix, std::string_view body, size_t zeros, bool zeroPad) {
        const uint64_t used = prefix.size() + zeros + body.size();
        const uint64_t pad = conv.width > used ? conv.width - used : 0;
        if (!conv.left && !zeroPad) out_.Pad(pad);
        out_.Append(prefix);
        // Padding zeros go between the prefix and the digits: 255 with "%#08x" has 4 characters
        // used, so 4 zeros make "0x0000ff".
        if (zeroPad) zeros += size_t(std::min<uint64_t>(pad, out_.room()));
        Zeros(zeros);
        out_.Append(body);
        if (conv.left) out_.Pad(pad);
    }

    void Zeros(size_t n) {
        static constexpr char kZeros[] = "0000000000000000";
        // Stopping when the room is gone keeps a precision of 1 << 30 from looping on with nothing
        // to write.
        while (n > 0 && out_.room() > 0) {
            const size_t k = std::min(n, sizeof kZeros - 1);
            out_.Append(std::string_view(kZeros, k));
            n -= k;
        }
    }

    std::string_view f_;
    std::span<const int32_t> args_;
    BoundedOut& out_;
    size_t pos_ = 0;
    size_t next_ = 0;
};

}  // namespace

// The capacity counts bytes of text, with no place set aside for a terminator. On false the string
// keeps what was written before the failed conversion, cut at the first zero byte like a complete
// result.
bool BoundedPrintf(std::string_view format, std::span<const int32_t> args, size_t capacity, std::string& out) {
    BoundedOut bounded(out, capacity);
    const bool ok = PrintfFormatter(format, args, bounded).Run();
    // A "%c" of 0 ends the text, as it ends a C string.
    out.resize(std::min(out.size(), out.find('\0')));
    return ok;
}

}  // namespace qen
