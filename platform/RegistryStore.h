#pragma once
// The stand-in for the current user's registry hive: keys named by paths of
// Shift-JIS names separated by "\" (compared without ASCII letter case), each
// holding named string and 32-bit values. Key paths are data inside one file
// ($XDG_CONFIG_HOME/qenengine/registry), never paths on disk.
//
// Changes stay in memory until Save. Saving takes a lock, reads the file
// again and replays this store's changes onto what it holds now, so that two
// games saving at once both keep their settings; the file is then replaced
// atomically. A file that is not a store (a foreign or damaged header, too
// large, unreadable) is never written over: Load reports it and Save fails.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RegValue {
    enum class Type : uint8_t { String, DWord };
    Type type = Type::String;
    std::string text;     // String
    uint32_t number = 0;  // DWord
    friend bool operator==(const RegValue&, const RegValue&) = default;
};

class RegistryStore {
public:
    // filePath "" stands for DefaultPath().
    explicit RegistryStore(std::string filePath = {});
    static std::string DefaultPath();
    const std::string& FilePath() const { return path_; }

    // Reads the file: a missing one is an empty hive. False when the file
    // cannot be used (see above); the store is then empty and unusable.
    bool Load();
    bool Usable() const { return usable_; }
    // Lines of the file that could not be read (skipped, dropped by the next save).
    int SkippedLines() const { return skipped_; }

    bool KeyExists(std::string_view path) const;
    // Creates the key and the keys above it; false for an empty path.
    bool CreateKey(std::string_view path);
    // Deletes the key with everything below it; false when it does not exist.
    bool DeleteKey(std::string_view path);
    bool HasSubKeys(std::string_view path) const;
    std::vector<std::string> SubKeyNames(std::string_view path) const;

    std::optional<RegValue> ReadValue(std::string_view key, std::string_view name) const;
    // Creates the key when it is missing.
    void WriteValue(std::string_view key, std::string_view name, const RegValue& value);
    bool DeleteValue(std::string_view key, std::string_view name);

    // Writes the changes made since the last load or save; true when there
    // were none.
    bool Save();

private:
    using Path = std::vector<std::string>;  // folded components
    struct Key {
        std::string name;  // the component as first written
        std::vector<std::pair<std::string, RegValue>> values;
    };
    struct Change {
        enum class Kind : uint8_t { CreateKey, DeleteKey, WriteValue, DeleteValue } kind;
        std::string path;
        std::string name;
        RegValue value;
    };

    static std::optional<std::vector<std::string>> SplitPath(std::string_view path);
    static Path Fold(const std::vector<std::string>& parts);
    bool Apply(const Change& change);
    bool CreateKeyNow(const std::vector<std::string>& parts);
    bool Parse(std::string_view text);
    std::string Serialise() const;

    std::string path_;
    bool usable_ = true;
    int skipped_ = 0;
    std::map<Path, Key> keys_;
    std::vector<Change> changes_;
};

}  // namespace qen
