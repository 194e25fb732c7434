/*
 * Turns a ConfigBlock into the fixed-size byte image of the configuration file and supplies a
 * ready-made block for fixtures. WriteConfigBlock clears the output, stores the numbers, then the
 * strings through PutString, then the fonts and the scrambled picture key. The first failure ends
 * the work with false and leaves a partly written block in the output.
 */
#include "tests/support/ConfigWriter.h"

#include <cstring>

#include "data/Endian.h"

namespace qen {

namespace {

using namespace config_offset;
namespace width = config_width;

// Copies the text without a terminator and leaves the rest of the field alone, so the block must
// have been zeroed first. Text of exactly fieldWidth bytes is accepted; error may be null.
bool PutString(std::array<uint8_t, kConfigBlockSize>& out, size_t offset, size_t fieldWidth,
               const std::string& text, const char* what, std::string* error) {
    if (text.size() > fieldWidth) {
        if (error) *error = std::string(what) + " is longer than its field";
        return false;
    }
    std::memcpy(out.data() + offset, text.data(), text.size());
    return true;
}

}  // namespace

bool WriteConfigBlock(const ConfigBlock& c, const FormatSettings& settings,
                      std::array<uint8_t, kConfigBlockSize>& out, std::string* error) {
    // PutString counts on these zeros: they end the strings that are shorter than their field.
    out.fill(0);
    uint8_t* b = out.data();
    std::memcpy(b + kMagic, kConfigMagic, 4);
    WriteBE16(b + kStageWidth, c.stageWidth);
    WriteBE16(b + kStageHeight, c.stageHeight);
    b[kOptionFlags] = c.optionFlags;
    WriteBE16(b + kThumbnailWidth, c.thumbnailWidth);
    WriteBE16(b + kThumbnailHeight, c.thumbnailHeight);
    WriteBE32(b + kGameDataId, c.gameDataId);
    b[kSaveSlotCount] = c.saveSlotCount;
    b[kSettingsStore] = c.settingsStore;
    b[kRomajiKeysNotStored] = c.romajiKeysNotStored;
    b[kDocumentsSubfolderFlag] = c.documentsSubfolderFlag;
    WriteBE32(b + kPanBufferSize, c.panBufferSize);
    WriteBE32(b + kBackLogSize, c.backLogSize);
    WriteBE32(b + kStreamLineBufferSize, uint32_t(c.streamLineBufferSize));
    b[kFontSourceMask] = c.fontSourceMask;
    b[kFontFailureTolerated] = c.fontFailureTolerated;

    // Indexed by type; 0 marks types 0 and 4, which have no name field.
    const size_t folderOffsets[8] = {0, kFolderType1, kFolderType2, kFolderType3, 0, kFolderType5, kFolderType6,
                                     kFolderType7};
    bool ok = PutString(out, kDiscLabel, width::kDiscLabel, c.discVolumeLabel, "disc label", error) &&
              PutString(out, kGameTitle, width::kGameTitle, c.gameTitle, "game title", error) &&
              PutString(out, kGameKey, width::kGameKey, c.gameKey, "game key", error) &&
              PutString(out, kBrandKey, width::kBrandKey, c.brandKey, "brand key", error) &&
              PutString(out, kDocumentsSubfolder, width::kDocumentsSubfolder, c.documentsSubfolder,
                        "documents subfolder", error);
    for (size_t type = 0; ok && type < 8; ++type) {
        // A name for a type without a field goes through PutString with width 0, which non-empty
        // text exceeds, so the usual error path reports it and nothing is copied.
        if (folderOffsets[type])
            ok = PutString(out, folderOffsets[type], width::kFolderName, c.folderNames[type], "folder name", error);
        else if (!c.folderNames[type].empty())
            ok = PutString(out, 0, 0, c.folderNames[type], "folder name of a type without one", error);
    }
    for (size_t r = 0; ok && r < kSoundDialogRowCount; ++r) {
        size_t row = kSoundDialogRows + r * kSoundDialogRowWidth;
        ok = PutString(out, row, width::kSoundDialogCaption, c.soundDialogRows[r].caption, "row caption", error);
        b[row + width::kSoundDialogCaption] = c.soundDialogRows[r].hide;
    }
    if (!ok) return false;

    if (c.fontNames.size() > kConfigMaxFonts) {
        if (error) *error = "more than 25 fonts";
        return false;
    }
    b[kFontCount] = uint8_t(c.fontNames.size());
    for (size_t i = 0; i < c.fontNames.size(); ++i)
        if (!PutString(out, kFontNames + i * kConfigFontNameWidth, kConfigFontNameWidth, c.fontNames[i],
                       "font name", error))
            return false;

    // Wanted for its length check, which keeps i below kPictureKeySize in the loop; the loop then
    // overwrites the plain bytes stored here.
    if (!PutString(out, kPictureKey, kPictureKeySize, c.pictureKey, "picture key", error)) return false;
    for (size_t i = 0; i < c.pictureKey.size(); ++i) {
        uint8_t k = uint8_t(c.pictureKey[i]);
        // The stored byte is key XOR constant, so equal bytes, say 0x41 and 0x41, would store 0
        // and end the key early.
        if (k == 0 || k == settings.pictureKeyConstant[i]) {
            if (error) *error = "picture key byte " + std::to_string(i) + " cannot be stored";
            return false;
        }
        b[kPictureKey + i] = k ^ settings.pictureKeyConstant[i];
    }
    return true;
}

// Types 0 and 4 stay unnamed because WriteConfigBlock refuses a name there. The picture key is
// plain here and gets scrambled on writing.
ConfigBlock SampleConfig() {
    ConfigBlock c;
    c.stageWidth = 640;
    c.stageHeight = 480;
    c.thumbnailWidth = 160;
    c.thumbnailHeight = 120;
    c.gameDataId = 0x12345678;
    c.saveSlotCount = 20;
    c.gameTitle = "QenEngine Test";
    c.gameKey = "qentest";
    c.brandKey = "QenTest";
    c.folderNames[1] = "script";
    c.folderNames[2] = "graph";
    c.folderNames[3] = "sound";
    c.folderNames[5] = "anime";
    c.folderNames[6] = "voice";
    c.folderNames[7] = "pattern";
    c.pictureKey = "lagkey";
    return c;
}

}  // namespace qen
