/*
 * Holds a zero-filled text buffer and walks Shift-JIS text to count, compare, split and cut file
 * names. The walks step over a lead byte together with its trail byte, because a trail byte can
 * have the value of a letter, a dot or a backslash. SplitWalk does the work of both splitters, and
 * LastPart finds the positions from which both file name functions cut.
 */
#include "data/LittleString.h"

#include <cstring>
#include <new>

namespace qen {

LittleString::LittleString(uint32_t capacity) {
    // Computed in 64 bits, so a capacity near the 32-bit limit is refused below instead of
    // wrapping to a tiny buffer. A capacity of 5 gives 8 + 4 = 12 bytes.
    const uint64_t size = ((uint64_t(capacity) + 3) & ~uint64_t(3)) + 4;
    if (size > UINT32_MAX) return;
    text_.reset(new (std::nothrow) char[size]());
    if (!text_) return;
    capacity_ = capacity;
    allocated_ = uint32_t(size);
}

std::string_view LittleString::view() const {
    if (!text_) return {};
    return std::string_view(text_.get(), strnlen(text_.get(), allocated_));
}

SjisCount SjisLength(const char* text) {
    SjisCount count;
    if (!text) return count;
    const char* p = text;
    while (*p) {
        // A lead byte takes the byte after it, unless that is the terminator.
        p += (IsSjisLead(*p) && p[1]) ? 2 : 1;
        ++count.characters;
    }
    count.bytes = uint32_t(p - text);
    return count;
}

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

bool SjisSameText(std::string_view a, std::string_view b) {
    // Equal sizes also let the loop read b at the positions of a, trail bytes included.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsSjisLead(a[i]) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

namespace {

// The shared walk of both splitters; `terminator` 0 means only the zero byte.
const char* SplitWalk(uint8_t terminator, const char* text, uint8_t separator, uint32_t length, char* first,
                      char* second) {
    if (!text || !first || !second) return nullptr;
    std::memset(first, 0, length);
    std::memset(second, 0, length);
    char* out = first;
    bool inSecond = false;
    uint32_t i = 0;
    const char* p = text;
    // The end of the text is noticed only while the current buffer has room, which keeps a zero
    // byte behind each part. With length 4, "abc" succeeds, but "abcd" fills the buffer and gives
    // null.
    while (i < length) {
        const uint8_t c = uint8_t(*p);
        if (c == 0 || c == terminator) return p;
        if (IsSjisLead(c)) {
            const uint8_t trail = uint8_t(p[1]);
            if (trail == 0 || trail == terminator) {
                // A lead byte at the end of the text stands alone; nothing past it is read.
                out[i++] = char(c);
                ++p;
                continue;
            }
            // A double-byte character is copied whole or not at all, so one free byte is not
            // enough for it.
            if (length - i < 2) return nullptr;
            out[i++] = char(c);
            out[i++] = char(trail);
            p += 2;
            continue;
        }
        if (c == separator) {
            if (inSecond) return p;
            inSecond = true;
            out = second;
            // i counts within the current buffer, so the second part gets the full length again.
            i = 0;
            ++p;
            continue;
        }
        out[i++] = char(c);
        ++p;
    }
    return nullptr;
}

}  // namespace

bool SjisSplitAt(const char* text, uint8_t separator, char* first, uint32_t length, char* second) {
    return SplitWalk(0, text, separator, length, first, second) != nullptr;
}

const char* SjisSplitToken(uint8_t terminator, const char* text, uint8_t separator, uint32_t length,
                           char* second, char* first) {
    // This signature has second before first; the call puts them back in the order of the walk.
    return SplitWalk(terminator, text, separator, length, first, second);
}

namespace {

// Where the last path part of name starts, and its last dot (npos: none).
void LastPart(std::string_view name, size_t& start, size_t& dot) {
    start = 0;
    dot = std::string_view::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        if (IsSjisLead(name[i]) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (name[i] == '.') {
            dot = i;
        } else if (name[i] == '\\' || name[i] == '/') {
            // A dot seen so far belonged to a folder name, not to the last part.
            dot = std::string_view::npos;
            start = i + 1;
        }
    }
}

}  // namespace

std::string ReplaceExtension(std::string_view name, std::string_view ext) {
    size_t start = 0, dot = 0;
    LastPart(name, start, dot);
    std::string out(name.substr(0, dot == std::string_view::npos ? name.size() : dot));
    // The old dot is cut off too, so ext brings its own: "a.b/c.d" with ".txt" becomes
    // "a.b/c.txt".
    out += ext;
    return out;
}

std::string BareFileName(std::string_view name) {
    size_t start = 0, dot = 0;
    LastPart(name, start, dot);
    return std::string(name.substr(start, (dot == std::string_view::npos ? name.size() : dot) - start));
}

}  // namespace qen
