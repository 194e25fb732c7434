#pragma once
// "Config.bin": the game's fixed 4,096-byte description of itself (stage size,
// requirements, titles and keys, resource folder names, the picture key,
// settings-store options, the sound-dialog rows, buffer sizes and fonts).
// The stored bytes stay in `bytes`; the fields below are decoded from them
// once at load and are what every subsystem reads.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/FormatSettings.h"

namespace qen {

inline constexpr size_t kConfigBlockSize = 4096;
inline constexpr size_t kPictureKeySize = 16;
inline constexpr size_t kSoundDialogRowCount = 8;
inline constexpr size_t kConfigFontNameWidth = 48;
inline constexpr size_t kConfigFontNamesOffset = 2880;
// 25 names of 48 bytes fit between offset 2880 and the block's end.
inline constexpr size_t kConfigMaxFonts = (kConfigBlockSize - kConfigFontNamesOffset) / kConfigFontNameWidth;
static_assert(kConfigMaxFonts == 25);

// Byte offsets of the fields in the stored block.
namespace config_offset {
inline constexpr size_t kMagic = 0, kStageWidth = 4, kStageHeight = 6, kOptionFlags = 8;
inline constexpr size_t kDiscLabel = 120, kThumbnailWidth = 244, kThumbnailHeight = 246;
inline constexpr size_t kGameDataId = 248, kSaveSlotCount = 255;
inline constexpr size_t kGameTitle = 256, kGameKey = 304, kBrandKey = 352;
inline constexpr size_t kFolderType3 = 416, kFolderType2 = 448, kFolderType1 = 480;
inline constexpr size_t kPictureKey = 512;
inline constexpr size_t kFolderType5 = 528, kFolderType6 = 560, kFolderType7 = 592;
inline constexpr size_t kSettingsStore = 768, kRomajiKeysNotStored = 769;
inline constexpr size_t kDocumentsSubfolderFlag = 771, kDocumentsSubfolder = 772;
inline constexpr size_t kSoundDialogRows = 1024, kSoundDialogRowWidth = 32;
inline constexpr size_t kPanBufferSize = 2048, kBackLogSize = 2052, kStreamLineBufferSize = 2056;
inline constexpr size_t kFontSourceMask = 2877, kFontFailureTolerated = 2878, kFontCount = 2879;
inline constexpr size_t kFontNames = kConfigFontNamesOffset;
}  // namespace config_offset

// Widths of the string fields (each zero-terminated inside its field).
namespace config_width {
inline constexpr size_t kDiscLabel = 124, kGameTitle = 48, kGameKey = 48, kBrandKey = 64;
inline constexpr size_t kFolderName = 32, kDocumentsSubfolder = 252, kSoundDialogCaption = 24;
}  // namespace config_width

// The magic as the file holds it: the bytes "CsyS" in this order ("SysC" once
// the word is read in the other byte order).
inline constexpr uint8_t kConfigMagic[4] = {'C', 's', 'y', 'S'};

// Option flag bits (offset 8).
inline constexpr uint8_t kOptionCdAudio = 0x01;
inline constexpr uint8_t kOptionNeedsDirectSound3 = 0x02;
inline constexpr uint8_t kOptionNeedsMmx = 0x04;
inline constexpr uint8_t kOptionSystemMenuIcon = 0x08;

// Stream-line buffer size (offset 2056) special values.
inline constexpr int32_t kStreamLineNone = -1;
inline constexpr int32_t kStreamLineLargest = -2;  // as 0: the largest ".slp" in the data

// Rows of the sound settings dialog (offset 1024, 32 bytes each).
enum SoundDialogRow : size_t {
    kRowSoundEffectMute = 0,
    kRowSystemSoundMute = 1,
    kRowSystemSoundNote = 2,
    kRowVoiceMute = 3,
    kRowWaveMusicMute = 4,
    kRowCdMusicMute = 5,
    kRowCdDrive = 6,
    kRowDirectXVersion = 7,
};

struct SoundDialogRowText {
    std::string caption;  // up to 24 bytes
    uint8_t hide = 0;     // non-zero hides the row's controls
};

struct ConfigBlock {
    std::array<uint8_t, kConfigBlockSize> bytes{};  // as stored; the key at 512 unscrambled at load

    uint16_t stageWidth = 0;
    uint16_t stageHeight = 0;
    uint8_t optionFlags = 0;
    std::string discVolumeLabel;
    uint16_t thumbnailWidth = 0;
    uint16_t thumbnailHeight = 0;
    uint32_t gameDataId = 0;
    uint8_t saveSlotCount = 0;
    std::string gameTitle;
    std::string gameKey;
    std::string brandKey;
    // Resource folder names by resource type; 0, 4 and 8 have none.
    std::array<std::string, 8> folderNames;
    std::string pictureKey;  // unscrambled, at most 16 bytes
    uint8_t settingsStore = 0;           // 0 the registry, otherwise an ini file
    uint8_t romajiKeysNotStored = 0;
    uint8_t documentsSubfolderFlag = 0;  // cleared when the subfolder name is empty
    std::string documentsSubfolder;
    std::array<SoundDialogRowText, kSoundDialogRowCount> soundDialogRows;
    uint32_t panBufferSize = 0;    // 0: the sum of the four largest ".PAN" sizes
    uint32_t backLogSize = 0;      // 0: no back log
    int32_t streamLineBufferSize = 0;  // -1 none, 0 or -2 the largest ".slp", else the size
    uint8_t fontSourceMask = 0;
    uint8_t fontFailureTolerated = 0;
    uint8_t fontCount = 0;               // at most 25, the names that fit in the block
    std::vector<std::string> fontNames;  // fontCount names

    bool usesCdAudio() const { return optionFlags & kOptionCdAudio; }
    bool needsDirectSound3() const { return optionFlags & kOptionNeedsDirectSound3; }
    bool needsMmx() const { return optionFlags & kOptionNeedsMmx; }
    bool hasSystemMenuIcon() const { return optionFlags & kOptionSystemMenuIcon; }
    // Whether font i is an archive entry extracted before use (fonts 0 to 7 only).
    bool fontFromArchive(size_t i) const { return i < 8 && (fontSourceMask >> i & 1); }
};

// Whether the stored bytes begin with the magic.
bool ConfigMagicMatches(std::span<const uint8_t, kConfigBlockSize> bytes);

// Decodes the big-endian numbers of the block into the fields.
void SwapConfig(ConfigBlock& config);

// Unscrambles the stored picture key (16 bytes) in place: each byte up to the
// first stored 0 is XORed with the constant's byte at its position.
void UnscrambleImageKey(uint8_t* key, const std::array<uint8_t, kPictureKeySize>& constant);

// The load steps in their order: copy, swap, test the magic, unscramble the
// key, decode the strings. False (and `config` unspecified) for a block whose
// magic differs.
bool LoadConfigBlock(std::span<const uint8_t, kConfigBlockSize> stored, const FormatSettings& settings,
                     ConfigBlock& config);

}  // namespace qen
