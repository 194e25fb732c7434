#pragma once
// A user data file: a file of the save folder that a script names and fills
// with integer and text records of its own. Header (8 bytes, little-endian):
// "Vf", the number of keystream steps used so far (u16) and a key drawn at
// creation (u32). Records are scrambled with 32 keystream words drawn from
// the generator seeded with the key, and each carries a check word, so that a
// file not written by the engine, or changed, is detected. One file is open
// at a time, for writing or for reading; each operation opens and closes it
// on disk, and every write replaces the file whole (written beside it, then
// renamed over), so a failure leaves the records written before.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qen {

enum UserDataMoreStatus : uint32_t {
    kUserDataDeleteFailed = 12547,
    kUserDataOpenFailed = 12548,
    kUserDataShortWrite = 12549,
    kUserDataShortRead = 12550,
    kUserDataBadCheck = 12551,
    kUserDataBadHeader = 12552,
    kUserDataNoMemory = 12554,
};

class UserDataFile {
public:
    static constexpr size_t kHeaderSize = 8;
    static constexpr int kKeyWords = 32;

    enum class Mode { None, Write, Read };

    // Creates the file at path (an old one is replaced) with a new key whose
    // four bytes are drawn by draw() (each 0 to 254): the status.
    uint32_t Create(const std::string& path, const std::function<uint32_t()>& draw);
    uint32_t Open(const std::string& path);

    uint32_t WriteInts(std::span<const int32_t> values);
    // Reads values.size() integers; store(i, value) receives each one that
    // passed its check, in order, before a failing one stops the read.
    uint32_t ReadInts(size_t count, const std::function<void(size_t, int32_t)>& store);
    uint32_t WriteText(std::string_view text);
    // The text read, cut to 1,023 bytes by the caller's buffer.
    uint32_t ReadText(std::string& text);

    Mode mode() const { return mode_; }
    uint32_t recordCounter() const { return counter_; }

private:
    void DrawKeystream();
    uint32_t Word(uint32_t step) const { return keys_[(counter_ + step) % kKeyWords]; }
    // The file's bytes after checking mode, existence and header.
    uint32_t Reopen(Mode needed, std::vector<uint8_t>& bytes);
    uint32_t Append(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& records, uint32_t steps);

    Mode mode_ = Mode::None;
    std::string path_;
    uint32_t key_ = 0;
    std::array<uint32_t, kKeyWords> keys_{};
    uint32_t counter_ = 0;
    uint64_t position_ = kHeaderSize;
};

}  // namespace qen
