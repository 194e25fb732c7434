// Writes the seed corpus of the splash fuzz target into the build folder and
// replays it through the target's binary.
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

}  // namespace
}  // namespace qen
