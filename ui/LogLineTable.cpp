// Wrapping the back log's entries into lines and finding a line by its
// position in the whole text.
#include "ui/LogLineTable.h"

#include <algorithm>

#include "platform/FontRenderer.h"
#include "script/BackLogStore.h"
#include "ui/SjisText.h"

namespace qen {

// Every character is measured before the first is fitted, so the cost follows the text's length,
// not the width.
size_t FitLogText(const TFont& font, std::string_view text, int32_t width) {
    const std::vector<int32_t> widths = CharacterWidths(font, text);
    size_t bytes = 0;
    int64_t used = 0;
    for (const int32_t w : widths) {
        if (bytes >= text.size() || used + w > width) break;
        used += w;
        // There is one width per character, not per byte, so the byte count must step by the
        // character's size to stay in line with the widths.
        bytes += SjisCharacterSize(text, bytes);
    }
    return bytes;
}

// One slot for each 16-bit code, so Advance needs no bounds check. The font is held by reference:
// it must outlive this object and stay unchanged, or the kept advances no longer match it.
LogTextMeasure::LogTextMeasure(const TFont& font) : font_(font), advances_(0x10000, -1) {}

int32_t LogTextMeasure::Advance(std::string_view character, uint16_t code) {
    int32_t& a = advances_[code];
    if (a < 0) {
        const std::vector<int32_t> w = CharacterWidths(font_, character);
        // A character without a width is stored as 0, not left at -1, so it is not measured again.
        a = w.empty() ? 0 : w.front();
    }
    return a;
}

size_t LogTextMeasure::Fit(std::string_view text, int32_t width) {
    size_t bytes = 0;
    int64_t used = 0;
    while (bytes < text.size()) {
        const size_t n = SjisCharacterSize(text, bytes);
        // Bytes 0x82 0xA0 give the code 0x82A0. The casts to uint8_t keep bytes from 0x80 up from
        // turning negative where char is signed.
        const uint16_t code = n == 2 ? uint16_t(uint8_t(text[bytes]) << 8 | uint8_t(text[bytes + 1]))
                                     : uint8_t(text[bytes]);
        used += Advance(text.substr(bytes, n), code);
        // The test comes before the bytes are counted: with advances of 10 and a width of 25 the
        // sum reaches 30 at the third character, and the result covers two.
        if (used > width) break;
        bytes += n;
    }
    return bytes;
}

NewlineScan ScanToNewline(std::string_view text, size_t pos) {
    NewlineScan scan;
    size_t i = pos;
    while (i < text.size() && text[i] != '\n') i += SjisCharacterSize(text, i);
    i = std::min(i, text.size());
    // An unsigned difference, so pos must not lie beyond the end of the text; WrapLogEntry's loop
    // condition sees to that.
    scan.length = i - pos;
    scan.newline = i < text.size();
    scan.withNewline = scan.length + (scan.newline ? 1 : 0);
    return scan;
}

namespace {

// How many bytes of the line (no LF in it) go into one wrapped line: what
// fits, at least one character, at most the line limit. A CR that ends the
// line takes no room of its own.
size_t WrappedLength(std::string_view line, int32_t width, const LogTextFit& fit) {
    const std::string_view bounded = CutAtCharacter(line, kLogLineByteLimit);
    // The CR counts as the line's end only if the cut left the line whole.
    const bool endsInCr = bounded.size() == line.size() && !line.empty() && line.back() == '\r';
    const std::string_view measured = endsInCr ? bounded.substr(0, bounded.size() - 1) : bounded;
    size_t n = std::min(fit(measured, width), measured.size());
    // If "abc" fits, "abc" with its CR gives 4 bytes; otherwise the CR would become a wrapped line
    // of its own.
    if (endsInCr && n == measured.size()) n = line.size();
    // A length of 0 would leave WrapLogEntry's offset where it is, and it would add empty lines up
    // to its limit.
    if (n == 0) n = SjisCharacterSize(line, 0);
    return n;
}

}  // namespace

int WrapLogEntry(std::string_view text, int32_t width, const LogTextFit& fit, std::vector<uint16_t>& lines) {
    size_t offset = 0;
    int count = 0;
    while (count < kLogEntryLineLimit && offset < text.size()) {
        const NewlineScan scan = ScanToNewline(text, offset);
        size_t n = scan.length, m = scan.withNewline;
        bool newline = scan.newline;
        if (m == 0) break;
        // An LF on its own skips the wrapping and gives the word 0x8000, an empty line.
        if (n > 0) {
            const size_t fits = WrappedLength(text.substr(offset, n), width, fit);
            if (fits < n) {
                // The LF belongs to the last piece only. If 4 characters fit, "abcdef" plus LF
                // gives the words 4 and 0x8002, and the offset goes from 0 to 4 to 7.
                n = m = fits;
                newline = false;
            }
        }
        lines.push_back(uint16_t((newline ? kLogLineNewline : 0) | (n & kLogLineLengthMask)));
        offset += m;
        ++count;
    }
    return count;
}

void LogLineTable::Clear() {
    words_.clear();
    firstLine_.clear();
    lineCount_.clear();
    entryOffset_.clear();
}

// The table keeps offsets into the store's buffer, so it must be built again once the store's
// entries change.
void LogLineTable::Build(BackLogStore& store, int32_t width, const LogTextFit& fit) {
    Clear();
    if (!store.HasBuffer() || store.count == 0) return;
    entryOffset_.assign(store.count, 0);
    // Only the entries the chain really holds.
    const uint32_t count = store.ListLogEntryOffsets(entryOffset_.data(), store.count);
    entryOffset_.resize(count);
    firstLine_.assign(count, 0);
    lineCount_.assign(count, 0);
    // Eight lines per entry is only a starting size; the vector grows if the entries need more.
    words_.reserve(size_t(count) * 8);
    std::vector<uint16_t> entryLines;
    entryLines.reserve(kLogEntryLineLimit);
    for (uint32_t e = 0; e < count; ++e) {
        uint8_t* at = store.buffer.data() + entryOffset_[e];
        entryLines.clear();
        const int n = WrapLogEntry(BackLogStore::EntryText(at), width, fit, entryLines);
        firstLine_[e] = int32_t(words_.size());
        lineCount_[e] = n;
        words_.insert(words_.end(), entryLines.begin(), entryLines.end());
        // The header is read, changed and written back so that its other fields keep their values.
        LogEntryHeader h = LogEntryHeader::ReadFrom(at);
        h.lineCount = uint16_t(n);
        h.firstLine = uint16_t(firstLine_[e]);
        h.WriteTo(at);
    }
}

int32_t LogLineTable::TotalHeight(int32_t lineHeight, int32_t entrySpacing) const {
    return TotalLines() * lineHeight + (EntryCount() - 1) * entrySpacing;
}

int32_t LogLineTable::EntryTop(int32_t entry, int32_t lineHeight, int32_t entrySpacing) const {
    return firstLine_[size_t(entry)] * lineHeight + entry * entrySpacing;
}

bool LogLineTable::FindFirstLogLine(int32_t position, int32_t lineHeight, int32_t entrySpacing,
                                    LogLinePlace& out) const {
    const int32_t entries = EntryCount();
    // At least 1, because the line index below comes from a division by it.
    const int32_t lh = std::max(1, lineHeight);
    int32_t e = 0;
    if (position > 0) {
        // The last entry that starts at or above the position.
        int32_t lo = 0, hi = entries - 1;
        while (lo < hi) {
            // Rounds up so that lo = mid always moves on: lo 3 and hi 4 give mid 4, where rounding
            // down would give 3 for ever.
            const int32_t mid = lo + (hi - lo + 1) / 2;
            if (EntryTop(mid, lh, entrySpacing) <= position) lo = mid;
            else hi = mid - 1;
        }
        e = lo;
    }
    for (; e < entries; ++e) {
        const int32_t top = EntryTop(e, lh, entrySpacing);
        // Rounds up to the next line top: position 45 in an entry at 0 with lines of 20 gives (45
        // + 19) / 20 = 3, so y is 60.
        const int32_t k = position <= top ? 0 : (position - top + lh - 1) / lh;
        if (k >= lineCount_[size_t(e)]) continue;
        out.y = top + k * lh;
        out.entry = e;
        out.entryOffset = entryOffset_[size_t(e)];
        out.line = k;
        out.byteOffset = 0;
        // The words hold lengths, not offsets, so the lines before this one are added up, each
        // with the LF it skipped.
        for (int32_t i = 0; i < k; ++i) {
            const uint16_t w = words_[size_t(firstLine_[size_t(e)] + i)];
            out.byteOffset += (w & kLogLineLengthMask) + ((w & kLogLineNewline) ? 1 : 0);
        }
        return true;
    }
    return false;
}

}  // namespace qen
