/*
 * Maps ini-style section and name access onto a registry store, with each section as a subkey of
 * key_. The constructor loads the store and makes sure the key exists, reads and writes then work
 * on store_, and UpdateFile or the destructor saves it. Bools pass through the integer methods, so
 * they follow the same rules for values kept as strings.
 */
#include "platform/TRegistryIniFile.h"

#include "platform/SettingsText.h"

namespace qen {

TRegistryIniFile::TRegistryIniFile(std::string key, std::string storeFile)
    : key_(std::move(key)), store_(std::move(storeFile)) {
    // Loading comes before the key check, which would otherwise look into a store without its
    // saved contents.
    if (!store_.Load()) throw ERegistryException("the settings store " + store_.FilePath() + " cannot be read");
    if (!store_.KeyExists(key_) && !store_.CreateKey(key_)) throw ERegistryException("cannot create key " + key_);
}

TRegistryIniFile::~TRegistryIniFile() { store_.Save(); }

std::string TRegistryIniFile::SectionKey(std::string_view section) const {
    return key_ + "\\" + std::string(section);
}

std::string TRegistryIniFile::ReadString(std::string_view section, std::string_view name,
                                         std::string_view fallback) const {
    const auto value = store_.ReadValue(SectionKey(section), name);
    if (!value) return std::string(fallback);
    // Only a missing value gives the fallback; one of another type throws.
    if (value->type != RegValue::Type::String)
        throw ERegistryException("invalid data type for '" + std::string(name) + "'");
    return value->text;
}

int32_t TRegistryIniFile::ReadInteger(std::string_view section, std::string_view name, int32_t fallback) const {
    const auto value = store_.ReadValue(SectionKey(section), name);
    if (!value) return fallback;
    if (value->type == RegValue::Type::String) return ParseInt32Text(value->text, false).value_or(fallback);
    // The stored bits are taken as signed, so 0xFFFFFFFF reads as -1, matching the cast in
    // WriteInteger.
    return int32_t(value->number);
}

bool TRegistryIniFile::ReadBool(std::string_view section, std::string_view name, bool fallback) const {
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

void TRegistryIniFile::WriteString(std::string_view section, std::string_view name, std::string_view value) {
    RegValue v;
    v.text = std::string(value);
    store_.WriteValue(SectionKey(section), name, v);
}

void TRegistryIniFile::WriteInteger(std::string_view section, std::string_view name, int32_t value) {
    const auto existing = store_.ReadValue(SectionKey(section), name);
    // Keeps the type of an existing string: writing 7 over "5" stores "7", not a 32-bit number.
    // Other readers of the value still find a string.
    if (existing && existing->type == RegValue::Type::String) {
        WriteString(section, name, std::to_string(value));
        return;
    }
    RegValue v;
    v.type = RegValue::Type::DWord;
    v.number = uint32_t(value);
    store_.WriteValue(SectionKey(section), name, v);
}

void TRegistryIniFile::WriteBool(std::string_view section, std::string_view name, bool value) {
    WriteInteger(section, name, value ? 1 : 0);
}

}  // namespace qen
