// Writes the seed corpora of the archive and configuration fuzz targets into
// the build folder and replays them through the targets' binaries.
#include "tests/support/ConfigWriter.h"
#include "tests/support/PackWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void WriteSeed(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Replay(const std::string& target, const fs::path& folder) {
    const fs::path binary = fs::path(QEN_BINARY_DIR) / target;
    if (!fs::exists(binary)) GTEST_SKIP() << target << " not built";
    const std::string command = "\"" + binary.string() + "\" -runs=0 \"" + folder.string() + "\" > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << target;
}

Bytes Config(const ConfigBlock& fields) {
    std::array<uint8_t, kConfigBlockSize> stored;
    EXPECT_TRUE(WriteConfigBlock(fields, FormatSettings{}, stored));
    return Bytes(stored.begin(), stored.end());
}

TEST(ArchiveFuzzCorpus, WritesSeedsAndReplaysThem) {
    const fs::path folder = fs::path(QEN_BINARY_DIR) / "corpus" / "fuzz_archive";
    fs::create_directories(folder);
    std::array<uint8_t, kConfigBlockSize> config;
    ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
    for (int variant = 0; variant < 4; ++variant) {
        PackWriter w;
        w.SetConfig(config);
        w.SetLogo(2, 2, Bytes(12, 0x40), 2, 2, Bytes(4, 0xFF));
        w.SetDissolveTable(Bytes(40, 7));
        w.message = "seed";
        w.seed = variant == 1 ? 0 : 0x13579BDFu * uint32_t(variant + 1);
        w.compressLogo = w.compressConfig = w.compressDissolve = w.compressDirectory = variant >= 2;
        w.shiftBase[1] = uint32_t(variant);
        for (int i = 0; i < 3; ++i) {
            w.Add(1, {"s" + std::to_string(i) + ".bsd", Bytes(100 + 50 * i, uint8_t('a' + i)), true});
            w.Add(2, {"p" + std::to_string(i) + ".lag", Bytes(20, uint8_t(i)), false});
        }
        if (variant == 3) w.Add(8, {"font.ttf", Bytes(64, 1), false});
        Bytes archive;
        ASSERT_TRUE(w.Build(archive));
        WriteSeed(folder, "archive" + std::to_string(variant), archive);
    }
    WriteSeed(folder, "empty", {});
    Replay("fuzz_archive", folder);
}

TEST(ConfigFuzzCorpus, WritesSeedsAndReplaysThem) {
    const fs::path folder = fs::path(QEN_BINARY_DIR) / "corpus" / "fuzz_config";
    fs::create_directories(folder);
    ConfigBlock full = SampleConfig();
    full.fontNames.assign(25, std::string(48, 'f'));
    full.pictureKey = "0123456789abcdef";
    full.documentsSubfolder = std::string(252, 'd');
    WriteSeed(folder, "sample", Config(SampleConfig()));
    WriteSeed(folder, "full", Config(full));
    Bytes wrongMagic = Config(SampleConfig());
    wrongMagic[0] = 'S';
    WriteSeed(folder, "wrong-magic", wrongMagic);
    WriteSeed(folder, "short", Bytes{'C', 's', 'y', 'S'});
    Replay("fuzz_config", folder);
}

}  // namespace
}  // namespace qen
