/*
 * Builds a complete game from a folder of text recipes: it first writes a loose "Top" tree under
 * the output folder, then packs that tree into one archive. The configuration is parsed first,
 * because its folder names, picture key and stage size steer the writers that follow. Each writer
 * returns false and fills the shared error string on failure, and the first failure ends the
 * build. The archive step reads the finished tree back from disk, so a new kind of resource has to
 * be written before it.
 */
#include "tools/qendemo/DemoBuilder.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/PackStructs.h"
#include "effects/DissolvePatternTable.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/TBitmap.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ConfigWriter.h"
#include "tests/support/LagEncoder.h"
#include "tests/support/MovieWriter.h"
#include "tests/support/PackWriter.h"
#include "tests/support/PanWriter.h"
#include "tests/support/PatternWriters.h"
#include "tests/support/ScriptAssembler.h"
#include "tools/qendemo/PictureRecipe.h"
#include "tools/qendemo/SoundRecipe.h"

namespace qen::demo {

namespace {

namespace fs = std::filesystem;

// Larger than any text or picture of a demo source: a file past it is not one.
constexpr uint64_t kSourceFileLimit = 0x7FFFFFFF;

// An empty optional means the read failed; an empty file gives an empty string instead.
std::optional<std::string> ReadText(const fs::path& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path.string(), bytes, kSourceFileLimit)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

// Sets error only on failure, so callers can return its result directly as their own.
bool Write(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    if (WriteFileAtomic(path.string(), bytes.data(), bytes.size())) return true;
    error = "cannot write " + path.string();
    return false;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The Shift-JIS folder name of a resource type as a folder on disk.
std::optional<fs::path> TypeFolder(const fs::path& top, const ConfigBlock& config, size_t type) {
    // The type indexes folderNames without a check; the callers here pass 1 for scripts, 5 for
    // animations and 7 for patterns. A name that does not decode as CP932 gives an empty result,
    // which callers treat like a folder that cannot be made.
    const auto name = Cp932ToUtf8(config.folderNames[type]);
    if (!name) return std::nullopt;
    return top / *name;
}

// Besides writing Config.bin, this fills config for the later steps, so BuildGame has to run it
// before any writer that takes a ConfigBlock.
bool WriteConfig(const fs::path& source, const fs::path& top, const FormatSettings& settings, ConfigBlock& config,
                 std::string& error) {
    const auto text = ReadText(source / "config.txt");
    if (!text) {
        error = "cannot read config.txt";
        return false;
    }
    if (!ParseConfigText(*text, config, error)) {
        error = "config.txt:" + error;
        return false;
    }
    std::array<uint8_t, kConfigBlockSize> block;
    if (!WriteConfigBlock(config, settings, block, &error)) {
        error = "config.txt: " + error;
        return false;
    }
    return Write(top / "Config.bin", std::vector<uint8_t>(block.begin(), block.end()), error);
}

// Every scripts/NAME.txt, in name order, to NAME.bsd in the scripts folder.
bool WriteScripts(const fs::path& source, const fs::path& folder, std::string& error) {
    std::vector<fs::path> texts;
    std::error_code ec;
    // With an error code the iterator does not throw: a missing scripts folder sets ec and the
    // loop runs zero times. Subfolders are not searched.
    for (const auto& e : fs::directory_iterator(source / "scripts", ec))
        if (e.is_regular_file() && e.path().extension() == ".txt") texts.push_back(e.path());
    if (ec || texts.empty()) {
        error = "no script texts in scripts/";
        return false;
    }
    // Directory order is unspecified; sorting makes the order of work, and so which broken script
    // is reported first, the same on every run.
    std::sort(texts.begin(), texts.end());
    for (const fs::path& path : texts) {
        const std::string shown = "scripts/" + path.filename().string();
        const auto text = ReadText(path);
        std::vector<uint8_t> compiled;
        ScriptAssemblyError why;
        if (!text) {
            error = "cannot read " + shown;
            return false;
        }
        if (!AssembleScriptText(*text, {}, compiled, why)) {
            // Gives "scripts/a.txt:12: message" when the line is known and "scripts/a.txt:
            // message" when it is not.
            error = shown + ":" + (why.line > 0 ? std::to_string(why.line) + ": " : " ") + why.message;
            return false;
        }
        // Only the extension changes: "intro.txt" becomes "intro.bsd".
        if (!Write(folder / (path.stem().string() + ".bsd"), compiled, error)) return false;
    }
    return true;
}

// Encodes a painted picture as 24-bit colour together with its opacity mask. The painter stores
// red first and the image blue first, so a red pixel 255, 0, 0 is stored as 0, 0, 255.
std::vector<uint8_t> LagFile(const PaintedPicture& p, const std::string& key) {
    LagImage image;
    image.depth = 24;
    image.width = p.width;
    image.height = p.height;
    image.pixels.resize(p.rgb.size());
    for (size_t i = 0; i < p.rgb.size(); i += 3) {  // blue, green, red
        image.pixels[i] = p.rgb[i + 2];
        image.pixels[i + 1] = p.rgb[i + 1];
        image.pixels[i + 2] = p.rgb[i];
    }
    image.mask = p.mask;
    LagOptions options;
    // The caller passes the pictureKey of the same configuration that went into Config.bin, so the
    // two agree.
    options.key = key;
    return EncodeLag(image, options);
}

// Writes the colours only; any mask goes to a separate file through MaskFile. Rows are fetched
// with ScanLine because the bitmap's row layout is its own, while p.rgb is packed top to bottom
// without padding.
std::vector<uint8_t> BmpFile(const PaintedPicture& p) {
    TBitmap bitmap(p.width, p.height, pf24bit);
    for (int32_t y = 0; y < p.height; ++y) {
        uint8_t* row = bitmap.ScanLine(y);
        // The casts make the multiplication run in size_t, so a large picture does not overflow a
        // 32-bit int.
        const uint8_t* rgb = &p.rgb[size_t(y) * size_t(p.width) * 3];
        for (int32_t x = 0; x < p.width; ++x) {
            row[3 * x] = rgb[3 * x + 2];
            row[3 * x + 1] = rgb[3 * x + 1];
            row[3 * x + 2] = rgb[3 * x];
        }
    }
    return WriteBmp(bitmap);
}

// The "_m.bmp" beside a bitmap: 8-bit grey opacities, or 1 bit per pixel
// where a set bit (white) is transparent and a clear one (black) drawn.
std::vector<uint8_t> MaskFile(const PaintedPicture& p, MaskKind kind) {
    TBitmap mask(p.width, p.height, kind == MaskKind::OneBit ? pf1bit : pf8bit);
    if (kind == MaskKind::OneBit) {
        // Entry 0 is black and entry 1 white, which gives the bits set below their meaning;
        // swapping the entries would invert the mask's colours.
        const TPaletteEntry blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        mask.SetPalette(blackWhite);
    } else {
        mask.SetPalette(GreyPalette256());
    }
    for (int32_t y = 0; y < p.height; ++y) {
        uint8_t* row = mask.ScanLine(y);
        const uint8_t* opacity = &p.mask[size_t(y) * size_t(p.width)];
        if (kind == MaskKind::OneBit) {
            // The loop below only sets bits, so the whole row, including padding behind the last
            // pixel, has to be cleared first.
            std::fill(row, row + mask.RowBytes(), 0);
            // Opacity below 128 counts as transparent, so 127 sets the bit and 128 leaves it
            // clear. The leftmost pixel is the highest bit: x = 10 falls in byte 1 with the bit
            // 0x80 >> 2 = 0x20.
            for (int32_t x = 0; x < p.width; ++x)
                if (opacity[x] < 128) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        } else {
            std::copy(opacity, opacity + p.width, row);
        }
    }
    return WriteBmp(mask);
}

// Paints each recipe and picks the file format by the extension of its path, which is relative to
// Top and may name subfolders.
bool WritePictures(const fs::path& source, const fs::path& top, const ConfigBlock& config, std::string& error) {
    const auto text = ReadText(source / "pictures.txt");
    if (!text) {
        error = "cannot read pictures.txt";
        return false;
    }
    std::vector<PictureRecipe> recipes;
    if (!ParsePictureRecipes(*text, recipes, error)) {
        error = "pictures.txt:" + error;
        return false;
    }
    for (const PictureRecipe& recipe : recipes) {
        const fs::path target = top / recipe.path;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        const PaintedPicture painted = PaintRecipe(recipe);
        // A .lag file carries its mask inside, so the recipe's mask kind is not consulted and no
        // "_m.bmp" is written. Every other extension is written as a bitmap.
        if (recipe.path.ends_with(".lag")) {
            if (!Write(target, LagFile(painted, config.pictureKey), error)) return false;
            continue;
        }
        if (!Write(target, BmpFile(painted), error)) return false;
        if (recipe.mask != MaskKind::None) {
            // The mask lies in the same folder as its picture: "x/girl.bmp" gets "x/girl_m.bmp".
            const fs::path maskPath = target.parent_path() / (target.stem().string() + "_m.bmp");
            if (!Write(maskPath, MaskFile(painted, recipe.mask), error)) return false;
        }
    }
    return true;
}

// The patterns of the screen transitions: the dissolve list naming only the
// built-in patterns, and one alpha fade pattern for the stage, a soft-edged
// sweep from the top left corner in 12 frames.
bool WritePatterns(const fs::path& top, const ConfigBlock& config, std::string& error) {
    const std::vector<std::string> builtIns = {"Dissolve", "DitherDissolve", "ShutterDissolve", "ScanDissolve"};
    if (!Write(top / "dissNames.tbl", test::WriteDissNames(builtIns), error)) return false;
    const auto folder = TypeFolder(top, config, 7);
    std::error_code ec;
    // create_directories returns false for a folder that already exists, which a picture recipe
    // may have made, so the comma expression discards that result and tests ec instead.
    if (!folder || (fs::create_directories(*folder, ec), ec)) {
        error = "cannot make the pattern folder";
        return false;
    }
    constexpr int kFrames = 12, kSoftEdge = 48;
    test::AfbRecipe recipe;
    // The pattern is half the stage in each direction: a stage of 800 x 600 gives 400 x 300.
    recipe.width = uint16_t(config.stageWidth / 2);
    recipe.height = uint16_t(config.stageHeight / 2);
    // The largest x + y plus the soft edge, so that the last frame covers even the bottom right
    // corner in full. For 400 x 300 this is 748.
    const int reach = recipe.width + recipe.height + kSoftEdge;
    for (int f = 0; f < kFrames; ++f) {
        std::vector<uint8_t> frame(size_t(recipe.width) * recipe.height);
        // The front is a diagonal of constant x + y. With a reach of 748, frame 0 has its front at
        // 62: pixels with x + y up to 14 are 255, those from 62 on are 0, with a ramp between. In
        // frame 11 the front is 748 and the far corner, 698, gets 50 * 255 / 48 = 265, clamped to
        // 255.
        const int front = (f + 1) * reach / kFrames;
        for (int y = 0; y < recipe.height; ++y)
            for (int x = 0; x < recipe.width; ++x)
                frame[size_t(y) * recipe.width + size_t(x)] = uint8_t(std::clamp((front - x - y) * 255 / kSoftEdge, 0, 255));
        recipe.frames.push_back(std::move(frame));
    }
    return Write(*folder / "diagonal.afb", test::WriteAfb(recipe), error);
}

// The archive's copy of the built-in dissolve patterns (frame counts
// big-endian).
std::vector<uint8_t> PackedDissolveTable() {
    std::vector<std::vector<uint8_t>> records;
    for (int n = 0; n < kBuiltinDissolveCount; ++n) {
        const auto record = BuiltinDissolvePattern(n);
        // Copies the record, so that the swap below changes the archive's table and not the
        // built-in pattern.
        records.emplace_back(record.begin(), record.end());
        // Bytes 78 and 79 hold the frame count; exchanging them turns its byte order round, and
        // all other bytes stay as they are.
        std::swap(records.back()[78], records.back()[79]);
    }
    return test::WritePackDissolveTable(records);
}

// "anime/glow.PAN": a glowing orb of six frames that swells and fades,
// transparent around it, its images LZSS-compressed.
bool WriteAnimations(const fs::path& top, const ConfigBlock& config, std::string& error) {
    const auto folder = TypeFolder(top, config, 5);
    std::error_code ec;
    // As for the patterns, ec decides and not the return value, since the folder may exist
    // already.
    if (!folder || (fs::create_directories(*folder, ec), ec)) {
        error = "cannot make the animation folder";
        return false;
    }
    constexpr int kSize = 96, kFrames = 6;
    PanRecipe recipe;
    recipe.width = kSize, recipe.height = kSize;
    recipe.originX = 352, recipe.originY = 252;
    PanPartRecipe part;
    for (int f = 0; f < kFrames; ++f) {
        // The first field is f, which is also the index this pass's image gets in recipe.images;
        // keep one image per frame, pushed in the same order.
        part.frames.push_back({uint16_t(f), 3, 2, false});
        PanImageRecipe image;
        image.compressed = true;
        // Runs 22, 28, 34, 34, 28, 22 over the six frames, so the loop closes smoothly. The
        // largest radius stays below half of kSize, which keeps the orb inside its square.
        const int radius = 22 + 6 * (f < kFrames / 2 ? f : kFrames - 1 - f);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - kSize / 2, dy = y - kSize / 2, d2 = dx * dx + dy * dy;
                const bool inside = d2 < radius * radius;
                // Falls with the squared distance from 255 at the centre to about 95 at the rim;
                // comparing squares avoids a root.
                const int shade = inside ? 255 - d2 * 160 / (radius * radius) : 0;
                // Four bytes per pixel, the last being the opacity: the centre gets 85, 191, 255,
                // 255, and a pixel outside the orb gets four zeros.
                image.pixels.insert(image.pixels.end(), {uint8_t(shade / 3), uint8_t(shade * 3 / 4), uint8_t(shade),
                                                         uint8_t(inside ? 255 : 0)});
            }
        recipe.images.push_back(std::move(image));
    }
    recipe.parts.push_back(std::move(part));
    return Write(*folder / "glow.PAN", WritePan(recipe), error);
}

// "opening.avi" in Top: three seconds of a light square crossing a shifting
// gradient, 320x240 at 15 pictures a second, over a 523 Hz tone.
bool WriteMovies(const fs::path& top, std::string& error) {
    MovieRecipe recipe;
    // 45 frames at 15 a second make the three seconds; change them together to keep the length.
    recipe.width = 320, recipe.height = 240, recipe.framesPerSecond = 15, recipe.frames = 45;
    recipe.toneHz = 523, recipe.soundRate = 22050;
    const std::vector<uint8_t> movie = MovieBytes(recipe);
    // An empty result is how the encoder's failure shows here, so it is caught before an empty
    // file could be written.
    if (movie.empty()) {
        error = "cannot encode the demo's movie";
        return false;
    }
    return Write(top / "opening.avi", movie, error);
}

// The splash line: Shift-JIS, one line the size of the archive header's text.
bool WriteSplash(const fs::path& source, const fs::path& top, std::string& error) {
    auto text = ReadText(source / "splash.txt");
    // The splash is optional: a source without the file succeeds and simply gets no Splash.msg.
    if (!text) return true;
    // Keeps the first line only; anything after the first carriage return or line feed is dropped.
    text->erase(std::find_if(text->begin(), text->end(), [](char c) { return c == '\r' || c == '\n'; }), text->end());
    const auto sjis = Utf8ToCp932(*text);
    // The limit applies to the converted bytes, not to characters: a kanji takes two, so 15 of
    // them fit and 16 do not. Text that Shift-JIS cannot express ends in the same error.
    if (!sjis || sjis->size() > kPackMessageSize - 1) {
        error = "splash.txt: the line must fit 31 bytes of Shift-JIS";
        return false;
    }
    // The line end is added after the length check and does not count towards the limit.
    return Write(top / "Splash.msg", Bytes(*sjis + "\r\n"), error);
}

// sounds.txt, when there is one.
bool WriteSoundFiles(const fs::path& source, const fs::path& top, const std::string& oggWriter, std::string& error) {
    // Checked apart from the read, so that a missing file means a game without sounds while one
    // that is there but unreadable is an error.
    if (!fs::exists(source / "sounds.txt")) return true;
    const auto text = ReadText(source / "sounds.txt");
    std::vector<SoundRecipe> recipes;
    if (!text) {
        error = "cannot read sounds.txt";
        return false;
    }
    if (!ParseSoundRecipes(*text, recipes, error) || !WriteSounds(recipes, top.string(), oggWriter, error)) {
        error = "sounds.txt:" + error;
        return false;
    }
    return true;
}

}  // namespace

// Returns false with error filled at the first step that fails; the loose tree written up to then
// stays on disk.
bool BuildGame(const std::string& sourceFolder, const std::string& outFolder, const FormatSettings& settings,
               std::string& error, const std::string& oggWriter) {
    const fs::path source(sourceFolder), out(outFolder);
    const fs::path loose = out / "loose", top = loose / "Top";
    std::error_code ec;
    // Clears the previous build's tree, since a leftover file whose source is gone would otherwise
    // be packed too. Nothing made by hand under "loose" survives a build.
    fs::remove_all(loose, ec);
    fs::create_directories(top, ec);
    if (ec) {
        error = "cannot make " + top.string();
        return false;
    }
    ConfigBlock config;
    if (!WriteConfig(source, top, settings, config, error)) return false;
    const auto scripts = TypeFolder(top, config, 1);
    // Here a false return counts as failure too: Top was just emptied, so the scripts folder has
    // to be newly made.
    if (!scripts || !fs::create_directories(*scripts, ec)) {
        error = "cannot make the scripts folder";
        return false;
    }
    // The chain stops at the first false, which keeps that step's error text from being
    // overwritten by a later one.
    if (!WriteScripts(source, *scripts, error) || !WritePictures(source, top, config, error) ||
        !WritePatterns(top, config, error) || !WriteSplash(source, top, error) ||
        !WriteSoundFiles(source, top, oggWriter, error) || !WriteAnimations(top, config, error) ||
        !WriteMovies(top, error))
        return false;
    // Belongs after the last loose file is written and before PackTopTree reads the tree; a new
    // writer goes above it.
    NoteFileSystemChange();

    PackWriter writer(settings);
    writer.SetDissolveTable(PackedDissolveTable());
    std::vector<uint8_t> archive;
    // The tree is gathered into the writer first and then built into bytes in memory, so a failure
    // in either step leaves an existing QENDatas.pck untouched.
    if (!PackTopTree(loose.string(), settings, writer, &error) || !writer.Build(archive, nullptr, &error)) return false;
    return Write(out / "QENDatas.pck", archive, error);
}

}  // namespace qen::demo
