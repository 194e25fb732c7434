#pragma once
// What every fuzz target over game data shares: a cursor over the input, a
// game tree in memory that is emptied for each input, archives built in
// memory from named files, and the check-word mending that lets a mutated
// archive reach past its header. A target makes one FuzzGame per input, so
// that no input depends on what an earlier one left behind; new formats
// follow the same pattern (put the files, mount, read).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "data/QenFileReadUnit.h"
#include "platform/FileSystem.h"
#include "platform/MessageDlg.h"
#include "tests/support/MemoryFileSystem.h"

// A fuzz target's own assertion: names the broken promise, then aborts so
// that the fuzzer keeps the input.
#define QEN_FUZZ_CHECK(condition)                                                                     \
    do {                                                                                              \
        if (!(condition)) {                                                                           \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);        \
            std::abort();                                                                             \
        }                                                                                             \
    } while (0)

namespace qen::test {

// Takes numbers and pieces from the front of a fuzz input; past its end
// numbers read 0 and pieces are empty.
class FuzzedBytes {
public:
    FuzzedBytes(const uint8_t* data, size_t size) : bytes_(data, size) {}
    uint8_t U8();
    uint16_t U16();  // big-endian
    uint32_t U32();  // big-endian
    // The next n bytes (fewer at the end).
    std::span<const uint8_t> Take(size_t n);
    // A piece whose length is the next 16-bit number.
    std::span<const uint8_t> Piece() { return Take(U16()); }
    std::string Text(size_t n);
    std::span<const uint8_t> Rest() { return Take(bytes_.size()); }
    bool Empty() const { return bytes_.empty(); }

private:
    std::span<const uint8_t> bytes_;
};

// Lays out a seed the way FuzzedBytes takes it apart.
class FuzzInputWriter {
public:
    FuzzInputWriter& U8(uint8_t v) { return Bytes(std::string(1, char(v))); }
    FuzzInputWriter& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    FuzzInputWriter& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    FuzzInputWriter& Bytes(std::string_view b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    FuzzInputWriter& Bytes(std::span<const uint8_t> b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // A piece with an 8-bit length (a name) or a 16-bit one (Piece's).
    FuzzInputWriter& Name(std::string_view b) { return U8(uint8_t(b.size())).Bytes(b.substr(0, 255)); }
    FuzzInputWriter& Piece(std::span<const uint8_t> b) { return U16(uint16_t(b.size())).Bytes(b.first(std::min<size_t>(b.size(), 0xFFFF))); }
    FuzzInputWriter& Piece(std::string_view b) { return U16(uint16_t(b.size())).Bytes(b.substr(0, 0xFFFF)); }
    const std::vector<uint8_t>& Out() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

using NamedFile = std::pair<std::string, std::vector<uint8_t>>;

// The folder games are put at, and the configuration they are built with
// (SampleConfig with the picture key below).
inline constexpr char kFuzzGameFolder[] = "/game";
inline constexpr char kFuzzPictureKey[] = "FuzzKey";
ConfigBlock FuzzConfig();

// The archive's header check word recomputed for whatever its check input
// holds: the header is unscrambled, its word set and scrambled again. False
// (archive unchanged) when the block chain does not lead to a whole header.
bool MendPackCheckWord(std::vector<uint8_t>& archive, const FormatSettings& settings = {});

// An archive of FuzzConfig holding the files in the given tables (".bmp"
// pictures and ".bsd" scripts compressed when `compress`; everything else is
// read by location and stays stored, as in a game's archive), with a small
// logo and a splash message. Empty when a name does not fit.
std::vector<uint8_t> BuildFuzzArchive(const std::vector<std::pair<size_t, NamedFile>>& entries, bool compress = true,
                                      const ConfigBlock& config = FuzzConfig());

// Small pictures of every kind the loader pairs: ".lag" with and without a
// mask plane, keyed with FuzzKey, in stored, deflated and strip forms, a
// ".bmp" with its "_m.bmp" mask, one without, and a name held by both.
std::vector<NamedFile> SmallPictures();
// SmallPictures and what the picture commands pair with a layer's picture:
// "_V" strips beside pictures ("cv" with a ".lag" strip, "cb" with a ".bmp"
// one), pictures that carry their own strip with and without a "vi" record,
// and an odd-sized picture with a grey mask, larger than a small stage.
std::vector<NamedFile> ScriptPictures();

// A real folder of this fuzzing process, for what must lie on disk (private
// folders the engine makes with the system's calls): made under /tmp on first
// use, named after `tag`, and removed with its contents when the process ends.
const std::string& FuzzRunFolder(const char* tag);

// One input's game: an empty in-memory tree installed as the program's file
// system for the object's life. Dialog boxes are answered at once.
class FuzzGame {
public:
    FuzzGame();
    ~FuzzGame();
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;

    MemoryFileSystem& fs() { return fs_; }
    // A path inside the game folder ("Top/Config.bin" gives "/game/Top/Config.bin").
    static std::string Path(std::string_view relative);
    void Put(std::string_view relative, std::span<const uint8_t> bytes);
    void Put(std::string_view relative, std::string_view bytes);
    void PutArchive(const std::vector<uint8_t>& archive) { Put("QENDatas.pck", archive); }
    // "Top/Config.bin" from the configuration, and its folders. False when
    // the configuration cannot be written.
    bool PutLooseConfig(const ConfigBlock& config = FuzzConfig());

    // The file layer mounted on the game folder; null when the mount failed.
    std::unique_ptr<QENFileEng> Mount(int mode = kMountDefault, ConfigBlock* config = nullptr);

private:
    class Dialogs : public MessageDlgBackend {
    public:
        int Show(const MessageBoxRequest&) override { return mrOk; }
        void Beep(BeepKind) override {}
    };
    MemoryFileSystem fs_;
    ScopedFileSystem scope_{fs_};
    Dialogs dialogs_;
    ScopedMessageDlgBackend dialogScope_{dialogs_};
};

}  // namespace qen::test
