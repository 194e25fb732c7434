#pragma once
// The one wrapper through which the settings store is opened, read, written
// and closed: a key of the registry stand-in (sections are its subkeys) or an
// ini file (sections are the file's sections). Reading or writing a store that
// is not open throws EShareRegIni("no initialize."); errors of the store
// underneath (a value of another kind, a file that cannot be written) pass to
// the caller as their own exceptions.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qen {

class TIniFile;
class TRegistryIniFile;

class EShareRegIni : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ShareRegIni {
public:
    ShareRegIni();
    ~ShareRegIni();
    ShareRegIni(const ShareRegIni&) = delete;
    ShareRegIni& operator=(const ShareRegIni&) = delete;

    // keyPath such as "SOFTWARE\Brand" (Shift-JIS) in the registry stand-in
    // (storeFile "" = the user's store). False when already open or the store
    // cannot be used.
    bool OpenRegistry(const std::string& keyPath, const std::string& storeFile = {});
    // An ini file at a POSIX path. False when already open or unreadable.
    bool OpenIni(const std::string& filePath);

    std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback) const;
    int32_t ReadInteger(std::string_view section, std::string_view name, int32_t fallback) const;
    bool ReadBool(std::string_view section, std::string_view name, bool fallback) const;
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view name, int32_t value);
    void WriteBool(std::string_view section, std::string_view name, bool value);

    // Writes what changed (atomically) and closes; false when the write failed.
    bool Close();
    bool IsOpen() const { return reg_ || ini_; }

private:
    void RequireOpen() const;

    std::unique_ptr<TRegistryIniFile> reg_;
    std::unique_ptr<TIniFile> ini_;  // one of the two while open
};

}  // namespace qen
