#pragma once
// Shift-JIS (code page 932) text: the fixed-capacity byte string the script
// engine keeps its string buffers in, and helpers over zero-terminated
// Shift-JIS strings. A lead byte and the byte after it are one character.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Cp932.h"

namespace qen {

// Lead bytes of code page 932, fixed whatever the host's locale.
constexpr bool IsSjisLead(uint8_t b) { return IsCp932LeadByte(b); }
constexpr bool IsSjisLead(char c) { return IsSjisLead(uint8_t(c)); }

class LittleString {
public:
    // A zero-filled buffer of `capacity` bytes (rounded up to a multiple of 4,
    // plus 4 spare zero bytes, so a full text is still terminated). When the
    // buffer cannot be had, capacity() is 0 and text() is null.
    explicit LittleString(uint32_t capacity);
    LittleString(const LittleString&) = delete;
    LittleString& operator=(const LittleString&) = delete;
    LittleString(LittleString&&) noexcept = default;
    LittleString& operator=(LittleString&&) noexcept = default;

    char* text() { return text_.get(); }
    const char* text() const { return text_.get(); }
    uint32_t capacity() const { return capacity_; }
    // Kept by the code that writes the text.
    uint32_t length() const { return length_; }
    void setLength(uint32_t length) { length_ = length; }
    // The text up to its terminator, never past the buffer.
    std::string_view view() const;

private:
    std::unique_ptr<char[]> text_;
    uint32_t capacity_ = 0;
    uint32_t allocated_ = 0;
    uint32_t length_ = 0;
};

struct SjisCount {
    uint32_t characters = 0;
    uint32_t bytes = 0;
};

// Characters and bytes of a zero-terminated Shift-JIS string; a null text
// gives (0, 0). A lead byte right before the terminator counts as one character.
SjisCount SjisLength(const char* text);

// Whether two Shift-JIS texts are the same, single-byte ASCII letters
// compared without case. A double-byte character must match byte for byte:
// its trail byte may have the value of a letter ("\x83\x41" is not
// "\x83\x61").
bool SjisSameText(std::string_view a, std::string_view b);

// The name with its extension (after the last dot of its last path part)
// replaced by ext; walks Shift-JIS characters so a trail byte is never taken
// for a separator or a dot.
std::string ReplaceExtension(std::string_view name, std::string_view ext);
// The name's last path part without its extension.
std::string BareFileName(std::string_view name);

// Copies `text` into `first` up to the first `separator` and the rest into
// `second` (both `length` bytes, zeroed first). The text ends at its
// terminator or at a second separator. A trail byte equal to the separator
// does not split. False for a null argument or when a buffer fills up (it is
// then left without a terminator).
bool SjisSplitAt(const char* text, uint8_t separator, char* first, uint32_t length, char* second);

// Like SjisSplitAt, but the text also ends at `terminator` (a line feed for
// the typing problems). Returns where it stopped: the terminator, the zero
// byte or the second separator; null on failure.
const char* SjisSplitToken(uint8_t terminator, const char* text, uint8_t separator, uint32_t length,
                           char* second, char* first);

}  // namespace qen
