#pragma once
// Line breaking as a multi-line edit control with word wrap does it: the
// engine's message memo hands it one paragraph at a time and shows the lines
// it returns, so a message breaks where such a control of the text area's
// width would break it.
//
// The rules, over Shift-JIS characters (a lead and trail byte are one
// character and are never split):
//  - a paragraph that fits stays one line; an empty paragraph is one empty line;
//  - otherwise the line ends after the last blank (space or tab) that still
//    fits, the blanks staying at the end of the upper line; blanks at the
//    point of overflow hang there too;
//  - a line may also end before or after any two-byte character;
//  - with no such place the line ends before the character that overflows;
//  - every line holds at least one character, however narrow the width.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/TFont.h"

namespace qen {

// The lines of one paragraph (no CR or LF in it) given the advance of each of
// its characters, in order.
std::vector<std::string> WrapMemoParagraph(std::string_view paragraph, std::span<const int32_t> advances,
                                           int32_t width);
// The same, measured in font.
std::vector<std::string> WrapMemoParagraph(const TFont& font, std::string_view paragraph, int32_t width);

// A text as a string list takes it: split at CR, LF or CR LF; a break at the
// very end gives no empty last line, and an empty text no line at all.
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace qen
