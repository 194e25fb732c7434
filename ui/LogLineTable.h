#pragma once
// The back-log view's wrapped lines: every entry of the back-log store cut
// into lines that fit the text rectangle's width, one 16-bit word per line
// (bits 0 to 14 the line's length in bytes, bit 15: an LF follows it in the
// text and is skipped), all entries in order, with each entry's first line
// and line count beside them.
//
// Measuring is the caller's: a fit function gives how many bytes of whole
// characters of a text fit a width.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/TFont.h"

namespace qen {

class BackLogStore;

inline constexpr uint16_t kLogLineNewline = 0x8000;
inline constexpr uint16_t kLogLineLengthMask = 0x7FFF;
// An entry shows at most this many lines; later ones are left out.
inline constexpr int kLogEntryLineLimit = 256;
// A line holds at most this many bytes (what one line drawing takes).
inline constexpr size_t kLogLineByteLimit = 1023;

using LogTextFit = std::function<size_t(std::string_view text, int32_t width)>;

// The bytes of whole characters of the Shift-JIS text that fit the width in
// the font (0 when not even the first does).
size_t FitLogText(const TFont& font, std::string_view text, int32_t width);

// The same with each character's advance measured once: opening the view
// measures the whole back log, in which the same characters come again and
// again.
class LogTextMeasure {
public:
    explicit LogTextMeasure(const TFont& font);
    size_t Fit(std::string_view text, int32_t width);

private:
    int32_t Advance(std::string_view character, uint16_t code);
    const TFont& font_;
    std::vector<int32_t> advances_;  // by character code; -1 not measured yet
};

struct NewlineScan {
    size_t length = 0;        // bytes before the LF (or to the end)
    size_t withNewline = 0;   // the same with the LF
    bool newline = false;     // an LF ended the scan
};

// From byte pos of the text to the next LF; a lead byte and its trail byte
// count as one character, so a trail byte of value LF never ends a line.
NewlineScan ScanToNewline(std::string_view text, size_t pos);

// Wraps one entry's text into lines of the width and appends their words;
// the line count (at most kLogEntryLineLimit). A line takes at least one
// character even where none fits, and never more than kLogLineByteLimit
// bytes or half a character.
int WrapLogEntry(std::string_view text, int32_t width, const LogTextFit& fit, std::vector<uint16_t>& lines);

// One wrapped line found by position: its top (pixels from the top of the
// whole text), its entry, the entry's offset in the store, the line's index
// within the entry and its byte offset within the entry's text.
struct LogLinePlace {
    int32_t y = 0;
    int32_t entry = 0;
    uint32_t entryOffset = 0;
    int32_t line = 0;
    uint32_t byteOffset = 0;
};

class LogLineTable {
public:
    // Wraps every entry of the store from the oldest and writes each entry
    // header's line count and first line (the first line cut to 16 bits
    // there; the table keeps it whole).
    void Build(BackLogStore& store, int32_t width, const LogTextFit& fit);
    // No entries.
    void Clear();

    int32_t TotalLines() const { return int32_t(words_.size()); }
    int32_t EntryCount() const { return int32_t(firstLine_.size()); }
    int32_t FirstLine(int32_t entry) const { return firstLine_[size_t(entry)]; }
    int32_t LineCount(int32_t entry) const { return lineCount_[size_t(entry)]; }
    uint32_t EntryOffset(int32_t entry) const { return entryOffset_[size_t(entry)]; }
    uint16_t Word(int32_t line) const { return words_[size_t(line)]; }
    size_t Capacity() const { return words_.capacity(); }

    // Pixels of the whole text: lines x line height + spacing between entries.
    int32_t TotalHeight(int32_t lineHeight, int32_t entrySpacing) const;
    // The top of entry e's first line.
    int32_t EntryTop(int32_t entry, int32_t lineHeight, int32_t entrySpacing) const;
    // The first line whose top is at or below the position (a negative
    // position gives the very first line at 0); false beyond the last line.
    bool FindFirstLogLine(int32_t position, int32_t lineHeight, int32_t entrySpacing, LogLinePlace& out) const;

private:
    std::vector<uint16_t> words_;
    std::vector<int32_t> firstLine_;
    std::vector<int32_t> lineCount_;
    std::vector<uint32_t> entryOffset_;
};

}  // namespace qen
