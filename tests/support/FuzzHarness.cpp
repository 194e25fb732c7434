/*
 * Builds the inputs and the in-memory game that fuzz targets run on. FuzzedBytes cuts an input
 * into numbers and pieces, the picture lists feed BuildFuzzArchive or loose files, and FuzzGame
 * places them in its memory tree and mounts the file layer on it. Configuration and keyed pictures
 * share kFuzzPictureKey, so the two must change together. Failures to build or mount come back as
 * empty, false or null.
 */
#include "tests/support/FuzzHarness.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "data/Endian.h"
#include "data/PackReader.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/LagEncoder.h"
#include "tests/support/PackWriter.h"

namespace qen::test {

// Take gives an empty piece at the end of the input, which reads as 0 here, so decoding can go on
// without length checks.
uint8_t FuzzedBytes::U8() {
    const auto b = Take(1);
    return b.empty() ? 0 : b[0];
}

uint16_t FuzzedBytes::U16() { return uint16_t(U8() << 8 | U8()); }

uint32_t FuzzedBytes::U32() { return uint32_t(U16()) << 16 | U16(); }

// The piece is a view into the caller's input, not a copy, and is valid only as long as that
// input. Asking for 10 bytes with 4 left gives those 4 and leaves the cursor at the end.
std::span<const uint8_t> FuzzedBytes::Take(size_t n) {
    n = std::min(n, bytes_.size());
    const auto piece = bytes_.first(n);
    bytes_ = bytes_.subspan(n);
    return piece;
}

std::string FuzzedBytes::Text(size_t n) {
    const auto b = Take(n);
    return std::string(b.begin(), b.end());
}

ConfigBlock FuzzConfig() {
    ConfigBlock config = SampleConfig();
    config.pictureKey = kFuzzPictureKey;
    return config;
}

// Edits the archive in place without changing its size. Because the check word is recomputed from
// the current check input, a mutated header can still pass that comparison.
bool MendPackCheckWord(std::vector<uint8_t>& archive, const FormatSettings& settings) {
    MemoryPackSource source(archive);
    PackReader reader(source, settings);
    PackHeader ignored;
    reader.ReadPackHeader(ignored);  // walks the chain, whatever the word says
    if (!reader.chain()) return false;
    const uint64_t at = reader.chain()->headerOffset;
    // The offset is compared first, so the subtraction cannot wrap around when a damaged chain
    // points past the end.
    if (at > archive.size() || archive.size() - at < kPackHeaderSize) return false;
    std::span<uint8_t, kPackHeaderSize> header(archive.data() + at, kPackHeaderSize);
    DescramblePackHeader(header);
    std::array<uint8_t, 4> checkInput;
    std::copy_n(header.begin() + pack_header::kCheckInput, 4, checkInput.begin());
    WriteBE32(header.data() + pack_header::kCheckWord, PackHeaderCheckWord(checkInput, settings.headerCheck));
    // The same call scrambles the header again, as the operation is its own inverse; without it
    // the archive would hold a plain header.
    DescramblePackHeader(header);
    return true;
}

std::vector<uint8_t> BuildFuzzArchive(const std::vector<std::pair<size_t, NamedFile>>& entries, bool compress,
                                      const ConfigBlock& fields) {
    PackWriter w;
    std::array<uint8_t, kConfigBlockSize> config;
    // The fields may come from a fuzz input, so a string that does not fit is an expected outcome
    // and gives an empty archive.
    if (!WriteConfigBlock(fields, FormatSettings{}, config)) return {};
    w.SetConfig(config);
    w.SetLogo(3, 2, std::vector<uint8_t>(18, 0x60), 3, 2, std::vector<uint8_t>(6, 0x80));
    w.SetDissolveTable(std::vector<uint8_t>(16, 3));
    w.message = "fuzz";
    // Only what the engine reads whole may be compressed: ".bmp" pictures
    // and compiled scripts. Everything else is read by location, as stored.
    const auto compressible = [](const std::string& name) {
        // A name shorter than four characters is taken whole, as the start of substr would
        // otherwise wrap around. Lowering the case makes "A.BMP" count as a picture too.
        std::string tail = name.substr(name.size() < 4 ? 0 : name.size() - 4);
        for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
        return tail == ".bmp" || tail == ".bsd";
    };
    for (const auto& [table, file] : entries)
        w.Add(table, {file.first, file.second, compress && compressible(file.first)});
    std::vector<uint8_t> out;
    if (!w.Build(out)) return {};
    return out;
}

namespace {

// Three bytes a pixel, with values that wrap at 256: mask pixel 15 is 255 and pixel 16 is 272 -
// 256 = 16. The steps between neighbours give the row encoder something to pack.
LagImage Gradient(int32_t w, int32_t h, bool mask) {
    LagImage img;
    img.width = w, img.height = h;
    for (int32_t i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {uint8_t(9 * i), uint8_t(i), 0x80});
    if (mask)
        for (int32_t i = 0; i < w * h; ++i) img.mask.push_back(uint8_t(17 * i));
    return img;
}

// The left w / 2 columns are black and the rest has the given colour; a width of 5 gives 2 black
// columns and 3 coloured ones.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, TPixelFormat format, TColor colour) {
    TBitmap b(w, h, format);
    TCanvas& c = *b.Canvas();
    c.Brush.Color = colour;
    c.FillRect(Rect(0, 0, w, h));
    c.Brush.Color = clBlack;
    c.FillRect(Rect(0, 0, w / 2, h));
    return WriteBmp(b);
}

}  // namespace

// Each option set is copied from the one before, so stored and strip keep the key. "grey_m.bmp" is
// 4x3 beside a 6x4 "grey.bmp", which covers a pair of unequal sizes.
std::vector<NamedFile> SmallPictures() {
    LagOptions keyed;
    keyed.key = kFuzzPictureKey;
    LagOptions stored = keyed;
    stored.blocks = LagBlocks::Stored;
    LagOptions strip = stored;
    strip.viRecord = true;
    strip.segments = 3;
    strip.viX = 1;
    strip.viY = 2;
    return {
        {"bg.lag", EncodeLag(Gradient(12, 6, false), keyed)},
        {"ov.lag", EncodeLag(Gradient(9, 5, true), stored)},
        {"strip.lag", EncodeLag(Gradient(4, 9, true), strip)},
        {"pic.bmp", Bmp(10, 6, pf24bit, clWhite)},
        {"pic_m.bmp", Bmp(10, 6, pf1bit, clWhite)},
        {"grey.bmp", Bmp(6, 4, pf8bit, clWhite)},
        {"grey_m.bmp", Bmp(4, 3, pf8bit, RGB(128, 128, 128))},
        {"plain.bmp", Bmp(5, 3, pf32bit, RGB(255, 0, 0))},
        {"both.lag", EncodeLag(Gradient(4, 4, false), keyed)},
        {"both.bmp", Bmp(4, 4, pf24bit, RGB(0, 0, 255))},
    };
}

std::vector<NamedFile> ScriptPictures() {
    LagOptions keyed;
    keyed.key = kFuzzPictureKey;
    LagOptions strip = keyed;
    strip.blocks = LagBlocks::Stored;
    strip.viRecord = true;
    strip.segments = 2;
    strip.viX = 3;
    strip.viY = 1;
    // Copied from strip, so it keeps the stored blocks and the "vi" record, while own starts from
    // keyed and has neither.
    LagOptions ownWithVi = strip;
    ownWithVi.ownStrip = true;
    LagOptions own = keyed;
    own.ownStrip = true;
    std::vector<NamedFile> files = SmallPictures();
    files.insert(files.end(), {
        {"cv.lag", EncodeLag(Gradient(8, 6, true), keyed)},
        {"cv_V.lag", EncodeLag(Gradient(5, 8, true), strip)},
        {"cb.bmp", Bmp(6, 5, pf24bit, clWhite)},
        {"cb_V.bmp", Bmp(4, 9, pf24bit, RGB(0, 255, 0))},
        {"own.lag", EncodeLag(Gradient(6, 8, true), ownWithVi)},
        {"own2.lag", EncodeLag(Gradient(7, 9, false), own)},
        {"wide.bmp", Bmp(41, 27, pf24bit, RGB(10, 20, 30))},
        {"wide_m.bmp", Bmp(41, 27, pf8bit, RGB(200, 200, 200))},
    });
    return files;
}

// Only the first call's tag counts; later calls return the same folder whatever tag they pass.
const std::string& FuzzRunFolder(const char* tag) {
    static std::string folder;
    if (folder.empty()) {
        std::string pattern = std::string("/tmp/qen-fuzz-") + tag + "-XXXXXX";
        // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real name
        // afterwards.
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        // Registered after the static string was constructed, so at exit the handler runs before
        // the string is destroyed. The error code keeps a failed removal from throwing during
        // exit.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    return folder;
}

FuzzGame::FuzzGame() { fs_.AddFolder(kFuzzGameFolder); }

// Members are destroyed in reverse order, so both scopes end before the dialogs and the file
// system they refer to.
FuzzGame::~FuzzGame() = default;

std::string FuzzGame::Path(std::string_view relative) {
    return std::string(kFuzzGameFolder) + "/" + std::string(relative);
}

void FuzzGame::Put(std::string_view relative, std::span<const uint8_t> bytes) {
    fs_.AddFile(Path(relative), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void FuzzGame::Put(std::string_view relative, std::string_view bytes) { fs_.AddFile(Path(relative), bytes); }

// Nothing is put into the tree when the configuration cannot be written. The types listed are the
// ones that have a name field in the block.
bool FuzzGame::PutLooseConfig(const ConfigBlock& config) {
    std::array<uint8_t, kConfigBlockSize> stored;
    if (!WriteConfigBlock(config, FormatSettings{}, stored)) return false;
    Put("Top/Config.bin", stored);
    for (ResourceType type : {1, 2, 3, 5, 6, 7}) fs_.AddFolder(Path("Top/" + config.folderNames[type]));
    return true;
}

// Without a config the mount works on a local block that is dropped on return. The temp root is
// set before mounting and lies inside the game folder.
std::unique_ptr<QENFileEng> FuzzGame::Mount(int mode, ConfigBlock* config) {
    auto file = std::make_unique<QENFileEng>(Path("Top/"));
    file->SetTempRoot(Path("tmp"));
    ConfigBlock local;
    if (!file->Mount(kFuzzGameFolder, config ? *config : local, mode)) return nullptr;
    return file;
}

}  // namespace qen::test
