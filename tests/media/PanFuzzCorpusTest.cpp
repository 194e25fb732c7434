// Seeds of the ".PAN" fuzz target, written by the project's writer and
// replayed through the target.
#include <gtest/gtest.h>

#include "tests/support/FuzzCorpus.h"
#include "tests/support/PanWriter.h"

namespace qen {
namespace {

TEST(PanFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_pan");
    PanRecipe recipe;
    // The size comes first, because each SolidPanImage call below is given the recipe.
    recipe.width = 24, recipe.height = 16;
    recipe.parts.push_back(PanPartRecipe{0, 4, 4, {{0, 1, 1, false}, {1, 3, 1, true}, {2, 0, 0, false}}});
    recipe.parts.push_back(PanPartRecipe{2, -8, 60, {{2, 2, 2, false}}});
    for (int i = 0; i < 3; ++i) recipe.images.push_back(SolidPanImage(recipe, uint8_t(40 * i), 90, 200, i == 1 ? 0 : 255));
    recipe.images[1].compressed = true;
    recipe.images[2].opaque = true;
    const std::vector<uint8_t> good = WritePan(recipe);
    corpus.Write("pan-three-images", good);
    corpus.Write("pan-cut", std::span(good).first(good.size() / 2));
    std::vector<uint8_t> flipped = good;
    // Starts past the fixed 68-byte header, in the low half of the first part offset, and then
    // hits bytes 123, 176 and so on. XOR with a nonzero value changes every byte it touches.
    for (size_t i = 70; i < flipped.size(); i += 53) flipped[i] ^= 0x5A;
    corpus.Write("pan-damaged", flipped);
    // Runs last, once the three seeds are written.
    corpus.Replay();
}

}  // namespace
}  // namespace qen
