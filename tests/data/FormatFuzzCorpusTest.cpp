// Writes the seed corpus of the format fuzz target into the build folder and
// replays it through the target's binary.
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <string>

namespace qen {
namespace {

using test::FuzzCorpus;

void WriteSeed(const FuzzCorpus& corpus, const std::string& name, uint8_t textArgs, uint16_t bound,
               const std::string& format) {
    std::string bytes;
    bytes += char(textArgs);
    bytes += char(bound & 0xFF);
    bytes += char(bound >> 8);
    for (int i = 0; i < 8; ++i) bytes += std::string{'\0', '\0', '\0', char(i * 37 + 5)};
    bytes += format;
    corpus.Write(name, bytes);
}

TEST(FormatFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_format");
    WriteSeed(corpus, "numbers", 0x00, 1023, "%d %u %x %5.3d %-4d| %*d %.*x");
    WriteSeed(corpus, "texts", 0xFF, 1023, "%s %10s %-3s| %.1s %1:s");
    WriteSeed(corpus, "mixed", 0x0A, 40, "%d%s%d%s%%");
    WriteSeed(corpus, "hostile", 0x01, 1023, "%n %p %f %10000d %99999999999d %9:s %");
    WriteSeed(corpus, "tiny-bound", 0x00, 3, "%100d");
    WriteSeed(corpus, "printf", 0x00, 1023, "%+05d %#x %-8.3X| %hhd %hu %c %o %*.*d %%");
    corpus.Replay();
}

}  // namespace
}  // namespace qen
