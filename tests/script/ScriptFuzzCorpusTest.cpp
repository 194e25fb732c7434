// Writes the seed corpus of the script fuzz target into the build folder and
// replays it through the target's binary.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/support/FuzzCorpus.h"
#include "tests/support/FuzzHarness.h"
#include "tests/support/ScriptAssembler.h"
#include "tests/support/ScriptMnemonics.h"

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
    // The picture commands over the target's archive of small pictures.
    corpus.Write("pictures", AssembleScript(R"(
        displayarea b:0x0F b:0 w:0 w:0 w:32 w:24
        picture b:0 b:len ref:2 | "bg"
        picture b:3 b:len ref:2 | "ov"
        picture b:4 b:len ref:2 | "pic"
        picture b:5 b:len ref:2 w:2 w:3 w:1 b:7 b:0 | "grey"
        picture b:7 b:len ref:2 | "both"
        picture b:8 b:len ref:2 | "plain"
        picture b:9 b:len ref:2 | "missing"
        screen b:3 b:5 w:0x0102 b:1 b:0
        screen b:114 b:len w:0 w:0 w:0 w:0 ref:2 | "ov"
        screen b:113 b:len w:0 w:0 w:0 w:0 ref:2 | "pic"
        picbuffer b:0x80 b:5 w:0 b:0 b:len ref:2 | "strip"
        picbuffer b:0x81 b:6 w:3 b:0 b:len ref:2 | "bg"
        picbuffer b:0x47 b:5 w:2 w:0 w:9 w:9
        picbuffer b:0x01 b:6 w:1
        fillrect b:255 b:0 b:0 b:128 b:0x0F b:0 w:-2 w:1 w:40 w:4
        update b:3 b:2 w:0x0102 b:0 b:0
        clearlayers b:3
        clearlayers b:0
        displayall
        end
)"));
    corpus.Replay();
}

// Operation codes and the shapes of their records, for the script target's
// dictionary: every named code with the lengths its records commonly take, and
// the header's magic.
TEST(ScriptFuzzCorpus, WritesTheDictionary) {
    const std::string path = std::string(QEN_BINARY_DIR) + "/corpus/fuzz_script.dict";
    std::string dict = "magic=\"--SCR--\"\nv2=\"--SCR--\\x02\"\n";
    char line[80];
    for (int code = 0; code < 256; ++code) {
        if (OpcodeMnemonic(code).empty()) continue;
        for (int length : {4, 6, 8, 12, 16}) {
            std::snprintf(line, sizeof line, "op%d_%d=\"\\x%02X\\x%02X\"\n", code, length, length, code);
            dict += line;
        }
    }
    // References to the pictures table and small variable operands.
    dict += "ref_pictures=\"\\x00\\x00\\x00\\x02\"\nglobal=\"\\x80\\x01\"\nlocal=\"\\xC0\\x01\"\n";
    for (const char* name : {"bg", "ov", "pic", "grey", "strip", "both", "plain"})
        dict += std::string("name_") + name + "=\"" + name + "\\x00\"\n";
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(dict.c_str(), f);
    std::fclose(f);
}

TEST(VariablesFuzzCorpus, WritesSeedsAndReplaysThem) {
    const test::FuzzCorpus corpus("fuzz_variables");
    // Seven bytes a step: reference, value, operator.
    const auto step = [](test::FuzzInputWriter& w, uint16_t ref, uint32_t value, uint8_t op) {
        w.U16(ref).U32(value).U8(op);
    };
    test::FuzzInputWriter every;
    for (uint8_t op = 0; op < 20; ++op) step(every, uint16_t(op), uint32_t(op) * 0x01010101u, op);
    corpus.Write("every-operator", every.Out());
    test::FuzzInputWriter edges;
    step(edges, 0x0001, 0x80000000u, 0);  // the smallest number, divided by -1
    step(edges, 0x0001, 0xFFFFFFFFu, 3);
    step(edges, 0x0001, 0xFFFFFFFFu, 4);
    step(edges, 0x0002, 40, 9);           // shifts past the width
    step(edges, 0x0002, 0xFFFFFFE0u, 10);
    step(edges, 0x01FF, 1, 0);            // the last global, then past it
    step(edges, 0x0200, 1, 0);
    step(edges, 0x603F, 1, 0);            // the last local, then past it
    step(edges, 0x6040, 1, 0);
    step(edges, 0x8005, 7, 0);            // system values, read-only and writable
    step(edges, 0xA005, 7, 0);
    corpus.Write("edges", edges.Out());
    corpus.Replay();
}

}  // namespace
}  // namespace qen
