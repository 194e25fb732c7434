// Writes the seed corpora of the splash and settings-file search fuzz targets
// into the build folder and replays them through the targets' binaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TBitmap.h"
#include "tests/support/BmpWriter.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/FuzzHarness.h"

namespace qen {
namespace {

TEST(SplashFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_splash");
    const auto archive = test::BuildFuzzArchive({});
    corpus.Write("archive", test::FuzzInputWriter().U8(1).Bytes(archive).Out());
    const auto logo = WriteBmp(TBitmap(12, 5, pf24bit));
    const auto mask = WriteBmp(TBitmap(7, 3, pf8bit));
    corpus.Write("loose", test::FuzzInputWriter().U8(0).Piece(logo).Piece(mask).Piece("Now loading\x01tail").Out());
    corpus.Write("loose-grey-logo",
                 test::FuzzInputWriter().U8(0).Piece(WriteBmp(TBitmap(9, 9, pf8bit))).Piece("").Piece(std::string(40, 'x')).Out());
    corpus.Replay();
}

TEST(IniSearchFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_ini_search");
    // Folders there (bits 0-2), files there (3-5), create mode (6).
    for (uint8_t flags : {0x07, 0x3F, 0x41, 0x46, 0x7F})
        corpus.Write("keys-" + std::to_string(flags),
                     test::FuzzInputWriter().U8(flags).Name("QenTest").Name("qentest").Name("").Out());
    corpus.Write("subfolder", test::FuzzInputWriter().U8(0x45).Name("Brand").Name("game").Name("Saves").Out());
    // A brand key cut at 24 bytes inside a two-byte character.
    corpus.Write("long-brand", test::FuzzInputWriter()
                                   .U8(0x47)
                                   .Name("0123456789012345678901\x82\xa0\x82\xa0")
                                   .Name("k")
                                   .Name("")
                                   .Out());
    corpus.Replay();
}

}  // namespace
}  // namespace qen
