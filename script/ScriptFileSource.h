#pragma once
// Where the script loader gets a compiled script's bytes: one open entry of
// the scripts folder at a time, with what the loader needs to know of it.
// The file layer provides the real one; tests and the fuzz target give their
// own. The neutral source finds nothing.
#include <cstdint>
#include <span>
#include <string_view>

#include "script/SaveSlotRecord.h"

namespace qen {

class ScriptFileSource {
public:
    virtual ~ScriptFileSource() = default;

    // Opens `entry` (a name ending in ".bsd") among the scripts; the source
    // may update the cached index in `ref`. False when it does not open.
    virtual bool Open(FileRefBytes& /*ref*/, std::string_view /*entry*/) { return false; }
    // The open entry's stored size in bytes.
    virtual int64_t StoredSize() { return 0; }
    // Reads up to n bytes from the start (or where the last read stopped);
    // the number of bytes read.
    virtual int64_t Read(uint8_t* /*out*/, int64_t /*n*/) { return 0; }
    // Whether the entry is stored compressed, and its shift count.
    virtual bool IsCompressed(int* /*shift*/) { return false; }
    virtual uint32_t OriginalSize() { return 0; }
    // Decodes the whole stored bytes (which it may change) into exactly
    // `destination.size()` bytes; false when they do not decode.
    virtual bool Decode(std::span<uint8_t> /*stored*/, int /*shift*/, std::span<uint8_t> /*destination*/) {
        return false;
    }
    virtual void Close() {}
};

}  // namespace qen
