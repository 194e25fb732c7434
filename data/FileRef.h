#pragma once
// The 4-byte file reference compiled scripts carry for a data file: bytes 0
// to 2 a big-endian hint (the entry's index in its directory table plus 1, 0
// when not looked up yet), byte 3 the resource type.
#include <array>
#include <cstdint>

namespace qen {

// The byte that selects a folder in loose mode and a directory table in pack mode.
using ResourceType = uint8_t;
namespace resource_type {
inline constexpr ResourceType kTop = 0;
inline constexpr ResourceType kScripts = 1;
inline constexpr ResourceType kPictures = 2;
inline constexpr ResourceType kType3 = 3;
inline constexpr ResourceType kDissolvePatterns = 4;
inline constexpr ResourceType kAnimations = 5;
inline constexpr ResourceType kType6 = 6;
inline constexpr ResourceType kFadePatterns = 7;  // alpha fade patterns and stream lines
inline constexpr ResourceType kExtractable = 8;   // fonts extracted before use
inline constexpr ResourceType kExData = 9;        // fonts used in loose form
inline constexpr ResourceType kAbsolute = 255;    // the name is a full path
}  // namespace resource_type

struct FileRef {
    std::array<uint8_t, 4> bytes{};

    static FileRef Of(ResourceType type, uint32_t hint = 0) {
        FileRef r;
        r.setHint(hint);
        r.bytes[3] = type;
        return r;
    }
    uint32_t hint() const { return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2]; }
    void setHint(uint32_t h) {
        bytes[0] = uint8_t(h >> 16);
        bytes[1] = uint8_t(h >> 8);
        bytes[2] = uint8_t(h);
    }
    ResourceType type() const { return bytes[3]; }
    bool operator==(const FileRef&) const = default;
};
static_assert(sizeof(FileRef) == 4);

}  // namespace qen
