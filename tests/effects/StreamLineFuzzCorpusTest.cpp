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
  test::SlpSpec down = test::StripeSlp(8, 32, 2, 3);
  down.direction = 3;
  down.keyFlags = 0x80;
  down.x = -4;
  corpus.Write("down-keyed", test::WriteSlp(down));
  test::SlpSpec packed = test::StripeSlp(8, 8, 1, 2);
  packed.packed = 1;
  corpus.Write("packed", test::WriteSlp(packed));
  corpus.Replay();
}

} // namespace
} // namespace qen
