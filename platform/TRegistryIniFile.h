#pragma once
// One key of the registry stand-in read and written like an ini file: each
// section is a subkey of the key, each setting a value in it. Integers are
// 32-bit values; an integer kept as a string reads as its decimal text
// (anything else gives the default) and is rewritten as a string. A value of
// another kind than asked for throws ERegistryException, as does a store file
// that cannot be used.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/RegistryStore.h"

namespace qen {

class TRegistryIniFile {
public:
    // Opens key (for example "SOFTWARE\Brand") in the store file (the default
    // store when empty), creating the key when it is missing.
    explicit TRegistryIniFile(std::string key, std::string storeFile = {});
    ~TRegistryIniFile();
    TRegistryIniFile(const TRegistryIniFile&) = delete;
    TRegistryIniFile& operator=(const TRegistryIniFile&) = delete;

    const std::string& FileName() const { return key_; }

    std::string ReadString(std::string_view section, std::string_view name, std::string_view fallback) const;
    int32_t ReadInteger(std::string_view section, std::string_view name, int32_t fallback) const;
    bool ReadBool(std::string_view section, std::string_view name, bool fallback) const;
    void WriteString(std::string_view section, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view name, int32_t value);
    void WriteBool(std::string_view section, std::string_view name, bool value);

    // Writes the changes into the store file; the destructor does it too, for
    // callers that need not know whether it worked.
    bool UpdateFile() { return store_.Save(); }

private:
    std::string SectionKey(std::string_view section) const;

    std::string key_;
    RegistryStore store_;
};

}  // namespace qen
