/*
 * Keeps an ini file in memory as a list of lines, so an edit touches one line and comments, blank
 * lines and order survive a save. The constructor loads and parses the file; value lookups go
 * through IndexOf, and the integer and bool accessors are layers over ReadString and WriteString.
 * Names are stored trimmed and case-folded beside the raw text, so lookups must fold their
 * arguments the same way to match. Writes change the lines and set dirty_; UpdateFile, or the
 * destructor, then puts them on disk.
 */
#include "platform/TIniFile.h"

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/SettingsText.h"

namespace qen {
namespace {

constexpr uint64_t kMaxIniBytes = 4 * 1024 * 1024;  // settings files are a few kilobytes

std::string_view Unquote(std::string_view v) {
    // The size check keeps a lone quote character from counting as both ends. "abc" in matching
    // quotes gives abc; mismatched quotes stay as they are.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Rejects text that Parse would read back differently: a "]" ends a section name early, an "=" in
// a name moves the split, and a leading "[" turns the line into a header.
void CheckWritable(std::string_view section, std::string_view name, std::string_view value) {
    const std::string_view n = TrimBlanks(name);
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos || HasLineBreak(name) ||
        HasLineBreak(value) || n.empty() || n.find('=') != std::string_view::npos || n.front() == '[')
        throw EIniFileException("value cannot be stored in an ini file");
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
    FileSystem& fs = Files();
    if (!fs.Exists(path_)) return;  // a new file
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path_, bytes, kMaxIniBytes)) {
        // lines_ stays empty, so reads give their fallbacks, while UpdateFile refuses to replace
        // the file.
        readable_ = false;
        return;
    }
    Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TIniFile::~TIniFile() {
    if (dirty_) UpdateFile();  // a caller that must know the outcome calls UpdateFile itself
}

void TIniFile::Parse(std::string_view text) {
    std::string section;
    size_t pos = 0;
    std::string_view raw;
    while (NextTextLine(text, pos, raw)) {
        Line line;
        line.text = std::string(raw);
        const std::string_view t = TrimBlanks(raw);
        if (!t.empty() && t.front() == '[') {
            const size_t close = t.find(']');
            // For "[Main]" close is 5, so four characters from index 1 give "Main". Without a "]"
            // the rest of the line is the name.
            section = FoldCp932Case(TrimBlanks(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
            line.header = true;
        } else if (!t.empty() && t.front() != ';') {
            const size_t eq = t.find('=');
            // Only the first "=" splits the line. One that starts with "=" gets no name, so
            // lookups skip it, but it is still kept for saving.
            if (eq != std::string_view::npos && eq > 0) line.name = FoldCp932Case(TrimBlanks(t.substr(0, eq)));
        }
        line.section = section;
        lines_.push_back(std::move(line));
    }
}

size_t TIniFile::IndexOf(std::string_view section, std::string_view name) const {
    const std::string s = FoldCp932Case(TrimBlanks(section));
    const std::string n = FoldCp932Case(TrimBlanks(name));
    bool inSection = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Each header switches inSection on or off, so a section that appears twice is searched in
        // both places and the first match in file order wins.
        if (line.header) inSection = line.section == s;
        else if (inSection && !line.name.empty() && line.name == n) return i;
    }
    return kNone;
}

// The pointer goes into lines_, so it is valid only until a line is added.
const TIniFile::Line* TIniFile::Find(std::string_view section, std::string_view name) const {
    const size_t i = IndexOf(section, name);
    return i == kNone ? nullptr : &lines_[i];
}

bool TIniFile::SectionExists(std::string_view section) const {
    const std::string s = FoldCp932Case(TrimBlanks(section));
    for (const Line& line : lines_)
        if (line.header && line.section == s) return true;
    return false;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view name) const {
    return Find(section, name) != nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view name, std::string_view fallback) const {
    const Line* line = Find(section, name);
    if (!line) return std::string(fallback);
    const std::string_view t = TrimBlanks(line->text);
    // Takes the value from the raw text, since Line keeps only the folded name: "a=b=c" gives
    // "b=c". Blanks go before the quotes do, so blanks inside quotes survive.
    return std::string(Unquote(TrimBlanks(t.substr(t.find('=') + 1))));
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view name, int32_t fallback) const {
    // A missing value reads as "", which no number parses from.
    return ParseInt32Text(ReadString(section, name, ""), true).value_or(fallback);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
    // Must come first: when it throws, neither the lines nor dirty_ have changed.
    CheckWritable(section, name, value);
    const std::string s = FoldCp932Case(TrimBlanks(section));
    const std::string n = FoldCp932Case(TrimBlanks(name));
    std::string text(TrimBlanks(name));
    text.append("=").append(value);
    dirty_ = true;
    if (const size_t i = IndexOf(section, name); i != kNone) {
        lines_[i].text = text;
        return;
    }
    // After the last line of the section's first appearance that is not blank.
    size_t insertAt = lines_.size();
    bool seen = false;
    // With the lines "[A]", "x=1", "" and "[B]", a new value for A gets insertAt 1, then 2; the
    // blank line does not move it and "[B]" ends the loop. The value lands right after "x=1".
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.header && seen) break;
        if (line.header && line.section == s) {
            seen = true;
            insertAt = i + 1;
        } else if (seen && !TrimBlanks(line.text).empty()) {
            insertAt = i + 1;
        }
    }
    if (!seen) {
        Line header;
        header.text.append("[").append(TrimBlanks(section)).append("]");
        header.section = s;
        header.header = true;
        lines_.push_back(std::move(header));
        insertAt = lines_.size();
    }
    Line line;
    line.text = text;
    line.section = s;
    line.name = n;
    lines_.insert(lines_.begin() + ptrdiff_t(insertAt), std::move(line));
}

void TIniFile::WriteInteger(std::string_view section, std::string_view name, int32_t value) {
    WriteString(section, name, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
    WriteString(section, name, value ? "1" : "0");
}

bool TIniFile::UpdateFile() {
    if (!dirty_) return true;
    if (!readable_) return false;  // never replace a file we could not read
    std::string out;
    for (const Line& line : lines_) out += line.text + "\r\n";
    // On failure dirty_ stays set, so a later call tries again.
    if (!WriteFileAtomic(path_, out.data(), out.size())) return false;
    dirty_ = false;
    return true;
}

}  // namespace qen
