#pragma once
// The one formatter for format texts that scripts and save files supply.
//
// A format text may come from game data or from a save file the player can
// edit, so it is never handed to the C library's printf. This formatter knows
// the conversions a script can ask for, checks each against the type of its
// argument, and writes at most `capacity` bytes however large a width or a
// precision is.
//
// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, where index,
// width and precision are decimal numbers or "*" (taken from the next
// argument, which must be a number). Types:
//   d  signed decimal; the precision is the least number of digits (zeros
//      after the sign)
//   u  the number as an unsigned 32-bit value, decimal
//   x  the number as an unsigned 32-bit value, upper-case hexadecimal
//   s  a text; the precision is the most bytes taken (never half a Shift-JIS
//      character)
//   %% a percent sign
// The width pads with spaces on the left ("-": on the right). An index sets
// the argument the next specifier takes (0 = the first); later ones go on
// from there. Arguments left over are ignored.
//
// Everything else is a mismatch: a number for "s", a text for "d", "u", "x"
// or "*", a missing argument, an index past the arguments, an unknown or
// unfinished specifier, and the floating-point, money and pointer types (e, f,
// g, n, m, p) that no script argument can satisfy. "%n" in particular never
// writes anywhere.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qen {

struct FormatArg {
    enum class Kind : uint8_t { Number, Text };
    Kind kind = Kind::Number;
    int32_t number = 0;
    std::string_view text;

    static FormatArg Of(int32_t n) { return {Kind::Number, n, {}}; }
    static FormatArg Of(std::string_view t) { return {Kind::Text, 0, t}; }
};

// Formats into out (replacing its content), at most capacity bytes: output
// past the bound is dropped. False on a mismatch; out then holds what was
// written before it.
bool BoundedFormat(std::string_view format, std::span<const FormatArg> args, size_t capacity, std::string& out);

// The printf dialect of the message and caption texts, whose arguments are
// 32-bit integers: "%" [flags] [width] ["." precision] [length] type with
// flags "-" "+" " " "#" "0", width and precision as digits or "*", length
// "hh" "h" "l" (the value is cut to a char or a short, or taken as it is),
// and the types d i u o x X c and "%%". Text, floating-point, pointer and
// "%n" conversions, 64-bit lengths, a missing argument and an unfinished
// specifier are mismatches (false). The same bound as above; a "%c" of 0
// ends the text.
bool BoundedPrintf(std::string_view format, std::span<const int32_t> args, size_t capacity, std::string& out);

}  // namespace qen
