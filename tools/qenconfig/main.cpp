// qenconfig: turns the text form of a game's "Config.bin" into the block and
// a block back into text.
#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "data/ConfigBlock.h"
#include "data/FormatSettings.h"
#include "platform/FileSystem.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ConfigWriter.h"

namespace {

using namespace qen;

constexpr const char* kHelp = R"(usage:
  qenconfig build CONFIG.txt Config.bin   write the block that the text describes
  qenconfig dump Config.bin [OUT.txt]     print the block as text (to stdout by default)
  qenconfig --help

The text form is the one of demo/config.txt, one field a line (see
tools/qenconfig/README.md); errors name their line. The picture key is stored
with the picture-key constant from QEN_PICTURE_KEY_CONSTANT when set (see
README.md), else its default.
)";

// A text file is never near this size; a larger one is not a configuration.
constexpr uint64_t kTextLimit = 1u << 20;

// Returns the exit code 1, so that a caller can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "qenconfig: " << message << "\n";
    return 1;
}

// Goes from text to ConfigBlock to the fixed-size block, and touches the output file only when
// both steps succeed.
int Build(const FormatSettings& settings, const std::string& in, const std::string& out) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(in, bytes, kTextLimit)) return Fail("cannot read " + in);
    ConfigBlock config;
    std::string error;
    if (!ParseConfigText(std::string(bytes.begin(), bytes.end()), config, error)) {
        // An error that starts with a digit is taken to start with its line number and is joined
        // without a space: "12: bad" gives "config.txt:12: bad", other errors give "config.txt:
        // bad".
        const bool numbered = !error.empty() && error[0] >= '0' && error[0] <= '9';
        return Fail(in + (numbered ? ":" : ": ") + error);
    }
    std::array<uint8_t, kConfigBlockSize> block;
    if (!WriteConfigBlock(config, settings, block, &error)) return Fail(in + ": " + error);
    if (!WriteFileAtomic(out, block.data(), block.size())) return Fail("cannot write " + out);
    return 0;
}

// The reverse of Build, with the same settings needed to read the block. A null out prints to
// standard output.
int Dump(const FormatSettings& settings, const std::string& in, const std::string* out) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(in, bytes, kTextLimit)) return Fail("cannot read " + in);
    // Must come before the load: the span below has a fixed extent and takes the pointer without
    // checking, so a shorter file would be read past its end.
    if (bytes.size() != kConfigBlockSize)
        return Fail(in + " is " + std::to_string(bytes.size()) + " bytes, a configuration block " +
                    std::to_string(kConfigBlockSize));
    ConfigBlock config;
    if (!LoadConfigBlock(std::span<const uint8_t, kConfigBlockSize>(bytes.data(), kConfigBlockSize), settings,
                         config))
        return Fail(in + " does not begin with the configuration block's magic");
    std::string text, error;
    if (!FormatConfigText(config, text, error)) return Fail(in + ": " + error);
    if (!out) {
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (!WriteFileAtomic(*out, text.data(), text.size())) return Fail("cannot write " + *out);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    // Read once for both commands. An empty result means a variable is set but malformed, and
    // stops the run rather than falling back to a default.
    const auto settings = FormatSettingsFromEnvironment();
    if (!settings) return Fail("a format constant variable is set but is not the right number of hex digits");
    // The counts include the command word, so build needs exactly two paths, while dump takes one
    // or two.
    if (args.size() == 3 && args[0] == "build") return Build(*settings, args[1], args[2]);
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dump")
        return Dump(*settings, args[1], args.size() == 3 ? &args[2] : nullptr);
    // Reached for an unknown command or a wrong number of paths; unlike --help, this goes to
    // standard error and exits with 2.
    std::fputs(kHelp, stderr);
    return 2;
}
