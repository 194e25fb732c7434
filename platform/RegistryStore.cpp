/*
 * Keeps a tree of keys and values in one sorted map and stores it as a text file. Each public
 * change goes through Apply and, if it succeeds, is also logged in changes_. Save loads the file
 * into a second store, replays the log there with the same Apply, writes the result and takes over
 * its keys. Parse feeds value lines to Apply too, but past the log, so loading leaves nothing to
 * save. The map is keyed by folded paths, which puts a key directly before everything below it;
 * deleting, listing and writing depend on that order.
 */
#include "platform/RegistryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/SettingsText.h"
#include "platform/UserFolders.h"

namespace qen {
namespace {

constexpr std::string_view kHeader = "QenEngine registry 1";
constexpr uint64_t kMaxStoreBytes = 16 * 1024 * 1024;

// Bytes that would break a line of the file are written as %HH.
bool NeedsEscape(uint8_t b) {
    return b < 0x20 || b == 0x7F || b == '%' || b == '"' || b == '\\' || b == '[' || b == ']' || b == '=';
}

// Works byte by byte, so "50%" becomes "50%25" and a line feed "%0A". Bytes from 0x80 up pass
// unchanged.
std::string Escape(std::string_view s) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        const uint8_t b = uint8_t(c);
        if (!NeedsEscape(b)) {
            out += c;
            continue;
        }
        out += '%';
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Accepts any %HH, also for bytes that Escape leaves alone. A "%" without two hex digits after it
// makes the whole text invalid.
std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".", so the result is never empty.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The exclusive lock that orders saves of several processes.
class SaveLock {
public:
    explicit SaveLock(const std::string& storePath) {
        // The lock sits on a file of its own because a save replaces the store file: a lock on
        // that would stay with the old file while another process locks the new one. O_NOFOLLOW
        // refuses a link in its place.
        fd_ = ::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        int r;
        do {
            r = ::flock(fd_, LOCK_EX);
        } while (r != 0 && errno == EINTR);
        if (r != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~SaveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace

RegistryStore::RegistryStore(std::string filePath) : path_(filePath.empty() ? DefaultPath() : std::move(filePath)) {}

std::string RegistryStore::DefaultPath() { return ConfigFolder() + "/registry"; }

// Empty pieces are dropped, so "\A\\B\" gives A and B, and "" or "\" gives an empty list, the
// root. A zero byte makes the path invalid.
std::optional<std::vector<std::string>> RegistryStore::SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < path.size(); ++i) {
        const uint8_t b = uint8_t(path[i]);
        if (b == 0) return std::nullopt;
        if (IsCp932LeadByte(b) && i + 1 < path.size()) {
            current += path.substr(i, 2);  // a trail byte 0x5C is no separator
            ++i;
        } else if (b == '\\') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current += char(b);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

RegistryStore::Path RegistryStore::Fold(const std::vector<std::string>& parts) {
    Path folded;
    for (const std::string& p : parts) folded.push_back(FoldCp932Case(p));
    return folded;
}

// Starts afresh: changes not yet saved are discarded along with the keys.
bool RegistryStore::Load() {
    keys_.clear();
    changes_.clear();
    skipped_ = 0;
    usable_ = true;
    FileSystem& fs = Files();
    if (!fs.Exists(path_)) return true;
    std::vector<uint8_t> bytes;
    usable_ = ReadFileBytes(path_, bytes, kMaxStoreBytes) &&
              Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!usable_) keys_.clear();
    return usable_;
}

// Only a wrong header rejects the file; a bad line further down is counted and skipped. A file of
// zero bytes passes as an empty hive.
bool RegistryStore::Parse(std::string_view text) {
    std::vector<std::string> current;  // the key the value lines belong to
    bool inKey = false;
    bool first = true;
    size_t pos = 0;
    std::string_view line;
    while (NextTextLine(text, pos, line)) {
        if (first) {
            if (line != kHeader) return false;
            first = false;
            continue;
        }
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            std::vector<std::string> parts;
            bool ok = true;
            // Splitting comes before unescaping, because a 0x5C byte inside a name is written as
            // %5C and must not separate keys. Unescaping first would bring it back too early.
            const auto rawParts = SplitPath(line.substr(1, line.size() - 2));
            if (!rawParts) ok = false;
            for (const auto& raw : rawParts ? *rawParts : std::vector<std::string>{}) {
                auto part = Unescape(raw);
                if (!part || part->empty()) ok = false;
                else parts.push_back(std::move(*part));
            }
            // A bad key line also switches inKey off, so the values below it are skipped instead
            // of landing in the key before.
            inKey = ok && !parts.empty() && CreateKeyNow(parts);
            if (inKey) current = std::move(parts);
            else ++skipped_;
            continue;
        }
        // Escape never leaves a bare quote in a name, so the next quote ends it. In
        // "Vol"=d:0000001F the closing quote is at 4, "=" at 5, the type at 6, ":" at 7 and the
        // data from 8, which is close + 4.
        const size_t close = line.size() > 1 && line.front() == '"' ? line.find('"', 1) : std::string_view::npos;
        if (!inKey || close == std::string_view::npos || line.size() < close + 4 || line[close + 1] != '=' ||
            line[close + 3] != ':') {
            ++skipped_;
            continue;
        }
        const auto name = Unescape(line.substr(1, close - 1));
        const auto data = Unescape(line.substr(close + 4));
        RegValue value;
        bool ok = name && data;
        if (ok && line[close + 2] == 's') {
            value.text = *data;
        } else if (ok && line[close + 2] == 'd' && data->size() == 8) {
            value.type = RegValue::Type::DWord;
            for (char c : *data) {
                const int d = HexDigit(c);
                if (d < 0) ok = false;
                // Each digit shifts the earlier ones up by four bits: 0000001F ends as 1 * 16 + 15
                // = 31.
                value.number = (value.number << 4) | uint32_t(d < 0 ? 0 : d);
            }
        } else {
            ok = false;
        }
        if (!ok) {
            ++skipped_;
            continue;
        }
        std::string path;
        for (const std::string& p : current) path += (path.empty() ? "" : "\\") + p;
        Apply(Change{Change::Kind::WriteValue, path, *name, value});
    }
    return !first || text.empty();
}

std::string RegistryStore::Serialise() const {
    std::string out(kHeader);
    out += '\n';
    // Parents sort before their children and CreateKeyNow makes every level, so the parent's path
    // is already here when a child needs it.
    std::map<Path, std::string> shown;  // the escaped path of each key, built from its parents
    for (const auto& [folded, key] : keys_) {
        std::string path = Escape(key.name);
        if (folded.size() > 1) path = std::string(shown[Path(folded.begin(), folded.end() - 1)]).append("\\").append(path);
        shown[folded] = path;
        out.append("[").append(path).append("]\n");
        for (const auto& [name, value] : key.values) {
            out.append("\"").append(Escape(name)).append("\"=");
            if (value.type == RegValue::Type::String) {
                out.append("s:").append(Escape(value.text));
            } else {
                char hex[9];
                std::snprintf(hex, sizeof hex, "%08X", value.number);
                out += std::string("d:") + hex;
            }
            out += '\n';
        }
    }
    return out;
}

// Adds each level in turn: for A\B first A, then A\B. try_emplace leaves existing keys alone, so
// their values and first spelling survive.
bool RegistryStore::CreateKeyNow(const std::vector<std::string>& parts) {
    if (parts.empty()) return false;
    Path folded;
    for (const std::string& p : parts) {
        folded.push_back(FoldCp932Case(p));
        keys_.try_emplace(folded, Key{p, {}});
    }
    return true;
}

bool RegistryStore::Apply(const Change& c) {
    const auto parts = SplitPath(c.path);
    if (!parts || parts->empty()) return false;
    const Path folded = Fold(*parts);
    switch (c.kind) {
    case Change::Kind::CreateKey: return CreateKeyNow(*parts);
    case Change::Kind::DeleteKey: {
        // The key and all its descendants stand side by side from here on, so erasing runs until
        // the first path that does not begin with folded.
        auto it = keys_.lower_bound(folded);
        if (it == keys_.end() || it->first != folded) return false;
        while (it != keys_.end() && it->first.size() >= folded.size() &&
               std::equal(folded.begin(), folded.end(), it->first.begin()))
            it = keys_.erase(it);
        return true;
    }
    case Change::Kind::WriteValue: {
        // Must come before keys_[folded], which would otherwise add a key with an empty name and
        // perhaps no parents.
        CreateKeyNow(*parts);
        auto& values = keys_[folded].values;
        const std::string name = FoldCp932Case(c.name);
        // A match in another letter case is overwritten in place and keeps its first spelling and
        // position.
        for (auto& [n, v] : values)
            if (FoldCp932Case(n) == name) {
                v = c.value;
                return true;
            }
        values.emplace_back(c.name, c.value);
        return true;
    }
    case Change::Kind::DeleteValue: {
        auto it = keys_.find(folded);
        if (it == keys_.end()) return false;
        const std::string name = FoldCp932Case(c.name);
        return std::erase_if(it->second.values, [&](const auto& nv) { return FoldCp932Case(nv.first) == name; }) > 0;
    }
    }
    return false;
}

bool RegistryStore::KeyExists(std::string_view path) const {
    const auto parts = SplitPath(path);
    if (!parts) return false;
    return parts->empty() || keys_.count(Fold(*parts)) > 0;  // the hive's root always exists
}

// Logged even when the key already exists, so the replay in Save brings it back if another process
// has deleted it since.
bool RegistryStore::CreateKey(std::string_view path) {
    Change c{Change::Kind::CreateKey, std::string(path), {}, {}};
    if (!Apply(c)) return false;
    changes_.push_back(std::move(c));
    return true;
}

bool RegistryStore::DeleteKey(std::string_view path) {
    Change c{Change::Kind::DeleteKey, std::string(path), {}, {}};
    if (!Apply(c)) return false;
    changes_.push_back(std::move(c));
    return true;
}

std::vector<std::string> RegistryStore::SubKeyNames(std::string_view path) const {
    std::vector<std::string> names;
    const auto parts = SplitPath(path);
    if (!parts) return names;
    const Path folded = Fold(*parts);
    // Walks the whole subtree but takes only paths one level longer. For the root, folded is
    // empty, so the walk covers the entire map and yields the top-level keys.
    for (auto it = keys_.upper_bound(folded); it != keys_.end(); ++it) {
        if (it->first.size() <= folded.size() || !std::equal(folded.begin(), folded.end(), it->first.begin())) break;
        if (it->first.size() == folded.size() + 1) names.push_back(it->second.name);
    }
    return names;
}

bool RegistryStore::HasSubKeys(std::string_view path) const { return !SubKeyNames(path).empty(); }

std::optional<RegValue> RegistryStore::ReadValue(std::string_view key, std::string_view name) const {
    const auto parts = SplitPath(key);
    if (!parts) return std::nullopt;
    const auto it = keys_.find(Fold(*parts));
    if (it == keys_.end()) return std::nullopt;
    const std::string folded = FoldCp932Case(name);
    for (const auto& [n, v] : it->second.values)
        if (FoldCp932Case(n) == folded) return v;
    return std::nullopt;
}

void RegistryStore::WriteValue(std::string_view key, std::string_view name, const RegValue& value) {
    Change c{Change::Kind::WriteValue, std::string(key), std::string(name), value};
    if (Apply(c)) changes_.push_back(std::move(c));
}

bool RegistryStore::DeleteValue(std::string_view key, std::string_view name) {
    Change c{Change::Kind::DeleteValue, std::string(key), std::string(name), {}};
    if (!Apply(c)) return false;
    changes_.push_back(std::move(c));
    return true;
}

// The lock is held from before the reload until the function returns; without it another save
// could slip in between reading and writing and be lost. A failure leaves changes_ as it was, so a
// later call can try again.
bool RegistryStore::Save() {
    if (changes_.empty()) return true;
    if (!MakeFolders(FolderOf(path_), 0700)) return false;
    SaveLock lock(path_);
    if (!lock.Held()) return false;
    // What the file holds now, with this store's changes on top.
    RegistryStore current(path_);
    if (!current.Load()) return false;
    // Results are ignored on purpose: deleting something another process has already removed fails
    // harmlessly. The log's order matters, as a key deleted and then created again must end up
    // present.
    for (const Change& c : changes_) current.Apply(c);
    const std::string text = current.Serialise();
    if (!WriteFileAtomic(path_, text.data(), text.size())) return false;
    // From here on this store also shows what other processes had saved.
    keys_ = std::move(current.keys_);
    changes_.clear();
    usable_ = true;
    return true;
}

}  // namespace qen
