#pragma once
// The saved state of one save slot: everything a loaded slot must bring back.
// The record goes into the save file byte for byte, so its on-disk layout is a
// file format: 3,668 bytes, little-endian, with the offsets noted beside each
// field. In memory it is a plain struct; WriteTo/ReadFrom do the conversion.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qen {

// A 4-byte file reference exactly as stored: bytes 0-2 a big-endian cached
// directory index plus 1 (0 = look up by name), byte 3 the resource type.
using FileRefBytes = std::array<uint8_t, 4>;

// A zero-terminated Shift-JIS name in a fixed 32-byte field.
using RecordName = std::array<char, 32>;

// Copies text into a fixed name field, cut so that a terminator always fits;
// a double-byte character that would be split at the cut is dropped whole.
void SetRecordName(RecordName& field, std::string_view text);
// The text of a name field up to its terminator (all 32 bytes when it has none).
std::string GetRecordName(const RecordName& field);

// A file the record remembers: its reference and its name (36 bytes).
// It counts as recorded when the first byte of the name is not 0.
struct RecordedFile {
    FileRefBytes fileRef{};
    RecordName name{};
    bool IsRecorded() const { return name[0] != 0; }
};

// An overlay's picture buffer (44 bytes).
struct PictureBufferRecord {
    int16_t segmentCount = 0;   // 0 = none
    int16_t segmentShown = 0;
    int16_t x = 0, y = 0;       // -1 = position not set
    RecordedFile file;
};

// Stream-line parameters (16 bytes).
struct StreamLineRecord {
    uint8_t shown = 0;
    uint8_t direction = 0;
    int16_t step = 0, x = 0, y = 0, width = 0, height = 0, speed = 0, extra = 0;
};

// A mosaic region as the mosaic command lays it out (rectangle, shape, block
// size); kept as its 12 bytes. Byte 3 is the layer's mosaic flag.
using MosaicRegionRecord = std::array<uint8_t, 12>;

// The main script's call stack: 63 return offsets and a depth (0 = empty).
struct CallStack {
    static constexpr int kCapacity = 63;
    std::array<int32_t, kCapacity> offsets{};
    int32_t depth = 0;
};

struct SaveSlotRecord {
    static constexpr size_t kSize = 3668;
    static constexpr int kGlobalCount = 512;
    static constexpr int kLocalCount = 64;
    static constexpr int kArgumentCount = 5;
    // Word 672 at start: the smoothed-text width factor 10,125 less 10,000.
    static constexpr int32_t kDefaultAntiJagOffset = 125;

    uint16_t year = 0;                       // 0: date of the save (local time)
    uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;  // 2
    uint8_t overlayOrder = 0;                // 7: not 0 draws overlay 2 under overlay 1
    RecordName title{};                      // 8
    std::array<int32_t, 8> slotInfo{};       // 40
    int16_t warpX = 0, warpY = 0;            // 72: last pointer-warp position
    std::array<uint8_t, 24> reserved76{};    // 76
    int32_t playTime = 0;                    // 100: seconds of play
    std::array<uint8_t, 8> reserved104{};    // 104
    PictureBufferRecord overlay1Buffer;      // 112
    PictureBufferRecord overlay2Buffer;      // 156
    // 200: per channel 1..4: 100 less the left level, 100 less the right level.
    std::array<uint8_t, 8> soundAttenuation{};
    StreamLineRecord streamLine;             // 208
    std::array<uint8_t, 8> reserved224{};    // 224
    RecordedFile voiceSound;                 // 232: channel 1, looping sound
    RecordedFile channel3Sound;              // 268
    RecordedFile channel4Sound;              // 304
    RecordedFile streamLineFile;             // 340: ".slp"
    std::array<uint8_t, 3> soundPlayMode{};  // 376: channels 1, 3, 4 (1 = once)
    uint8_t reserved379 = 0;                 // 379
    RecordedFile mainScript;                 // 380: main script file and name
    RecordedFile backgroundPicture;          // 416
    RecordedFile overlay2Picture;            // 452
    MosaicRegionRecord backgroundMosaic{};   // 488
    RecordedFile backgroundMosaicShape;      // 500
    std::array<uint8_t, 12> reserved536{};   // 536: no known use; kept as loaded
    // 548: x, y of the background, overlay 1 and overlay 2.
    std::array<int16_t, 6> layerPositions{};
    RecordedFile overlay1Picture;            // 560
    RecordedFile musicSound;                 // 596: channel 2, looping sound
    int16_t cdTrack = 0;                     // 632: 0 = none
    uint8_t cdLoopMode = 0;                  // 634
    uint8_t musicPlayMode = 0;               // 635
    int32_t loadKind = 0;                    // 636: 0 rebuild, 1 black, 2 white
    int32_t resumeOffset = 0;                // 640: main script's top-level command
    std::array<uint8_t, 28> reserved644{};   // 644
    int32_t antiJagOffset = kDefaultAntiJagOffset;  // 672: system value 0xE004 less 10,000
    std::array<uint8_t, 4> smoothText{};     // 676: system values 0xE005..0xE008
    int32_t saveClearedWord = 0;             // 680: cleared by every save command
    int32_t argumentCount = 0;               // 684
    CallStack callStack;                     // 688: offsets; 940: depth
    std::array<int32_t, kArgumentCount> arguments{};  // 944
    std::array<uint8_t, 4> colourFill{};     // 964: flag, red, green, blue
    std::array<uint8_t, 2> reserved968{};    // 968
    uint8_t backgroundFilter = 0;            // 970: filter kind + 1 (0 = none)
    uint8_t backgroundBlur = 0;              // 971: blur kind + 1
    std::array<uint8_t, 4> faceplateFrames{};  // 972: bit 7 side by side, bits 0-6 last frame
    uint8_t overlay2Filter = 0, overlay2Blur = 0;  // 976
    uint8_t overlay1Filter = 0, overlay1Blur = 0;  // 978
    MosaicRegionRecord overlay1Mosaic{};     // 980
    RecordedFile overlay1MosaicShape;        // 992
    MosaicRegionRecord overlay2Mosaic{};     // 1028
    RecordedFile overlay2MosaicShape;        // 1040
    std::array<int32_t, 4> faceplateId{};    // 1076
    std::array<FileRefBytes, 4> faceplateFile{};  // 1092
    std::array<int32_t, kGlobalCount> globals{};  // 1108
    std::array<RecordName, 4> faceplateName{};    // 3156
    std::array<int32_t, kLocalCount> locals{};    // 3284: the main script's locals
    std::array<uint8_t, 72> reserved3540{};  // 3540
    std::array<int16_t, 4> faceplateX{};     // 3612
    std::array<int16_t, 4> faceplateY{};     // 3620
    RecordedFile alphaFadePattern;           // 3628: ".afb"
    int32_t randomStamp = 0;                 // 3664: seeds the slot's string scrambler

    using Bytes = std::array<uint8_t, kSize>;
    // The record as the save file holds it.
    void WriteTo(std::span<uint8_t, kSize> out) const;
    Bytes ToBytes() const;
    // Takes every field from stored bytes (reserved bytes included).
    void ReadFrom(std::span<const uint8_t, kSize> in);
    static SaveSlotRecord FromBytes(std::span<const uint8_t, kSize> in);

    // The little-endian 32-bit word at a byte offset of the stored form
    // (offset must be a multiple of 4 below kSize). Some system values read
    // raw words of the record.
    int32_t StoredWord(size_t offset) const;
};

}  // namespace qen
