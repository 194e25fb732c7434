/*
 * Turns a SaveSlotRecord into its 3,668 stored bytes and back. WalkRecord names each field with
 * its offset, and the object passed to it decides what happens there: Writer stores the field,
 * Reader loads it, Sizer only measures. The free Field function first breaks arrays and nested
 * records down to scalars, so those three classes deal with single numbers alone. WriteTo and
 * ToBytes walk with a Writer, ReadFrom and FromBytes with a Reader, and StoredWord picks one word
 * out of a fresh ToBytes result.
 */
#include "script/SaveSlotRecord.h"

#include <cstring>
#include <tuple>
#include <type_traits>

#include "data/Endian.h"
#include "data/LittleString.h"

namespace qen {

namespace {

// The stored layout is one list of (offset, field), walked for writing, for
// reading and, at compile time, for checking that the offsets follow each
// other without gap or overlap up to the record's size.
class Writer {
public:
    explicit Writer(std::span<uint8_t, SaveSlotRecord::kSize> out) : out_(out) {}
    uint8_t* At(size_t offset) { return out_.data() + offset; }
    void Field(size_t o, const uint8_t& v) { *At(o) = v; }
    void Field(size_t o, const char& v) { *At(o) = uint8_t(v); }
    // Signed values go out as their two's-complement bits: -1 becomes 0xFFFF, is stored as FF FF,
    // and the Reader's cast makes it -1 again.
    void Field(size_t o, const int16_t& v) { WriteLE16(At(o), uint16_t(v)); }
    void Field(size_t o, const uint16_t& v) { WriteLE16(At(o), v); }
    void Field(size_t o, const int32_t& v) { WriteLE32(At(o), uint32_t(v)); }

private:
    std::span<uint8_t, SaveSlotRecord::kSize> out_;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t, SaveSlotRecord::kSize> in) : in_(in) {}
    const uint8_t* At(size_t offset) { return in_.data() + offset; }
    // Non-const references allow no conversion, so a field of a scalar type without an overload
    // here fails to compile instead of being read at the wrong width.
    void Field(size_t o, uint8_t& v) { v = *At(o); }
    void Field(size_t o, char& v) { v = char(*At(o)); }
    void Field(size_t o, int16_t& v) { v = int16_t(ReadLE16(At(o))); }
    void Field(size_t o, uint16_t& v) { v = ReadLE16(At(o)); }
    void Field(size_t o, int32_t& v) { v = int32_t(ReadLE32(At(o))); }

private:
    std::span<const uint8_t, SaveSlotRecord::kSize> in_;
};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// Bytes a field takes in the stored form.
template <class T>
constexpr size_t StoredSize() {
    using U = std::remove_const_t<T>;
    if constexpr (std::is_same_v<U, RecordedFile>) return 36;
    else if constexpr (std::is_same_v<U, PictureBufferRecord>) return 44;
    else if constexpr (std::is_same_v<U, StreamLineRecord>) return 16;
    else if constexpr (std::is_same_v<U, CallStack>) return 4 * CallStack::kCapacity + 4;
    else if constexpr (IsStdArray<U>::value) return std::tuple_size_v<U> * StoredSize<typename U::value_type>();
    else return sizeof(U);
}

// One field at its offset: arrays element by element, the small records
// member by member, scalars through the Io.
template <class Io, class T>
constexpr void Field(Io& io, size_t o, T& v) {
    using U = std::remove_const_t<T>;
    if constexpr (IsStdArray<U>::value) {
        // The step is the element's stored size, which also covers arrays of arrays:
        // faceplateName[2] starts at 3156 + 2 * 32 = 3220 and is then walked char by char.
        for (size_t i = 0; i < v.size(); ++i) Field(io, o + i * StoredSize<typename U::value_type>(), v[i]);
    } else if constexpr (std::is_same_v<U, RecordedFile>) {
        Field(io, o, v.fileRef);
        Field(io, o + 4, v.name);
    } else if constexpr (std::is_same_v<U, PictureBufferRecord>) {
        Field(io, o, v.segmentCount);
        Field(io, o + 2, v.segmentShown);
        Field(io, o + 4, v.x);
        Field(io, o + 6, v.y);
        Field(io, o + 8, v.file);
    } else if constexpr (std::is_same_v<U, StreamLineRecord>) {
        Field(io, o, v.shown);
        Field(io, o + 1, v.direction);
        Field(io, o + 2, v.step);
        Field(io, o + 4, v.x);
        Field(io, o + 6, v.y);
        Field(io, o + 8, v.width);
        Field(io, o + 10, v.height);
        Field(io, o + 12, v.speed);
        Field(io, o + 14, v.extra);
    } else if constexpr (std::is_same_v<U, CallStack>) {
        Field(io, o, v.offsets);
        // The 63 offsets take 252 bytes, so the depth lands at 688 + 252 = 940.
        Field(io, o + 4 * CallStack::kCapacity, v.depth);
    } else {
        io.Field(o, v);
    }
}

// Rec is const for writing and measuring, plain for reading. Fields must be listed by ascending
// offset, because Sizer compares each start with the previous end. A new field has to take its
// bytes from a reserved one, which shrinks by as much; shifting the others would make existing
// saves load wrongly.
template <class Io, class Rec>
constexpr void WalkRecord(Io& io, Rec& r) {
    Field(io, 0, r.year);
    Field(io, 2, r.month);
    Field(io, 3, r.day);
    Field(io, 4, r.hour);
    Field(io, 5, r.minute);
    Field(io, 6, r.second);
    Field(io, 7, r.overlayOrder);
    Field(io, 8, r.title);
    Field(io, 40, r.slotInfo);
    Field(io, 72, r.warpX);
    Field(io, 74, r.warpY);
    // Reserved ranges are walked like other fields, so loaded bytes are written back unchanged.
    Field(io, 76, r.reserved76);
    Field(io, 100, r.playTime);
    Field(io, 104, r.reserved104);
    Field(io, 112, r.overlay1Buffer);
    Field(io, 156, r.overlay2Buffer);
    Field(io, 200, r.soundAttenuation);
    Field(io, 208, r.streamLine);
    Field(io, 224, r.reserved224);
    Field(io, 232, r.voiceSound);
    Field(io, 268, r.channel3Sound);
    Field(io, 304, r.channel4Sound);
    Field(io, 340, r.streamLineFile);
    Field(io, 376, r.soundPlayMode);
    Field(io, 379, r.reserved379);
    Field(io, 380, r.mainScript);
    Field(io, 416, r.backgroundPicture);
    Field(io, 452, r.overlay2Picture);
    Field(io, 488, r.backgroundMosaic);
    Field(io, 500, r.backgroundMosaicShape);
    Field(io, 536, r.reserved536);
    Field(io, 548, r.layerPositions);
    Field(io, 560, r.overlay1Picture);
    Field(io, 596, r.musicSound);
    Field(io, 632, r.cdTrack);
    Field(io, 634, r.cdLoopMode);
    Field(io, 635, r.musicPlayMode);
    Field(io, 636, r.loadKind);
    Field(io, 640, r.resumeOffset);
    Field(io, 644, r.reserved644);
    Field(io, 672, r.antiJagOffset);
    Field(io, 676, r.smoothText);
    Field(io, 680, r.saveClearedWord);
    Field(io, 684, r.argumentCount);
    Field(io, 688, r.callStack);
    Field(io, 944, r.arguments);
    Field(io, 964, r.colourFill);
    Field(io, 968, r.reserved968);
    Field(io, 970, r.backgroundFilter);
    Field(io, 971, r.backgroundBlur);
    Field(io, 972, r.faceplateFrames);
    Field(io, 976, r.overlay2Filter);
    Field(io, 977, r.overlay2Blur);
    Field(io, 978, r.overlay1Filter);
    Field(io, 979, r.overlay1Blur);
    Field(io, 980, r.overlay1Mosaic);
    Field(io, 992, r.overlay1MosaicShape);
    Field(io, 1028, r.overlay2Mosaic);
    Field(io, 1040, r.overlay2MosaicShape);
    Field(io, 1076, r.faceplateId);
    Field(io, 1092, r.faceplateFile);
    Field(io, 1108, r.globals);
    Field(io, 3156, r.faceplateName);
    Field(io, 3284, r.locals);
    Field(io, 3540, r.reserved3540);
    Field(io, 3612, r.faceplateX);
    Field(io, 3620, r.faceplateY);
    Field(io, 3628, r.alphaFadePattern);
    Field(io, 3664, r.randomStamp);
}

// Walks the layout at compile time: every field must start where the previous
// one ended, and the last must end at the record's size.
class Sizer {
public:
    template <class T>
    constexpr void Field(size_t offset, const T&) {
        // Once set, the flag stays set, so later fields that line up cannot hide an earlier
        // mismatch. The end position alone would not show it: the last field ends at 3664 + 4 =
        // 3668 whatever came before.
        if (offset != pos_) gap_ = true;
        // sizeof equals the stored size here because only scalars reach this method.
        pos_ = offset + sizeof(T);
    }
    constexpr size_t End() const { return gap_ ? 0 : pos_; }

private:
    size_t pos_ = 0;
    bool gap_ = false;
};

constexpr size_t MeasureStoredSize() {
    Sizer sizer;
    const SaveSlotRecord record{};
    WalkRecord(sizer, record);
    return sizer.End();
}
// Two neighbours of equal size that trade places, such as overlay2Filter and overlay2Blur, still
// pass this check, so their order must be compared with the format by hand.
static_assert(MeasureStoredSize() == SaveSlotRecord::kSize, "save slot layout has a gap or overlap");

}  // namespace

void SetRecordName(RecordName& field, std::string_view text) {
    // Clearing first supplies the terminator and leaves no tail of a longer old name in the save
    // file. It also means that text must not point into this same field.
    field.fill(0);
    std::memcpy(field.data(), text.data(), Cp932CutLength(text, field.size() - 1));
}

// The length test comes before the character test, so a loaded name with no zero byte stops at 32
// instead of running into the next field.
std::string GetRecordName(const RecordName& field) {
    size_t n = 0;
    while (n < field.size() && field[n] != 0) ++n;
    return std::string(field.data(), n);
}

void SaveSlotRecord::WriteTo(std::span<uint8_t, kSize> out) const {
    Writer w(out);
    WalkRecord(w, *this);
}

SaveSlotRecord::Bytes SaveSlotRecord::ToBytes() const {
    Bytes bytes{};
    WriteTo(bytes);
    return bytes;
}

// Values are taken as stored, without range checks, so counts such as callStack.depth and
// argumentCount hold whatever the bytes say.
void SaveSlotRecord::ReadFrom(std::span<const uint8_t, kSize> in) {
    Reader r(in);
    WalkRecord(r, *this);
}

// The walk replaces the defaults too: antiJagOffset starts at 125 but ends as the word at 672.
SaveSlotRecord SaveSlotRecord::FromBytes(std::span<const uint8_t, kSize> in) {
    SaveSlotRecord record;
    record.ReadFrom(in);
    return record;
}

// A misaligned offset or one past the last word (3664) reads as 0. The whole record is converted
// on each call, so a word can span several fields: with hour 1, minute 2, second 3 and
// overlayOrder 0, offset 4 gives 0x00030201.
int32_t SaveSlotRecord::StoredWord(size_t offset) const {
    if (offset % 4 != 0 || offset + 4 > kSize) return 0;
    Bytes bytes = ToBytes();
    return int32_t(ReadLE32(bytes.data() + offset));
}

}  // namespace qen
