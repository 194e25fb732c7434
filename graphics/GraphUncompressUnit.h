#pragma once
// The engine's own picture format, ".lag": a 32-byte big-endian header, an
// optional "vi" record (the picture is its own picture-buffer strip), an
// optional 768-byte palette, then the row stream in blocks of 65,536 unpacked
// bytes, each block stored or deflated and optionally XOR-scrambled with the
// game's picture key. Every row is a 4-byte head and bytes packed by LZSS,
// small-number packing and a running sum; it holds the colour planes and,
// with the mask flag, an 8-bit mask plane.
#include "platform/TBitmap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace qen {

class LadgSource;

inline constexpr size_t kLadgHeaderSize = 32;
inline constexpr size_t kLadgViRecordSize = 16;
inline constexpr size_t kLadgPaletteSize = 768;
inline constexpr size_t kLadgBlockSize = 65536;
inline constexpr size_t kLadgMaxDeflatedBlock = 65596;
inline constexpr uint16_t kLadgMaxVersion = 0x110;
inline constexpr size_t kLadgKeyLength = 16;

// Header byte 10 and 11 flags, and the row head's flag bits.
inline constexpr uint8_t kLadgPaletteFlag = 0x80;
inline constexpr uint8_t kLadgMaskFlag = 0x20;
inline constexpr uint8_t kLadgDepthBits = 0x1F;
inline constexpr uint8_t kLadgScrambledFlag = 0x01;
inline constexpr uint8_t kLadgViFlag = 0x02;
inline constexpr uint8_t kLadgRowRunningSum = 0x01;
inline constexpr uint8_t kLadgRowPacked = 0x02;
inline constexpr uint8_t kLadgRowLzss = 0x04;
inline constexpr uint32_t kLadgDeflatedBit = 0x80000000u;

struct LadgHeader {
    uint16_t version = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t rowBytes = 0;
    uint8_t format = 0;  // byte 10
    uint8_t flags = 0;   // byte 11
    uint32_t dataSize = 0;
    uint32_t lastBlockSize = 0;
    uint16_t lastBlock = 0;
    uint8_t strip = 0;   // byte 26
    uint32_t extensionSize = 0;

    int Depth() const { return format & kLadgDepthBits; }
    bool HasPalette() const { return format & kLadgPaletteFlag; }
    bool HasMask() const { return format & kLadgMaskFlag; }
    bool Scrambled() const { return flags & kLadgScrambledFlag; }
    bool HasViRecord() const { return flags & kLadgViFlag; }
    bool OwnStrip() const { return strip & 1; }
};

// False when the bytes lack "LA" at 2.
bool ParseLadgHeader(std::span<const uint8_t, kLadgHeaderSize> bytes, LadgHeader& header);
void WriteLadgHeader(const LadgHeader& header, std::span<uint8_t, kLadgHeaderSize> out);

struct LadgViRecord {
    uint8_t magic[2] = {0, 0};  // "vi" when present
    uint8_t segments = 0;       // segment count of the picture-buffer strip
    int32_t x = 0;              // the strip's position
    int32_t y = 0;
};

// The result of the last decode; filled once the header was read.
struct LadgInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint64_t endOffset = 0;   // where a picture stored right behind this one starts
    uint16_t paletteFlag = 0; // 256 when the header announces a palette
    uint16_t depth = 0;       // 1, 4, 8, 16 or 24
    bool maskDecoded = false;
    bool dataSizeKnown = false;
    uint8_t flags = 0;        // bit 0: a "vi" record follows the header; bit 1: own strip
    LadgViRecord vi;
};

// Undoes small-number packing: runs of 2-, 4- and 6-bit signed numbers or
// plain bytes. Stops at the end of the input or when valueCount values are
// out; gives 0 when an op byte is the last byte or a run would pass
// valueCount. `out` holds at least valueCount bytes; those past the values
// made may be overwritten.
size_t UnpackRowDeltas(const uint8_t* in, size_t length, uint8_t* out, size_t valueCount);
// Each byte after the first becomes itself plus the byte before it, mod 256.
void RowRunningSum(uint8_t* bytes, size_t length);
// XORs a block's stored bytes with the key (its own inverse). `key` is 1 to 16
// bytes; `blockNumber` chooses the starting key position.
void UnscrambleBlock(uint8_t* bytes, size_t length, std::string_view key, uint32_t blockNumber);
// The key as the blocks use it: up to the first zero byte, at most 16 bytes.
std::string_view LadgKey(std::string_view keyText);

class TLADGDecode {
public:
    TLADGDecode();
    ~TLADGDecode();
    TLADGDecode(const TLADGDecode&) = delete;
    TLADGDecode& operator=(const TLADGDecode&) = delete;

    // Decodes the picture at `offset` of the file `path` into image and, when
    // mask is not null, mask (the mask plane, or all opaque for a picture
    // without one). size bounds the picture (0: up to the end of the file);
    // to32 asks for 32-bit output of 24-bit pictures; key is the game's key
    // text, cut here as LadgKey cuts it. The bitmaps are only ever enlarged:
    // the picture's size is Info()'s.
    bool Decode(const std::string& path, uint64_t offset, uint64_t size, bool to32, std::string_view key,
                TBitmap& image, TBitmap* mask);
    // The same over a picture already in memory.
    bool DecodeBytes(std::span<const uint8_t> bytes, bool to32, std::string_view key, TBitmap& image,
                     TBitmap* mask);
    // True when the file exists and its header at offset announces a "vi" record.
    bool HasViRecord(const std::string& path, uint64_t offset);

    const LadgInfo& Info() const { return info_; }
    // Why the last decode failed, with the picture's name; empty after success.
    const std::string& LastError() const { return error_; }

private:
    bool Run(LadgSource& source, uint64_t offset, uint64_t size, bool to32, std::string_view key, TBitmap& image,
             TBitmap* mask);
    bool DecodeRows(LadgSource& source, const LadgHeader& header, uint64_t rowStart, uint64_t end, bool to32,
                    std::string_view key, TBitmap& image, TBitmap* mask, uint64_t& position);
    bool Fail(const std::string& why);
    bool ReserveSecondSlot();

    std::unique_ptr<uint8_t[]> block_;  // one unpacked block
    std::unique_ptr<uint8_t[]> work_;   // one block's stored bytes
    std::unique_ptr<uint8_t[]> block2_; // the same for the block inflated ahead
    std::unique_ptr<uint8_t[]> work2_;
    LadgInfo info_;
    std::string path_;
    std::string error_;
};

}  // namespace qen
