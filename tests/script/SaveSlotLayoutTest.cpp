// The stored save slot record built byte by byte by hand,
// independently of the engine's own field walk: every field at its offset,
// width and byte order, each with a value derived from its offset, so a field
// read from the wrong place or with the wrong width shows up under its name.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "script/SaveSlotRecord.h"
#include "tests/script/ScriptRig.h"

namespace qen {
namespace {

// Values written at offset o: distinct per offset, with the sign bit set so
// that signed fields must keep it.
uint8_t V8(size_t o) { return uint8_t(o * 131 + 7); }
uint16_t V16(size_t o) { return uint16_t(0xA000 + o); }
uint32_t V32(size_t o) { return 0x80000000u + uint32_t(o) * 0x10001u; }
std::string NameAt(size_t o) { return "name@" + std::to_string(o); }

// The stored bytes and which of them a field has claimed; a byte claimed
// twice or never is a slip in the table below, not in the engine.
class StoredRecord {
public:
    SaveSlotRecord::Bytes bytes{};

    void U8(size_t o) { Put(o, V8(o)); }
    void U8s(size_t o, size_t n) {
        for (size_t i = 0; i < n; ++i) U8(o + i);
    }
    void LE16s(size_t o, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = V16(o + 2 * i);
            Put(o + 2 * i, uint8_t(v));
            Put(o + 2 * i + 1, uint8_t(v >> 8));
        }
    }
    void LE32s(size_t o, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const uint32_t v = V32(o + 4 * i);
            for (size_t k = 0; k < 4; ++k) Put(o + 4 * i + k, uint8_t(v >> (8 * k)));
        }
    }
    // A zero-terminated name in 32 bytes; the bytes behind the terminator
    // carry the byte pattern, since they are stored and restored too.
    void Name(size_t o) {
        const std::string text = NameAt(o);
        for (size_t i = 0; i < 32; ++i) Put(o + i, i < text.size() ? uint8_t(text[i]) : i == text.size() ? 0 : V8(o + i));
    }
    void FileAndName(size_t o) {
        U8s(o, 4);
        Name(o + 4);
    }

    bool Complete(std::string& gaps) const {
        for (size_t i = 0; i < claims_.size(); ++i)
            if (claims_[i] != 1) gaps += std::to_string(i) + "x" + std::to_string(claims_[i]) + " ";
        return gaps.empty();
    }

private:
    void Put(size_t o, uint8_t v) {
        ASSERT_LT(o, bytes.size());
        bytes[o] = v;
        ++claims_[o];
    }
    std::array<int, SaveSlotRecord::kSize> claims_{};
};

// The record's fields in offset order.
StoredRecord BuildRecordByHand() {
    StoredRecord s;
    s.LE16s(0, 1);     // year
    s.U8s(2, 5);       // month, day, hour, minute, second
    s.U8(7);           // overlay order
    s.Name(8);         // save title
    s.LE32s(40, 8);    // slot info words
    s.LE16s(72, 2);    // pointer-warp x, y
    s.U8s(76, 24);     // reserved
    s.LE32s(100, 1);   // play time
    s.U8s(104, 8);     // reserved
    for (size_t buffer : {112, 156}) {  // overlay 1 and 2 picture buffers
        s.LE16s(buffer, 4);             // count, segment, x, y
        s.FileAndName(buffer + 8);
    }
    s.U8s(200, 8);     // sound levels, channels 1-4, left and right
    s.U8s(208, 2);     // stream line: shown, direction
    s.LE16s(210, 7);   // step, x, y, width, height, speed, extra
    s.U8s(224, 8);     // reserved
    for (size_t file : {232, 268, 304, 340}) s.FileAndName(file);  // sounds 1, 3, 4; stream line
    s.U8s(376, 3);     // play modes of channels 1, 3, 4
    s.U8(379);         // reserved
    s.FileAndName(380);  // main script
    s.FileAndName(416);  // background picture
    s.FileAndName(452);  // overlay 2 picture
    s.U8s(488, 12);    // background mosaic region
    s.FileAndName(500);  // background mosaic shape
    s.U8s(536, 12);    // not listed: kept as stored
    s.LE16s(548, 6);   // layer positions
    s.FileAndName(560);  // overlay 1 picture
    s.FileAndName(596);  // music
    s.LE16s(632, 1);   // CD track
    s.U8s(634, 2);     // CD loop mode, music play mode
    s.LE32s(636, 2);   // load kind, resume offset
    s.U8s(644, 28);    // reserved
    s.LE32s(672, 1);   // width factor less 10,000
    s.U8s(676, 4);     // smoothed-text flags
    s.LE32s(680, 2);   // save-cleared word, argument count
    s.LE32s(688, 63);  // call stack
    s.LE32s(940, 1);   // call-stack depth
    s.LE32s(944, 5);   // arguments
    s.U8s(964, 4);     // colour fill
    s.U8s(968, 2);     // reserved
    s.U8s(970, 2);     // background filter, blur
    s.U8s(972, 4);     // faceplate frames
    s.U8s(976, 4);     // overlay 2 filter, blur; overlay 1 filter, blur
    s.U8s(980, 12);    // overlay 1 mosaic region
    s.FileAndName(992);
    s.U8s(1028, 12);   // overlay 2 mosaic region
    s.FileAndName(1040);
    s.LE32s(1076, 4);  // faceplate picture ids
    s.U8s(1092, 16);   // faceplate picture files
    s.LE32s(1108, 512);  // globals
    for (size_t i = 0; i < 4; ++i) s.Name(3156 + 32 * i);  // faceplate names
    s.LE32s(3284, 64);   // main script locals
    s.U8s(3540, 72);   // reserved
    s.LE16s(3612, 8);  // faceplate x, then y
    s.FileAndName(3628);  // alpha fade pattern
    s.LE32s(3664, 1);  // random stamp
    return s;
}

template <size_t N>
void ExpectBytes(const std::array<uint8_t, N>& got, size_t o, const char* what) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(got[i], V8(o + i)) << what << " byte " << i << " (offset " << o + i << ")";
}
template <class T, size_t N>
void ExpectWords16(const std::array<T, N>& got, size_t o, const char* what) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(uint16_t(got[i]), V16(o + 2 * i)) << what << " [" << i << "]";
}
template <class T, size_t N>
void ExpectWords32(const std::array<T, N>& got, size_t o, const char* what) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(uint32_t(got[i]), V32(o + 4 * i)) << what << " [" << i << "]";
}
void ExpectName(const RecordName& got, size_t o, const char* what) {
    EXPECT_EQ(GetRecordName(got), NameAt(o)) << what << " (offset " << o << ")";
}
void ExpectFile(const RecordedFile& got, size_t o, const char* what) {
    ExpectBytes(got.fileRef, o, what);
    ExpectName(got.name, o + 4, what);
}
void ExpectPictureBuffer(const PictureBufferRecord& got, size_t o, const char* what) {
    const std::array<int16_t, 4> words = {got.segmentCount, got.segmentShown, got.x, got.y};
    ExpectWords16(words, o, what);
    ExpectFile(got.file, o + 8, what);
}

TEST(SaveSlotLayout, HandBuiltBytesReadIntoEveryField) {
    const StoredRecord stored = BuildRecordByHand();
    std::string gaps;
    ASSERT_TRUE(stored.Complete(gaps)) << "offsets claimed other than once: " << gaps;

    const SaveSlotRecord r = SaveSlotRecord::FromBytes(stored.bytes);
    EXPECT_EQ(r.year, V16(0));
    ExpectBytes(std::array<uint8_t, 6>{r.month, r.day, r.hour, r.minute, r.second, r.overlayOrder}, 2,
                "date and overlay order");
    ExpectName(r.title, 8, "title");
    ExpectWords32(r.slotInfo, 40, "slot info");
    ExpectWords16(std::array<int16_t, 2>{r.warpX, r.warpY}, 72, "warp position");
    ExpectBytes(r.reserved76, 76, "reserved 76");
    EXPECT_EQ(uint32_t(r.playTime), V32(100));
    ExpectBytes(r.reserved104, 104, "reserved 104");
    ExpectPictureBuffer(r.overlay1Buffer, 112, "overlay 1 buffer");
    ExpectPictureBuffer(r.overlay2Buffer, 156, "overlay 2 buffer");
    ExpectBytes(r.soundAttenuation, 200, "sound levels");
    const StreamLineRecord& sl = r.streamLine;
    ExpectBytes(std::array<uint8_t, 2>{sl.shown, sl.direction}, 208, "stream line flags");
    ExpectWords16(std::array<int16_t, 7>{sl.step, sl.x, sl.y, sl.width, sl.height, sl.speed, sl.extra}, 210,
                  "stream line words");
    ExpectBytes(r.reserved224, 224, "reserved 224");
    ExpectFile(r.voiceSound, 232, "channel 1 sound");
    ExpectFile(r.channel3Sound, 268, "channel 3 sound");
    ExpectFile(r.channel4Sound, 304, "channel 4 sound");
    ExpectFile(r.streamLineFile, 340, "stream line file");
    ExpectBytes(r.soundPlayMode, 376, "play modes 1, 3, 4");
    EXPECT_EQ(r.reserved379, V8(379));
    ExpectFile(r.mainScript, 380, "main script");
    ExpectFile(r.backgroundPicture, 416, "background");
    ExpectFile(r.overlay2Picture, 452, "overlay 2 picture");
    ExpectBytes(r.backgroundMosaic, 488, "background mosaic");
    ExpectFile(r.backgroundMosaicShape, 500, "background mosaic shape");
    ExpectBytes(r.reserved536, 536, "unlisted 536");
    ExpectWords16(r.layerPositions, 548, "layer positions");
    ExpectFile(r.overlay1Picture, 560, "overlay 1 picture");
    ExpectFile(r.musicSound, 596, "channel 2 sound");
    EXPECT_EQ(uint16_t(r.cdTrack), V16(632));
    ExpectBytes(std::array<uint8_t, 2>{r.cdLoopMode, r.musicPlayMode}, 634, "CD loop, music play mode");
    EXPECT_EQ(uint32_t(r.loadKind), V32(636));
    EXPECT_EQ(uint32_t(r.resumeOffset), V32(640));
    ExpectBytes(r.reserved644, 644, "reserved 644");
    EXPECT_EQ(uint32_t(r.antiJagOffset), V32(672));
    ExpectBytes(r.smoothText, 676, "smoothed-text flags");
    EXPECT_EQ(uint32_t(r.saveClearedWord), V32(680));
    EXPECT_EQ(uint32_t(r.argumentCount), V32(684));
    ExpectWords32(r.callStack.offsets, 688, "call stack");
    EXPECT_EQ(uint32_t(r.callStack.depth), V32(940));
    ExpectWords32(r.arguments, 944, "arguments");
    ExpectBytes(r.colourFill, 964, "colour fill");
    ExpectBytes(r.reserved968, 968, "reserved 968");
    ExpectBytes(std::array<uint8_t, 2>{r.backgroundFilter, r.backgroundBlur}, 970, "background filter, blur");
    ExpectBytes(r.faceplateFrames, 972, "faceplate frames");
    ExpectBytes(std::array<uint8_t, 4>{r.overlay2Filter, r.overlay2Blur, r.overlay1Filter, r.overlay1Blur}, 976,
                "overlay filters and blurs");
    ExpectBytes(r.overlay1Mosaic, 980, "overlay 1 mosaic");
    ExpectFile(r.overlay1MosaicShape, 992, "overlay 1 mosaic shape");
    ExpectBytes(r.overlay2Mosaic, 1028, "overlay 2 mosaic");
    ExpectFile(r.overlay2MosaicShape, 1040, "overlay 2 mosaic shape");
    ExpectWords32(r.faceplateId, 1076, "faceplate ids");
    for (size_t i = 0; i < 4; ++i) ExpectBytes(r.faceplateFile[i], 1092 + 4 * i, "faceplate file");
    ExpectWords32(r.globals, 1108, "globals");
    for (size_t i = 0; i < 4; ++i) ExpectName(r.faceplateName[i], 3156 + 32 * i, "faceplate name");
    ExpectWords32(r.locals, 3284, "locals");
    ExpectBytes(r.reserved3540, 3540, "reserved 3540");
    ExpectWords16(r.faceplateX, 3612, "faceplate x");
    ExpectWords16(r.faceplateY, 3620, "faceplate y");
    ExpectFile(r.alphaFadePattern, 3628, "alpha fade pattern");
    EXPECT_EQ(uint32_t(r.randomStamp), V32(3664));

    // Written back, the record is the bytes it was read from, reserved and
    // trailing name bytes included.
    const SaveSlotRecord::Bytes again = r.ToBytes();
    for (size_t i = 0; i < again.size(); ++i) ASSERT_EQ(again[i], stored.bytes[i]) << "offset " << i;
}

// The script object uses the live record in place: its globals, the main
// script's locals and call stack, and the system values kept in the record.
TEST(SaveSlotLayout, ScriptObjectSeesTheStoredFields) {
    const StoredRecord stored = BuildRecordByHand();
    test::ScriptRig rig;
    QENScript& s = *rig.script;
    s.params.current.ReadFrom(stored.bytes);

    EXPECT_EQ(uint32_t(s.ReadVariable(0)), V32(1108));
    EXPECT_EQ(uint32_t(s.ReadVariable(511)), V32(1108 + 4 * 511));
    ASSERT_EQ(s.currentCursor, &s.mainCursor);
    EXPECT_EQ(uint32_t(s.ReadVariable(0x6000)), V32(3284));
    EXPECT_EQ(uint32_t(s.ReadVariable(0x6000 + 63)), V32(3284 + 4 * 63));
    ASSERT_NE(s.currentCallStack, nullptr);
    EXPECT_EQ(uint32_t(s.currentCallStack->offsets[0]), V32(688));
    EXPECT_EQ(uint32_t(s.currentCallStack->depth), V32(940));

    auto word = [&](size_t o) {
        return int32_t(uint32_t(stored.bytes[o]) | uint32_t(stored.bytes[o + 1]) << 8 |
                       uint32_t(stored.bytes[o + 2]) << 16 | uint32_t(stored.bytes[o + 3]) << 24);
    };
    struct Row { uint16_t code; int32_t want; };
    const Row rows[] = {
        {0xC017, int32_t(V32(684))},  // argument count
        {0xC018, int32_t(V32(944))},  // arguments 1 to 5
        {0xC01C, int32_t(V32(960))},
        {0xC01D, word(964)},          // the three words behind the five arguments
        {0xC01E, word(968)},
        {0xC01F, word(972)},
        {0xE005, V8(676)}, {0xE006, V8(677)}, {0xE007, V8(678)}, {0xE008, V8(679)},
    };
    for (const auto& row : rows) EXPECT_EQ(s.ReadSystemValue(row.code), row.want) << std::hex << row.code;

    // 0xE004 keeps its width factor in the record as the factor less 10,000.
    EXPECT_EQ(s.StoreVariable(0xE004, 10000 + 0x1234 + 0x10000), 0);
    EXPECT_EQ(s.params.current.ToBytes()[672], 0x34);
    EXPECT_EQ(s.params.current.ToBytes()[673], 0x12);
    EXPECT_EQ(s.params.current.antiJagOffset, 0x1234);
}

}  // namespace
}  // namespace qen
