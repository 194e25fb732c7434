// Seeds of the stream-line fuzz target, made by the stream-line writer,
// replayed through the target.
#include <gtest/gtest.h>

#include "tests/support/FuzzCorpus.h"
#include "tests/support/StreamLineWriter.h"

namespace qen {
namespace {

TEST(StreamLineFuzzCorpus, StreamLines) {
    const test::FuzzCorpus corpus("fuzz_slp");
    corpus.Write("stripe", test::WriteSlp(test::StripeSlp(32, 8, 4, 5)));
    test::SlpRecipe down = test::StripeSlp(8, 32, 2, 3);
    down.direction = 3;
    down.keyFlags = 0x80;
    down.x = -4;
    corpus.Write("down-keyed", test::WriteSlp(down));
    test::SlpRecipe packed = test::StripeSlp(8, 8, 1, 2);
    packed.packed = 1;
    corpus.Write("packed", test::WriteSlp(packed));
    test::SlpRecipe far = test::StripeSlp(8, 8, 1, 2);
    far.x = 0x7FFFFFFF;  // a place past any stage: no overflow
    far.y = -0x7FFFFFFF;
    corpus.Write("far-place", test::WriteSlp(far));
    corpus.Replay();
}

}  // namespace
}  // namespace qen
