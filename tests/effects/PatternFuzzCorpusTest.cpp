// Seeds of the pattern fuzz targets, made by the pattern writers, replayed
// through the targets.
#include <gtest/gtest.h>

#include "effects/DissolvePatternTable.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/PatternWriters.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PatternFuzzCorpus, AlphaFadePatterns) {
    const test::FuzzCorpus corpus("fuzz_afb");
    corpus.Write("sweep", test::WriteAfb(test::SweepAfb(8, 6, 4)));
    test::AfbRecipe reordered = test::SweepAfb(4, 4, 3);
    // Names each of the three frames once but out of ascending order.
    reordered.order = {2, 0, 1};
    corpus.Write("reordered", test::WriteAfb(reordered));
    test::AfbRecipe past = test::SweepAfb(4, 4, 2);
    // With two frames the valid indices are 0 and 1, so 5 points past the end.
    past.order = {0, 5};
    corpus.Write("order-past-frames", test::WriteAfb(past));
    corpus.Replay();
}

TEST(PatternFuzzCorpus, DissolvePatterns) {
    const test::FuzzCorpus corpus("fuzz_dissolve");
    // Takes the body by value, so the insert leaves dither itself unchanged. The lead byte is 1
    // before a single record and 0 before a whole table.
    auto prefixed = [](uint8_t first, Bytes body) {
        body.insert(body.begin(), first);
        return body;
    };
    // The two iterators come from separate calls, so both calls must refer to the same storage.
    const Bytes dither(BuiltinDissolvePattern(1).begin(), BuiltinDissolvePattern(1).end());
    corpus.Write("record", prefixed(1, dither));
    corpus.Write("weights", prefixed(1, test::WritePdat({1, 4, 4, std::vector<Bytes>(3, Bytes(16, 7)), "w", -1})));
    // The middle entry is empty, so the table has a gap between two filled records.
    corpus.Write("table", prefixed(0, test::WritePackDissolveTable(
                                          {test::WritePdat({0, 8, 1, std::vector<Bytes>(2, Bytes(8, 0x55)), "m", -1}, true),
                                           {}, test::WritePdat({1, 2, 2, std::vector<Bytes>(1, Bytes(4)), "w", -1}, true)})));
    corpus.Replay();
}

}  // namespace
}  // namespace qen
