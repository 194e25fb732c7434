/*
 * Converts between the text form of a game's configuration and a ConfigBlock. ParseConfigText cuts
 * the text into lines and gives each to a LineReader, which picks the field by its first word,
 * checks the value and stores it; the first bad line stops the parse. FormatConfigText goes the
 * other way through a TextWriter. Strings are CP932 inside the block and UTF-8 in the text, so
 * they are converted at this border in both directions. A new field needs a branch in the reader
 * and a line in the formatter.
 */
#include "tests/support/ConfigText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/Cp932.h"

namespace qen {

namespace {

// Type 4 is missing here, and Folder refuses it too.
constexpr size_t kFolderTypes[] = {1, 2, 3, 5, 6, 7};
// fontSourceMask has one bit per font in a byte, so only the first eight can be marked.
constexpr size_t kArchiveFontSlots = 8;

// Accepts a word only if all of it is a number within low and high, both included; value is
// untouched on failure.
bool Number(const std::string& word, int64_t low, int64_t high, int64_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno, which it never clears itself.
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 0);
    if (*end != '\0' || errno != 0 || v < low || v > high) return false;
    value = v;
    return true;
}

std::string Trimmed(const std::string& s) {
    // Removing the carriage return lets files with Windows line ends parse like any others.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// "first rest" of a line: the first word and the trimmed rest.
std::pair<std::string, std::string> SplitWord(const std::string& s) {
    const size_t space = s.find_first_of(" \t");
    if (space == std::string::npos) return {s, ""};
    return {s.substr(0, space), Trimmed(s.substr(space))};
}

// Reads one line into the block. It holds references to the key, the rest, the block and the
// reason, so these must outlive it. Numeric fields use the split words, while texts use the
// untouched rest, which keeps their inner spaces.
class LineReader {
public:
    LineReader(const std::string& key, const std::string& rest, ConfigBlock& c, std::string& why)
        : key_(key), rest_(rest), c_(c), why_(why) {
        std::istringstream in(rest);
        for (std::string w; in >> w;) words_.push_back(w);
    }

    // Returns false with the reason set when the key is unknown or its value does not fit; the
    // range given to Numbers makes the narrowing casts lossless.
    bool Apply() {
        std::vector<int64_t> n;
        if (key_ == "stage") {
            if (!Numbers(2, 1, 0xFFFF, n)) return false;
            c_.stageWidth = uint16_t(n[0]), c_.stageHeight = uint16_t(n[1]);
        } else if (key_ == "thumbnail") {
            if (!Numbers(2, 1, 0xFFFF, n)) return false;
            c_.thumbnailWidth = uint16_t(n[0]), c_.thumbnailHeight = uint16_t(n[1]);
        } else if (key_ == "options") {
            if (!Numbers(1, 0, 0xFF, n)) return false;
            c_.optionFlags = uint8_t(n[0]);
        } else if (key_ == "saveslots") {
            if (!Numbers(1, 0, 0xFF, n)) return false;
            c_.saveSlotCount = uint8_t(n[0]);
        } else if (key_ == "gamedataid") {
            if (!Numbers(1, 0, 0xFFFFFFFF, n)) return false;
            c_.gameDataId = uint32_t(n[0]);
        } else if (key_ == "backlog" || key_ == "panbuffer") {
            if (!Numbers(1, 0, 0x7FFFFFFF, n)) return false;
            (key_ == "backlog" ? c_.backLogSize : c_.panBufferSize) = uint32_t(n[0]);
        } else if (key_ == "streamlines") {
            if (!Numbers(1, -2, 0x7FFFFFFF, n)) return false;
            c_.streamLineBufferSize = int32_t(n[0]);
        } else if (key_ == "fontfailure") {
            if (!Numbers(1, 0, 0xFF, n)) return false;
            c_.fontFailureTolerated = uint8_t(n[0]);
        } else if (key_ == "title") {
            return Text(rest_, c_.gameTitle);
        } else if (key_ == "gamekey") {
            return Text(rest_, c_.gameKey);
        } else if (key_ == "brandkey") {
            return Text(rest_, c_.brandKey);
        } else if (key_ == "disclabel") {
            return Text(rest_, c_.discVolumeLabel);
        } else if (key_ == "picturekey") {
            return Text(rest_, c_.pictureKey);
        } else if (key_ == "documents") {
            if (!Text(rest_, c_.documentsSubfolder)) return false;
            // The flag is set only after the name was accepted, so a refused line does not switch
            // the subfolder on.
            c_.documentsSubfolderFlag = 1;
        } else if (key_ == "settings") {
            if (!Choice("registry", "ini", c_.settingsStore)) return false;
        } else if (key_ == "romajikeys") {
            if (!Choice("stored", "notstored", c_.romajiKeysNotStored)) return false;
        } else if (key_ == "folder") {
            return Folder();
        } else if (key_ == "soundrow") {
            return SoundRow();
        } else if (key_ == "font") {
            return Font();
        } else {
            return Fail("unknown field '" + key_ + "'");
        }
        return true;
    }

private:
    bool Fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

    bool Numbers(size_t count, int64_t low, int64_t high, std::vector<int64_t>& out) {
        out.assign(count, 0);
        if (words_.size() != count)
            return Fail(key_ + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
        for (size_t i = 0; i < count; ++i)
            if (!Number(words_[i], low, high, out[i]))
                return Fail("'" + words_[i] + "' is not a number from " + std::to_string(low) + " to " +
                            std::to_string(high));
        return true;
    }

    // An empty text is refused, so a key without a value is an error; the field changes only on
    // success.
    bool Text(const std::string& utf8, std::string& field) {
        const auto sjis = Utf8ToCp932(utf8);
        if (!sjis || utf8.empty()) return Fail(key_ + " needs a text that Shift-JIS can hold");
        field = *sjis;
        return true;
    }

    // The first word stores 0 and the second 1; for "settings", registry gives 0 and ini gives 1.
    bool Choice(const char* zero, const char* one, uint8_t& field) {
        if (rest_ != zero && rest_ != one) return Fail(key_ + " is " + zero + " or " + one);
        field = rest_ == one ? 1 : 0;
        return true;
    }

    bool Folder() {
        const auto [typeWord, name] = SplitWord(rest_);
        int64_t type = 0;
        if (name.empty() || !Number(typeWord, 1, 7, type) || type == 4)
            return Fail("folder takes a type (1, 2, 3, 5, 6 or 7) and a name");
        const auto sjis = Utf8ToCp932(name);
        // The name must stay a single component, so separators and the two dot names are refused.
        if (!sjis || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
            return Fail("a folder name is one plain path component");
        c_.folderNames[size_t(type)] = *sjis;
        return true;
    }

    bool SoundRow() {
        const auto [rowWord, afterRow] = SplitWord(rest_);
        const auto [shown, caption] = SplitWord(afterRow);
        int64_t row = 0;
        if (!Number(rowWord, 0, kSoundDialogRowCount - 1, row) || (shown != "show" && shown != "hide"))
            return Fail("soundrow takes a row (0 to 7), show or hide, and a caption");
        SoundDialogRowText& r = c_.soundDialogRows[size_t(row)];
        r.hide = shown == "hide" ? 1 : 0;
        r.caption.clear();
        // The caption is optional: "soundrow 3 hide" is complete and leaves it empty.
        return caption.empty() || Text(caption, r.caption);
    }

    // Only a first word of exactly "archive" is taken as the marker; otherwise the whole rest is
    // the name. "font archive My Font" adds "My Font" from the archive.
    bool Font() {
        auto [first, after] = SplitWord(rest_);
        const bool archive = first == "archive";
        const std::string name = archive ? after : rest_;
        // Taken before the push, so it is the index that the new font will get.
        const size_t index = c_.fontNames.size();
        if (index >= kConfigMaxFonts) return Fail("at most " + std::to_string(kConfigMaxFonts) + " fonts");
        if (archive && index >= kArchiveFontSlots) return Fail("only fonts 0 to 7 can come from the archive");
        std::string sjis;
        if (!Text(name, sjis)) return false;
        c_.fontNames.push_back(sjis);
        c_.fontCount = uint8_t(c_.fontNames.size());
        // The third font has index 2 and sets bit value 4.
        if (archive) c_.fontSourceMask |= uint8_t(1u << index);
        return true;
    }

    const std::string& key_;
    const std::string& rest_;
    ConfigBlock& c_;
    std::string& why_;
    std::vector<std::string> words_;
};

// Collects the lines, and writes the reason to the caller's error string when a field cannot be
// converted.
class TextWriter {
public:
    explicit TextWriter(std::string& error) : error_(error) {}

    void Line(const std::string& line) { out_ += line + "\n"; }
    // "key TEXT" for a non-empty Shift-JIS field.
    bool Field(const char* key, const std::string& sjis) {
        // An empty field is left out and counts as success, because the parser would refuse its
        // key without a text.
        if (sjis.empty()) return true;
        const auto utf8 = Cp932ToUtf8(sjis);
        if (!utf8) {
            error_ = std::string(key) + " holds bytes that are not Shift-JIS text";
            return false;
        }
        Line(std::string(key) + " " + *utf8);
        return true;
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
    std::string& error_;
};

std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

}  // namespace

// The block is reset first, so fields that are not named keep their defaults; after a failure it
// may be partly filled. A repeated key overwrites the earlier value, except that each font line
// adds another font.
bool ParseConfigText(const std::string& text, ConfigBlock& out, std::string& error) {
    out = ConfigBlock{};
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        const std::string s = Trimmed(raw);
        // The line is already trimmed, so an indented # starts a comment too.
        if (s.empty() || s[0] == '#') continue;
        const auto [key, rest] = SplitWord(s);
        std::string why;
        if (!LineReader(key, rest, out, why).Apply()) {
            error = std::to_string(line) + ": " + why;
            return false;
        }
    }
    // These can only be checked after the last line, as the order of lines is free. Checking the
    // width is enough for the stage, since its line sets both sizes to at least 1.
    if (out.stageWidth == 0 || out.gameKey.empty() || out.brandKey.empty() || out.folderNames[1].empty() ||
        out.folderNames[2].empty()) {
        error = "the stage size, the game and brand keys and the script and picture folders (types 1 and 2) are needed";
        return false;
    }
    return true;
}

// Text is assigned only at the very end, so a failure leaves the caller's string as it was.
bool FormatConfigText(const ConfigBlock& c, std::string& text, std::string& error) {
    TextWriter w(error);
    const auto n = [](auto v) { return std::to_string(v); };
    w.Line("stage " + n(c.stageWidth) + " " + n(c.stageHeight));
    w.Line("options " + n(c.optionFlags));
    bool ok = w.Field("title", c.gameTitle) && w.Field("gamekey", c.gameKey) && w.Field("brandkey", c.brandKey) &&
              w.Field("disclabel", c.discVolumeLabel);
    for (size_t type : kFolderTypes) {
        // After a failure the remaining folders are passed over, which keeps the first error.
        if (!ok || c.folderNames[type].empty()) continue;
        ok = w.Field(("folder " + n(type)).c_str(), c.folderNames[type]);
    }
    ok = ok && w.Field("picturekey", c.pictureKey);
    if (!ok) return false;
    // Two zeros mean that no size was set; the parser takes only sizes from 1 up, so the line is
    // left out.
    if (c.thumbnailWidth != 0 || c.thumbnailHeight != 0)
        w.Line("thumbnail " + n(c.thumbnailWidth) + " " + n(c.thumbnailHeight));
    w.Line("saveslots " + n(c.saveSlotCount));
    w.Line("gamedataid " + Hex(c.gameDataId));
    w.Line(std::string("settings ") + (c.settingsStore ? "ini" : "registry"));
    if (c.documentsSubfolderFlag && !w.Field("documents", c.documentsSubfolder)) return false;
    w.Line(std::string("romajikeys ") + (c.romajiKeysNotStored ? "notstored" : "stored"));
    for (size_t row = 0; row < kSoundDialogRowCount; ++row) {
        const SoundDialogRowText& r = c.soundDialogRows[row];
        // A shown row without a caption is the default and needs no line.
        if (r.caption.empty() && r.hide == 0) continue;
        const std::string head = "soundrow " + n(row) + (r.hide ? " hide" : " show");
        if (r.caption.empty()) w.Line(head);
        else if (!w.Field(head.c_str(), r.caption)) return false;
    }
    w.Line("backlog " + n(c.backLogSize));
    w.Line("streamlines " + n(c.streamLineBufferSize));
    w.Line("panbuffer " + n(c.panBufferSize));
    for (size_t i = 0; i < c.fontNames.size(); ++i)
        if (!w.Field(c.fontFromArchive(i) ? "font archive" : "font", c.fontNames[i])) return false;
    if (c.fontFailureTolerated) w.Line("fontfailure " + n(c.fontFailureTolerated));
    text = w.Take();
    return true;
}

}  // namespace qen
