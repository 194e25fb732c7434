/*
 * Stores a script's integers and texts as scrambled records and reads them back in sequence.
 * Create or Open sets the mode, path, key, keystream and starting position; each later read or
 * write goes through Reopen, which loads the file again and checks that it still has the same key.
 * Writers build their records in memory and leave the saving to Append. position_ and counter_
 * move only when a whole call succeeds, so a failed call can be repeated from the same place.
 * Reads must follow the order and kinds of the writes, as the counter selects the keystream word
 * that each check is compared with.
 */
#include "script/UserDataFile.h"

#include <algorithm>

#include "data/Endian.h"
#include "data/KnuthRandom.h"
#include "platform/FileSystem.h"
#include "script/services/SavedStateServices.h"

namespace qen {

namespace {

// Check constants of the records: they tell a record of ours from other
// bytes, and protect nothing.
constexpr uint32_t kIntCheck = 0x5A3C96E1u;
// Differs from the low half of kIntCheck, 0x96E1, so a record read as the wrong kind fails its
// check whatever the keystream word is. Changing a check constant or the mask makes existing files
// unreadable.
constexpr uint16_t kTextCheck = 0xA55Au;
constexpr uint8_t kTextByteMask = 0x6B;
// A user data file larger than this is not one of ours.
constexpr uint64_t kLargestFile = 16ull << 20;

}  // namespace

// Needs key_ set first. The same key gives the same words, which is how a reader gets back the
// writer's keystream from the header alone.
void UserDataFile::DrawKeystream() {
    KnuthRandom random{int32_t(key_)};
    for (uint32_t& k : keys_) k = uint32_t(random.Next());
}

uint32_t UserDataFile::Create(const std::string& path, const std::function<uint32_t()>& draw) {
    FileSystem& fs = Files();
    // Something other than a file at this path, such as a directory, is refused before anything is
    // written.
    if (fs.Exists(path) && !fs.IsFile(path)) return kUserDataDeleteFailed;
    uint32_t key = 0;
    for (int i = 0; i < 4; ++i) key = (key << 8) | (draw() % 255);
    uint8_t header[kHeaderSize] = {'V', 'f', 0, 0};
    WriteLE32(header + 4, key);
    // The members change only after this write succeeds, so a failed Create leaves the object's
    // earlier state as it was.
    if (!WriteFileAtomic(path, header, sizeof header)) return kUserDataNotCreated;
    mode_ = Mode::Write;
    path_ = path;
    key_ = key;
    DrawKeystream();
    counter_ = 0;
    position_ = kHeaderSize;
    return kUserDataSuccess;
}

uint32_t UserDataFile::Open(const std::string& path) {
    FileSystem& fs = Files();
    if (!fs.IsFile(path)) return kUserDataMissing;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, kLargestFile)) return kUserDataOpenFailed;
    if (bytes.size() < kHeaderSize || bytes[0] != 'V' || bytes[1] != 'f') return kUserDataBadHeader;
    mode_ = Mode::Read;
    path_ = path;
    key_ = ReadLE32(&bytes[4]);
    DrawKeystream();
    counter_ = 0;
    position_ = kHeaderSize;
    return kUserDataSuccess;
}

uint32_t UserDataFile::Reopen(Mode needed, std::vector<uint8_t>& bytes) {
    if (mode_ != needed) return kUserDataNotOpenInMode;
    if (!Files().IsFile(path_)) return kUserDataMissing;
    if (!ReadFileBytes(path_, bytes, kLargestFile)) return kUserDataOpenFailed;
    // The size test comes first so that the reads of the header bytes stay in range. The key test
    // catches another user data file put at the same path, whose records the current keystream
    // would not fit.
    if (bytes.size() < kHeaderSize || bytes[0] != 'V' || bytes[1] != 'f' || ReadLE32(&bytes[4]) != key_)
        return kUserDataBadHeader;
    return kUserDataSuccess;
}

uint32_t UserDataFile::Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& records, uint32_t steps) {
    // Records go at the position, whatever lies after it.
    bytes.resize(position_);
    bytes.insert(bytes.end(), records.begin(), records.end());
    // The header count has 16 bits and wraps at 65536, while counter_ goes on in 32 bits.
    WriteLE16(&bytes[2], uint16_t(ReadLE16(&bytes[2]) + steps));
    if (!WriteFileAtomic(path_, bytes.data(), bytes.size())) return kUserDataShortWrite;
    position_ += records.size();
    counter_ += steps;
    return kUserDataSuccess;
}

uint32_t UserDataFile::WriteInts(std::span<const int32_t> values) {
    std::vector<uint8_t> bytes;
    if (const uint32_t status = Reopen(Mode::Write, bytes); status != kUserDataSuccess) return status;
    std::vector<uint8_t> records(values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i) {
        // Word adds i to the counter, which stands still until Append succeeds. With the counter
        // at 30, the third value uses word (30 + 2) % 32 = 0.
        const uint32_t k = Word(uint32_t(i));
        WriteLE32(&records[8 * i], k ^ kIntCheck);
        WriteLE32(&records[8 * i + 4], uint32_t(values[i]) ^ k);
    }
    return Append(bytes, records, uint32_t(values.size()));
}

uint32_t UserDataFile::ReadInts(size_t count, const std::function<void(size_t, int32_t)>& store) {
    std::vector<uint8_t> bytes;
    if (const uint32_t status = Reopen(Mode::Read, bytes); status != kUserDataSuccess) return status;
    // The position is compared first because the unsigned subtraction would wrap if the file had
    // become shorter than it.
    if (position_ > bytes.size() || bytes.size() - position_ < 8 * count) return kUserDataShortRead;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* at = &bytes[position_ + 8 * i];
        const uint32_t k = Word(uint32_t(i));
        // Values before a failing record have already gone to store, yet the position stays at the
        // start of the call.
        if (ReadLE32(at) != (k ^ kIntCheck)) return kUserDataBadCheck;
        store(i, int32_t(ReadLE32(at + 4) ^ k));
    }
    position_ += 8 * count;
    counter_ += uint32_t(count);
    return kUserDataSuccess;
}

uint32_t UserDataFile::WriteText(std::string_view text) {
    std::vector<uint8_t> bytes;
    if (const uint32_t status = Reopen(Mode::Write, bytes); status != kUserDataSuccess) return status;
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // Rounds up to a multiple of four: 5 bytes take 8, and an empty text takes none. The longest
    // text that fits is 65532 bytes, since 65533 would round up to 65536.
    const size_t length = (text.size() + 3) & ~size_t(3);
    if (length > 0xFFFF) return kUserDataNoMemory;  // the length field holds no more
    std::vector<uint8_t> record(4 + length, 0);
    WriteLE16(&record[0], uint16_t(Word(0)) ^ kTextCheck);
    WriteLE16(&record[2], uint16_t(length));
    std::copy(text.begin(), text.end(), record.begin() + 4);
    // The words are taken by byte index from keys_[0], not from the counter, which affects only
    // the check. The zero padding is scrambled too.
    for (size_t i = 0; i < length; ++i) record[4 + i] ^= uint8_t(keys_[i % kKeyWords]) ^ kTextByteMask;
    return Append(bytes, record, 1);
}

uint32_t UserDataFile::ReadText(std::string& text) {
    std::vector<uint8_t> bytes;
    if (const uint32_t status = Reopen(Mode::Read, bytes); status != kUserDataSuccess) return status;
    if (position_ > bytes.size() || bytes.size() - position_ < 4) return kUserDataShortRead;
    const uint8_t* at = &bytes[position_];
    if (ReadLE16(at) != (uint16_t(Word(0)) ^ kTextCheck)) return kUserDataBadCheck;
    const size_t length = ReadLE16(at + 2);
    if (bytes.size() - position_ - 4 < length) return kUserDataShortRead;
    std::string plain(length, '\0');
    for (size_t i = 0; i < length; ++i) plain[i] = char(at[4 + i] ^ uint8_t(keys_[i % kKeyWords]) ^ kTextByteMask);
    // Drops the padding by cutting at the first zero. The caller's text is set only here, so a
    // failed read leaves it unchanged.
    text = plain.substr(0, std::min(plain.find('\0'), plain.size()));
    position_ += 4 + length;
    counter_ += 1;
    return kUserDataSuccess;
}

}  // namespace qen
