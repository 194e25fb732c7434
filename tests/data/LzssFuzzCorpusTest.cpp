// Writes the seed corpus of the LZSS fuzz target into the build folder and
// replays it through the target's binary.
#include "tests/support/FuzzCorpus.h"
#include "tests/support/LzssEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;
using test::FuzzCorpus;

// A seed: the output bound (two bytes, low first), then the stream.
void WriteSeed(const FuzzCorpus& corpus, const std::string& name, size_t bound, const Bytes& stream) {
    Bytes seed = {uint8_t(bound), uint8_t(bound >> 8)};
    seed.insert(seed.end(), stream.begin(), stream.end());
    corpus.Write(name, seed);
}

TEST(LzssFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_lzss");

    std::mt19937 rng(3);
    Bytes text, noise(900);
    for (int i = 0; i < 300; ++i) text.insert(text.end(), {0x82, 0xA0, 'a', 'b', 0x5C});
    for (auto& b : noise) b = uint8_t(rng());
    Bytes rows;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 320; ++x) rows.push_back(uint8_t((x / 8 + y) & 0x3F));

    WriteSeed(corpus, "empty", 0, {});
    WriteSeed(corpus, "text", text.size(), LzssCompress(text));
    WriteSeed(corpus, "text-short-bound", text.size() / 2, LzssCompress(text));
    WriteSeed(corpus, "noise", noise.size(), LzssCompress(noise));
    WriteSeed(corpus, "rows", rows.size(), LzssCompress(rows));
    WriteSeed(corpus, "literals", noise.size() + 5, LzssStoreLiterals(noise));
    LzssStreamBuilder wrap;
    for (int i = 0; i < 19; ++i) wrap.Literal(uint8_t(i));
    wrap.Match(4095, 18);
    wrap.Raw({0x00, 0x07});
    WriteSeed(corpus, "wrap-and-cut", 60, wrap.bytes());
    corpus.Replay();
}

}  // namespace
}  // namespace qen
