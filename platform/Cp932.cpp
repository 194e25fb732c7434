/*
 * Converts between code page 932 and Unicode through iconv, and walks code page 932 text by
 * character. Conversions go through Converter::Run on the calling thread's own descriptor for that
 * direction; an empty replacement makes it strict, a non-empty one lossy. Strict callers turn a
 * false return into nullopt, while lossy ones ignore it and return what was converted, which is
 * nothing if the descriptor never opened. FoldCp932Case and Cp932CutLength need only
 * IsCp932LeadByte.
 */
#include "platform/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>
#include <vector>

namespace qen {
namespace {

// One conversion descriptor per direction and thread: iconv_t carries shift
// state and must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from)
        : cd_(iconv_open(to, from)), utf8Input_(std::string_view(from) == "UTF-8") {}
    ~Converter() {
        if (cd_ != iconv_t(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of in; bad input either fails (replacement empty) or puts
    // replacement in its place and skips one input unit of skipBytes.
    bool Run(std::string_view in, std::string& out, std::string_view replacement, size_t skipBytes) {
        out.clear();
        if (cd_ == iconv_t(-1)) return false;
        // The descriptor outlives this call, so shift state left by an earlier conversion that
        // stopped midway is cleared first.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        std::vector<char> chunk(256 + in.size() * 4);
        while (srcLeft > 0) {
            char* dst = chunk.data();
            size_t dstLeft = chunk.size();
            const size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(chunk.data(), size_t(dst - chunk.data()));
            if (r != size_t(-1)) continue;
            // The chunk is full, but iconv has already moved src and srcLeft on, so the next round
            // continues where this one stopped.
            if (errno == E2BIG) continue;
            if (replacement.empty()) return false;  // EILSEQ or EINVAL: bad or cut character
            out.append(replacement);
            // Skipping at least one byte guarantees progress. For UTF-8 E2 82 41 this steps over
            // E2, the loop below over 82, and 41 still converts, giving "?A".
            const size_t skip = srcLeft < skipBytes ? srcLeft : skipBytes;
            src += skip;
            srcLeft -= skip;
            // A bad UTF-8 sequence is replaced once, not once per byte.
            while (utf8Input_ && srcLeft > 0 && (uint8_t(*src) & 0xC0) == 0x80) {
                ++src;
                --srcLeft;
            }
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t cd_;
    bool utf8Input_;
};

Converter& ToUtf8() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}
Converter& FromUtf8() {
    thread_local Converter c("CP932", "UTF-8");
    return c;
}
Converter& ToUtf32() {
    thread_local Converter c("UTF-32LE", "CP932");
    return c;
}

std::u32string Utf32FromBytes(const std::string& bytes) {
    std::u32string out;
    out.reserve(bytes.size() / 4);
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + i);
        out.push_back(char32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)));
    }
    return out;
}

const char kUtf8Replacement[] = "\xEF\xBF\xBD";  // U+FFFD
// U+FFFD as little-endian UTF-32. It holds zero bytes, so its length of 4 must be passed
// explicitly.
const char kUtf32Replacement[] = {'\xFD', '\xFF', '\0', '\0'};

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
    std::string out;
    if (!ToUtf8().Run(cp932, out, {}, 1)) return std::nullopt;
    return out;
}

std::string Cp932ToUtf8Lossy(std::string_view cp932) {
    std::string out;
    ToUtf8().Run(cp932, out, kUtf8Replacement, 1);
    return out;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    std::string out;
    if (!FromUtf8().Run(utf8, out, {}, 1)) return std::nullopt;
    return out;
}

std::string Utf8ToCp932Lossy(std::string_view utf8) {
    std::string out;
    FromUtf8().Run(utf8, out, "?", 1);
    return out;
}

std::optional<std::u32string> Cp932ToUtf32(std::string_view cp932) {
    std::string bytes;
    if (!ToUtf32().Run(cp932, bytes, {}, 1)) return std::nullopt;
    return Utf32FromBytes(bytes);
}

std::u32string Cp932ToUtf32Lossy(std::string_view cp932) {
    std::string bytes;
    ToUtf32().Run(cp932, bytes, std::string_view(kUtf32Replacement, 4), 1);
    return Utf32FromBytes(bytes);
}

char32_t Cp932CharToUtf32(uint16_t code) {
    static std::vector<char32_t> table;
    static std::once_flag once;
    // The table is filled once and only read afterwards, so threads can share it without a lock.
    std::call_once(once, [] {
        table.assign(0x10000, 0);
        for (unsigned c = 0; c < 0x10000; ++c) {
            const uint8_t lead = uint8_t(c >> 8), trail = uint8_t(c);
            std::string bytes;
            if (lead == 0) {
                // A lead byte alone is no character; its entry stays 0, as do pairs that fail to
                // convert.
                if (IsCp932LeadByte(trail)) continue;
                bytes.assign(1, char(trail));
            } else {
                if (!IsCp932LeadByte(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) continue;
                bytes = {char(lead), char(trail)};
            }
            const auto u = Cp932ToUtf32(bytes);
            if (u && u->size() == 1) table[c] = (*u)[0];
        }
    });
    return table[code];
}

std::string FoldCp932Case(std::string_view cp932) {
    std::string out(cp932);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint8_t b = uint8_t(out[i]);
        // In 0x83 0x41 the trail byte equals 'A'; folding it would turn the pair into another
        // character.
        if (IsCp932LeadByte(b)) ++i;  // the trail byte may look like a letter
        else if (b >= 'A' && b <= 'Z') out[i] = char(b - 'A' + 'a');
    }
    return out;
}

size_t Cp932CutLength(std::string_view text, size_t maxBytes) {
    size_t n = 0;
    while (n < text.size() && text[n] != 0) {
        const size_t width = IsCp932LeadByte(uint8_t(text[n])) ? 2 : 1;
        // With a one-byte character followed by two pairs and maxBytes 4, n goes 1, 3, and the
        // next pair would reach 5, so the result is 3.
        if (n + width > maxBytes || n + width > text.size() || (width == 2 && text[n + 1] == 0)) break;
        n += width;
    }
    return n;
}

}  // namespace qen
