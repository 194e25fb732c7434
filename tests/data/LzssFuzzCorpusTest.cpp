// Writes the seed corpus of the LZSS fuzz target into the build folder and
// replays it through the target's binary.
#include "tests/support/LzssEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace qen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void WriteSeed(const fs::path& folder, const std::string& name, size_t bound, const Bytes& stream) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    const uint8_t head[2] = {uint8_t(bound), uint8_t(bound >> 8)};
    out.write(reinterpret_cast<const char*>(head), 2);
    out.write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
}

TEST(LzssFuzzCorpus, WritesSeedsAndReplaysThem) {
    const fs::path folder = fs::path(QEN_BINARY_DIR) / "corpus" / "fuzz_lzss";
    fs::create_directories(folder);

    std::mt19937 rng(3);
    Bytes text, noise(900);
    for (int i = 0; i < 300; ++i) text.insert(text.end(), {0x82, 0xA0, 'a', 'b', 0x5C});
    for (auto& b : noise) b = uint8_t(rng());
    Bytes rows;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 320; ++x) rows.push_back(uint8_t((x / 8 + y) & 0x3F));

    WriteSeed(folder, "empty", 0, {});
    WriteSeed(folder, "text", text.size(), LzssCompress(text));
    WriteSeed(folder, "text-short-bound", text.size() / 2, LzssCompress(text));
    WriteSeed(folder, "noise", noise.size(), LzssCompress(noise));
    WriteSeed(folder, "rows", rows.size(), LzssCompress(rows));
    WriteSeed(folder, "literals", noise.size() + 5, LzssStoreLiterals(noise));
    LzssStreamBuilder wrap;
    for (int i = 0; i < 19; ++i) wrap.Literal(uint8_t(i));
    wrap.Match(4095, 18);
    wrap.Raw({0x00, 0x07});
    WriteSeed(folder, "wrap-and-cut", 60, wrap.bytes());

    const fs::path target = fs::path(QEN_BINARY_DIR) / "fuzz_lzss";
    if (!fs::exists(target)) GTEST_SKIP() << "fuzz target not built";
    const std::string command = "\"" + target.string() + "\" -runs=0 \"" + folder.string() + "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace qen
