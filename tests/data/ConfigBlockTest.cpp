/*
 * Tests the loading of the configuration block, the test writer that encodes it and the format
 * settings both depend on. Most tests start from SampleConfig, encode it through Write, and decode
 * it again through Load. Some change the fields before encoding, others the stored bytes
 * afterwards, which also reaches contents the writer refuses. The settings must match on both
 * sides, because the picture key is stored combined with a constant taken from them. The last test
 * reads those settings from environment variables that it sets for one scope at a time.
 */
#include "data/ConfigBlock.h"

#include "data/FormatSettings.h"
#include "tests/support/ConfigWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace qen {
namespace {

using Stored = std::array<uint8_t, kConfigBlockSize>;

// EXPECT is used because GoogleTest's ASSERT macros cannot stand in a function that returns a
// value; a failed write is reported with the writer's own error text.
Stored Write(const ConfigBlock& fields, const FormatSettings& settings = {}) {
    Stored out;
    std::string error;
    EXPECT_TRUE(WriteConfigBlock(fields, settings, out, &error)) << error;
    return out;
}

// Returns the result unchecked, since the magic test also needs loads that fail.
bool Load(const Stored& stored, ConfigBlock& out, const FormatSettings& settings = {}) {
    return LoadConfigBlock(stored, settings, out);
}

TEST(ConfigBlock, WrittenFieldsReadBack) {
    ConfigBlock in = SampleConfig();
    in.optionFlags = kOptionCdAudio | kOptionNeedsMmx;
    in.discVolumeLabel = "QEN_DISC";
    in.documentsSubfolder = "QenTest\\Saves";
    in.documentsSubfolderFlag = 1;
    in.soundDialogRows[kRowVoiceMute] = {"\x89\xb9\x90\xba", 1};  // Shift-JIS caption
    in.panBufferSize = 0x00123456;
    in.backLogSize = 65536;
    in.streamLineBufferSize = kStreamLineNone;
    // Bit i stands for font i: 0x02 sets bit 1 alone, so font 0 is not taken from the archive and
    // font 1 is.
    in.fontSourceMask = 0x02;
    in.fontNames = {"a.ttf", "b.ttf"};

    ConfigBlock out;
    ASSERT_TRUE(Load(Write(in), out));
    EXPECT_EQ(out.stageWidth, 640);
    EXPECT_EQ(out.stageHeight, 480);
    EXPECT_TRUE(out.usesCdAudio());
    EXPECT_TRUE(out.needsMmx());
    EXPECT_FALSE(out.needsDirectSound3());
    EXPECT_EQ(out.thumbnailWidth, 160);
    EXPECT_EQ(out.gameDataId, 0x12345678u);
    EXPECT_EQ(out.saveSlotCount, 20);
    EXPECT_EQ(out.gameTitle, "QenEngine Test");
    EXPECT_EQ(out.gameKey, "qentest");
    EXPECT_EQ(out.brandKey, "QenTest");
    EXPECT_EQ(out.discVolumeLabel, "QEN_DISC");
    // The index is the folder type itself: the bytes at kFolderType2 load into folderNames[2].
    EXPECT_EQ(out.folderNames[1], "script");
    EXPECT_EQ(out.folderNames[7], "pattern");
    EXPECT_EQ(out.pictureKey, "lagkey");
    EXPECT_EQ(out.documentsSubfolder, "QenTest\\Saves");
    EXPECT_EQ(out.documentsSubfolderFlag, 1);
    EXPECT_EQ(out.soundDialogRows[kRowVoiceMute].caption, "\x89\xb9\x90\xba");
    EXPECT_EQ(out.soundDialogRows[kRowVoiceMute].hide, 1);
    EXPECT_EQ(out.panBufferSize, 0x00123456u);
    EXPECT_EQ(out.backLogSize, 65536u);
    EXPECT_EQ(out.streamLineBufferSize, kStreamLineNone);
    EXPECT_EQ(out.fontNames, (std::vector<std::string>{"a.ttf", "b.ttf"}));
    EXPECT_FALSE(out.fontFromArchive(0));
    EXPECT_TRUE(out.fontFromArchive(1));
    // Numbers are stored big-endian.
    const Stored stored = Write(in);
    // 640 is 0x0280, so the high byte 0x02 comes first and 0x80 follows.
    EXPECT_EQ(stored[config_offset::kStageWidth], 0x02);
    EXPECT_EQ(stored[config_offset::kStageWidth + 1], 0x80);
}

TEST(ConfigBlock, MagicIsCsySInFileOrder) {
    for (const char* magic : {"CsyS", "SysC", "CSYS", "\0\0\0\0"}) {
        Stored stored = Write(SampleConfig());
        std::memcpy(stored.data(), magic, 4);
        ConfigBlock out;
        // The length 4 is given because the magic of four zero bytes would otherwise end at its
        // first byte.
        EXPECT_EQ(Load(stored, out), std::string(magic, 4) == "CsyS") << magic;
    }
}

// Edits on the stored bytes, and what the load makes of them.
TEST(ConfigBlock, StoredEdgeCases) {
    // The edit sees the encoded bytes and the check the loaded fields. Each case gets a freshly
    // written block, so no edit reaches the next one.
    struct Case {
        const char* what;
        std::function<void(Stored&)> edit;
        std::function<void(const ConfigBlock&)> check;
    };
    const FormatSettings settings;
    const Case cases[] = {
        {"a picture key of 16 non-zero bytes is used whole",
         [&](Stored& s) {
             // The stored key is the text XORed with the constant byte by byte, so this stores a
             // key that decodes to A to P with no terminator.
             for (size_t i = 0; i < 16; ++i) s[config_offset::kPictureKey + i] = uint8_t('A' + i) ^ settings.pictureKeyConstant[i];
         },
         [](const ConfigBlock& c) { EXPECT_EQ(c.pictureKey, "ABCDEFGHIJKLMNOP"); }},
        {"a stored 0 as third byte ends the key after two",
         [](Stored& s) { s[config_offset::kPictureKey + 2] = 0; },
         [](const ConfigBlock& c) {
             // The sample key is "lagkey"; the zero stands where the encoded "g" was, leaving
             // "la".
             EXPECT_EQ(c.pictureKey, "la");
             // The block's raw bytes keep the stored, still encoded form, also past the end of the
             // key; only pictureKey holds decoded text.
             EXPECT_EQ(c.bytes[config_offset::kPictureKey + 3], uint8_t('k' ^ FormatSettings{}.pictureKeyConstant[3]));
         }},
        {"an empty subfolder name clears its flag",
         [](Stored& s) {
             // The flag is first set to 1, or finding it 0 after the load would prove nothing.
             s[config_offset::kDocumentsSubfolderFlag] = 1;
             s[config_offset::kDocumentsSubfolder] = 0;
         },
         [](const ConfigBlock& c) {
             EXPECT_EQ(c.documentsSubfolderFlag, 0);
             EXPECT_EQ(c.bytes[config_offset::kDocumentsSubfolderFlag], 1);  // the block itself is not changed
         }},
        {"a folder name filling its 32 bytes stays in its field",
         [](Stored& s) { std::memset(&s[config_offset::kFolderType2], 'g', 32); },
         [](const ConfigBlock& c) { EXPECT_EQ(c.folderNames[2], std::string(32, 'g')); }},
        {"a title without terminator stops at its field",
         [](Stored& s) { std::memset(&s[config_offset::kGameTitle], 't', 48); },
         [](const ConfigBlock& c) {
             EXPECT_EQ(c.gameTitle, std::string(48, 't'));
             EXPECT_EQ(c.gameKey, "qentest");
         }},
        {"a font count past the block keeps the 25 names that fit",
         [](Stored& s) {
             s[config_offset::kFontCount] = 255;
             // Name 24 is the last that fits, 24 * 48 = 1152 bytes into the name area. Filled to
             // its last byte, it also shows that the name stops at its field.
             std::memset(&s[config_offset::kFontNames + 24 * 48], 'f', 48);
         },
         [](const ConfigBlock& c) {
             // The count itself is lowered from 255 to 25, so it agrees with the list.
             EXPECT_EQ(c.fontCount, 25);
             ASSERT_EQ(c.fontNames.size(), 25u);
             EXPECT_EQ(c.fontNames[24], std::string(48, 'f'));
         }},
        {"stream-line sizes keep their sign",
         [](Stored& s) { std::memset(&s[config_offset::kStreamLineBufferSize], 0xFF, 3), s[2059] = 0xFE; },
         [](const ConfigBlock& c) { EXPECT_EQ(c.streamLineBufferSize, kStreamLineLargest); }},
        {"a part-animation size of 0 is kept as 0",
         [](Stored& s) { std::memset(&s[config_offset::kPanBufferSize], 0, 4); },
         [](const ConfigBlock& c) { EXPECT_EQ(c.panBufferSize, 0u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stored stored = Write(SampleConfig());
        c.edit(stored);
        ConfigBlock out;
        ASSERT_TRUE(Load(stored, out));
        c.check(out);
    }
}

TEST(ConfigBlock, KeyConstantComesFromTheSettings) {
    FormatSettings other;
    // With 0x20 the "l" of the key, 0x6C, is stored as 0x4C. No letter of the key equals 0x20, so
    // none is stored as 0.
    other.pictureKeyConstant.fill(0x20);
    const Stored stored = Write(SampleConfig(), other);
    ConfigBlock out;
    ASSERT_TRUE(Load(stored, out, other));
    EXPECT_EQ(out.pictureKey, "lagkey");
    // The default constant still lets the load succeed, because nothing checks the key; only its
    // text comes out different.
    ASSERT_TRUE(Load(stored, out));
    EXPECT_NE(out.pictureKey, "lagkey");
}

// A key byte equal to its constant would be stored as 0, since x ^ x is 0, and a stored 0 ends the
// key on loading. The other cases go one past a limit: 17 key bytes against 16, 49 title bytes
// against 48, 26 fonts against 25.
TEST(ConfigWriter, RefusesWhatCannotBeStored) {
    struct Case {
        const char* what;
        std::function<void(ConfigBlock&)> edit;
    };
    const Case cases[] = {
        {"key byte equal to the constant's",
         [](ConfigBlock& c) { c.pictureKey = std::string(1, char(FormatSettings{}.pictureKeyConstant[0])); }},
        {"key longer than 16 bytes", [](ConfigBlock& c) { c.pictureKey = std::string(17, 'k'); }},
        {"title longer than its field", [](ConfigBlock& c) { c.gameTitle = std::string(49, 't'); }},
        {"26 fonts", [](ConfigBlock& c) { c.fontNames.assign(26, "f.ttf"); }},
    };
    for (const Case& c : cases) {
        ConfigBlock fields = SampleConfig();
        c.edit(fields);
        Stored out;
        std::string error;
        EXPECT_FALSE(WriteConfigBlock(fields, FormatSettings{}, out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

// Holds an environment variable at a value, or absent when the value is null, for one scope. The
// destructor removes the variable and does not put back an earlier value.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() { unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object.
    const char* name_;
};

TEST(FormatSettings, DefaultsAndOverrides) {
    {
        // Expects the defaults, so the tests must run with none of these variables set.
        auto s = FormatSettingsFromEnvironment();
        ASSERT_TRUE(s);
        EXPECT_EQ(*s, FormatSettings{});
    }
    {
        // The 0x prefix is optional and digits may be of either case. The mask's bytes come in the
        // order written: 01020304 gives 1, 2, 3, 4.
        ScopedVariable mask(kEntryMaskVariable, "0x01020304");
        ScopedVariable check(kHeaderCheckVariable, "deadBEEF");
        ScopedVariable key(kPictureKeyConstantVariable, "000102030405060708090a0b0c0d0e0f");
        auto s = FormatSettingsFromEnvironment();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->entryMask, (std::array<uint8_t, 4>{1, 2, 3, 4}));
        EXPECT_EQ(s->headerCheck, 0xDEADBEEFu);
        EXPECT_EQ(s->pictureKeyConstant[15], 0x0F);
    }
    // The mask needs exactly eight hex digits, so seven, nine, a "g" among them or a prefix alone
    // make the whole call fail instead of falling back to the default.
    for (const char* bad : {"", "0102030", "010203040", "01020g04", "0x"}) {
        ScopedVariable mask(kEntryMaskVariable, bad);
        EXPECT_FALSE(FormatSettingsFromEnvironment()) << '"' << bad << '"';
    }
}

}  // namespace
}  // namespace qen
