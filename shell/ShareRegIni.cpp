/*
 * Forwards settings reads and writes to one of two stores, a registry key in reg_ or an ini file
 * in ini_. A successful open fills one of the two pointers, the read and write methods take reg_
 * when it is set and ini_ otherwise, and Close flushes the store and empties both, so that the
 * object can be opened again.
 */
#include "shell/ShareRegIni.h"

#include "platform/TIniFile.h"
#include "platform/TRegistryIniFile.h"

namespace qen {

ShareRegIni::ShareRegIni() = default;

// Flushes a store left open but drops the result, so a caller that must know whether the write
// worked calls Close itself.
ShareRegIni::~ShareRegIni() { Close(); }

bool ShareRegIni::OpenRegistry(const std::string& keyPath, const std::string& storeFile) {
    if (IsOpen()) return false;
    // reg_ is set only after the constructor has succeeded, so a failed open leaves the object
    // closed and ready for another try.
    try {
        reg_ = std::make_unique<TRegistryIniFile>(keyPath, storeFile);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool ShareRegIni::OpenIni(const std::string& filePath) {
    if (IsOpen()) return false;
    // Held in a local until it passes the check: a refused file never reaches ini_, and Close has
    // nothing to update.
    auto ini = std::make_unique<TIniFile>(filePath);
    // A file that exists but cannot be read would be written over at close.
    if (!ini->Readable()) return false;
    ini_ = std::move(ini);
    return true;
}

void ShareRegIni::RequireOpen() const {
    if (!IsOpen()) throw EShareRegIni("no initialize.");
}

std::string ShareRegIni::ReadString(std::string_view section, std::string_view name,
                                    std::string_view fallback) const {
    RequireOpen();
    return reg_ ? reg_->ReadString(section, name, fallback) : ini_->ReadString(section, name, fallback);
}

int32_t ShareRegIni::ReadInteger(std::string_view section, std::string_view name, int32_t fallback) const {
    RequireOpen();
    return reg_ ? reg_->ReadInteger(section, name, fallback) : ini_->ReadInteger(section, name, fallback);
}

bool ShareRegIni::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
    RequireOpen();
    return reg_ ? reg_->ReadBool(section, name, fallback) : ini_->ReadBool(section, name, fallback);
}

void ShareRegIni::WriteString(std::string_view section, std::string_view name, std::string_view value) {
    RequireOpen();
    if (reg_) reg_->WriteString(section, name, value);
    else ini_->WriteString(section, name, value);
}

void ShareRegIni::WriteInteger(std::string_view section, std::string_view name, int32_t value) {
    RequireOpen();
    if (reg_) reg_->WriteInteger(section, name, value);
    else ini_->WriteInteger(section, name, value);
}

void ShareRegIni::WriteBool(std::string_view section, std::string_view name, bool value) {
    RequireOpen();
    if (reg_) reg_->WriteBool(section, name, value);
    else ini_->WriteBool(section, name, value);
}

bool ShareRegIni::Close() {
    // A closed store counts as written, so after an explicit Close the destructor does nothing.
    if (!IsOpen()) return true;
    bool written = true;
    if (reg_) written = reg_->UpdateFile();
    if (ini_) written = ini_->UpdateFile();
    reg_.reset();
    ini_.reset();
    return written;
}

}  // namespace qen
