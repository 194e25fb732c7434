#include "tools/qendemo/DemoConfig.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/Cp932.h"

namespace qen::demo {

namespace {

bool Number(const std::string& word, int64_t low, int64_t high, int64_t& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(word.c_str(), &end, 0);
    if (*end != '\0' || errno != 0 || v < low || v > high) return false;
    value = v;
    return true;
}

std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// One line "key rest": false with the reason.
bool ApplyLine(const std::string& key, const std::string& rest, ConfigBlock& c, std::string& why) {
    std::vector<std::string> words;
    std::istringstream in(rest);
    for (std::string w; in >> w;) words.push_back(w);
    auto numbers = [&](size_t count, int64_t low, int64_t high, std::vector<int64_t>& out) {
        out.assign(count, 0);
        if (words.size() != count) {
            why = key + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers");
            return false;
        }
        for (size_t i = 0; i < count; ++i)
            if (!Number(words[i], low, high, out[i])) {
                why = "'" + words[i] + "' is not a number from " + std::to_string(low) + " to " + std::to_string(high);
                return false;
            }
        return true;
    };
    auto text = [&](std::string& field) {
        const auto sjis = Utf8ToCp932(rest);
        if (!sjis || rest.empty()) {
            why = key + " needs a text that Shift-JIS can hold";
            return false;
        }
        field = *sjis;
        return true;
    };
    std::vector<int64_t> n;
    if (key == "stage") {
        if (!numbers(2, 1, 0xFFFF, n)) return false;
        c.stageWidth = uint16_t(n[0]), c.stageHeight = uint16_t(n[1]);
    } else if (key == "thumbnail") {
        if (!numbers(2, 1, 0xFFFF, n)) return false;
        c.thumbnailWidth = uint16_t(n[0]), c.thumbnailHeight = uint16_t(n[1]);
    } else if (key == "options") {
        if (!numbers(1, 0, 0xFF, n)) return false;
        c.optionFlags = uint8_t(n[0]);
    } else if (key == "saveslots") {
        if (!numbers(1, 0, 0xFF, n)) return false;
        c.saveSlotCount = uint8_t(n[0]);
    } else if (key == "gamedataid") {
        if (!numbers(1, 0, 0xFFFFFFFF, n)) return false;
        c.gameDataId = uint32_t(n[0]);
    } else if (key == "backlog" || key == "panbuffer") {
        if (!numbers(1, 0, 0x7FFFFFFF, n)) return false;
        (key == "backlog" ? c.backLogSize : c.panBufferSize) = uint32_t(n[0]);
    } else if (key == "streamlines") {
        if (!numbers(1, -2, 0x7FFFFFFF, n)) return false;
        c.streamLineBufferSize = int32_t(n[0]);
    } else if (key == "title") {
        return text(c.gameTitle);
    } else if (key == "gamekey") {
        return text(c.gameKey);
    } else if (key == "brandkey") {
        return text(c.brandKey);
    } else if (key == "picturekey") {
        return text(c.pictureKey);
    } else if (key == "documents") {
        if (!text(c.documentsSubfolder)) return false;
        c.documentsSubfolderFlag = 1;
    } else if (key == "settings") {
        if (rest != "registry" && rest != "ini") {
            why = "settings is registry or ini";
            return false;
        }
        c.settingsStore = rest == "ini" ? 1 : 0;
    } else if (key == "folder") {
        const size_t space = rest.find_first_of(" \t");
        int64_t type = 0;
        if (space == std::string::npos || !Number(rest.substr(0, space), 1, 7, type) || type == 4) {
            why = "folder takes a type (1, 2, 3, 5, 6 or 7) and a name";
            return false;
        }
        const std::string name = Trimmed(rest.substr(space));
        const auto sjis = Utf8ToCp932(name);
        if (!sjis || name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            why = "a folder name is one plain path component";
            return false;
        }
        c.folderNames[size_t(type)] = *sjis;
    } else {
        why = "unknown field '" + key + "'";
        return false;
    }
    return true;
}

}  // namespace

bool ParseDemoConfig(const std::string& text, ConfigBlock& out, std::string& error) {
    out = ConfigBlock{};
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        const std::string s = Trimmed(raw);
        if (s.empty() || s[0] == '#') continue;
        const size_t space = s.find_first_of(" \t");
        const std::string key = s.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : Trimmed(s.substr(space));
        std::string why;
        if (!ApplyLine(key, rest, out, why)) {
            error = std::to_string(line) + ": " + why;
            return false;
        }
    }
    if (out.stageWidth == 0 || out.gameKey.empty() || out.brandKey.empty() || out.folderNames[1].empty() ||
        out.folderNames[2].empty()) {
        error = "the stage size, the game and brand keys and the script and picture folders (types 1 and 2) are needed";
        return false;
    }
    return true;
}

}  // namespace qen::demo
