/*
 * Turns the stored 4,096-byte block into the fields of ConfigBlock. LoadConfigBlock first copies
 * the bytes into the struct, and the later steps work on that copy: numbers, magic test, picture
 * key, strings, font names. The key is unscrambled in place before the strings are decoded,
 * because pictureKey is taken from those same bytes.
 */
#include "data/ConfigBlock.h"

#include <algorithm>
#include <cstring>

#include "data/ByteReader.h"
#include "data/Endian.h"

namespace qen {

namespace {

using namespace config_offset;
namespace width = config_width;

// A zero-terminated string that never leaves its field.
std::string FieldString(const ConfigBlock& c, size_t offset, size_t fieldWidth) {
    // The caller must keep offset + fieldWidth within the block, since subspan does not check it.
    ByteReader r(std::span<const uint8_t>(c.bytes).subspan(offset, fieldWidth));
    return r.fixedString(fieldWidth);
}

void DecodeStrings(ConfigBlock& c) {
    c.discVolumeLabel = FieldString(c, kDiscLabel, width::kDiscLabel);
    c.gameTitle = FieldString(c, kGameTitle, width::kGameTitle);
    c.gameKey = FieldString(c, kGameKey, width::kGameKey);
    c.brandKey = FieldString(c, kBrandKey, width::kBrandKey);
    // Each folder type is paired with its offset because the block does not hold the folders in
    // type order.
    const std::pair<size_t, size_t> folders[] = {{3, kFolderType3}, {2, kFolderType2}, {1, kFolderType1},
                                                 {5, kFolderType5}, {6, kFolderType6}, {7, kFolderType7}};
    for (auto [type, offset] : folders) c.folderNames[type] = FieldString(c, offset, width::kFolderName);
    c.pictureKey = FieldString(c, kPictureKey, kPictureKeySize);
    c.documentsSubfolder = FieldString(c, kDocumentsSubfolder, width::kDocumentsSubfolder);
    for (size_t r = 0; r < kSoundDialogRowCount; ++r) {
        // A row is a 24-byte caption followed by its hide byte. Row 2 starts at 1024 + 2 * 32 =
        // 1088, so its hide byte is at 1112.
        size_t row = kSoundDialogRows + r * kSoundDialogRowWidth;
        c.soundDialogRows[r].caption = FieldString(c, row, width::kSoundDialogCaption);
        c.soundDialogRows[r].hide = c.bytes[row + width::kSoundDialogCaption];
    }
}

}  // namespace

bool ConfigMagicMatches(std::span<const uint8_t, kConfigBlockSize> bytes) {
    return std::memcmp(bytes.data() + kMagic, kConfigMagic, sizeof kConfigMagic) == 0;
}

void SwapConfig(ConfigBlock& c) {
    const uint8_t* b = c.bytes.data();
    c.stageWidth = ReadBE16(b + kStageWidth);
    c.stageHeight = ReadBE16(b + kStageHeight);
    c.thumbnailWidth = ReadBE16(b + kThumbnailWidth);
    c.thumbnailHeight = ReadBE16(b + kThumbnailHeight);
    c.gameDataId = ReadBE32(b + kGameDataId);
    c.panBufferSize = ReadBE32(b + kPanBufferSize);
    c.backLogSize = ReadBE32(b + kBackLogSize);
    // The conversion to signed gives the special values: stored bytes FF FF FF FE become -2,
    // kStreamLineLargest.
    c.streamLineBufferSize = int32_t(ReadBE32(b + kStreamLineBufferSize));
    c.optionFlags = b[kOptionFlags];
    c.saveSlotCount = b[kSaveSlotCount];
    c.settingsStore = b[kSettingsStore];
    c.romajiKeysNotStored = b[kRomajiKeysNotStored];
    c.documentsSubfolderFlag = b[kDocumentsSubfolderFlag];
    c.fontSourceMask = b[kFontSourceMask];
    c.fontFailureTolerated = b[kFontFailureTolerated];
    c.fontCount = b[kFontCount];
}

void UnscrambleImageKey(uint8_t* key, const std::array<uint8_t, kPictureKeySize>& constant) {
    // The loop tests the stored byte, before its XOR, so a key shorter than 16 bytes ends at its
    // stored 0 and the bytes after it stay as they are.
    for (size_t i = 0; i < kPictureKeySize && key[i] != 0; ++i) key[i] ^= constant[i];
}

bool LoadConfigBlock(std::span<const uint8_t, kConfigBlockSize> stored, const FormatSettings& settings,
                     ConfigBlock& c) {
    std::copy(stored.begin(), stored.end(), c.bytes.begin());
    SwapConfig(c);
    if (!ConfigMagicMatches(c.bytes)) return false;
    UnscrambleImageKey(c.bytes.data() + kPictureKey, settings.pictureKeyConstant);
    DecodeStrings(c);
    if (c.documentsSubfolder.empty()) c.documentsSubfolderFlag = 0;
    // The names stand in the block's last bytes: a count past the 25 that
    // fit would name fonts from outside the block.
    c.fontCount = uint8_t(std::min<size_t>(c.fontCount, kConfigMaxFonts));
    // Names are appended below, so those of an earlier load into the same struct must go first.
    c.fontNames.clear();
    for (size_t i = 0; i < c.fontCount; ++i)
        c.fontNames.push_back(FieldString(c, kFontNames + i * kConfigFontNameWidth, kConfigFontNameWidth));
    return true;
}

}  // namespace qen
