// qenlag: encodes a Windows bitmap into the engine's ".lag" picture format,
// with the mask from a companion "_m.bmp" and the blocks scrambled with the
// game's picture key.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "graphics/BmpReader.h"
#include "platform/FileSystem.h"
#include "tests/support/LagEncoder.h"

namespace {

// Parses the options into a qen::LagOptions and two file names, reads the picture, settles where
// its mask comes from and passes both to qen::EncodeLag. The mask source is chosen in a fixed
// order: --no-mask beats everything, then a --mask file, then an existing companion file, then the
// picture's own alpha bytes. OUT.lag is written only after the whole encoding has succeeded. Bad
// input or a failed write ends with status 1 and a line on stderr, while wrong usage prints the
// help with status 2.
constexpr const char* kHelp = R"(usage:
  qenlag [options] IN.bmp OUT.lag
  qenlag --help

options:
  --key TEXT         scramble the blocks with this picture key (first 16 bytes)
  --config FILE      take the picture key from the game's "Config.bin"
  --mask FILE        the mask picture (default: IN_m.bmp when it exists)
  --no-mask          no mask plane, even when IN_m.bmp exists
  --stored           store the blocks instead of deflating them
  --rows MODE        raw, sum, packed, sumpacked, lzss, sumlzss, sumpackedlzss
                     or best (default): how each row is packed
  --no-data-size     leave the header's data size 0

Without a mask file, a 32-bit picture's alpha channel is the mask (qenlag
says so); a 32-bit picture whose alpha bytes are all 0 has none.
Masks: a 1-bit mask's 0 bits are opaque (its 1 bits transparent); masks of
other depths give each pixel's opacity by their grey level (0 transparent,
255 opaque). Picture depths: 1, 4 and 8 bits keep their palette, 16-bit 5-6-5
stays 16-bit, everything else becomes 24-bit.
The format constants (the picture key's stored form in "Config.bin") come
from the same settings the engine reads, QEN_PICTURE_KEY_CONSTANT included.
)";

// The key a game's engine unscrambles from its configuration block.
std::optional<std::string> KeyFromConfig(const std::string& path) {
    std::vector<uint8_t> bytes;
    // The read is given the block size as its limit, and the length is compared again so that a
    // shorter file is refused too. The fixed-size span below needs exactly kConfigBlockSize bytes
    // behind it.
    if (!qen::ReadFileBytes(path, bytes, qen::kConfigBlockSize) || bytes.size() != qen::kConfigBlockSize) {
        std::cerr << "qenlag: " << path << " is not a configuration block\n";
        return std::nullopt;
    }
    // The environment is consulted only on this path, so a malformed constant does not disturb a
    // run that uses --key or no key at all.
    const std::optional<qen::FormatSettings> settings = qen::FormatSettingsFromEnvironment();
    if (!settings) {
        std::cerr << "qenlag: a format constant in the environment is malformed\n";
        return std::nullopt;
    }
    qen::ConfigBlock config;
    if (!qen::LoadConfigBlock(std::span<const uint8_t, qen::kConfigBlockSize>(bytes.data(), qen::kConfigBlockSize),
                              *settings, config)) {
        std::cerr << "qenlag: " << path << " is not a configuration block\n";
        return std::nullopt;
    }
    return config.pictureKey;
}

// Matches the name exactly and with case: "sum" is found, "Sum" gives nullopt, which the caller
// answers with the help text.
std::optional<qen::LagRows> RowsMode(const std::string& name) {
    const std::pair<const char*, qen::LagRows> modes[] = {
        {"raw", qen::LagRows::Raw},           {"sum", qen::LagRows::RunningSum},
        {"packed", qen::LagRows::Packed},     {"sumpacked", qen::LagRows::SumPacked},
        {"lzss", qen::LagRows::Lzss},         {"sumlzss", qen::LagRows::SumLzss},
        {"sumpackedlzss", qen::LagRows::SumPackedLzss}, {"best", qen::LagRows::Best},
    };
    for (const auto& [text, mode] : modes)
        if (name == text) return mode;
    return std::nullopt;
}

// "a/b.bmp" -> "a/b_m.bmp": the name the engine looks for a picture's mask under.
std::string MaskNameFor(const std::string& picture) {
    // A dot counts as the start of an extension only after the last slash. "a.b/c" has its dot in
    // the folder name, so the whole path is kept and the result is "a.b/c_m.bmp".
    const size_t slash = picture.find_last_of('/');
    const size_t dot = picture.find_last_of('.');
    const std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? picture.substr(0, dot)
                                 : picture;
    return base + "_m.bmp";
}

// A 32-bit picture's alpha bytes as an 8-bit grey mask; false when the
// picture has no alpha (not 32-bit, or every alpha byte 0, as in bitmaps
// whose fourth byte is unused).
bool AlphaMask(const qen::TBitmap& picture, qen::TBitmap& mask) {
    if (picture.PixelFormat() != qen::pf32bit) return false;
    mask.SetPixelFormat(qen::pf8bit);
    mask.SetSize(picture.Width(), picture.Height());
    // The grey palette makes each index its own opacity level, so the alpha bytes can be copied
    // without conversion.
    mask.SetPalette(qen::GreyPalette256());
    bool any = false;
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* in = picture.ScanLine(y);
        uint8_t* out = mask.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); ++x) {
            // Each pixel takes 4 bytes and the alpha is the fourth: x = 2 reads in[11].
            out[x] = in[4 * x + 3];
            any = any || out[x] != 0;
        }
    }
    // The mask has been sized and filled even when this is false, so the caller must go by the
    // result and not by the mask's contents.
    return any;
}

int Usage() {
    std::cerr << kHelp;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    qen::LagOptions options;
    std::optional<std::string> maskPath;
    bool noMask = false;
    std::vector<std::string> files;
    // An option with a value consumes the next argument through ++i. When that value is missing,
    // as with a final "--key", hasValue is false and the argument falls through to the '-' branch,
    // which prints the help. --key and --config set the same field, so the later one wins.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::cout << kHelp;
            return 0;
        } else if (a == "--key" && hasValue) {
            options.key = args[++i];
        } else if (a == "--config" && hasValue) {
            const std::optional<std::string> key = KeyFromConfig(args[++i]);
            // KeyFromConfig has already printed the reason.
            if (!key) return 1;
            options.key = *key;
        } else if (a == "--mask" && hasValue) {
            maskPath = args[++i];
        } else if (a == "--no-mask") {
            noMask = true;
        } else if (a == "--stored") {
            options.blocks = qen::LagBlocks::Stored;
        } else if (a == "--rows" && hasValue) {
            const std::optional<qen::LagRows> mode = RowsMode(args[++i]);
            if (!mode) return Usage();
            options.rows = *mode;
        } else if (a == "--no-data-size") {
            options.writeDataSize = false;
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return Usage();

    qen::TBitmap picture, mask;
    std::string error;
    if (!qen::ReadBmpFile(files[0], 0, picture, &error)) {
        std::cerr << "qenlag: " << error << "\n";
        return 1;
    }
    if (!maskPath && !noMask && qen::Files().IsFile(MaskNameFor(files[0]))) maskPath = MaskNameFor(files[0]);
    // Runs after the whole command line is parsed, so --no-mask cancels --mask whichever came
    // first.
    if (noMask) maskPath.reset();
    if (maskPath && !qen::ReadBmpFile(*maskPath, 0, mask, &error)) {
        std::cerr << "qenlag: " << error << "\n";
        return 1;
    }
    bool alphaMask = false;
    if (!maskPath && !noMask) {
        if (AlphaMask(picture, mask)) {
            alphaMask = true;
            std::cerr << "qenlag: " << files[0] << ": no mask file; its alpha channel is the mask\n";
        }
    }
    // A larger mask is accepted; one smaller in either direction is not: a 640 x 400 mask fails
    // for a 640 x 480 picture. An alpha mask needs no such test, since AlphaMask gives it the
    // picture's size.
    if (maskPath && (mask.Width() < picture.Width() || mask.Height() < picture.Height())) {
        std::cerr << "qenlag: " << *maskPath << " is smaller than the picture\n";
        return 1;
    }
    // Each side may be at most 65535, the largest 16-bit value.
    if (picture.Width() > 0xFFFF || picture.Height() > 0xFFFF) {
        std::cerr << "qenlag: " << files[0] << " is too large for the format\n";
        return 1;
    }
    std::vector<uint8_t> out;
    try {
        // The mask object exists in every run, so it is passed only when a file or the alpha
        // channel really filled it; otherwise the pointer is null. Encoder errors arrive as
        // exceptions and become exit status 1.
        out = qen::EncodeLag(qen::LagImageFromBitmap(picture, maskPath || alphaMask ? &mask : nullptr), options);
    } catch (const std::exception& e) {
        std::cerr << "qenlag: " << files[0] << ": " << e.what() << "\n";
        return 1;
    }
    if (!qen::WriteFileAtomic(files[1], out.data(), out.size())) {
        std::cerr << "qenlag: cannot write " << files[1] << "\n";
        return 1;
    }
    return 0;
}
