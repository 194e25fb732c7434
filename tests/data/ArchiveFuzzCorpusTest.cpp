// Writes the seed corpora of the archive and configuration fuzz targets into
// the build folder and replays them through the targets' binaries.
#include "tests/support/ConfigWriter.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PackWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;
using test::FuzzCorpus;

// Encodes with the default format settings and hands back a vector, so that a test can still edit
// single bytes before it writes the seed.
Bytes Config(const ConfigBlock& fields) {
    std::array<uint8_t, kConfigBlockSize> stored;
    EXPECT_TRUE(WriteConfigBlock(fields, FormatSettings{}, stored));
    return Bytes(stored.begin(), stored.end());
}

TEST(ArchiveFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_archive");
    std::array<uint8_t, kConfigBlockSize> config;
    ASSERT_TRUE(WriteConfigBlock(SampleConfig(), FormatSettings{}, config));
    // Variants 0 and 1 stay uncompressed, 2 and 3 compress the logo, configuration, dissolve table
    // and directory. Variant 1 also has a seed of 0, and variant 3 an extra entry of type 8.
    for (int variant = 0; variant < 4; ++variant) {
        PackWriter w;
        w.SetConfig(config);
        w.SetLogo(2, 2, Bytes(12, 0x40), 2, 2, Bytes(4, 0xFF));
        w.SetDissolveTable(Bytes(40, 7));
        w.message = "seed";
        // Variant 0 gives 0x13579BDF and variant 2 three times that, 0x3A06D39D; no product here
        // passes 32 bits.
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
        corpus.Write("archive" + std::to_string(variant), archive);
    }
    corpus.Write("empty", Bytes{});
    // The replay comes last, after the seeds have been written.
    corpus.Replay();
}

TEST(ConfigFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_config");
    ConfigBlock full = SampleConfig();
    // 25 names of 48 bytes and a key of 16 are the most the block holds, so these fields end
    // without a terminator.
    full.fontNames.assign(25, std::string(48, 'f'));
    full.pictureKey = "0123456789abcdef";
    full.documentsSubfolder = std::string(252, 'd');
    corpus.Write("sample", Config(SampleConfig()));
    corpus.Write("full", Config(full));
    Bytes wrongMagic = Config(SampleConfig());
    // Only the first magic byte changes, so the rest of the block stays well formed.
    wrongMagic[0] = 'S';
    corpus.Write("wrong-magic", wrongMagic);
    corpus.Write("short", Bytes{'C', 's', 'y', 'S'});
    corpus.Replay();
}

}  // namespace
}  // namespace qen
