// Writes the seed corpus of the format fuzz target into the build folder and
// replays it through the target's binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace qen {
namespace {

namespace fs = std::filesystem;

void WriteSeed(const fs::path& folder, const std::string& name, uint8_t textArgs, uint16_t bound,
               const std::string& format) {
    std::string bytes;
    bytes += char(textArgs);
    bytes += char(bound & 0xFF);
    bytes += char(bound >> 8);
    for (int i = 0; i < 8; ++i) bytes += std::string{'\0', '\0', '\0', char(i * 37 + 5)};
    bytes += format;
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(FormatFuzzCorpus, WritesSeedsAndReplaysThem) {
    const fs::path folder = fs::path(QEN_BINARY_DIR) / "corpus" / "fuzz_format";
    fs::create_directories(folder);
    WriteSeed(folder, "numbers", 0x00, 1023, "%d %u %x %5.3d %-4d| %*d %.*x");
    WriteSeed(folder, "texts", 0xFF, 1023, "%s %10s %-3s| %.1s %1:s");
    WriteSeed(folder, "mixed", 0x0A, 40, "%d%s%d%s%%");
    WriteSeed(folder, "hostile", 0x01, 1023, "%n %p %f %10000d %99999999999d %9:s %");
    WriteSeed(folder, "tiny-bound", 0x00, 3, "%100d");
    WriteSeed(folder, "printf", 0x00, 1023, "%+05d %#x %-8.3X| %hhd %hu %c %o %*.*d %%");

    const fs::path target = fs::path(QEN_BINARY_DIR) / "fuzz_format";
    if (!fs::exists(target)) GTEST_SKIP() << "fuzz target not built";
    const std::string command = "\"" + target.string() + "\" -runs=0 \"" + folder.string() + "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace qen
