// Packing a loose data folder: each resource folder of the configuration
// becomes its table, the fixed blocks come from the files the splash and the
// mount read in loose mode.
#include <algorithm>

#include "data/ByteReader.h"
#include "data/Endian.h"
#include "data/PackReader.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/GameNameResolver.h"
#include "tests/support/PackWriter.h"

namespace qen {

namespace {

constexpr uint64_t kMaxPackedFile = 0x7FFFFFFF;

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> bgr;  // rows from the top
};

// Uncompressed 8- and 24-bit Windows bitmaps, enough for a splash logo and
// its mask (an 8-bit mask's index is its opacity).
bool DecodeBitmap(const std::vector<uint8_t>& file, Bitmap& out) {
    ByteReader r(file);
    if (r.u8() != 'B' || r.u8() != 'M') return false;
    r.seek(10);
    uint32_t pixelsAt = r.le32();
    r.skip(4);
    int32_t width = int32_t(r.le32()), height = int32_t(r.le32());
    r.skip(2);
    uint16_t bits = r.le16();
    uint32_t compression = r.le32();
    if (r.failed() || compression != 0 || (bits != 24 && bits != 8) || width <= 0 || width > 0xFFFF ||
        height == 0 || height < -0xFFFF || height > 0xFFFF)
        return false;
    const bool topDown = height < 0;
    out.width = width;
    out.height = topDown ? -height : height;
    const size_t bytesPerPixel = bits / 8;
    const size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    out.bgr.assign(size_t(width) * out.height * 3, 0);
    for (int y = 0; y < out.height; ++y) {
        size_t row = pixelsAt + stride * size_t(topDown ? y : out.height - 1 - y);
        if (row > file.size() || stride > file.size() - row) return false;
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &out.bgr[(size_t(y) * width + x) * 3];
            const uint8_t* src = &file[row + x * bytesPerPixel];
            for (int c = 0; c < 3; ++c) px[c] = bits == 24 ? src[c] : src[0];
        }
    }
    return true;
}

bool ReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    return ReadFileBytes(path, out, kMaxPackedFile);
}

// A Shift-JIS name below a folder, found as the engine finds it (components
// matched without ASCII case).
std::string Found(const std::string& folder, std::string_view name) {
    const ResolvedName resolved = ResolveGameName(folder, name);
    return resolved.ok ? resolved.path : JoinPath(folder, std::string(name));
}

void AddLogo(const std::string& top, PackWriter& writer) {
    std::vector<uint8_t> file;
    Bitmap logo, mask;
    if (!ReadWhole(Found(top, "QENLogo.bmp"), file) || !DecodeBitmap(file, logo)) return;
    std::vector<uint8_t> opacity;
    if (ReadWhole(Found(top, "QENLogo_m.bmp"), file) && DecodeBitmap(file, mask))
        for (size_t i = 0; i < mask.bgr.size(); i += 3) opacity.push_back(mask.bgr[i]);
    writer.SetLogo(uint16_t(logo.width), uint16_t(logo.height), logo.bgr, uint16_t(mask.width),
                   uint16_t(mask.height), opacity);
}

// The files of one folder into one table, names in Shift-JIS.
bool AddFolder(const std::string& folder, size_t table, const std::vector<std::string>& skip, PackWriter& writer,
               std::string* error) {
    std::vector<FolderEntry> files;
    if (!Files().List(folder, files)) return true;  // an absent folder gives an empty table
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const FolderEntry& f : files) {
        if (f.isFolder) continue;
        auto name = Utf8ToCp932(f.name);
        if (!name) {
            if (error) *error = "file name has no Shift-JIS form: " + f.name;
            return false;
        }
        if (std::any_of(skip.begin(), skip.end(), [&](const auto& s) { return EqualsAsciiFolded(*name, s); }))
            continue;
        PackWriterEntry e;
        e.name = *name;
        if (!ReadWhole(JoinPath(folder, f.name), e.data)) {
            if (error) *error = "cannot read " + JoinPath(folder, f.name);
            return false;
        }
        // Only what the engine reads whole and decodes may be compressed.
        e.compress = (table == 1 && e.name.size() > 4 && EqualsAsciiFolded(e.name.substr(e.name.size() - 4), ".bsd")) ||
                     (table == 2 && e.name.size() > 4 && EqualsAsciiFolded(e.name.substr(e.name.size() - 4), ".bmp"));
        writer.Add(table, std::move(e));
    }
    return true;
}

}  // namespace

bool PackTopTree(const std::string& dataFolder, const FormatSettings& settings, PackWriter& writer,
                 std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const std::string top = Found(dataFolder, "Top");
    std::vector<uint8_t> stored;
    if (!ReadFileBytes(Found(top, "Config.bin"), stored, kConfigBlockSize) || stored.size() != kConfigBlockSize)
        return fail("Top/Config.bin is missing or not 4,096 bytes");
    ConfigBlock config;
    if (!LoadConfigBlock(std::span<const uint8_t, kConfigBlockSize>(stored.data(), kConfigBlockSize), settings,
                         config))
        return fail("Top/Config.bin is not a valid configuration");
    std::array<uint8_t, kConfigBlockSize> raw;
    std::copy(stored.begin(), stored.end(), raw.begin());
    writer.SetConfig(raw);

    AddLogo(top, writer);
    std::array<uint8_t, kPackMessageSize> message;
    if (ReadSplashMessage(Found(top, "Splash.msg"), message))
        writer.message = reinterpret_cast<const char*>(message.data());

    // The fixed blocks have their own places in the archive: no table holds them.
    const std::vector<std::string> blocks = {"Config.bin", "QENLogo.bmp", "QENLogo_m.bmp", "Splash.msg"};
    if (!AddFolder(top, 0, blocks, writer, error)) return false;
    for (size_t type : {1, 2, 3, 5, 6, 7}) {
        // An empty name is the Top folder itself, fixed blocks and all.
        const std::string& name = config.folderNames[type];
        if (!AddFolder(Found(top, name), type, name.empty() ? blocks : std::vector<std::string>{}, writer, error))
            return false;
    }
    if (!AddFolder(Found(top, "patterns"), 4, {}, writer, error)) return false;

    // The fonts marked as archive entries come from "Ex_data".
    const std::string exData = Found(dataFolder, "Ex_data");
    for (size_t i = 0; i < config.fontNames.size(); ++i) {
        if (!config.fontFromArchive(i)) continue;
        PackWriterEntry e;
        e.name = config.fontNames[i];
        if (!ReadWhole(Found(exData, e.name), e.data)) return fail("cannot read font " + Cp932ToUtf8Lossy(e.name));
        writer.Add(8, std::move(e));
    }
    return true;
}

bool PackTopTreeToFile(const std::string& dataFolder, const std::string& archivePath, std::string* error) {
    PackWriter writer;
    std::vector<uint8_t> archive;
    if (!PackTopTree(dataFolder, FormatSettings{}, writer, error) || !writer.Build(archive, nullptr, error))
        return false;
    if (!WriteFileAtomic(archivePath, archive.data(), archive.size())) {
        if (error) *error = "cannot write " + archivePath;
        return false;
    }
    return true;
}

}  // namespace qen
