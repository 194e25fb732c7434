#pragma once
// Compiled scripts served from memory, for tests and the fuzz target: entries
// by name, optionally marked compressed (stored as they are, "decoded" by a
// copy of exactly the unpacked size), optionally cut short on reading.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "script/ScriptFileSource.h"

namespace qen::test {

class MemoryScriptFiles : public ScriptFileSource {
public:
    struct Entry {
        std::vector<uint8_t> stored;
        bool compressed = false;
        uint32_t originalSize = 0;  // compressed entries
        int64_t readShortBy = 0;    // a read gives this many bytes fewer than asked
        bool decodes = true;
    };

    // name: the entry name without ".bsd"; ASCII case is ignored.
    Entry& Add(const std::string& name, std::vector<uint8_t> bytes);
    Entry& AddCompressed(const std::string& name, std::vector<uint8_t> bytes);

    bool Open(FileRefBytes& ref, std::string_view entry) override;
    int64_t StoredSize() override;
    int64_t Read(uint8_t* out, int64_t n) override;
    bool IsCompressed(int* shift) override;
    uint32_t OriginalSize() override;
    bool Decode(std::span<uint8_t> stored, int shift, std::span<uint8_t> destination) override;
    void Close() override;

    std::vector<std::string> opened;  // entry names as asked for, in order
    std::vector<uint8_t> openedTypes; // byte 3 of each reference
    int decodeCalls = 0;

private:
    std::map<std::string, Entry> entries_;
    Entry* open_ = nullptr;
    int64_t position_ = 0;
};

}  // namespace qen::test
