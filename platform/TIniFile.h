#pragma once
// An ini file: "[section]" lines and "name=value" lines, in Shift-JIS bytes as
// the games' own ini files are. Section and value names compare without ASCII
// letter case; blanks around names and values are dropped, and so is one pair
// of quotes around a value; the first of two equal names counts.
//
// The file is read when the object is made and kept in memory; writes change
// the copy, and UpdateFile (or the destructor) writes it back atomically
// (a temporary file, then a rename), keeping comments and the order of lines.
// A file that exists but cannot be read (too large, not a plain file, no
// access) is never written over: it reads as empty and UpdateFile fails.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

class EIniFileException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIniFile {
public:
    explicit TIniFile(std::string path);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return path_; }
    // False when the file existed but could not be read (see above).
    bool Readable() const { return readable_; }

    std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback) const;
    // Decimal text, or hexadecimal after "0x"; anything else gives fallback.
    int32_t ReadInteger(std::string_view section, std::string_view name, int32_t fallback) const;
    // An integer, set when not 0.
    bool ReadBool(std::string_view section, std::string_view name, bool fallback) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view name) const;

    // A name or value holding a line break, or a name holding "=" or
    // beginning with "[", would break the file: EIniFileException.
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view name, int32_t value);
    void WriteBool(std::string_view section, std::string_view name, bool value);

    // Writes the changes; true when there were none. Failures leave the old
    // file as it was.
    bool UpdateFile();

private:
    struct Line {
        std::string text;        // as in the file, without its line break
        std::string section;     // folded name of the section it lies in
        std::string name;        // folded value name; empty for other lines
        bool header = false;     // a "[section]" line
    };
    static constexpr size_t kNone = ~size_t(0);
    size_t IndexOf(std::string_view section, std::string_view name) const;
    const Line* Find(std::string_view section, std::string_view name) const;
    void Parse(std::string_view text);

    std::string path_;
    bool readable_ = true;
    bool dirty_ = false;
    std::vector<Line> lines_;
};

}  // namespace qen
