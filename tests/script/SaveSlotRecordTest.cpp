/*
 * Pins down the stored form of a save slot record from both directions. Fields set in memory are
 * serialised with ToBytes and looked up at fixed byte offsets, while a buffer of arbitrary bytes
 * goes through FromBytes and back and must come out unchanged. The name helpers are checked on a
 * lone field, without a record. The tests share no state.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/Endian.h"
#include "script/SaveSlotRecord.h"

namespace qen {
namespace {

TEST(SaveSlotRecord, FreshRecordIsZeroExceptTheWidthFactor) {
    const auto bytes = SaveSlotRecord{}.ToBytes();
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The factor is a 32-bit little-endian word, but 125 fits in its first byte, so skipping
        // byte 672 is enough and bytes 673 to 675 are still checked for zero.
        if (i == 672) continue;
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    }
    EXPECT_EQ(ReadLE32(bytes.data() + 672), 125u);
}

// Each row sets one field to a recognisable value and names where the stored
// form must hold it; a layout slip shows as the row's offset.
TEST(SaveSlotRecord, FieldsSitAtTheirOffsets) {
    SaveSlotRecord r;
    r.year = 0x07EA;
    r.second = 0x3B;
    r.overlayOrder = 1;
    SetRecordName(r.title, "T");
    r.slotInfo[7] = 0x11223344;
    r.warpY = -2;
    r.playTime = 0x01020304;
    r.overlay1Buffer.y = -1;
    r.overlay2Buffer.file.name[0] = 'b';
    r.soundAttenuation[7] = 0x64;
    r.streamLine.extra = 0x5566;
    r.voiceSound.fileRef = {0, 0, 2, 4};
    r.channel4Sound.name[31] = 'z';
    r.soundPlayMode[2] = 1;
    r.mainScript.fileRef = {0, 0, 0, 1};
    SetRecordName(r.mainScript.name, "GameInit");
    r.backgroundMosaic[3] = 0x80;
    r.layerPositions[5] = 0x1234;
    r.overlay1Picture.name[0] = 'o';
    r.musicSound.name[0] = 'm';
    r.cdTrack = 3;
    r.cdLoopMode = 2;
    r.musicPlayMode = 1;
    r.resumeOffset = 0x00ABCDEF;
    r.smoothText[3] = 1;
    r.argumentCount = 5;
    // Setting the last element of an array also checks its length: 688 + 4 * 62 = 936, directly
    // before the depth word at 940.
    r.callStack.offsets[62] = 0x77;
    r.callStack.depth = 63;
    r.arguments[4] = -5;
    r.colourFill = {1, 2, 3, 4};
    r.backgroundBlur = 9;
    r.overlay1Blur = 8;
    r.overlay2MosaicShape.name[0] = 's';
    // The files start at 1092 with four bytes each, so the last one is at 1104. Read as a
    // little-endian word, 9, 8, 7, 6 becomes 0x06070809.
    r.faceplateFile[3] = {9, 8, 7, 6};
    r.globals[0] = 1;
    r.globals[511] = -1;
    r.faceplateName[3][0] = 'f';
    r.locals[63] = 0x10203040;
    r.faceplateY[3] = 0x0102;
    r.alphaFadePattern.name[0] = 'a';
    r.randomStamp = 0x0BADF00D;

    const auto b = r.ToBytes();
    auto le16 = [&](size_t o) { return ReadLE16(b.data() + o); };
    auto le32 = [&](size_t o) { return ReadLE32(b.data() + o); };
    struct Row { size_t offset; uint32_t got, want; };
    // The values are fetched while the table is built; the offset column serves just the failure
    // message, so both places must be changed together. The row for 672 expects the default 125,
    // as no field above sets it.
    const Row rows[] = {
        {0, le16(0), 0x07EA},
        {6, b[6], 0x3B},
        {7, b[7], 1},
        {8, b[8], 'T'},
        {68, le32(68), 0x11223344},
        {74, le16(74), 0xFFFE},
        {100, le32(100), 0x01020304},
        {118, le16(118), 0xFFFF},
        {168, b[168], 'b'},
        {207, b[207], 0x64},
        {222, le16(222), 0x5566},
        {234, b[234], 2},
        {235, b[235], 4},
        {339, b[339], 'z'},
        {378, b[378], 1},
        {383, b[383], 1},
        {384, b[384], 'G'},
        {391, b[391], 't'},
        {491, b[491], 0x80},
        {558, le16(558), 0x1234},
        {564, b[564], 'o'},
        {600, b[600], 'm'},
        {632, le16(632), 3},
        {634, b[634], 2},
        {635, b[635], 1},
        {640, le32(640), 0x00ABCDEF},
        {672, le32(672), 125},
        {679, b[679], 1},
        {684, le32(684), 5},
        {936, le32(936), 0x77},
        {940, le32(940), 63},
        {960, le32(960), 0xFFFFFFFB},
        {964, le32(964), 0x04030201},
        {971, b[971], 9},
        {979, b[979], 8},
        {1044, b[1044], 's'},
        {1104, le32(1104), 0x06070809},
        {1108, le32(1108), 1},
        {3152, le32(3152), 0xFFFFFFFF},
        {3252, b[3252], 'f'},
        {3536, le32(3536), 0x10203040},
        {3626, le16(3626), 0x0102},
        {3632, b[3632], 'a'},
        {3664, le32(3664), 0x0BADF00D},
    };
    for (const auto& row : rows) EXPECT_EQ(row.got, row.want) << "offset " << row.offset;
    EXPECT_EQ(r.StoredWord(964), 0x04030201);
}

TEST(SaveSlotRecord, ArbitraryBytesRoundTripUnchanged) {
    SaveSlotRecord::Bytes in{};
    uint32_t x = 12345;
    for (auto& byte : in) {
        // Unsigned wrap-around makes this a fixed sequence, so a failure repeats on each run.
        x = x * 1103515245u + 12345u;
        byte = uint8_t(x >> 16);
    }
    const SaveSlotRecord r = SaveSlotRecord::FromBytes(in);
    EXPECT_EQ(r.ToBytes(), in);
    EXPECT_EQ(r.globals[0], int32_t(ReadLE32(in.data() + 1108)));
    EXPECT_EQ(r.reserved536[11], in[547]);
}

TEST(SaveSlotRecord, NamesStayTerminatedAndKeepCharactersWhole) {
    RecordName field;
    SetRecordName(field, std::string(40, 'x'));
    EXPECT_EQ(GetRecordName(field), std::string(31, 'x'));
    // 30 ASCII bytes, then a double-byte character that would need bytes 30 and 31.
    SetRecordName(field, std::string(30, 'a') + "\x82\xa0");
    // The pair would fill bytes 30 and 31 and leave no room for the terminator, so it is dropped
    // whole instead of leaving half a character at the end.
    EXPECT_EQ(GetRecordName(field), std::string(30, 'a'));
    // One byte less and the pair takes bytes 29 and 30, with the terminator in byte 31: the
    // longest text that fits.
    SetRecordName(field, std::string(29, 'a') + "\x82\xa0");
    EXPECT_EQ(GetRecordName(field), std::string(29, 'a') + "\x82\xa0");
    // A field without a terminator can come from stored bytes, so reading has to stop at the
    // field's 32 bytes.
    field.fill('q');
    EXPECT_EQ(GetRecordName(field).size(), 32u);
}

}  // namespace
}  // namespace qen
