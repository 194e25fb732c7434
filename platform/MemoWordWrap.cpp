/*
 * Breaks memo text into lines by the pixel advances of its characters. The paragraph is cut into
 * Shift-JIS characters, and each line takes as many as fit before its end is moved to a place
 * where a break is allowed. No bytes are dropped in wrapping, so the lines joined together give
 * the paragraph again.
 */
#include "platform/MemoWordWrap.h"

#include "platform/Cp932.h"
#include "platform/FontRenderer.h"

namespace qen {

namespace {

struct Character {
    size_t start = 0;
    size_t size = 1;
    int32_t advance = 0;
    bool blank = false;
    bool wide = false;
};

std::vector<Character> Characters(std::string_view text, std::span<const int32_t> advances) {
    std::vector<Character> out;
    for (size_t i = 0; i < text.size();) {
        Character c;
        c.start = i;
        const uint8_t b = uint8_t(text[i]);
        c.wide = IsCp932LeadByte(b) && i + 1 < text.size();
        c.size = c.wide ? 2 : 1;
        c.blank = b == ' ' || b == '\t';
        // Advances are paired by character, not by byte; characters beyond the end of the list
        // count as 0 wide.
        c.advance = out.size() < advances.size() ? advances[out.size()] : 0;
        out.push_back(c);
        i += c.size;
    }
    return out;
}

}  // namespace

std::vector<std::string> WrapMemoParagraph(std::string_view paragraph, std::span<const int32_t> advances,
                                           int32_t width) {
    const std::vector<Character> chars = Characters(paragraph, advances);
    std::vector<std::string> lines;
    if (chars.empty()) {
        lines.emplace_back();
        return lines;
    }
    auto bytesOf = [&](size_t from, size_t to) {
        const size_t begin = chars[from].start;
        const size_t end = to < chars.size() ? chars[to].start : paragraph.size();
        return std::string(paragraph.substr(begin, end - begin));
    };
    size_t pos = 0;
    while (pos < chars.size()) {
        // The characters from pos that fit, at least one.
        size_t end = pos;
        // The first character is taken even if it is too wide, so every round moves on.
        int64_t used = 0;
        while (end < chars.size() && (end == pos || used + chars[end].advance <= width)) used += chars[end++].advance;
        if (end == chars.size()) {
            lines.push_back(bytesOf(pos, end));
            break;
        }
        size_t cut = end;
        // Blanks at the break stay on the upper line, even beyond the width.
        if (chars[end].blank) {
            while (cut < chars.size() && chars[cut].blank) ++cut;
        } else {
            // Goes back to a blank or a wide character. With 10 pixels each and width 40, "ab cd"
            // becomes "ab " and "cd". A word with no such place is cut where it stops fitting.
            size_t b = end;
            while (b > pos && !chars[b - 1].blank && !chars[b - 1].wide && !chars[b].wide) --b;
            if (b > pos) cut = b;
        }
        lines.push_back(bytesOf(pos, cut));
        pos = cut;
    }
    return lines;
}

std::vector<std::string> WrapMemoParagraph(const TFont& font, std::string_view paragraph, int32_t width) {
    const std::vector<int32_t> advances = CharacterWidths(font, paragraph);
    return WrapMemoParagraph(paragraph, advances, width);
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // A line break at the very end adds no empty line: "a\n" gives one line, "a\n\nb" three.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace qen
