// Writes the seed corpus of the script fuzz target into the build folder and
// replays it through the target's binary.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/FuzzCorpus.h"
#include "tests/support/ScriptAssembler.h"

namespace qen {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ScriptFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_script");

    corpus.Write("loop", AssembleScript(R"(
        let v:g0 l:0
top:    calc b:0 b:0x82 v:g0 w:0 lv:g0 l:1
        jlt b:2 b:0 lv:g0 l:1000 @top
        end
)"));
    corpus.Write("calls", AssembleScript(R"(
        call w:0 @sub
        runthrough b:0
        jtrue b:3 b:13 l:1 l:1 @done
sub:    call w:0 @leaf
        return
leaf:   random v:l1 b:3 w:0 b:0 l:-5 l:5
        return
done:   skip w:0 l:3 | hex:010203
        quit
)"));
    corpus.Write("messages", AssembleScript(R"(
        .version 2
first:  msgtracked w:len l:7 b:0 next | "a"
        msgtracked w:len l:8 b:0 next | "b"
        jump w:0 @first
)"));
    // Menu items, body items and the special item, calls and jumps between
    // script files (the fuzz target serves every name it asks for with the
    // same bytes).
    corpus.Write("nested", AssembleScript(R"(
        menuitem "Title"
        menuitem "Call"
        callfile "Main" 1 g1 l2
        menuitem "Deep"
        call @sub
        msgdef b:6 b:3
        gotofile "Main" 7
        msgdef b:6 b:11
sub:    let g1 1
        menuitem
        end
)"));
    // Every operation code once, with operand bytes that name small values.
    std::string every;
    for (int code = 0; code < 256; ++code)
        every += std::to_string(code) + " b:1 b:2 w:3 l:4 l:5 l:6\n";
    corpus.Write("every-code", AssembleScript(every));
    // Noise behind a valid header.
    std::mt19937 rng(7);
    Bytes noise = AssembleScript("let v:g0 l:0");
    for (int i = 0; i < 4000; ++i) noise.push_back(uint8_t(rng()));
    noise[8] = 0, noise[9] = 0, noise[10] = 0x10, noise[11] = 0;
    corpus.Write("noise", noise);
    corpus.Write("cut-header", Bytes{'-', '-', 'S', 'C', 'R', '-', '-', 2, 0, 0});
    corpus.Replay();
}

}  // namespace
}  // namespace qen
