// Writes the seed corpus of the disassembler's fuzz target into the build
// folder and replays it through the target's binary.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "tests/support/FuzzCorpus.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using test::FuzzCorpus;

// The target puts the magic in front of its input, so a seed leaves it out.
void WriteSeed(const FuzzCorpus& corpus, const std::string& name, const std::string& text) {
    const std::vector<uint8_t> file = AssembleScript(text);
    corpus.Write(name, std::span<const uint8_t>(file).subspan(7));
}

TEST(QenasmFuzzCorpus, WritesSeedsAndReplaysThem) {
    const FuzzCorpus corpus("fuzz_qenasm");
    WriteSeed(corpus, "readable",
              ".version 2\n.name \"a\"\nstart: let g1 0\n msgtracked 1 \"abc\" g1\n msg \"x\" now\n"
              " jeq g1 2 @start\n callfile \"s\" 1 g2\n skip | hex:0011\n menuitem \"m\"\n end\n");
    WriteSeed(corpus, "typed",
              "strformat b:0 b:1 w:3 w:len(1) b:0 b:0xC1 w:len(0) | \"arg\" \"%s\"\n"
              "typephrase b:2 b:0 b:len(0) b:len(2) w:0 b:len(1) b:len(3) | \"ka\" u:\"\" \"kana\" \"x\"\n"
              "picture b:3 b:len ref:2 | \"bg\"\nstrmeasure b:1 b:1 b:1 b:0 b:1 b:0 wle:len w:0 w:0 | hex:010203\n");
    WriteSeed(corpus, "odd", ".header 17 hex:01\n.locals 3\n.nametable hex:4100\n.trailer hex:FF\ndata hex:0301\n");
    corpus.Replay();
}

}  // namespace
}  // namespace qen
