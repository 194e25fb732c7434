#pragma once
// Code page 932 (Shift-JIS as the games write it) to and from Unicode.
//
// Two policies for bytes that do not convert:
//  - the strict forms return std::nullopt (file names: a name that does not
//    convert cannot name a file);
//  - the lossy forms put a replacement in place of each bad character and go
//    on: U+FFFD towards Unicode, '?' towards code page 932 (text for display).
// A lead byte at the very end of the input (a cut character) counts as bad.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qen {

std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::string Cp932ToUtf8Lossy(std::string_view cp932);

std::optional<std::string> Utf8ToCp932(std::string_view utf8);
std::string Utf8ToCp932Lossy(std::string_view utf8);

std::optional<std::u32string> Cp932ToUtf32(std::string_view cp932);
std::u32string Cp932ToUtf32Lossy(std::string_view cp932);

// One character for glyph lookup: a single byte (code < 0x100) or a lead and
// trail byte pair as (lead << 8) | trail. 0 when the code is not a character.
// Served from a table built once, so it is cheap per character.
char32_t Cp932CharToUtf32(uint16_t code);

// True for the bytes that start a two-byte character (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsCp932LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The length of text cut to at most maxBytes on a character boundary: the
// text ends at its first zero byte, and a lead byte whose trail byte would lie
// past the cut (or is that zero) is dropped with it.
size_t Cp932CutLength(std::string_view text, size_t maxBytes);

// ASCII letters A-Z to a-z, leaving trail bytes of two-byte characters alone:
// the key for comparing Shift-JIS names without letter case.
std::string FoldCp932Case(std::string_view cp932);

}  // namespace qen
